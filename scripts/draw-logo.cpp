// Draws the info window's logo, resources/logo.jpg (and the menu icon resources/kolbrix.png):
// a 200 x 200 DIP chip with a "K".
// Build and run from the repository's top folder:
//   g++ -std=c++20 -fPIC scripts/draw-logo.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw-logo
//   QT_QPA_PLATFORM=offscreen /tmp/draw-logo resources/logo.jpg
//   QT_QPA_PLATFORM=offscreen /tmp/draw-logo resources/kolbrix.png
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("logo.jpg");

    QImage image(200, 200, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor(235, 242, 250));
    sky.setColorAt(1, QColor(190, 208, 230));
    p.fillRect(image.rect(), sky);

    // Seven pins a side, 20 pixels apart, as on an 18-pin part seen from above.
    const QColor pin(170, 174, 180);
    const QColor pinEdge(110, 114, 120);
    p.setPen(QPen(pinEdge, 1));
    p.setBrush(pin);
    for (int i = 0; i < 7; ++i) {
        const int y = 40 + 20 * i;
        p.drawRoundedRect(QRectF(28, y, 26, 9), 2, 2);
        p.drawRoundedRect(QRectF(146, y, 26, 9), 2, 2);
    }

    // The body with its notch and the pin-1 dot.
    QLinearGradient body(50, 0, 150, 0);
    body.setColorAt(0, QColor(58, 60, 66));
    body.setColorAt(1, QColor(34, 35, 40));
    QPainterPath chip;
    chip.addRoundedRect(QRectF(48, 24, 104, 152), 6, 6);
    QPainterPath notch;
    notch.addEllipse(QPointF(100, 24), 11, 11);
    p.setPen(QPen(QColor(20, 20, 24), 1.5));
    p.setBrush(body);
    p.drawPath(chip.subtracted(notch));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 92, 98));
    p.drawEllipse(QPointF(64, 44), 5, 5);

    // The "K": a bold stroke letter in the project's red, with a thin light edge.
    QPainterPath k;
    k.moveTo(70, 62);
    k.lineTo(88, 62);
    k.lineTo(88, 94);
    k.lineTo(112, 62);
    k.lineTo(133, 62);
    k.lineTo(103, 100);
    k.lineTo(135, 142);
    k.lineTo(113, 142);
    k.lineTo(88, 108);
    k.lineTo(88, 142);
    k.lineTo(70, 142);
    k.closeSubpath();
    p.setPen(QPen(QColor(255, 225, 215), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(214, 30, 30));
    p.drawPath(k);

    // A programming pulse under the letter.
    p.setPen(QPen(QColor(240, 190, 60), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    QPolygonF pulse;
    pulse << QPointF(62, 160) << QPointF(78, 160) << QPointF(78, 150) << QPointF(96, 150) << QPointF(96, 160)
          << QPointF(112, 160) << QPointF(112, 150) << QPointF(130, 150) << QPointF(130, 160) << QPointF(140, 160);
    p.drawPolyline(pulse);
    p.end();

    // The window shows the JPEG; the desktop menus want a PNG.
    return image.save(out, out.endsWith(".png") ? "PNG" : "JPEG", 92) ? 0 : 1;
}
