/*
 * Writes the assembler listing of the current image to a temporary file and shows that file as
 * text. FormCreate() reserves the file's name, each activation has Reassembler() rewrite it before
 * viewerText() loads it, and FormDestroy() removes it. System calls go through calls_, apart from
 * the making of the file.
 */
#include "viewer_windows/reass_window.h"

#include <fcntl.h>

#include <QDir>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryFile>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "appmodel/build_profile.h"
#include "base/frontend.h"
#include "chip/device_table.h"
#include "gui/conversions.h"
#include "image/hex_writer.h"
#include "image/memory_image.h"
#include "ui_reass_window.h"
#include "viewers/disassembler.h"

namespace kolbrix {

using gui::qs;

namespace {

// 0 when every byte went out, else the errno of the failed write.
int writeAll(int fd, std::string_view bytes, const FileCalls& calls)
{
    // A write may take fewer bytes than offered, so the loop goes on with the rest. A result of 0
    // becomes EIO, as repeating it might never end.
    while (!bytes.empty()) {
        const long n = calls.write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        bytes.remove_prefix(std::size_t(n));
    }
    return 0;
}

std::string writeErrorText(const std::string& fileName, int error)
{
    return tx("Fehler beim Schreiben der Datei %1: %2", fileName, systemErrorText(error));
}

constexpr int kLeftListingSeconds = 60;

}  // namespace

void removeLeftListings(const std::string& folder)
{
    removeStaleFiles(
        folder,
        [](std::string_view name) {
            // 11 characters: '$', six from the template and the four of ".tmp".
            return name.size() == 11 && name.starts_with('$') && name.ends_with(".tmp")
                && std::all_of(name.begin() + 1, name.begin() + 7,
                               [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
        },
        kLeftListingSeconds);
}

TReass::TReass(const MemoryImage& image, const ChipState& chip, const BuildProfile& build, Frontend& display,
               QWidget* parent, const FileCalls& calls)
    : TTextWindow(display, parent), image_(image), chip_(chip), build_(build), calls_(calls),
      ui_(std::make_unique<Ui::Reass>())
{
    ui_->setupUi(this);
    useControls(ui_->Memo1, ui_->Button1, viewerFont(10, 0), kHelpTopic, build_.help);
    FormCreate();
}

TReass::~TReass() { FormDestroy(); }

void TReass::FormCreate()
{
    // Made by the system (O_EXCL, mode 0600) under a name nobody else holds; empty for now.
    QTemporaryFile file(QDir::tempPath() + "/$XXXXXX.tmp");
    // The object goes at the end of this method, and with it the open handle; the file has to
    // stay. If open() fails the name stays empty, which Reassembler() treats as a file it cannot
    // open.
    file.setAutoRemove(false);
    if (file.open())
        listingFile_ = QFile::encodeName(file.fileName()).toStdString();
}

void TReass::FormDestroy()
{
    if (!listingFile_.empty())
        calls_.unlink(listingFile_.c_str());
}

void TReass::FormActivate()
{
    if (!Reassembler())
        return;
    if (!fill(qs(tx(kReassCaption)), image_.HexFileName, viewerText(listingFile_, kListingLimit, false, calls_))) {
        message(tx(build_.listingLoadError), tx("Problem"));
        return;
    }
    memo().moveCursor(QTextCursor::Start);
    memo().verticalScrollBar()->setValue(0);
}

// O_CREAT makes the file again if it has vanished since FormCreate(). With an empty name this
// reports and returns true; FormActivate() then finds no text and reports the load error as well.
bool TReass::Reassembler()
{
    // No link is followed and nothing but a regular file is written: the name sits in a
    // folder everyone may write to. O_NONBLOCK keeps a FIFO put there from holding the open.
    int fd = listingFile_.empty()
        ? -1
        : calls_.open(listingFile_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        FileStat st{};
        // The file is emptied only after it has proved to be a regular one; O_TRUNC in the open
        // would act before that check.
        if (calls_.fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || calls_.truncate(fd, 0) != 0) {
            calls_.close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        display().status(StatusPanel::File, tx(kFileSaveErrorText));
        message(tx(kListingNotSaved), tx("Problem"));
        return true;
    }

    const std::string text = listing(image_.HexImage, deviceInfo(chip_.SelectedType).lastProgramAddress(),
                                     image_.HexFileName, {.titleLine = build_.listingTitle, .type = chip_.SelectedType});
    int error = writeAll(fd, text, calls_);
    // After a failed write its error is kept, whatever close() says. Otherwise a failing close()
    // counts as a write error, since some file systems report a lost write only there.
    if (error != 0)
        calls_.close(fd);
    else if (calls_.close(fd) != 0)
        error = errno;
    if (error != 0) {
        message(writeErrorText(listingFile_, error), {});
        return false;
    }
    return true;
}

}  // namespace kolbrix
