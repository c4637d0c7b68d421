/*
 * Gives the windows their common look: font, text colours, letter icons built on that font, and
 * Qt's German texts.
 */
#include "gui/form_look.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <QPixmap>
#include <QTranslator>

namespace kolbrix::gui {

QFont formFont()
{
    QFont f;
    f.setFamilies({"Arial Narrow", "Liberation Sans Narrow"});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    return f;
}

void setTextColour(QWidget* w, const QColor& colour)
{
    // Sets both roles on a copy of the widget's own palette, as labels draw with WindowText and
    // buttons with ButtonText; other roles stay.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

QIcon letterIcon(const QString& letters, const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont f = formFont();
    f.setBold(true);
    // Three or more letters drop from 10 to 7 pixels to fit the 16-pixel square.
    f.setPixelSize(letters.size() > 2 ? 7 : 10);
    painter.setFont(f);
    painter.setPen(colour);
    painter.drawRect(0, 0, 15, 15);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letters);
    return QIcon(pixmap);
}

bool installGermanQtTexts(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The application owns the translator only as its parent, so a failed load deletes it here
        // instead of at exit.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace kolbrix::gui
