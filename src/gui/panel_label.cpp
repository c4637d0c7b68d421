/*
 * Draws the label's text cut to the present width and recomputes the tooltip whenever setPanelText
 * or a resize changes what fits.
 */
#include "gui/panel_label.h"

#include <QPainter>
#include <QStyle>

namespace kolbrix::gui {

void PanelLabel::setPanelText(const QString& text)
{
    // QLabel::setText is not virtual, so text set through it directly would keep the previous
    // tooltip until the next resize.
    setText(text);
    updateHint();
}

QString PanelLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width() - 2 * margin());
}

void PanelLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, r, int(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}

void PanelLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    updateHint();
}

void PanelLabel::updateHint() { setToolTip(shownText() == text() ? QString() : text()); }

}  // namespace kolbrix::gui
