/*
 * Shows the HEX file named by the image, read afresh at each activation through viewerText() and
 * the base window's fill(). When there is no text to show, it looks up the file's size to choose
 * between two messages.
 */
#include "viewer_windows/hex_viewer.h"

#include "appmodel/build_profile.h"
#include "gui/conversions.h"
#include "image/memory_image.h"
#include "ui_hex_viewer.h"

namespace kolbrix {

std::string hexViewerTooLargeText(std::string_view fileName, long long size)
{
    return tx("Datei %1 ist mit %2 Byte zu groß für den Betrachter (höchstens %3 MiB)", fileName, std::to_string(size),
              std::to_string(kHexViewerLimit / (1024 * 1024)));
}

THexdatei::THexdatei(const MemoryImage& image, const BuildProfile& build, Frontend& display, QWidget* parent,
                     const FileCalls& calls)
    : TTextWindow(display, parent), ui_(std::make_unique<Ui::Hexdatei>()), image_(image), calls_(calls)
{
    ui_->setupUi(this);
    useControls(ui_->Memo1, ui_->Button1, viewerFont(0, 13), kHelpTopic, build.help);
}

THexdatei::~THexdatei() = default;

void THexdatei::FormActivate()
{
    const std::string& fileName = image_.HexFileName;
    if (fill(gui::qs(tx(kHexViewerCaption)), fileName, viewerText(fileName, kHexViewerLimit, true, calls_)))
        return;
    // The main window loads what this viewer will not show: the user must learn why.
    FileStat st{};
    // viewerText() gives no reason for a failure, so the file is looked at again. The limit itself
    // still passes: 16777216 bytes are shown, one more is too large.
    const bool tooLarge =
        calls_.stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > kHexViewerLimit;
    message(tooLarge ? hexViewerTooLargeText(fileName, st.st_size) : std::string(tx(kHexViewerLoadError)), tx("Problem"));
}

}  // namespace kolbrix
