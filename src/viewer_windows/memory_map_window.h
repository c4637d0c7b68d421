#pragma once

#include <QWidget>

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

namespace kolbrix {

struct BuildProfile;
struct ChipState;
struct MemoryImage;

// "Speicher-Belegung": the loaded HEX image as coloured squares, redrawn from the image and
// the selected type every time the window becomes active.
class TMem : public QWidget {
    Q_OBJECT
public:
    TMem(const MemoryImage& image, const ChipState& chip, const BuildProfile& build, QWidget* parent = nullptr);

    void FormActivate();

    // The window's controls, named as on the form.
    QGroupBox* PGroupBox() const { return PGroupBox_; }
    const std::array<QLabel*, 4>& PImage() const { return PImage_; }
    QGroupBox* EGroupBox() const { return EGroupBox_; }
    QLabel* EImage() const { return EImage_; }
    QLabel* PLabel() const { return PLabel_; }
    QGroupBox* GroupBox1() const { return GroupBox1_; }
    QLabel* CLabel() const { return CLabel_; }
    QPushButton* Button1() const { return Button1_; }

protected:
    bool event(QEvent* event) override;

private:
    QGroupBox* PGroupBox_ = nullptr;
    std::array<QLabel*, 4> PImage_{};
    QGroupBox* EGroupBox_ = nullptr;
    QLabel* EImage_ = nullptr;
    QLabel* PLabel_ = nullptr;
    QGroupBox* GroupBox1_ = nullptr;
    QLabel* CLabel_ = nullptr;
    QPushButton* Button1_ = nullptr;
    const MemoryImage& image_;
    const ChipState& chip_;
};

}  // namespace kolbrix
