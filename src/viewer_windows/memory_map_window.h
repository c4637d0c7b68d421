#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class Mem;
}

namespace kolbrix {

struct BuildProfile;
struct ChipState;
struct MemoryImage;

// "Speicher-Belegung": the loaded HEX image as coloured squares, redrawn from the image and
// the selected type every time the window becomes active. Closing only hides it; it goes
// with its parent.
class TMem : public QWidget {
    Q_OBJECT
public:
    TMem(const MemoryImage& image, const ChipState& chip, const BuildProfile& build, QWidget* parent = nullptr);
    ~TMem() override;

    static constexpr int kHelpTopic = 117;

    void FormActivate();

protected:
    bool event(QEvent* event) override;

private:
    std::unique_ptr<Ui::Mem> ui_;
    const MemoryImage& image_;
    const ChipState& chip_;
};

}  // namespace kolbrix
