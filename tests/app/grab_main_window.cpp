// Draws a window after loading an example on the simulated board and saves it as PNG: the
// pictures in the README and docs/. Usage:
//   kolbrix-grab OUT.png [main|types|map|hex|asm|info|setup|id|calibration|help][18] [SWITCH...]
//   kolbrix-grab OUT.png tester|testersetup
// With "--layout" instead of a file it prints every named widget of the window as
// "name x y width height" in window coordinates: where the display test clicks.
// SWITCHes ("/p16f877a", "/f<file>") replace the start's 16F628 example, so the panel of
// every type can be compared picture by picture. The language follows the environment, as in
// the programs.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "app/calibration_dialog.h"
#include "app/id_editor.h"
#include "app/info_window.h"
#include "app/setup_dialog.h"
#include "app_bench.h"
#include "base/text_catalogue.h"
#include "gui/catalogue_translator.h"
#include "gui/form_look.h"
#include "gui/help_window.h"
#include "tester/setup_dialog.h"
#include "tester/tester_window.h"
#include "viewer_windows/hex_viewer.h"
#include "viewer_windows/memory_map_window.h"
#include "viewer_windows/reass_window.h"

using namespace kolbrix;
using namespace kolbrix::testing;

namespace {

QWidget* activated(QWidget* w)
{
    w->show();
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &activation);
    return w;
}

// The picture, or with "--layout" the named widgets' places.
int output(QWidget* shown, std::string_view to)
{
    if (!shown)
        return 2;  // the earlier build shows its program info in a box
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    if (to == "--layout") {
        for (const QWidget* w : shown->findChildren<QWidget*>())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_") && w->isVisibleTo(shown)) {
                const QPoint at = w->mapTo(shown, QPoint(0, 0));
                std::printf("%s %d %d %d %d\n", qPrintable(w->objectName()), at.x(), at.y(), w->width(), w->height());
            }
        return 0;
    }
    return shown->grab().save(QString::fromLocal8Bit(to.data())) ? 0 : 1;
}

// The tester's main window or its setup on a simulated board, in the face the program sets.
int grabTester(bool setup, std::string_view to)
{
    QApplication::setFont(gui::formFont());
    LinkBench bench;
    bench.driver.stop();
    bench.quiet();
    tester::TVUVizar window(bench.tracedPort, bench.tracedClock, bench.frontend);
    window.show();
    return output(setup ? activated(window.ToolButton6Click()) : &window, to);
}

}  // namespace

int main(int argc, char** argv)
{
    setLanguage(languageFromEnvironment());
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("Kolbrix");
    // The face and texts the programs set at start: the dialogs take them from the application.
    QApplication::setFont(gui::formFont());
    gui::installTexts(app);
    const std::map<std::string, std::function<QWidget*(app::TVUVizar&)>> windows{
        {"main", [](app::TVUVizar& w) { return &w; }},
        // The type list dropped down.
        {"types",
         [](app::TVUVizar& w) -> QWidget* {
             auto* list = w.findChild<QComboBox*>("TypComboBox");
             list->showPopup();
             return list->view()->window();
         }},
        {"map", [](app::TVUVizar& w) { return activated(w.ToolButton8Click()); }},
        {"hex", [](app::TVUVizar& w) { return activated(w.ToolButton9Click()); }},
        {"asm", [](app::TVUVizar& w) { return activated(w.ToolButton11Click()); }},
        {"info", [](app::TVUVizar& w) -> QWidget* { return w.ToolButton7Click(); }},
        {"setup", [](app::TVUVizar& w) { return activated(w.ToolButton6Click()); }},
        {"id",
         [](app::TVUVizar& w) {
             w.ToolButton12Click();
             return activated(w.findChildren<TIdEdit*>().value(0));
         }},
        // The form that asks for a lost OSCCAL word.
        {"calibration",
         [](app::TVUVizar& w) {
             const CalibrationQuestion lost{.text = "", .name = "OSCCAL", .address = 0x3FF, .kind = CalibrationKind::Osccal};
             return activated(new app::TCalibrationEdit(lost, &w));
         }},
        // The help window at "Brennen", a page with links.
        {"help", [](app::TVUVizar& w) { return activated(gui::showHelp(112, &w)); }},
    };
    if (argc == 3 && (argv[2] == std::string_view("tester") || argv[2] == std::string_view("testersetup")))
        return grabTester(argv[2] == std::string_view("testersetup"), argv[1]);
    // "main18" and the like: the window of the smaller build.
    std::string name = argc > 2 ? argv[2] : "main";
    const bool early = name.ends_with("18");
    if (early)
        name.resize(name.size() - 2);
    const auto which = windows.find(name);
    if (argc < 2 || which == windows.end())
        return 2;
    AppBench b;
    if (early)
        b.build = &earlyBuild();
    b.link.quiet();
    std::vector<std::string> switches(argv + std::min(argc, 3), argv + argc);
    if (switches.empty())
        switches = {"/p16f628", "/f" + AppBench::example("blink16f628.hex")};
    b.start(switches, "16F628");
    b.window->show();
    return output(which->second(*b.window), argv[1]);
}
