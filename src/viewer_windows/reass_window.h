#pragma once

#include <QWidget>

#include <string>
#include <string_view>

#include "viewer_windows/hex_viewer.h"
#include "base/safe_save.h"

class QPlainTextEdit;
class QPushButton;

namespace kolbrix {

struct BuildProfile;
struct ChipState;
struct MemoryImage;
class Frontend;

inline constexpr std::string_view kReassCaption = "Assembler-Betrachter";
inline constexpr std::string_view kListingSaveError = "!! file save ERROR !!";
inline constexpr std::string_view kListingNotSaved = "Datei nicht zwischengespeichert werden";
// A listing of 8192 words stays far below; anything larger in the file is not ours.
inline constexpr qint64 kListingLimit = 8 * 1024 * 1024;

// Removes the listings that windows killed before they could remove them left in folder:
// this user's regular files named "$XXXXXX.tmp" (six letters or digits) not changed for a
// minute; links and anything else stay.
void removeLeftListings(const std::string& folder);

// "Assembler-Betrachter": the program words of HexImage as an assembler listing. Every
// activation writes the listing of the current image to the window's own temporary file
// ("$..." in the system's temporary folder, made when the window is made and removed with
// it) and loads that file into the text view. Closing only hides the window; it goes with
// its parent, which is the main window, so the file is removed when the program ends.
class TReass : public QWidget {
    Q_OBJECT
public:
    TReass(const MemoryImage& image, const ChipState& chip, const BuildProfile& build, Frontend& display,
           QWidget* parent = nullptr, const FileCalls& calls = systemFileCalls());
    ~TReass() override;

    static constexpr int kHelpTopic = 119;

    // Listing, caption, then the file into the emptied view, scrolled to the top.
    void FormActivate();
    // Writes the listing to the listing file. False when a write broke off (reported);
    // a file that cannot be opened is reported and counts as written.
    bool Reassembler();
    const std::string& listingFile() const { return listingFile_; }

    // The window's controls, named as on the form.
    QPlainTextEdit* Memo1() const { return Memo1_; }
    QPushButton* Button1() const { return Button1_; }

protected:
    bool event(QEvent* event) override;

private:
    QPlainTextEdit* Memo1_ = nullptr;
    QPushButton* Button1_ = nullptr;
    void FormCreate();
    void FormDestroy();

    const MemoryImage& image_;
    const ChipState& chip_;
    const BuildProfile& build_;
    Frontend& display_;
    const FileCalls& calls_;
    ViewerActivation activation_;
    std::string listingFile_;
};

}  // namespace kolbrix
