#pragma once

#include <QLabel>

namespace kolbrix::gui {

// A status panel: keeps its whole text, draws what does not fit elided in the middle (so a
// path keeps its start and its file name) and offers the whole text as tooltip then.
class PanelLabel final : public QLabel {
public:
    using QLabel::QLabel;
    void setPanelText(const QString& text);
    // What the panel shows of its text at its present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateHint();
};

}  // namespace kolbrix::gui
