#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/safe_save.h"
#include "base/text_catalogue.h"
#include "viewer_windows/text_window.h"

namespace Ui {
class Hexdatei;
}

namespace kolbrix {

struct BuildProfile;
class Frontend;
struct MemoryImage;

inline constexpr std::string_view kHexViewerCaption = txNoop("Hexdatei-Betrachter");
inline constexpr std::string_view kHexViewerLoadError = txNoop("Datei nicht geladen oder fehlerhaft");
// Far beyond any HEX file of the supported chips; a larger file is refused, not shown.
inline constexpr qint64 kHexViewerLimit = 16 * 1024 * 1024;
// The box for a file over kHexViewerLimit.
std::string hexViewerTooLargeText(std::string_view fileName, long long size);

// "Hexdatei-Betrachter": the remembered HEX file as plain text, read from disk at every
// activation, so it shows the file as it is now.
class THexdatei : public TTextWindow {
    Q_OBJECT
public:
    // image: the file it names is the one shown.
    THexdatei(const MemoryImage& image, const BuildProfile& build, Frontend& display, QWidget* parent = nullptr,
              const FileCalls& calls = systemFileCalls());
    ~THexdatei() override;

    static constexpr int kHelpTopic = 118;

    // The caption, then the file into the emptied text box; the box on failure.
    void FormActivate() override;

private:
    std::unique_ptr<Ui::Hexdatei> ui_;
    const MemoryImage& image_;
    const FileCalls& calls_;
};

}  // namespace kolbrix
