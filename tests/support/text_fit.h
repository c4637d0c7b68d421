#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <algorithm>

namespace kolbrix::testing {

namespace detail {

inline int widestLine(const QFontMetrics& m, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, m.horizontalAdvance(QString(line).remove('&')));
    return widest;
}

// The room a control's caption has, as its style lays it out.
inline int captionRoom(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->contentsRect().width() - 2 * label->margin();
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(w))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(w))
        contents = QStyle::SE_RadioButtonContents;
    const QRect r = w->style()->subElementRect(contents, &option, w);
    // The push button's contents still hold the frame's text margin on both sides.
    return contents == QStyle::SE_PushButtonContents ? r.width() - 2 : r.width() - 1;
}

// A group box's title runs past the box's right edge: how far, or 0.
inline int titleOverrun(const QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.lineWidth = 1;
    const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    return std::max(0, title.right() + 1 - box->width());
}

}  // namespace detail

// Every shown label, check box, radio button, push button and group box title of the window
// whose caption is wider than the room the layout gives it: "name: text (needs N, has M)".
inline QStringList clippedCaptions(const QWidget* window)
{
    QStringList clipped;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // Status panels elide what does not fit and offer the whole text as tooltip.
        if (!w->isVisibleTo(window) || qobject_cast<const QStatusBar*>(w->parentWidget()))
            continue;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->wordWrap() || label->textFormat() == Qt::RichText || label->pixmap().isNull() == false)
                continue;
            text = label->text();
        } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)
                   || qobject_cast<const QPushButton*>(w)) {
            text = static_cast<const QAbstractButton*>(w)->text();
        } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
            if (const int over = detail::titleOverrun(box); over > 0 && !box->title().isEmpty())
                clipped << QString("%1: %2 (needs %3 more)").arg(w->objectName(), box->title()).arg(over);
            continue;
        } else {
            continue;
        }
        if (text.isEmpty())
            continue;
        const int needs = detail::widestLine(w->fontMetrics(), text);
        const int has = detail::captionRoom(w);
        if (needs > has)
            clipped << QString("%1: %2 (needs %3, has %4)").arg(w->objectName(), text).arg(needs).arg(has);
    }
    return clipped;
}

}  // namespace kolbrix::testing
