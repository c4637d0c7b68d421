#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/calibration_dialog.h"
#include "app/config_panel_view.h"
#include "app/gauge.h"
#include "app/id_editor.h"
#include "app/main_toolbar.h"
#include "app/setup_dialog.h"
#include "app/viewer_windows.h"
#include "base/text_catalogue.h"
#include "chip/device_table.h"
#include "gui/control_state.h"
#include "gui/conversions.h"
#include "gui/form_look.h"
#include "gui/help_window.h"
#include "gui/panel_label.h"
#include "gui/radio_group.h"
#include "link/programmer_link.h"
#include "runtime/port_environment.h"
#include "runtime/run_checks.h"
#include "ui_main_window.h"

namespace kolbrix::app {

using gui::qs;
using gui::setTextColour;

namespace {

constexpr int kToolTipDelayMs = 100;
constexpr int kToolTipShownMs = 10000;
constexpr int kSignalPollMs = 100;

constexpr std::string_view kCodeProtected = txNoop("codeprotected");
constexpr std::string_view kChipBlank = txNoop("PIC leer");

// Help topics of the main window and its controls.
enum HelpTopicNumber {
    kHelpMainWindow = 99,
    kHelpType = 108,
    kHelpConfiguration = 110,
    kHelpIds = 111,
    kHelpProgram = 112,
    kHelpCompare = 113,
    kHelpErase = 114,
    kHelpRead = 115,
    kHelpUnprotect = 116,
};

// Tooltips show after 100 ms; Qt takes that from the style.
class FormStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return kToolTipDelayMs;
        if (hint == SH_ToolTip_FallAsleepDelay)
            return kToolTipShownMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    // The toolbar's buttons and separators sit edge to edge, as on the form.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ToolBarItemSpacing || metric == PM_ToolBarItemMargin || metric == PM_ToolBarFrameWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

QString simulationSuffix(const std::string& chip) { return qs(simulationCaption(chip)); }

// ---- the window's side of the frontend -------------------------------------------------

// Draws what the operations report on the window's displays and passes everything on to
// the user's boxes (and the trace behind them). A running command calls it on the worker:
// the trace is written there in order, the widgets are drawn on the GUI thread without the
// worker waiting, and boxes and dialogs block the worker until the person has answered.
class TVUVizar::Display final : public ForwardingFrontend {
public:
    Display(TVUVizar& window, Frontend& user) : ForwardingFrontend(user), w_(window) {}

