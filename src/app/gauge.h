#pragma once

#include <QColor>
#include <QWidget>

namespace kolbrix::app {

// A horizontal bar gauge: a value between a minimum and a maximum, filled in the
// foreground colour and labelled with its percentage. Values outside the range are clamped.
class TGauge : public QWidget {
    Q_OBJECT
public:
    explicit TGauge(QWidget* parent = nullptr);

    void setRange(int minValue, int maxValue);
    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    void setProgress(int value);
    int progress() const { return progress_; }
    // The share of the range in percent, as the gauge prints it.
    int percentDone() const;
    void setForeColor(const QColor& colour);
    QColor foreColor() const { return fore_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int min_ = 0;
    int max_ = 100;
    int progress_ = 0;
    QColor fore_ = Qt::black;
};

}  // namespace kolbrix::app
