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

    QGroupBox* PGroupBox = nullptr;
    std::array<QLabel*, 4> PImage{};  // P0Image ... P3Image
    QGroupBox* EGroupBox = nullptr;
    QLabel* EImage = nullptr;
    QLabel* PLabel = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* CLabel = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    const MemoryImage& image_;
    const ChipState& chip_;
};

}  // namespace kolbrix
