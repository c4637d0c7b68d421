#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string_view>

#include "link/clock.h"
#include "base/frontend.h"
#include "link/port_io.h"

namespace kolbrix {

// The line-by-line trace other tools read. Format version 1:
//   W 0378 0A   data written      R 0379 40   data read
//   D 3         Delay units       S 100       millisecond sleep
//   T 4000      nanoseconds waited on the monotonic clock ("Schnell"), summed up to the next line
//   M text      message shown, CR written as \r
// Whole lines reach the file as the run goes: at every wait and message (the frame
// boundaries of a chip command) and at least every kFlushIntervalMs, so a crash or kill -9
// keeps what ran until then.
class TraceLog {
public:
    explicit TraceLog(std::ostream& out);
    ~TraceLog();
    void portWrite(int address, std::uint8_t value);
    void portRead(int address, std::uint8_t value);
    void delayUnit();
    void sleep(int ms);
    void wait(std::int64_t ns);
    void message(std::string_view text);
    void flush();

    static constexpr std::int64_t kFlushIntervalMs = 50;

private:
    void flushTiming();
    // Flushes when forced or when the last flush is kFlushIntervalMs ago.
    void lineDone(bool frameEnd);
    std::ostream& out_;
    std::int64_t pendingDelays_ = 0;
    std::int64_t pendingWaitNs_ = 0;
    std::chrono::steady_clock::time_point lastFlush_ = std::chrono::steady_clock::now();
};

class TracingPort final : public PortIo {
public:
    TracingPort(PortIo& inner, TraceLog& log) : inner_(inner), log_(log) {}
    PortOpenResult open() override { return inner_.open(); }
    bool isOpen() const override { return inner_.isOpen(); }
    std::uint8_t read(int address) override;
    void write(int address, std::uint8_t value) override;
    void close() override { inner_.close(); }

private:
    PortIo& inner_;
    TraceLog& log_;
};

class TracingClock final : public Clock {
public:
    TracingClock(Clock& inner, TraceLog& log) : inner_(inner), log_(log) {}
    void delayUnit(int speed) override;
    void sleepMs(int ms) override;
    void waitNs(std::int64_t ns) override;
    std::int64_t nowNs() const override { return inner_.nowNs(); }

private:
    Clock& inner_;
    TraceLog& log_;
};

class TracingFrontend final : public ForwardingFrontend {
public:
    TracingFrontend(Frontend& inner, TraceLog& log) : ForwardingFrontend(inner), log_(log) {}
    void powerPrompt(PowerPrompt prompt) override;
    void note(std::string_view text) override;
    void calibrationRead(std::string_view text) override;
    void calibrationAtRisk(std::string_view advice) override;
    bool confirm(std::string_view text) override;

protected:
    void showMessage(std::string_view text, std::string_view caption) override;

private:
    TraceLog& log_;
};

}  // namespace kolbrix
