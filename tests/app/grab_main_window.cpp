// Draws the main window after loading an example on the simulated board and saves it as
// PNG: the picture in the README. Usage: kolbrix-grab OUT.png
#include <QApplication>
#include <QPixmap>

#include "app_bench.h"

using namespace kolbrix;
using namespace kolbrix::testing;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("Kolbrix");
    if (argc != 2)
        return 2;
    AppBench b;
    b.link.quiet();
    b.start({"/p16f628", "/f" + AppBench::example("blink16f628.hex")}, "16F628");
    b.window->show();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    return b.window->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