    void status(StatusPanel panel, std::string_view text) override
    {
        ForwardingFrontend::status(panel, text);
        show([this, panel, t = qs(text)] {
            if (gui::PanelLabel* l = panel == StatusPanel::File ? w_.StatusPanel0 : w_.StatusPanel1)
                l->setPanelText(t);
        });
    }
    void note(std::string_view text) override
    {
        ForwardingFrontend::note(text);
        show([this, t = qs(text)] {
            if (w_.StatusPanel1)
                w_.StatusPanel1->setPanelText(t);
        });
    }
    void address(int address) override
    {
        ForwardingFrontend::address(address);
        show([this, address] {
            if (w_.StatusPanel0)
                w_.StatusPanel0->setPanelText(QString::number(address));
        });
    }
    void runGauge(const RunGaugeState& s) override
    {
        ForwardingFrontend::runGauge(s);
        show([this, s] {
            if (TGauge* g = w_.ui_->RunGauge) {
                g->setProgress(s.progress);
                g->setForeColor(gui::qColour(s.colour));
                g->setVisible(s.visible);
            }
        });
    }
    void errorStatistics(const ErrorDisplay& d) override
    {
        ForwardingFrontend::errorStatistics(d);
        show([this, d] {
            const std::array<QLabel*, 3> labels{w_.ui_->Label4, w_.ui_->Label5, w_.ui_->Label6};
            for (std::size_t i = 0; i < labels.size(); ++i) {
                if (!labels[i])
                    continue;
                labels[i]->setText(qs(d.labels[i].text));
                if (d.labels[i].colour)
                    setTextColour(labels[i], gui::qColour(*d.labels[i].colour));
            }
        });
    }
    void okBlink() override
    {
        ForwardingFrontend::okBlink();
        show([this] {
            w_.blink_.OK();
            w_.ui_->OKLabel->setText(qs(tx("O.K.")));
            setTextColour(w_.ui_->OKLabel, gui::qColour(kGreen));
            w_.Timer1->start();
        });
    }
    void codeProtection(bool flash, bool eeprom) override
    {
        ForwardingFrontend::codeProtection(flash, eeprom);
        show([this, flash, eeprom] {
            if (w_.ui_->FCPLabel) {
                w_.ui_->FCPLabel->setText(flash ? qs(tx(kCodeProtected)) : QString());
                w_.ui_->ECPLabel->setText(eeprom ? qs(tx(kCodeProtected)) : QString());
            }
        });
    }
    void powerPrompt(PowerPrompt prompt) override
    {
        ask([&] { ForwardingFrontend::powerPrompt(prompt); });
    }
    std::optional<std::string> chooseOpenFile(const FileDialog& d) override
    {
        std::optional<std::string> chosen;
        ask([&] { chosen = checked(ForwardingFrontend::chooseOpenFile(d)); });
        return chosen;
    }
    std::optional<std::string> chooseSaveFile(const FileDialog& d) override
    {
        std::optional<std::string> chosen;
        ask([&] { chosen = checked(ForwardingFrontend::chooseSaveFile(d)); });
        return chosen;
    }
    void openWebAddress(std::string_view address) override
    {
        ask([&] { ForwardingFrontend::openWebAddress(address); });
    }
    bool confirm(std::string_view text) override
    {
        bool yes = false;
        ask([&] { yes = ForwardingFrontend::confirm(text); });
        return yes;
    }
    std::optional<CalibrationValue> askCalibration(const CalibrationQuestion& question) override
    {
        std::optional<CalibrationValue> given;
        ask([&] { given = ForwardingFrontend::askCalibration(question); });
        return given;
    }
    // Shown in the verdict panel, and again there once the command's verdicts are done.
    void calibrationRead(std::string_view text) override
    {
        ForwardingFrontend::calibrationRead(text);
        show([this, t = qs(text)] {
            w_.calibrationLine_ = t;
            if (w_.StatusPanel1)
                w_.StatusPanel1->setPanelText(t);
        });
    }
    // The chip is still on here: the box waits for the command's end.
    void calibrationAtRisk(std::string_view advice) override
    {
        ForwardingFrontend::calibrationAtRisk(advice);
        show([this, a = std::string(advice)] {
            w_.calibrationAtRisk_ += (w_.calibrationAtRisk_.empty() ? "" : "\r\r") + a;
        });
    }

protected:
    void showMessage(std::string_view text, std::string_view caption) override
    {
        ask([&] { ForwardingFrontend::showMessage(text, caption); });
    }

private:
    void show(std::function<void()> draw) { w_.runner_->post(std::move(draw)); }
    void ask(const std::function<void()>& answer) { w_.runner_->call(answer); }

    // A picked file that is also one of the run's own files is refused like a cancel.
    std::optional<std::string> checked(std::optional<std::string> chosen)
    {
        if (!chosen)
            return chosen;
        std::vector<RunFile> files;
        for (const auto& [role, path] : w_.options_.runFiles)
            files.push_back({role, path});
        files.push_back({kHexFileRole, *chosen});
        if (const auto conflict = sameFileConflict(files)) {
            ForwardingFrontend::showMessage(*conflict, {});
            return std::nullopt;
        }
        return chosen;
    }

