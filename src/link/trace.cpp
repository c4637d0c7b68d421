/*
 * Turns port accesses, waits and messages into trace lines. The tracing wrappers record a call in
 * a shared TraceLog and hand it on to the object they wrap. Delay units and nanosecond waits are
 * only summed at first; flushTiming writes the sum before the next line of another kind, so the
 * trace keeps the order of the run.
 */
#include "link/trace.h"

#include <cstdio>

namespace kolbrix {

TraceLog::TraceLog(std::ostream& out) : out_(out) { out_ << "# kolbrix trace 1\n"; }

TraceLog::~TraceLog() { flush(); }

// At most one of the two sums is pending, because delayUnit and wait write out the other first.
void TraceLog::flushTiming()
{
    if (pendingDelays_ > 0) {
        out_ << "D " << pendingDelays_ << '\n';
        pendingDelays_ = 0;
    }
    if (pendingWaitNs_ > 0) {
        out_ << "T " << pendingWaitNs_ << '\n';
        pendingWaitNs_ = 0;
    }
}

void TraceLog::flush()
{
    flushTiming();
    out_.flush();
    lastFlush_ = std::chrono::steady_clock::now();
}

// The interval is checked only when a line is written; no timer runs in between.
void TraceLog::lineDone(bool frameEnd)
{
    if (frameEnd || std::chrono::steady_clock::now() - lastFlush_ >= std::chrono::milliseconds(kFlushIntervalMs))
        flush();
}

namespace {
void portLine(std::ostream& out, char kind, int address, std::uint8_t value)
{
    // "W 0378 0A" with line feed and terminator takes 11 bytes; the mask keeps the address at four
    // digits.
    char line[16];
    std::snprintf(line, sizeof line, "%c %04X %02X\n", kind, static_cast<unsigned>(address) & 0xFFFFu,
                  static_cast<unsigned>(value));
    out << line;
}
}  // namespace

void TraceLog::portWrite(int address, std::uint8_t value)
{
    flushTiming();
    portLine(out_, 'W', address, value);
    lineDone(false);
}

void TraceLog::portRead(int address, std::uint8_t value)
{
    flushTiming();
    portLine(out_, 'R', address, value);
    lineDone(false);
}

// Three calls in a row become one "D 3"; the speed is not recorded.
void TraceLog::delayUnit()
{
    if (pendingWaitNs_ > 0)
        flushTiming();
    ++pendingDelays_;
}

void TraceLog::wait(std::int64_t ns)
{
    if (pendingDelays_ > 0)
        flushTiming();
    pendingWaitNs_ += ns;
}

void TraceLog::sleep(int ms)
{
    flushTiming();
    out_ << "S " << ms << '\n';
    lineDone(true);
}

void TraceLog::message(std::string_view text)
{
    flushTiming();
    out_ << "M ";
    // Line breaks are escaped so that a message stays on one trace line.
    for (char c : text) {
        if (c == '\r')
            out_ << "\\r";
        else if (c == '\n')
            out_ << "\\n";
        else
            out_ << c;
    }
    out_ << '\n';
    lineDone(true);
}

std::uint8_t TracingPort::read(int address)
{
    // The value exists only after the inner read, so this line follows the access, while a write
    // is logged beforehand.
    std::uint8_t value = inner_.read(address);
    log_.portRead(address, value);
    return value;
}

void TracingPort::write(int address, std::uint8_t value)
{
    log_.portWrite(address, value);
    inner_.write(address, value);
}

void TracingClock::delayUnit(int speed)
{
    log_.delayUnit();
    inner_.delayUnit(speed);
}

void TracingClock::waitNs(std::int64_t ns)
{
    log_.wait(ns);
    inner_.waitNs(ns);
}

void TracingClock::sleepMs(int ms)
{
    // Logged first, since sleep() flushes the stream before the real pause begins.
    log_.sleep(ms);
    inner_.sleepMs(ms);
}

void TracingFrontend::showMessage(std::string_view text, std::string_view caption)
{
    log_.message(text);
    inner().message(text, caption);
}

void TracingFrontend::note(std::string_view text)
{
    log_.message(text);
    inner().note(text);
}

void TracingFrontend::calibrationRead(std::string_view text)
{
    log_.message(text);
    inner().calibrationRead(text);
}

void TracingFrontend::calibrationAtRisk(std::string_view advice)
{
    log_.message(advice);
    inner().calibrationAtRisk(advice);
}

bool TracingFrontend::confirm(std::string_view text)
{
    // Only the question is traced, not the answer.
    log_.message(text);
    return inner().confirm(text);
}

void TracingFrontend::powerPrompt(PowerPrompt prompt)
{
    log_.message(promptText(prompt));
    inner().powerPrompt(prompt);
}

}  // namespace kolbrix
