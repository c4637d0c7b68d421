#include "viewer_windows/memory_map_window.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "viewer_windows/hex_viewer.h"
#include "appmodel/build_profile.h"
#include "chip/device_table.h"
#include "image/memory_image.h"
#include "chip/device_table.h"
#include "gui/conversions.h"
#include "viewers/memory_map.h"

namespace kolbrix {

using gui::qs;

namespace {

constexpr int kHelpTopic = 117;
constexpr QSize kPageSize{128, 256};
constexpr QSize kEepromSize{512, 32};

void setBigBold(QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    w->setFont(f);
}

// Children of a big bold frame keep the window's normal font.
void setPlain(QWidget* w)
{
    QFont f = w->font();
    f.setBold(false);
    f.setPointSizeF(QApplication::font().pointSizeF());
    w->setFont(f);
}

// One legend line: its swatches (narrow when there are several) and its label.
void legendLine(QGroupBox* box, int y, std::initializer_list<Rgb> swatches, const char* text)
{
    const int width = swatches.size() == 1 ? 32 : 8;
    int x = 12;
    for (Rgb c : swatches) {
        auto* swatch = new QLabel(box);
        swatch->setGeometry(x, y, width, 16);
        swatch->setAutoFillBackground(true);
        QPalette p = swatch->palette();
        p.setColor(QPalette::Window, gui::qColour(c));
        swatch->setPalette(p);
        x += width;
    }
    auto* label = new QLabel(text, box);
    label->setGeometry(52, y, 140, 16);
}

}  // namespace

TMem::TMem(const MemoryImage& image, const ChipState& chip, const BuildProfile& build, QWidget* parent)
    : QWidget(parent, Qt::Window), image_(image), chip_(chip)
{
    setUpViewerWindow(this, "Mem", "Speicher-Belegung", {795, 472}, kHelpTopic, build.help);

    PGroupBox_ = new QGroupBox("Flash-Programmspeicher", this);
    PGroupBox_->setObjectName("PGroupBox");
    PGroupBox_->setGeometry(8, 8, 568, 316);
    setBigBold(PGroupBox_);
    for (int page = 0; page < kMapPages; ++page) {
        const int x = 16 + page * 136;
        auto* caption = new QLabel(QString("Page %1").arg(page), PGroupBox_);
        setPlain(caption);
        caption->setGeometry(x, 32, 128, 16);
        QLabel* image = PImage_[static_cast<std::size_t>(page)] = new QLabel(PGroupBox_);
        image->setObjectName(QString("P%1Image").arg(page));
        image->setGeometry(x, 48, kPageSize.width(), kPageSize.height());
        setPlain(image);
        const int first = page * kMapPageWords;
        if (build.memoryMapHints)
            image->setToolTip(QString("Programm von %1 bis %2")
                                  .arg(qs(word_to_hex(static_cast<unsigned>(first))))
                                  .arg(qs(word_to_hex(static_cast<unsigned>(first + kMapPageWords - 1)))));
    }

    EGroupBox_ = new QGroupBox("Daten-EEPROM", this);
    EGroupBox_->setObjectName("EGroupBox");
    EGroupBox_->setGeometry(8, 336, 568, 80);
    setBigBold(EGroupBox_);
    EImage_ = new QLabel(EGroupBox_);
    EImage_->setObjectName("EImage");
    EImage_->setGeometry(16, 36, kEepromSize.width(), kEepromSize.height());

    PLabel_ = new QLabel("PIC-Typ", this);
    PLabel_->setObjectName("PLabel");
    PLabel_->setGeometry(592, 16, 195, 24);
    setBigBold(PLabel_);

    GroupBox1_ = new QGroupBox("Legende", this);
    GroupBox1_->setObjectName("GroupBox1");
    GroupBox1_->setGeometry(592, 56, 195, 132);
    legendLine(GroupBox1_, 28, {{0xFF, 0xFF, 0xFF}, {0xD0, 0xD0, 0xD0}, {0x90, 0x90, 0x90}, {0, 0, 0}}, "Programmcode");
    legendLine(GroupBox1_, 52, {{0xFF, 0x80, 0xFF}}, "freier Speicher");
    legendLine(GroupBox1_, 76, {{0x80, 0x80, 0xFF}}, "nicht vorhanden");
    legendLine(GroupBox1_, 100, {{0x80, 0xFF, 0xFF}, {0x80, 0x00, 0x00}, {0xFF, 0x00, 0x00}, {0x00, 0xAE, 0xAE}},
               "Konflikte !");

    CLabel_ = new QLabel("Config:", this);
    CLabel_->setObjectName("CLabel");
    CLabel_->setGeometry(600, 204, 187, 20);

    Button1_ = closeButton(this, {680, 432, 97, 25});
}

bool TMem::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void TMem::FormActivate()
{
    const ImageCells& image = image_.HexImage;
    const DeviceInfo& type = deviceInfo(chip_.SelectedType);
    setWindowTitle("Speicher-Belegung  -  " + qs(image_.HexFileName));

    std::array<QImage, kMapPages> pages;
    std::array<QPainter, kMapPages> painters;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        pages[p] = QImage(kPageSize, QImage::Format_RGB32);
        painters[p].begin(&pages[p]);
    }
    for (int i = 0; i < kMapPages * kMapPageWords; ++i) {
        const MapSquare s = programSquare(i);
        painters[static_cast<std::size_t>(s.picture)].fillRect(
            s.x, s.y, s.size, s.size, gui::qColour(programCellColour(image, i, type.lastProgramAddress())));
    }
    for (std::size_t p = 0; p < pages.size(); ++p) {
        painters[p].end();
        PImage_[p]->setPixmap(QPixmap::fromImage(pages[p]));
    }
    PGroupBox_->setTitle(qs(programMemoryCaption(type.lastProgramAddress())));

    QImage eeprom(kEepromSize, QImage::Format_RGB32);
    {
        QPainter painter(&eeprom);
        for (int j = 0; j < kMapEepromBytes; ++j) {
            const MapSquare s = eepromSquare(j);
            painter.fillRect(s.x, s.y, s.size, s.size, gui::qColour(eepromCellColour(image, j, type.lastDataAddress())));
        }
    }
    EImage_->setPixmap(QPixmap::fromImage(eeprom));
    EGroupBox_->setTitle(qs(eepromCaption(type.lastDataAddress())));

    PLabel_->setText(qs(typeLabel(type.type)));
    CLabel_->setText(qs(configLabel(image)));
}

}  // namespace kolbrix