    TVUVizar& w_;
};

// ---- construction ------------------------------------------------------------------------

TVUVizar::TVUVizar(PortIo& io, Clock& clock, Frontend& user, WindowOptions options, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::MainWindow>()), options_(std::move(options)),
      display_(std::make_unique<Display>(*this, user)), model_(*options_.build, io, clock, *display_, this),
      viewers_(std::make_unique<ViewerWindows>(*this, model_, *display_))
{
    // The driver runs before anything of the window is built and until it is gone.
    runner_ = new CommandRunner(*this, model_.session(), [this](QWidget* w) { return takesInputDuringCommand(w); });
    model_.startDriver();
    model_.setStopCheck([this] { return stopRequest(); });
    buildControls();
    FormCreate();

    auto* signalPoll = new QTimer(this);
    signalPoll->setObjectName("SignalPoll");
    connect(signalPoll, &QTimer::timeout, this, [this] {
        if (!commandRunning() && stopRequest() != 0)
            close();
    });
    signalPoll->start(kSignalPollMs);
}

TVUVizar::~TVUVizar() { model_.PortZu(); }

bool TVUVizar::commandRunning() const { return runner_->running(); }

Frontend& TVUVizar::display() { return *display_; }

void TVUVizar::buildControls()
{
    ui_->setupUi(this);
    setFont(gui::formFont());
    setFixedSize(build().mainWindowWidth, 371);
    toolBar_ = std::make_unique<MainToolBar>(*this, *ui_, build());
    buildStatusBar();

    // Build 1.8d keeps the eight entries of its time.
    for (const DeviceInfo& d : deviceTable())
        if (build().operations().knows(d.family))
            ui_->TypComboBox->addItem(qs(d.listText));
    if (build().codeProtectMarkers) {
        for (QLabel* cp : {ui_->FCPLabel, ui_->ECPLabel})
            setTextColour(cp, Qt::red);
    } else {
        delete std::exchange(ui_->FCPLabel, nullptr);
        delete std::exchange(ui_->ECPLabel, nullptr);
    }
    for (gui::TRadioGroup* g : {ui_->TaktRadioGroup, ui_->TaktRadioGroup1}) {
        g->layout()->setContentsMargins(6, 4, 2, 2);
        g->layout()->setSpacing(0);
    }
    // Without IDs the group holds the one box, and the two swap their captions.
    const bool ids = build().idLocations();
    if (!ids) {
        ui_->GroupBox3->setTitle(qs(tx("Configuration")));
        ui_->ConfigCheckBox->setText(qs(tx("aus HEX-File lesen")));
    }
    ui_->GroupBox6->setVisible(ids);
    ui_->Label3->setText(qs(tx(build().configErrorCaption)));
    ui_->DATACheckBox->setText(qs(tx(build().dataCheckBoxCaption)));
    styleDisplays();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(OkBlink::kIntervalMs);

    for (QPushButton* device :
         {ui_->EraseBTN, ui_->ReadBTN, ui_->CompBTN, ui_->ProgBTN, ui_->AntiCpBTN, ui_->DetectBTN})
        device->setEnabled(false);
    ui_->TypComboBox->setEnabled(false);
    ui_->OKLabel->raise();
    ui_->QDLabel->raise();
    configView_ = std::make_unique<ConfigPanelView>(*ui_);
    orderTabStops();
    connectControls();
}

// The file's name or the address, then the search's texts: the panels the form cannot hold.
void TVUVizar::buildStatusBar()
{
    ui_->StatusBar1->resize(build().mainWindowWidth, ui_->StatusBar1->height());
    StatusPanel0 = new gui::PanelLabel(ui_->StatusBar1);
    StatusPanel1 = new gui::PanelLabel(ui_->StatusBar1);
    StatusPanel0->setObjectName("StatusPanel0");
    StatusPanel1->setObjectName("StatusPanel1");
    StatusPanel0->setFixedWidth(150);
    // The last panel runs to the right edge, as the search texts need.
    StatusPanel1->setMinimumWidth(50);
    ui_->StatusBar1->addWidget(StatusPanel0);
    ui_->StatusBar1->addWidget(StatusPanel1, 1);
    // The device checksum at the right end, a panel of its own: panel 0's file name and
    // addresses and panel 1's verdicts stay as they were. It is as wide as its longest text.
    ChecksumPanel = new QLabel(ui_->StatusBar1);
    ChecksumPanel->setObjectName("ChecksumPanel");
    ChecksumPanel->setFixedWidth(std::max(ChecksumPanel->fontMetrics().horizontalAdvance(qs(checksumText(0xBBBB))),
                                          ChecksumPanel->fontMetrics().horizontalAdvance(qs(kNoChecksumText)))
                                 + 8);
    ui_->StatusBar1->addPermanentWidget(ChecksumPanel);
    // A panel's whole text can be copied: the calibration values read are kept that way.
    for (gui::PanelLabel* panel : {StatusPanel0, StatusPanel1}) {
        auto* copy = new QAction(qs(tx("Kopieren")), panel);
        connect(copy, &QAction::triggered, panel, [panel] { QGuiApplication::clipboard()->setText(panel->text()); });
        panel->addAction(copy);
        panel->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
}

// Tab walks the window as it is read, type first, then the configuration column, the
// protection and the commands; the form's nesting would visit the "PIC-Setup" boxes first.
void TVUVizar::orderTabStops()
{
    std::vector<QWidget*> stops{ui_->TypComboBox, ui_->DetectBTN};
    for (const gui::TRadioGroup* g : {ui_->TaktRadioGroup, ui_->TaktRadioGroup1})
        for (int i = 0; i < g->itemCount(); ++i)
            stops.push_back(g->item(i));
    stops.insert(stops.end(),
                 {ui_->OscComboBox, ui_->FCMENCheckBox, ui_->IESOCheckBox, ui_->RA5CheckBox, ui_->RA6CheckBox,
                  ui_->CCPMXCheckBox, ui_->BOR4VCheckBox, ui_->WDTECheckBox, ui_->BODENCheckBox, ui_->BORComboBox,
                  ui_->PWRTECheckBox,
                  ui_->WRTCheckBox, ui_->WRTComboBox, ui_->LVPCheckBox,    ui_->DEBUGCheckBox, ui_->CP1CheckBox,
                  ui_->CP0CheckBox, ui_->CPDCheckBox, ui_->ConfigCheckBox, ui_->IDCheckBox,    ui_->EraseBTN,
                  ui_->AntiCpBTN,   ui_->ReadBTN,     ui_->CompBTN,        ui_->ProgBTN,       ui_->DATACheckBox});
    std::erase(stops, nullptr);
    for (std::size_t i = 1; i < stops.size(); ++i)
        setTabOrder(stops[i - 1], stops[i]);
}

// The large letters, the gauges' colours and the red "Brennen": faces and colours the form
// leaves to code.
void TVUVizar::styleDisplays()
{
    QFont qd("Arial");
    qd.setPixelSize(44);
    qd.setBold(true);
    ui_->QDLabel->setFont(qd);
    setTextColour(ui_->QDLabel, QColor(255, 0, 255));
    ui_->QDLabel->hide();

    ui_->RunGauge->setRange(0, RunGaugeState::kMax);
    ui_->RunGauge->setForeColor(gui::qColour(kGreen));
    ui_->RunGauge->hide();

    QFont ok("Arial");
    ok.setPixelSize(64);
    ok.setBold(true);
    ui_->OKLabel->setFont(ok);
    ui_->OKLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextColour(ui_->OKLabel, gui::qColour(kGreen));
    ui_->OKLabel->hide();

    for (QLabel* value : {ui_->Label4, ui_->Label5, ui_->Label6})
        setTextColour(value, Qt::black);
    QFont bold = ui_->ProgBTN->font();
    bold.setBold(true);
    ui_->ProgBTN->setFont(bold);
    setTextColour(ui_->ProgBTN, Qt::red);
}

void TVUVizar::connectControls()
{
    // ---- handlers: a user's click reaches the model, code's changes arrive blocked
    connect(ui_->ProgBTN, &QPushButton::clicked, this, &TVUVizar::ProgBTNClick);
    connect(ui_->ReadBTN, &QPushButton::clicked, this, &TVUVizar::ReadBTNClick);
    connect(ui_->CompBTN, &QPushButton::clicked, this, &TVUVizar::CompBTNClick);
    connect(ui_->EraseBTN, &QPushButton::clicked, this, &TVUVizar::EraseBTNClick);
    connect(ui_->AntiCpBTN, &QPushButton::clicked, this, &TVUVizar::AntiCpBTNClick);
    connect(ui_->DetectBTN, &QPushButton::clicked, this, &TVUVizar::DetectBTNClick);
    connect(ui_->TypComboBox, &QComboBox::activated, this, &TVUVizar::TypComboBoxChange);
    connect(ui_->ConfigCheckBox, &QCheckBox::clicked, this, &TVUVizar::ConfigCheckBoxClick);
    connect(ui_->IDCheckBox, &QCheckBox::clicked, this, &TVUVizar::IDCheckBoxClick);
    if (build().dataCheckBoxHandler)
        connect(ui_->DATACheckBox, &QCheckBox::clicked, this, &TVUVizar::DATACheckBoxClick);
    else
        connect(ui_->DATACheckBox, &QCheckBox::clicked, this, [this] { copyConfigControls(); });
    connect(ui_->CP1CheckBox, &QCheckBox::clicked, this, &TVUVizar::CP1CheckBoxClick);
    connect(ui_->TaktRadioGroup1, &gui::TRadioGroup::itemIndexChanged, this, &TVUVizar::TaktRadioGroup1Click);
    // Boxes without a handler of their own only carry their state into the model.
    for (QCheckBox* plain :
         {ui_->RA5CheckBox, ui_->RA6CheckBox, ui_->WDTECheckBox, ui_->BODENCheckBox, ui_->PWRTECheckBox,
          ui_->WRTCheckBox, ui_->LVPCheckBox, ui_->DEBUGCheckBox, ui_->CP0CheckBox, ui_->CPDCheckBox,
          ui_->CCPMXCheckBox, ui_->FCMENCheckBox, ui_->IESOCheckBox, ui_->BOR4VCheckBox})
        connect(plain, &QCheckBox::clicked, this, [this] { copyConfigControls(); });
    connect(ui_->TaktRadioGroup, &gui::TRadioGroup::itemIndexChanged, this, [this] { copyConfigControls(); });
    for (QComboBox* choice : {ui_->WRTComboBox, ui_->OscComboBox, ui_->BORComboBox})
        connect(choice, &QComboBox::activated, this, [this] { copyConfigControls(); });
    connect(Timer1, &QTimer::timeout, this, &TVUVizar::Timer1Timer);
    if (build().help)
        installHelpKeys();
}

void TVUVizar::installHelpKeys()
{
    gui::installHelpKey(this, kHelpMainWindow);
    gui::installHelpKey(ui_->TypComboBox, kHelpType);
    gui::installHelpKey(ui_->DetectBTN, kHelpType);
    gui::installHelpKey(ui_->ConfigCheckBox, kHelpConfiguration);
    gui::installHelpKey(ui_->IDCheckBox, kHelpIds);
    gui::installHelpKey(ui_->ProgBTN, kHelpProgram);
    gui::installHelpKey(ui_->CompBTN, kHelpCompare);
    gui::installHelpKey(ui_->EraseBTN, kHelpErase);
    gui::installHelpKey(ui_->ReadBTN, kHelpRead);
    gui::installHelpKey(ui_->AntiCpBTN, kHelpUnprotect);
}

void TVUVizar::FormCreate()
{
    if (!dynamic_cast<FormStyle*>(QApplication::style()))
        QApplication::setStyle(new FormStyle(QStyleFactory::create(QApplication::style()->name())));
    try {
        // The search's result shows in the window's state and boxes.
        static_cast<void>(model_.FormCreate(
            SettingsFile(options_.settingsFile, options_.settingsCalls ? *options_.settingsCalls : systemFileCalls()),
            options_.switches));
    } catch (const CommandStopped&) {
        // A signal during the search: the chip was never powered; the program ends.
        endRequested_ = true;
    }
    redraw();
    // A start switch may have chosen the type: the notice comes once the window is up.
    QTimer::singleShot(0, this, [this] { showBoardNotice(); });
}

// ---- drawing -----------------------------------------------------------------------------

void TVUVizar::redraw()
{
    QString title = qs(model_.caption());
    if (options_.simulatedChip)
        title += simulationSuffix(*options_.simulatedChip);
    // Which timing burns the chip must never be a guess.
    if (model_.fastTiming())
        title += qs(std::string(" – ").append(tx(kSchnellName)));
    setWindowTitle(title);

    const bool on = model_.deviceCommandsEnabled();
    for (QPushButton* device : {ui_->EraseBTN, ui_->ReadBTN, ui_->CompBTN, ui_->ProgBTN, ui_->AntiCpBTN})
        device->setEnabled(on);
    ui_->DetectBTN->setEnabled(on && model_.detectEnabled());
    // Once the board is found, a second search has nothing to find.
    ui_->ToolButton3->setEnabled(!on);
    ui_->TypComboBox->setEnabled(on);
    {
        const QSignalBlocker block(ui_->TypComboBox);
        ui_->TypComboBox->setCurrentIndex(static_cast<int>(model_.panel().type()));
    }
    ui_->FlashLabel->setText(qs(model_.panel().FlashLabel()));
    ui_->EEPROMLabel->setText(qs(model_.panel().EEPROMLabel()));

    const ConfigControls& c = model_.panel().controls();
    configView_->show(c);

    const IdControls& ids = model_.ids();
    gui::showState(ui_->IDCheckBox, ids.IDCheckBox);
    ui_->IDCheckBox->setVisible(build().idLocations());
    ui_->IDLabel->setText(qs(ids.IDLabel));
    ui_->IDLabel->setEnabled(ids.IDLabelEnabled);
    ui_->ToolButton12->setEnabled(ids.ToolButton12Enabled);

    ui_->ToolButton2->setEnabled(model_.saveEnabled());
    // The blank check reads the chip, which the Quick and Dirty board cannot.
    ui_->ToolButton14->setEnabled(on && !model_.qdControls());
    const auto& sum = model_.checksum();
    ChecksumPanel->setText(sum ? qs(sum->shortText()) : QString());
    ChecksumPanel->setToolTip(sum && !sum->value ? qs(sum->text) : QString());
    toolBar_->showDisassembler(model_.reassVisible());
    drawGauges();
}

void TVUVizar::drawGauges()
{
    const MemoryGauges& g = model_.memoryGauges();
    ui_->ProgGauge->setProgress(g.programPercent);
    ui_->ProgGauge->setForeColor(gui::qColour(g.programColour));
    ui_->DataGauge->setVisible(g.dataVisible);
    ui_->DataGauge->setProgress(g.dataPercent);
    ui_->DataGauge->setForeColor(gui::qColour(g.dataColour));
}

void TVUVizar::showBoardNotice()
{
    const auto notice = model_.takeBoardNotice();
    if (!notice)
        return;
    gui::showNotice(this, qs(tx("Hinweis")), *notice, QStringLiteral("BoardNotice"));
}

void TVUVizar::adaptToBoard()
{
    const bool qd = model_.qdControls();
    ui_->ReadBTN->setVisible(!qd);
    ui_->CompBTN->setVisible(!qd);
    ui_->DetectBTN->setVisible(!qd);
    if (build().qdHidesErrorStatistics)
        ui_->GroupBox4->setVisible(!qd);
    ui_->QDLabel->setVisible(qd);
}

void TVUVizar::copyConfigControls()
{
    const ConfigControls c = configView_->read(model_.panel().controls());
    model_.takeControls(c, ui_->IDCheckBox->isChecked());
}

void TVUVizar::hexFileLoaded(bool /*reload*/)
{
    // During a command the gauges follow once it has ended.
    if (runner_->onGuiThread())
        drawGauges();
}

void TVUVizar::settingsChanged(const HardwareSettings& settings)
{
    if (options_.settingsChanged)
        options_.settingsChanged(settings);
    if (runner_->onGuiThread())
        adaptToBoard();
}

// ---- chip commands -------------------------------------------------------------------------

int TVUVizar::stopRequest() const
{
    if (const int signal = options_.signalPending ? options_.signalPending() : 0; signal != 0)
        return signal;
    return closeRequested_ ? -1 : 0;
}

// While a command runs the window takes no input but "Ende", which stops it; the setup
// and ID windows wait too, since they change what the command works with.
bool TVUVizar::takesInputDuringCommand(QWidget* receiver) const
{
    const QWidget* top = receiver->window();
    if (top == this)
        return receiver == ui_->ToolButton5;
    return !qobject_cast<const TSetupDialog*>(top) && !qobject_cast<const TIdEdit*>(top);
}

void TVUVizar::chipCommand(std::function<void()> run, std::function<void()> after)
{
    if (commandRunning())
        return;
    if (const auto problem = options_.beforeChipCommand ? options_.beforeChipCommand() : std::nullopt) {
        display_->message(*problem);
        return;
    }
    calibrationLine_.clear();
    runner_->start(std::move(run), [this, after = std::move(after)](std::exception_ptr failure) {
        commandEnded(failure);
        if (after && !endRequested_)
            after();
    });
}

// The window draws how the command ended from the model's state, not from its status.
template <class Status>
void TVUVizar::chipCommand(Status (AppModel::*click)())
{
    chipCommand([this, click] {
        if constexpr (std::is_same_v<Status, CommandStatus>)
            sayNotRun((model_.*click)());
        else
            static_cast<void>((model_.*click)());
    });
}

// The type check stops without a mismatch only at a "Nein" to the supply-order question,
// which leaves no box behind: the status line says what became of the command.
void TVUVizar::sayNotRun(CommandStatus status)
{
    if (status == CommandStatus::WrongType && !model_.chip().TypeMismatch)
        display_->note(tx(kSupplyOrderDeclined));
}

void TVUVizar::commandEnded(std::exception_ptr failure)
{
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const CommandStopped&) {
            // The programming-mode guard has switched the chip off on the way out.
            endRequested_ = true;
        }
    }
    if (const auto problem = options_.afterChipCommand ? options_.afterChipCommand() : std::nullopt)
        display_->message(*problem);
    // The chip is off now; the window closes only once the person has read what restores it.
    if (!calibrationAtRisk_.empty()) {
        const QScopedValueRollback telling(tellingCalibration_, true);
        display_->message(std::exchange(calibrationAtRisk_, {}));
    }
    adaptToBoard();
    redraw();
    if (!calibrationLine_.isEmpty() && StatusPanel1 && StatusPanel1->text().isEmpty())
        StatusPanel1->setPanelText(calibrationLine_);
    if (endRequested_ || closeRequested_ || stopRequest() != 0) {
        endRequested_ = true;
        close();
        return;
    }
    showBoardNotice();  // "Autodetect" may have chosen the type
}

void TVUVizar::ProgBTNClick()
{
    chipCommand(&AppModel::ProgBTNClick);
}

void TVUVizar::CompBTNClick()
{
    chipCommand(&AppModel::CompBTNClick);
}

void TVUVizar::ReadBTNClick()
{
    auto read = std::make_shared<bool>(false);
    chipCommand(
        [this, read] {
            const CommandStatus status = model_.ReadBTNClick();
            *read = status == CommandStatus::Done;
            sayNotRun(status);
        },
                [this, read] {
                    if (*read && build().readOpensSaveDialog)
                        ToolButton2Click();
                });
}

void TVUVizar::EraseBTNClick()
{
    chipCommand(&AppModel::EraseBTNClick);
}

void TVUVizar::AntiCpBTNClick()
{
    chipCommand(&AppModel::AntiCpBTNClick);
}

void TVUVizar::ToolButton14Click()
{
    chipCommand([this] {
        const CommandStatus status = model_.checkBlank();
        sayNotRun(status);
        if (status == CommandStatus::Done && model_.errors().total() == 0)
            display_->note(tx(kChipBlank));
    });
}

void TVUVizar::DetectBTNClick()
{
    ui_->DetectBTN->setEnabled(false);
    chipCommand([this] { model_.DetectBTNClick(); });
}

// ---- file, search and frame ---------------------------------------------------------------

void TVUVizar::ToolButton1Click()
{
    static_cast<void>(model_.ToolButton1Click());  // the load shows its own boxes
    redraw();
}

void TVUVizar::ToolButton2Click()
{
    model_.ToolButton2Click();
    redraw();
}

void TVUVizar::ToolButton3Click()
{
    chipCommand(&AppModel::ToolButton3Click);
}

void TVUVizar::ToolButton5Click()
{
    if (commandRunning()) {
        closeRequested_ = true;
        model_.session().requestStop();
        return;
    }
    model_.PortZu();
    emit programEnded();
}

TSetupDialog* TVUVizar::ToolButton6Click()
{
    auto* dialog = new TSetupDialog(model_.setup(), build(), display(), this);
    dialog->setWindowFlag(Qt::Window);
    connect(dialog, &TSetupDialog::settingsStored, this, &TVUVizar::SetupDialogClosed);
    dialog->move(frameGeometry().topRight() + QPoint(8, 0));
    dialog->show();
    return dialog;
}

void TVUVizar::SetupDialogClosed()
{
    // During a command the store waits, and the window is drawn at the command's end.
    if (!commandRunning())
        redraw();  // the caption names the timing profile
}

TStartForm* TVUVizar::ToolButton7Click() { return viewers_->info(); }

TMem* TVUVizar::ToolButton8Click() { return viewers_->memoryMap(); }

THexdatei* TVUVizar::ToolButton9Click() { return viewers_->hexText(); }

TReass* TVUVizar::ToolButton11Click() { return viewers_->disassembler(); }

void TVUVizar::ToolButton12Click()
{
    // The ID controls follow the editor's values once it is closed.
    connect(viewers_->idEditor(), &TIdEdit::closed, this, [this] {
        if (!commandRunning())
            redraw();
    });
}

void TVUVizar::ToolButton13Click() { gui::showHelpContents(this); }

void TVUVizar::closeEvent(QCloseEvent* event)
{
    if (tellingCalibration_) {
        // Closed once the person has the values that restore the chip.
        closeRequested_ = true;
        event->ignore();
        return;
    }
    if (commandRunning()) {
        // Handled at the next frame: the chip is switched off, then the window closes.
        closeRequested_ = true;
        model_.session().requestStop();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// ---- type list and configuration ----------------------------------------------------------

void TVUVizar::TypComboBoxChange(int index)
{
    if (build().codeProtectMarkers)
        model_.TypComboBoxClick();
    // The list's entries are the types in their order; the index lives only here.
    if (const auto type = picTypeFromIndex(index))
        model_.selectType(*type);
    redraw();
    showBoardNotice();
}

// A configuration control with a handler: the controls' state into the model, then the
// handler, then the window from the model.
void TVUVizar::configClick(void (AppModel::*handler)())
{
    copyConfigControls();
    (model_.*handler)();
    redraw();
}

void TVUVizar::ConfigCheckBoxClick() { configClick(&AppModel::ConfigCheckBoxClick); }
void TVUVizar::IDCheckBoxClick() { configClick(&AppModel::IDCheckBoxClick); }
void TVUVizar::DATACheckBoxClick() { configClick(&AppModel::DATACheckBoxClick); }
void TVUVizar::CP1CheckBoxClick() { configClick(&AppModel::CP1CheckBoxClick); }
void TVUVizar::TaktRadioGroup1Click() { configClick(&AppModel::TaktRadioGroup1Click); }

void TVUVizar::Timer1Timer()
{
    ui_->OKLabel->setVisible(blink_.tick());
    if (!blink_.running())
        Timer1->stop();
}

// ---- the person's side ---------------------------------------------------------------------

void DialogFrontend::setParentWidget(QWidget* parent)
{
    parent_ = parent;
    boxes_.setParentWidget(parent);
}

void DialogFrontend::showMessage(std::string_view text, std::string_view caption) { boxes_.message(text, caption); }

std::optional<std::string> DialogFrontend::chooseOpenFile(const FileDialog& dialog) { return choose(dialog, false); }

std::optional<std::string> DialogFrontend::chooseSaveFile(const FileDialog& dialog) { return choose(dialog, true); }

void DialogFrontend::openWebAddress(std::string_view address) { QDesktopServices::openUrl(QUrl(qs(address))); }

bool DialogFrontend::asksCalibration() const { return true; }

std::optional<CalibrationValue> DialogFrontend::askCalibration(const CalibrationQuestion& question)
{
    TCalibrationEdit form(question, parent_);
    boxes_.answer(form);
    return form.value();
}

std::optional<std::string> DialogFrontend::choose(const FileDialog& dialog, bool save)
{
    QFileDialog box(parent_, qs(tx(dialog.title)));
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    box.setNameFilter(qs(dialog.filter));
    box.selectFile(qs(dialog.initialName));
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return std::nullopt;
    return box.selectedFiles().first().toStdString();
}

}  // namespace kolbrix::app
