/*
 * Switches the programmer's lines one at a time, slowly enough to follow with a voltmeter, on
 * settings kept in memory. start() resets the settings and runs the search, which opens the port;
 * the switch methods then act on that port, and end() closes it, also from the destructor.
 */
#include "appmodel/tester_model.h"

#include "appmodel/build_profile.h"

namespace kolbrix {

namespace {
// Long enough for a voltmeter to follow each switch; 12 V gets a little longer to rise.
constexpr int kLineSettleMs = 100;
constexpr int kVppOnSettleMs = 150;
}  // namespace

std::string testerInfo()
{
    return "  Quelm-Progler-Tester\rVersion 1.1  (02.10.01)\r     " + std::string(kWebAddress);
}

// The link is built on port_ and settings_, which are declared before it, so they exist when it is
// constructed and outlive it on destruction.
TesterModel::TesterModel(PortIo& io, Clock& clock, Frontend& frontend, SettingsObserver settingsChanged)
    : port_(io), frontend_(frontend), link_(port_, clock, frontend, settings_, testerLines()),
      settingsChanged_(std::move(settingsChanged))
{
}

TesterModel::~TesterModel() { end(); }

SearchResult TesterModel::start()
{
    settings_ = HardwareSettings{};
    return search();
}

SearchResult TesterModel::search()
{
    link_.PortAuf();
    if (!link_.PortOpen()) {
        frontend_.message(port_.unusableMessage());
        return SearchResult::DriverUnusable;
    }
    if (link_.locateProgrammer(link_.testPattern(link_.lineRules().testPatterns))) {
        link_.Anfang();
        frontend_.status(StatusPanel::Verdict, foundStatus(settings_.PortBase));
        frontend_.message(tx(kTesterFoundMessage));
        return SearchResult::Found;
    }
    frontend_.status(StatusPanel::Verdict, tx(kTesterNotFoundStatus));
    frontend_.message(tx(kTesterNotFoundMessage));
    return SearchResult::NotFound;
}

// The line pattern is asked for on every call instead of being kept, as storeSetup may have
// changed the switch type in between.
void TesterModel::setVdd(bool on)
{
    const SwitchLines& power = link_.lines().power;
    link_.run(on ? power.vddOn : power.vddOff);
    link_.clock().sleepMs(kLineSettleMs);
}

void TesterModel::setVpp(bool on)
{
    const SwitchLines& power = link_.lines().power;
    link_.run(on ? power.vppOn : power.vppOff);
    link_.clock().sleepMs(on ? kVppOnSettleMs : kLineSettleMs);
}

void TesterModel::setClock(bool high)
{
    link_.setLine(kClockBit, high);
    link_.clock().sleepMs(kLineSettleMs);
}

bool TesterModel::setData(bool high)
{
    link_.setLine(kDataOutBit, high);
    link_.clock().sleepMs(kLineSettleMs);
    return feedback();
}

bool TesterModel::feedback() { return (link_.ReadStatus() & kFeedbackBit) != 0; }

// Only the four board fields are taken over; the port base, speed and timing stay. The observer is
// tested first because calling an empty std::function throws.
void TesterModel::storeSetup(const HardwareSettings& chosen)
{
    settings_.Treiber = chosen.Treiber;
    settings_.Schalter = chosen.Schalter;
    settings_.QD = chosen.QD;
    settings_.B1 = chosen.B1;
    if (settingsChanged_)
        settingsChanged_(settings_);
    link_.Anfang();
}

void TesterModel::end() { link_.PortZu(); }

}  // namespace kolbrix
