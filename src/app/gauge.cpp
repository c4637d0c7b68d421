/*
 * Paints a progress bar with its percentage. The setters keep the value inside the range, and
 * paintEvent() works out fill and text from the stored numbers.
 */
#include "app/gauge.h"

#include <QPainter>

#include <algorithm>

namespace kolbrix::app {

TGauge::TGauge(QWidget* parent) : QWidget(parent) {}

void TGauge::setRange(int minValue, int maxValue)
{
    min_ = minValue;
    // A maximum below the minimum is raised to it, as std::clamp needs ordered bounds.
    max_ = std::max(minValue, maxValue);
    setProgress(progress_);
}

void TGauge::setProgress(int value)
{
    const int clamped = std::clamp(value, min_, max_);
    if (clamped == progress_)
        return;
    progress_ = clamped;
    update();
}

int TGauge::percentDone() const
{
    if (max_ == min_)
        return 0;
    // Multiplied before dividing, in 64 bits, and cut off rather than rounded: 2 of 3 gives 66.
    return static_cast<int>(static_cast<long long>(progress_ - min_) * 100 / (max_ - min_));
}

void TGauge::setForeColor(const QColor& colour)
{
    if (colour == fore_)
        return;
    fore_ = colour;
    update();
}

void TGauge::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    // One pixel smaller, because drawRect() with a thin pen reaches one pixel past the rectangle's
    // width and height.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), Qt::white);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    // With 100 pixels inside the frame and a range of 0 to 200, a value of 50 fills 25.
    const int filled = max_ == min_ ? 0 : inner.width() * (progress_ - min_) / (max_ - min_);
    p.fillRect(QRect(inner.left(), inner.top(), filled, inner.height()), fore_);
    p.setPen(Qt::gray);
    p.drawRect(frame);
    // The text is drawn twice, clipped, so it stays readable on both halves.
    const QString text = QString::number(percentDone()) + '%';
    p.setClipRect(QRect(inner.left(), inner.top(), filled, inner.height()));
    p.setPen(Qt::white);
    p.drawText(inner, Qt::AlignCenter, text);
    p.setClipRect(QRect(inner.left() + filled, inner.top(), inner.width() - filled, inner.height()));
    p.setPen(Qt::black);
    p.drawText(inner, Qt::AlignCenter, text);
}

}  // namespace kolbrix::app
