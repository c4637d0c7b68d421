#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "gui/radio_group.h"
#include "support/link_bench.h"
#include "support/widget_probe.h"
#include "tester/setup_dialog.h"
#include "tester/tester_window.h"

namespace kolbrix::testing {

// Printer ports side by side: each address goes to the simulated port answering there;
// an address nobody answers reads 0xFF and swallows writes, like empty ISA space.
class PortRack final : public PortIo {
public:
    explicit PortRack(std::vector<sim::SimulatedPort*> ports) : ports_(std::move(ports)) {}
    PortOpenResult open() override
    {
        for (sim::SimulatedPort* p : ports_)
            static_cast<void>(p->open());
        open_ = true;
        return {};
    }
    bool isOpen() const override { return open_; }
    std::uint8_t read(int address) override
    {
        sim::SimulatedPort* p = at(address);
        return p ? p->read(address) : 0xFF;
    }
    void write(int address, std::uint8_t value) override
    {
        if (sim::SimulatedPort* p = at(address))
            p->write(address, value);
    }
    void close() override
    {
        for (sim::SimulatedPort* p : ports_)
            p->close();
        open_ = false;
    }

private:
    sim::SimulatedPort* at(int address) const
    {
        checkPortAddress(address);
        for (sim::SimulatedPort* p : ports_)
            if (p->base() && address >= *p->base() && address <= *p->base() + 2)
                return p;
        return nullptr;
    }

    std::vector<sim::SimulatedPort*> ports_;
    bool open_ = false;
};

// The tester window on simulated boards, every port access, wait and message traced on
// virtual time. The first board (and the virtual user at its hand switch) comes from
// LinkBench; a second one can sit on LPT2.
struct TesterBench : WidgetProbe<TesterBench> {
    explicit TesterBench(std::optional<int> boardAt = kLpt1Base, bool boardOnLpt2 = false)
        : link(1, 1, false, boardAt),
          lpt2Board(*sim::wiringFor(TreiberTyp::T7407, SchalterTyp::Pnp, false), link.clock),
          lpt2Port(lpt2Board, boardOnLpt2 ? std::optional<int>(kLpt2Base) : std::nullopt)
    {
        link.driver.stop(); // SmallPort: the search opens the driver
        link.clearTrace();
    }

    // Creates the window; its FormCreate runs the search.
    void start()
    {
        window = std::make_unique<tester::TVUVizar>(
            tracedRack, link.tracedClock, link.frontend, [this](const HardwareSettings& s) {
                link.board.setWiring(*sim::wiringFor(s.Treiber, s.Schalter, s.QD));
            });
    }

    // The dialog that "Hardwareeinstellung" opens.
    tester::TSetupDialog* openSetup()
    {
        click("ToolButton6");
        for (tester::TSetupDialog* d : window->findChildren<tester::TSetupDialog*>())
            if (d->isVisible())
                return d;
        return nullptr;
    }
    // Picks driver and switch in the setup dialog with both presets off and closes it.
    void configure(int treiber, int schalter)
    {
        tester::TSetupDialog* d = openSetup();
        for (const char* preset : {"B1CheckBox", "QDCheckBox"})
            if (auto* box = d->findChild<QAbstractButton*>(preset); box->isChecked())
                box->click();
        d->findChild<gui::TRadioGroup*>("TreiberRadioGroup")->item(treiber)->click();
        d->findChild<gui::TRadioGroup*>("SchalterRadioGroup")->item(schalter)->click();
        d->findChild<QAbstractButton*>("Button1")->click();
    }

    QStringList trace()
    {
        QStringList out;
        for (const std::string& line : link.lines())
            out << QString::fromStdString(line);
        return out;
    }
    // The data register of LPT1 as the board holds it, read past the trace.
    std::uint8_t lpt1Data() { return link.simPort.read(kLpt1Base); }

    LinkBench link;
    sim::VirtualBoard lpt2Board;
    sim::SimulatedPort lpt2Port;
    PortRack rack{{&link.simPort, &lpt2Port}};
    TracingPort tracedRack{rack, link.trace};
    std::unique_ptr<tester::TVUVizar> window;
};

}  // namespace kolbrix::testing
