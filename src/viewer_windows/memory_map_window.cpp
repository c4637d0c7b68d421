/*
 * Draws the memory map into pictures and sets them on the form's labels. Each activation of the
 * window reaches FormActivate() through event(), which reads the image and the selected chip
 * again, so no change has to be announced to the window. Where a square lies and which colour it
 * has come from the functions of the viewers part; this code paints them and fills in the
 * captions. The image and the chip state are held by reference and must outlive the window.
 */
#include "viewer_windows/memory_map_window.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <array>

#include "appmodel/build_profile.h"
#include "base/text_catalogue.h"
#include "chip/device_table.h"
#include "gui/conversions.h"
#include "gui/help_window.h"
#include "image/device_checksum.h"
#include "image/memory_image.h"
#include "ui_memory_map_window.h"
#include "viewers/memory_map.h"

namespace kolbrix {

using gui::qs;

namespace {

constexpr QSize kPageSize{128, 256};
constexpr QSize kEepromSize{512, 32};

// The group captions and the type stand out a quarter larger than the window's text.
// The programs set the form's face in pixels, where a bare system font has points: a size
// is scaled or copied in the unit the font has, as the other is -1.
void setSize(QFont& f, const QFont& like, double scale)
{
    if (like.pixelSize() > 0)
        f.setPixelSize(qRound(like.pixelSize() * scale));
    else
        f.setPointSizeF(like.pointSizeF() * scale);
}

void setBigBold(QWidget* w)
{
    // The scale starts from the widget's present font, so a second call on the same widget would
    // enlarge it again, to 1.25 * 1.25.
    QFont f = w->font();
    f.setBold(true);
    setSize(f, w->font(), 1.25);
    w->setFont(f);
}

// Children of a big bold frame keep the window's normal font.
void setPlain(QWidget* w)
{
    QFont f = w->font();
    f.setBold(false);
    setSize(f, QApplication::font(), 1.0);
    w->setFont(f);
}

}  // namespace

TMem::TMem(const MemoryImage& image, const ChipState& chip, const BuildProfile& build, QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::Mem>()), image_(image), chip_(chip)
{
    ui_->setupUi(this);
    if (build.help)
        gui::installHelpKey(this, kHelpTopic);
    for (QWidget* big : {static_cast<QWidget*>(ui_->PGroupBox), static_cast<QWidget*>(ui_->EGroupBox),
                         static_cast<QWidget*>(ui_->PLabel)})
        setBigBold(big);
    const std::array<QLabel*, kMapPages> pages{ui_->P0Image, ui_->P1Image, ui_->P2Image, ui_->P3Image};
    const std::array<QLabel*, kMapPages> captions{ui_->Page0Label, ui_->Page1Label, ui_->Page2Label, ui_->Page3Label};
    for (std::size_t page = 0; page < pages.size(); ++page) {
        setPlain(captions[page]);
        setPlain(pages[page]);
        // The tool tip's range includes both ends: the last address is one below the next page's
        // first.
        const auto first = static_cast<unsigned>(page * kMapPageWords);
        if (build.memoryMapHints)
            pages[page]->setToolTip(
                qs(tx("Programm von %1 bis %2", word_to_hex(first), word_to_hex(first + kMapPageWords - 1))));
    }
    connect(ui_->Button1, &QPushButton::clicked, this, &QWidget::close);
}

TMem::~TMem() = default;

bool TMem::event(QEvent* event)
{
    // The event still goes on to QWidget, which does its own work on it.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void TMem::FormActivate()
{
    const ImageCells& image = image_.HexImage;
    const DeviceInfo& type = deviceInfo(chip_.SelectedType);
    setWindowTitle(qs(tx("Speicher-Belegung  -  %1", image_.HexFileName)));

    std::array<QImage, kMapPages> pages;
    // Declared after the images so that the painters are destroyed first; a QPainter must not
    // outlive the image it paints on. All stay open together because programSquare() names the
    // picture for each word.
    std::array<QPainter, kMapPages> painters;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // A new QImage has undefined pixels and is not cleared here, so the squares have to cover
        // the whole picture. Keep that in mind when changing kPageSize or the square size.
        pages[p] = QImage(kPageSize, QImage::Format_RGB32);
        painters[p].begin(&pages[p]);
    }
    for (int i = 0; i < kMapPages * kMapPageWords; ++i) {
        const MapSquare s = programSquare(i);
        painters[static_cast<std::size_t>(s.picture)].fillRect(
            s.x, s.y, s.size, s.size, gui::qColour(programCellColour(image, i, type.lastProgramAddress())));
    }
    const std::array<QLabel*, kMapPages> shown{ui_->P0Image, ui_->P1Image, ui_->P2Image, ui_->P3Image};
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // Painting has to be finished before the image is copied into a pixmap.
        painters[p].end();
        shown[p]->setPixmap(QPixmap::fromImage(pages[p]));
    }
    ui_->PGroupBox->setTitle(qs(programMemoryCaption(type.lastProgramAddress())));

    QImage eeprom(kEepromSize, QImage::Format_RGB32);
    {
        // The inner block ends this painter before the picture is converted below.
        QPainter painter(&eeprom);
        for (int j = 0; j < kMapEepromBytes; ++j) {
            const MapSquare s = eepromSquare(j);
            painter.fillRect(s.x, s.y, s.size, s.size,
                             gui::qColour(eepromCellColour(image, j, type.lastDataAddress())));
        }
    }
    ui_->EImage->setPixmap(QPixmap::fromImage(eeprom));
    ui_->EGroupBox->setTitle(qs(eepromCaption(type.lastDataAddress())));

    ui_->PLabel->setText(qs(typeLabel(type.type)));
    ui_->CLabel->setText(qs(configLabel(image)));
    // The file's checksum for the type shown, as the main window's status bar gives it.
    ui_->SumLabel->setText(image_.HexFileLoaded ? qs(fileChecksum(image, type.type).text) : QString());
}

}  // namespace kolbrix
