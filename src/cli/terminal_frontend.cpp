#include "cli/terminal_frontend.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "base/frontend.h"
#include "base/text_catalogue.h"
#include "link/programmer_link.h"
#include "runtime/signals.h"

namespace kolbrix {

std::string TerminalFrontend::toLines(std::string_view text) { return boxTextLines(text); }

bool TerminalFrontend::isYes(std::string_view answer)
{
    // A script that answers "j" keeps working in English, one that answers "y" in German.
    static constexpr std::string_view kYes[] = {"j", "J", "ja", "y", "Y"};
    static constexpr std::string_view kEnglishYes[] = {"yes", "Yes", "YES"};
    const auto in = [answer](const auto& words) { return std::ranges::find(words, answer) != std::end(words); };
    return in(kYes) || (currentLanguage() == Language::English && in(kEnglishYes));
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
        line += "  " + tx("Adresse %1", std::to_string(address));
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
    const bool moved = !barDrawn_ || state.progress != drawn_.progress || !(state.colour == drawn_.colour)
        || address_ < drawnAddress_ || address_ - drawnAddress_ >= kAddressStep;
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

void TerminalFrontend::showMessage(std::string_view text, std::string_view caption)
{
    clearBar();
    if (!caption.empty())
        out_ << caption << ": ";
    out_ << toLines(text) << '\n' << std::flush;
}

void TerminalFrontend::powerPrompt(PowerPrompt prompt)
{
    message(promptText(prompt));
    if (!waitForPrompts_ || inputEnded_)
        return;
    out_ << tx("(Enter drücken, wenn erledigt)") << std::flush;
    std::string ignored;
    if (std::getline(in_, ignored))
        return;
    // Nobody can confirm: the command stops as on Ctrl-C. Later prompts (powering down)
    // no longer wait.
    inputEnded_ = true;
    out_ << '\n' << std::flush;
    if (const int signal = SignalGuard::pending())
        throw CommandStopped(signal, std::string(tx("Befehl unterbrochen")));
    throw CommandStopped(0, std::string(tx("Eingabe zu Ende an einer Aufforderung")));
}

bool TerminalFrontend::confirm(std::string_view text)
{
    message(text);
    if (assumeYes_) {
        out_ << tx("(--yes: weiter)") << '\n' << std::flush;
        return true;
    }
    out_ << tx("Weitermachen? [j/N] ") << std::flush;
    std::string answer;
    if (inputEnded_ || !std::getline(in_, answer)) {
        inputEnded_ = true;
        out_ << '\n' << tx("nein (keine Eingabe; --yes nimmt das in Kauf)") << '\n' << std::flush;
        return false;
    }
    return isYes(answer);
}

void TerminalFrontend::calibrationAtRisk(std::string_view advice)
{
    clearBar();
    if (err_)
        *err_ << "kolbrix-cli: " << toLines(advice) << '\n' << std::flush;
    else
        note(advice);
}

void TerminalFrontend::address(int address)
{
    // The progress bar shows the address being handled.
    address_ = address;
    if (gauge_.visible)
        runGauge(gauge_);
}

void TerminalFrontend::status(StatusPanel panel, std::string_view text)
{
    // The file panel's other texts (file name, revision, file errors) are reported by the
    // commands themselves.
    if (panel == StatusPanel::File)
        return;
    if (!text.empty()) {
        clearBar();
        out_ << text << '\n' << std::flush;
    }
}

void TerminalFrontend::printStatistics()
{
    clearBar();
    static constexpr std::string_view kRows[3] = {"Program", "Data", "Config/ID"};
    out_ << tx("Fehlerstatistik") << '\n';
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
