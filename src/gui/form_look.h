#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QCoreApplication;
class QWidget;

namespace kolbrix::gui {

// The face every window is laid out for, at 11 pixels (8 points on the screens the layout
// was drawn on). The layout's captions were sized for a face narrower than Arial; Arial
// Narrow's metrics hold every one of them. Liberation Sans Narrow has those metrics; the
// package fonts-liberation brings it.
QFont formFont();
// A label's or button's text in a colour of its own.
void setTextColour(QWidget* w, const QColor& colour);
// A toolbar icon of a few letters, for tools no standard icon tells apart.
QIcon letterIcon(const QString& letters, const QColor& colour);
// Qt's own dialog and button texts in German ("Speichern", "Abbrechen"), where the
// translations are installed; false where they are not.
bool installGermanQtTexts(QCoreApplication& app);

}  // namespace kolbrix::gui
