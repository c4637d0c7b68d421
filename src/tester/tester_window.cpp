#include "tester/tester_window.h"

#include "appmodel/build_profile.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/conversions.h"
#include "tester/setup_dialog.h"

namespace kolbrix::tester {

using gui::qs;

namespace {
constexpr int kLineSettleMs = 100;
constexpr int kVppOnSettleMs = 150;
constexpr int kFeedbackIntervalMs = 100;
constexpr int kSignalPollMs = 50;

QToolButton* toolButton(QToolBar* bar, const char* name, const char* hint, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setToolTip(QString::fromUtf8(hint));
    button->setIcon(bar->style()->standardIcon(icon));
    bar->addWidget(button);
    return button;
}

QCheckBox* lineBox(const char* name, const char* text, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(name);
    return box;
}
}  // namespace

TestPatternTable testerTestPatterns()
{
    TestPatternTable patterns = proglerTestPatterns();
    patterns[indexOf(TreiberTyp::T7406)][indexOf(SchalterTyp::Hand)] = 0x08;
    return patterns;
}

TVUVizar::TVUVizar(PortIo& io, Clock& clock, Frontend& frontend, SettingsObserver settingsChanged, QWidget* parent)
    : QMainWindow(parent), SmallPort1(io), panels_(frontend), link_(SmallPort1, clock, panels_, settings_),
      settingsChanged_(std::move(settingsChanged))
{
    setObjectName("VUVizar");
    setWindowTitle(qs(kTesterCaption));
    resize(322, 200);

    auto* toolbar = addToolBar("Werkzeuge");
    toolbar->setObjectName("ToolBar1");
    toolbar->setMovable(false);
    ToolButton3 = toolButton(toolbar, "ToolButton3", "Progler suchen", QStyle::SP_FileDialogContentsView);
    ToolButton6 = toolButton(toolbar, "ToolButton6", "Hardwareeinstellung", QStyle::SP_ComputerIcon);
    auto* wideSeparator = new QWidget(toolbar);
    wideSeparator->setFixedWidth(24);
    toolbar->addWidget(wideSeparator);
    ToolButton7 = toolButton(toolbar, "ToolButton7", "Programminfo", QStyle::SP_MessageBoxInformation);
    ToolButton5 = toolButton(toolbar, "ToolButton5", "Ende", QStyle::SP_DialogCloseButton);

    auto* central = new QWidget(this);
    VddCheckBox = lineBox("VddCheckBox", "5 V einschalten", central);
    VppCheckBox = lineBox("VppCheckBox", "12 V einschalten", central);
    TCheckBox = lineBox("TCheckBox", "Taktleitung ein", central);
    DCheckBox = lineBox("DCheckBox", "Datenleitung ein", central);
    FCheckBox = lineBox("FCheckBox", "Daten-Feedback", central);
    QDLabel = new QLabel("QaD", central);
    QDLabel->setObjectName("QDLabel");
    QDLabel->setToolTip(QString::fromUtf8("Lesen  und Vergleichen mit dem Quick and Dirty Progler nicht möglich"));
    QFont big = QDLabel->font();
    big.setPointSize(28);
    big.setBold(true);
    QDLabel->setFont(big);
    QDLabel->setStyleSheet("color: #FF00FF");

    auto* boxes = new QVBoxLayout;
    for (QCheckBox* box : {VddCheckBox, VppCheckBox, TCheckBox, DCheckBox, FCheckBox})
        boxes->addWidget(box);
    auto* layout = new QHBoxLayout(central);
    layout->addLayout(boxes);
    layout->addStretch();
    layout->addWidget(QDLabel);
    setCentralWidget(central);

    // Two 50-pixel panels; the last one runs to the right edge, as the search texts need.
    auto* panel0 = new QLabel(this);
    auto* panel1 = new QLabel(this);
    panel0->setObjectName("StatusPanel0");
    panel1->setObjectName("StatusPanel1");
    panel0->setFixedWidth(50);
    panel1->setMinimumWidth(50);
    statusBar()->setObjectName("StatusBar1");
    statusBar()->addWidget(panel0);
    statusBar()->addWidget(panel1, 1);
    panels_.setPanels({panel0, panel1});

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(kFeedbackIntervalMs);

    connect(ToolButton3, &QToolButton::clicked, this, &TVUVizar::ToolButton3Click);
    connect(ToolButton6, &QToolButton::clicked, this, &TVUVizar::ToolButton6Click);
    connect(ToolButton7, &QToolButton::clicked, this, &TVUVizar::ToolButton7Click);
    connect(ToolButton5, &QToolButton::clicked, this, &TVUVizar::ToolButton5Click);
    connect(VddCheckBox, &QCheckBox::toggled, this, &TVUVizar::VddCheckBoxClick);
    connect(VppCheckBox, &QCheckBox::toggled, this, &TVUVizar::VppCheckBoxClick);
    connect(TCheckBox, &QCheckBox::toggled, this, &TVUVizar::TCheckBoxClick);
    connect(DCheckBox, &QCheckBox::toggled, this, &TVUVizar::DCheckBoxClick);
    connect(Timer1, &QTimer::timeout, this, &TVUVizar::Timer1Timer);
    Timer1->start();

    FormCreate();
}

TVUVizar::~TVUVizar() { link_.PortZu(); }

void TVUVizar::FormCreate()
{
    settings_ = HardwareSettings{};
    QDLabel->hide();
    ToolButton3Click();
}

void TVUVizar::ToolButton3Click()
{
    link_.PortAuf();
    if (!link_.PortOpen()) {
        panels_.message(SmallPort1.unusableMessage());
        return;
    }
    Sync();
}

void TVUVizar::Sync()
{
    if (link_.locateProgrammer(link_.testPattern(testerTestPatterns()))) {
        link_.Anfang();
        ToolButton3->setEnabled(false);
        panels_.status(StatusPanel::Verdict, foundStatus(settings_.PortBase));
        panels_.message(kTesterFoundMessage);
    } else {
        // The driver stays open: the user may go on switching blind on LPT1.
        panels_.status(StatusPanel::Verdict, kTesterNotFoundStatus);
        panels_.message(kTesterNotFoundMessage);
    }
}

TSetupDialog* TVUVizar::ToolButton6Click()
{
    auto* dialog = new TSetupDialog(settings_, this);
    connect(dialog, &TSetupDialog::settingsStored, this, &TVUVizar::SetupDialogClosed);
    dialog->show();
    return dialog;
}

void TVUVizar::SetupDialogClosed()
{
    QDLabel->setVisible(settings_.QD);
    if (settingsChanged_)
        settingsChanged_(settings_);
    link_.Anfang();
}

void TVUVizar::ToolButton7Click() { panels_.message(std::string(kTesterInfo) + std::string(kWebAddress)); }

void TVUVizar::switchOff()
{
    for (QCheckBox* box : {VppCheckBox, VddCheckBox, TCheckBox, DCheckBox})
        box->setChecked(false);
}

void TVUVizar::ToolButton5Click()
{
    switchOff();
    link_.PortZu();
    emit programEnded();
}

void TVUVizar::endOnSignal(std::function<int()> pending)
{
    auto* poll = new QTimer(this);
    poll->setObjectName("SignalPoll");
    connect(poll, &QTimer::timeout, this, [this, poll, pending = std::move(pending)] {
        if (pending() == 0)
            return;
        poll->stop();
        ToolButton5Click();
    });
    poll->start(kSignalPollMs);
}

void TVUVizar::closeEvent(QCloseEvent* event)
{
    switchOff();
    QMainWindow::closeEvent(event);
}

void TVUVizar::VddCheckBoxClick()
{
    // Unlike the programmer, the tester drives bit 2 with the hand switch too, as the
    // npn switch does.
    const SchalterTyp rule = settings_.Schalter == SchalterTyp::Hand ? SchalterTyp::Npn4066 : settings_.Schalter;
    const SwitchLines& vdd = switchLines().at(indexOf(rule));
    link_.run(VddCheckBox->isChecked() ? vdd.vddOn : vdd.vddOff);
    link_.clock().sleepMs(kLineSettleMs);
}

void TVUVizar::VppCheckBoxClick()
{
    const SwitchLines& power = ProgrammerLines::of(settings_).power;
    if (VppCheckBox->isChecked()) {
        link_.run(power.vppOn);
        link_.clock().sleepMs(kVppOnSettleMs);
    } else {
        link_.run(power.vppOff);
        link_.clock().sleepMs(kLineSettleMs);
    }
}

void TVUVizar::TCheckBoxClick()
{
    link_.setLine(kClockBit, TCheckBox->isChecked());
    link_.clock().sleepMs(kLineSettleMs);
}

void TVUVizar::DCheckBoxClick()
{
    link_.setLine(kDataOutBit, DCheckBox->isChecked());
    link_.clock().sleepMs(kLineSettleMs);
    showFeedback();
}

void TVUVizar::Timer1Timer() { showFeedback(); }

void TVUVizar::showFeedback() { FCheckBox->setChecked((link_.ReadStatus() & kFeedbackBit) != 0); }

}  // namespace kolbrix::tester
