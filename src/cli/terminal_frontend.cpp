#include "cli/terminal_frontend.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "link/hardware_settings.h"

namespace kolbrix {

namespace {
bool isAddress(std::string_view text)
{
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

std::string TerminalFrontend::toLines(std::string_view text)
{
    std::string out;
    for (char c : text)
        out += (c == '\r') ? '\n' : c;
    return out;
}

std::string TerminalFrontend::progressLine(const RunGaugeState& state, long address)
{
    const int filled = std::clamp(state.progress, 0, RunGaugeState::kMax);
    std::string line = "[";
    line.append(static_cast<std::size_t>(filled), state.colour == kRed ? '!' : '#');
    line.append(static_cast<std::size_t>(RunGaugeState::kMax - filled), '.');
    line += "] ";
    line += std::to_string(filled * 100 / RunGaugeState::kMax) + " %";
    if (address >= 0)
        line += "  Adresse " + std::to_string(address);
    return line;
}

void TerminalFrontend::clearBar()
{
    if (!bar_ || !barDrawn_)
        return;
    *bar_ << '\r' << std::string(lastFrame_.size(), ' ') << '\r' << std::flush;
    barDrawn_ = false;
    lastFrame_.clear();
}

void TerminalFrontend::runGauge(const RunGaugeState& state)
{
    gauge_ = state;
    if (!bar_)
        return;
    if (!state.visible) {
        clearBar();
        return;
    }
    // One frame per word would flood a slow terminal: redraw when the bar moves, changes
    // colour, or the address has gone on by a block.
    const bool moved = !barDrawn_ || state.progress != drawn_.progress || !(state.colour == drawn_.colour) ||
                       address_ < drawnAddress_ || address_ - drawnAddress_ >= kAddressStep;
    if (!moved)
        return;
    const std::string frame = progressLine(state, address_);
    *bar_ << '\r' << frame;
    // A shorter frame must not leave the tail of the previous one behind.
    if (frame.size() < lastFrame_.size())
        *bar_ << std::string(lastFrame_.size() - frame.size(), ' ') << '\r' << frame;
    *bar_ << std::flush;
    lastFrame_ = frame;
    drawn_ = state;
    drawnAddress_ = address_;
    barDrawn_ = true;
}

void TerminalFrontend::message(std::string_view text, std::string_view caption)
{
    clearBar();
    if (!caption.empty())
        out_ << caption << ": ";
    out_ << toLines(text) << '\n';
    const bool prompt = text == kPromptVppOn || text == kPromptVppOff || text == kPromptIdle12V;
    if (prompt && waitForPrompts_) {
        out_ << "(Enter drücken, wenn erledigt)" << std::flush;
        std::string ignored;
        std::getline(in_, ignored);
    }
    out_ << std::flush;
}

void TerminalFrontend::status(int panel, std::string_view text)
{
    if (panel == 0) {
        // Panel 0 carries the address being handled, which the progress bar shows; its
        // other texts (file name, revision) are reported by the commands themselves.
        if (isAddress(text)) {
            address_ = std::stol(std::string(text));
            if (gauge_.visible)
                runGauge(gauge_);
        }
        return;
    }
    if (!text.empty()) {
        clearBar();
        out_ << text << '\n' << std::flush;
    }
}

void TerminalFrontend::printStatistics()
{
    clearBar();
    static constexpr std::string_view kRows[3] = {"Program", "Data", "Config/ID"};
    out_ << "Fehlerstatistik\n";
    for (std::size_t i = 0; i < 3; ++i) {
        std::string row(kRows[i]);
        row.resize(11, ' ');
        out_ << "  " << row << statistics_.labels[i].text << '\n';
    }
    if (okShown_)
        out_ << "O.K.\n";
    out_ << std::flush;
}

}  // namespace kolbrix
