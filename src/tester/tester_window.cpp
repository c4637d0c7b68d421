/*
 * Connects the form's controls to the tester model: a check box that changes state sets its line,
 * and a timer copies the feedback input into its own box. Messages of the model pass through
 * SearchReasonFrontend, which may add the port's reason, and on to the panel frontend. The
 * constructor ends with the first search. The button, a signal and the window's frame all end by
 * way of switchOff(), which works through the same check box handlers.
 */
#include "tester/tester_window.h"

#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include <utility>

#include "tester/setup_dialog.h"
#include "ui_tester_window.h"

namespace kolbrix::tester {

namespace {
constexpr int kFeedbackIntervalMs = 100;
constexpr int kSignalPollMs = 50;
}  // namespace

// The two search failures are recognised by comparing with their translated texts, so the model
// has to send them in the language tx() uses here. Other messages, and failures without a reason,
// pass unchanged.
void SearchReasonFrontend::showMessage(std::string_view text, std::string_view caption)
{
    const auto reason = reason_();
    if (reason && (text == tx(kTesterNotFoundMessage) || text == tx(kSmallPortMissing)))
        inner().message(std::string(text) + "\r\r" + *reason, caption);
    else
        inner().message(text, caption);
}

// The members refer to one another, so their order in the class matters: searchBoxes_ needs
// panels_, and model_ needs searchBoxes_. The lambda reads model_, which is built last, so it must
// not be called before the constructor's body.
TVUVizar::TVUVizar(PortIo& io, Clock& clock, Frontend& frontend, SettingsObserver settingsChanged, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TesterWindow>()), panels_(frontend),
      searchBoxes_(panels_, [this] { return model_.smallPort().openProblem(); }),
      model_(io, clock, searchBoxes_, std::move(settingsChanged))
{
    ui_->setupUi(this);
    // The pictures are the style's; the form cannot name them.
    const std::pair<QToolButton*, QStyle::StandardPixmap> icons[] = {
        {ui_->ToolButton3, QStyle::SP_FileDialogContentsView},
        {ui_->ToolButton6, QStyle::SP_ComputerIcon},
        {ui_->ToolButton7, QStyle::SP_MessageBoxInformation},
        {ui_->ToolButton5, QStyle::SP_DialogCloseButton},
    };
    for (const auto& [button, icon] : icons)
        button->setIcon(style()->standardIcon(icon));
    // Two 50-pixel panels; the last one runs to the right edge, as the search texts need.
    auto* panel0 = new QLabel(this);
    auto* panel1 = new QLabel(this);
    panel0->setObjectName("StatusPanel0");
    panel1->setObjectName("StatusPanel1");
    panel0->setFixedWidth(50);
    panel1->setMinimumWidth(50);
    ui_->StatusBar1->addWidget(panel0);
    ui_->StatusBar1->addWidget(panel1, 1);
    panels_.setPanels({panel0, panel1});

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(kFeedbackIntervalMs);

    connect(ui_->ToolButton3, &QToolButton::clicked, this, &TVUVizar::ToolButton3Click);
    connect(ui_->ToolButton6, &QToolButton::clicked, this, &TVUVizar::ToolButton6Click);
    connect(ui_->ToolButton7, &QToolButton::clicked, this, &TVUVizar::ToolButton7Click);
    connect(ui_->ToolButton5, &QToolButton::clicked, this, &TVUVizar::ToolButton5Click);
    // toggled, unlike clicked, also fires when setChecked() changes a box from code; switchOff()
    // depends on that.
    connect(ui_->VddCheckBox, &QCheckBox::toggled, this, &TVUVizar::VddCheckBoxClick);
    connect(ui_->VppCheckBox, &QCheckBox::toggled, this, &TVUVizar::VppCheckBoxClick);
    connect(ui_->TCheckBox, &QCheckBox::toggled, this, &TVUVizar::TCheckBoxClick);
    connect(ui_->DCheckBox, &QCheckBox::toggled, this, &TVUVizar::DCheckBoxClick);
    connect(Timer1, &QTimer::timeout, this, &TVUVizar::Timer1Timer);
    Timer1->start();

    FormCreate();
}

TVUVizar::~TVUVizar() = default;

void TVUVizar::FormCreate()
{
    ui_->QDLabel->hide();
    showSearch(model_.start());
}

void TVUVizar::ToolButton3Click() { showSearch(model_.search()); }

void TVUVizar::showSearch(SearchResult result)
{
    // Nothing in this class enables the button again, so after a find there is no second search.
    if (result == SearchResult::Found)
        ui_->ToolButton3->setEnabled(false);
}

TSetupDialog* TVUVizar::ToolButton6Click()
{
    // show() returns at once; the choice arrives later through settingsStored.
    auto* dialog = new TSetupDialog(model_.settings(), this);
    connect(dialog, &TSetupDialog::settingsStored, this, &TVUVizar::SetupDialogClosed);
    dialog->show();
    return dialog;
}

void TVUVizar::SetupDialogClosed(const HardwareSettings& chosen)
{
    ui_->QDLabel->setVisible(chosen.QD);
    model_.storeSetup(chosen);
}

void TVUVizar::ToolButton7Click() { panels_.message(testerInfo()); }

void TVUVizar::switchOff()
{
    // Vpp goes before Vdd, so the programming voltage does not outlast the supply. A box already
    // unticked emits nothing, so a second call does no harm.
    for (QCheckBox* box : {ui_->VppCheckBox, ui_->VddCheckBox, ui_->TCheckBox, ui_->DCheckBox})
        box->setChecked(false);
}

void TVUVizar::ToolButton5Click()
{
    // The lines are switched before end(), while the driver is still open to carry it out.
    switchOff();
    model_.end();
    emit programEnded();
}

void TVUVizar::endOnSignal(std::function<int()> pending)
{
    auto* poll = new QTimer(this);
    poll->setObjectName("SignalPoll");
    connect(poll, &QTimer::timeout, this, [this, poll, pending = std::move(pending)] {
        if (pending() == 0)
            return;
        // Stopped first, so a signal that stays pending cannot run the ending twice.
        poll->stop();
        ToolButton5Click();
    });
    poll->start(kSignalPollMs);
}

void TVUVizar::closeEvent(QCloseEvent* event)
{
    // Closing by the frame does not pass through ToolButton5Click(), so the lines are switched off
    // here too.
    switchOff();
    QMainWindow::closeEvent(event);
}

void TVUVizar::VddCheckBoxClick() { model_.setVdd(ui_->VddCheckBox->isChecked()); }

void TVUVizar::VppCheckBoxClick() { model_.setVpp(ui_->VppCheckBox->isChecked()); }

void TVUVizar::TCheckBoxClick() { model_.setClock(ui_->TCheckBox->isChecked()); }

// setData() returns the feedback, which is shown at once instead of at the next timer tick, up to
// 100 ms later.
void TVUVizar::DCheckBoxClick() { ui_->FCheckBox->setChecked(model_.setData(ui_->DCheckBox->isChecked())); }

void TVUVizar::Timer1Timer() { ui_->FCheckBox->setChecked(model_.feedback()); }

}  // namespace kolbrix::tester
