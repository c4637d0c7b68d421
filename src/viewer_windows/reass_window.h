#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/safe_save.h"
#include "base/text_catalogue.h"
#include "viewer_windows/text_window.h"

namespace Ui {
class Reass;
}

namespace kolbrix {

struct BuildProfile;
struct ChipState;
struct MemoryImage;
class Frontend;

inline constexpr std::string_view kReassCaption = txNoop("Assembler-Betrachter");
inline constexpr std::string_view kListingNotSaved = txNoop("Datei nicht zwischengespeichert werden");
// A listing of 8192 words stays far below; anything larger in the file is not ours.
inline constexpr qint64 kListingLimit = 8 * 1024 * 1024;

// Removes the listings that windows killed before they could remove them left in folder:
// this user's regular files named "$XXXXXX.tmp" (six letters or digits) not changed for a
// minute; links and anything else stay.
void removeLeftListings(const std::string& folder);

// "Assembler-Betrachter": the program words of HexImage as an assembler listing. Every
// activation writes the listing of the current image to the window's own temporary file
// ("$..." in the system's temporary folder, made when the window is made and removed with
// it) and loads that file into the text view. Its parent is the main window, so the file
// is removed when the program ends.
class TReass : public TTextWindow {
    Q_OBJECT
public:
    TReass(const MemoryImage& image, const ChipState& chip, const BuildProfile& build, Frontend& display,
           QWidget* parent = nullptr, const FileCalls& calls = systemFileCalls());
    ~TReass() override;

    static constexpr int kHelpTopic = 119;

    // Listing, caption, then the file into the emptied view, scrolled to the top.
    void FormActivate() override;
    // Writes the listing to the listing file. False when a write broke off (reported);
    // a file that cannot be opened is reported and counts as written.
    bool Reassembler();
    const std::string& listingFile() const { return listingFile_; }

private:
    void FormCreate();
    void FormDestroy();

    const MemoryImage& image_;
    const ChipState& chip_;
    const BuildProfile& build_;
    const FileCalls& calls_;
    std::unique_ptr<Ui::Reass> ui_;
    std::string listingFile_;
};

}  // namespace kolbrix
