/*
 * Shows HTML help pages from the Qt resources in a browser window and opens them by topic number,
 * from code or with F1. Both ways go through showHelp, which finds or creates the help window of
 * the caller's outermost window and then sets the browser's source. That source is the only record
 * of the page on show: the caption follows its changes, and topic() reads the number back out of
 * it.
 */
#include "gui/help_window.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QUrl>

#include <array>

#include "base/text_catalogue.h"
#include "gui/conversions.h"
#include "ui_help_window.h"

// The pages live in a static library, whose resource initialiser the linker may drop.
static void initHelpResources() { Q_INIT_RESOURCE(help); }

namespace kolbrix::gui {

namespace {

// The number is also the page's file name, so a new row needs a page of that name in both language
// folders. The array size must follow the rows: removing one without lowering it leaves an entry
// with number 0 and a null title.
constexpr std::array<HelpTopic, 14> kTopics{{
    {99, txNoop("Das Hauptfenster").data()},
    {107, txNoop("Hardwareeinstellung").data()},
    {108, txNoop("PIC-Typ und Autodetect").data()},
    {110, txNoop("Konfiguration").data()},
    {111, txNoop("ID-Locations").data()},
    {112, txNoop("Brennen").data()},
    {113, txNoop("Vergleichen").data()},
    {114, txNoop("Löschen").data()},
    {115, txNoop("Lesen").data()},
    {116, txNoop("CP entfernen").data()},
    {117, txNoop("Grafische Speicherdarstellung").data()},
    {118, txNoop("HEX-Datei anzeigen").data()},
    {119, txNoop("Assembler-Betrachter").data()},
    {120, txNoop("ID Location Editor").data()},
}};

bool isTopic(int topic)
{
    for (const HelpTopic& t : kTopics)
        if (t.number == topic)
            return true;
    return false;
}

// Every window belongs to the outermost window above it; the help window goes with that.
QWidget* ownerOf(QWidget* widget)
{
    if (widget == nullptr)
        return nullptr;
    // For a button in a dialog owned by the main window, window() gives the dialog, and the loop
    // then climbs to the main window.
    QWidget* top = widget->window();
    while (top->parentWidget() != nullptr)
        top = top->parentWidget()->window();
    return top;
}

THelpWindow* helpWindowFor(QWidget* parent)
{
    // Help windows delete themselves on close. The QPointer then turns null, so the next call
    // without a parent creates a new window.
    static QPointer<THelpWindow> unowned;
    QWidget* owner = ownerOf(parent);
    // The help window is created with the owner as its direct parent, so looking one level deep is
    // enough to find it again.
    THelpWindow* window =
        owner != nullptr ? owner->findChild<THelpWindow*>(QString(), Qt::FindDirectChildrenOnly) : unowned.data();
    if (window == nullptr) {
        window = new THelpWindow(owner);
        if (owner == nullptr)
            unowned = window;
    }
    window->show();
    // A reused window may be visible already but behind others, where show() alone would leave it.
    window->raise();
    window->activateWindow();
    return window;
}

// F1 reaches this filter on the control itself or when a child without a topic ignores it.
class HelpKey : public QObject {
public:
    // As a child of the control the filter is deleted with it, so control_ stays valid as long as
    // the filter runs.
    HelpKey(QWidget* control, int topic) : QObject(control), control_(control), topic_(topic) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
                showHelp(topic_, control_);
                // Consuming the key keeps it from travelling on to a parent with its own topic, so
                // the innermost topic wins.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* control_;
    int topic_;
};

}  // namespace

std::span<const HelpTopic> helpTopics() { return kTopics; }

QString helpPageFolder(Language language) { return language == Language::English ? "qrc:/help/en/" : "qrc:/help/"; }

QString helpPageUrl(int topic) { return helpPageFolder(currentLanguage()) + QString("%1.html").arg(topic); }

QString helpContentsUrl() { return helpPageFolder(currentLanguage()) + "Inhalt.html"; }

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::HelpWindow>())
{
    // Must run before the first setSource, or the qrc pages might not be found.
    initHelpResources();
    ui_->setupUi(this);
    // A pointer returned by showHelp is therefore good only until the user closes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    // An open help window must not keep the program alive after the main window.
    setAttribute(Qt::WA_QuitOnClose, false);

    QTextBrowser* browser = ui_->HelpBrowser;
    connect(ui_->ContentsButton, &QPushButton::clicked, this, &THelpWindow::showContents);
    connect(ui_->BackButton, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(browser, &QTextBrowser::backwardAvailable, ui_->BackButton, &QPushButton::setEnabled);
    connect(ui_->CloseButton, &QPushButton::clicked, this, &QWidget::close);
    // Fires for links and the back button as well as for setSource, so the caption keeps up with
    // every way of changing page.
    connect(browser, &QTextBrowser::sourceChanged, this, [this, browser] {
        const QString title = browser->documentTitle();
        setWindowTitle(title.isEmpty() ? qs(tx("Kolbrix-Hilfe")) : qs(tx("Kolbrix-Hilfe - %1", title.toStdString())));
    });
}

// Defined here because unique_ptr needs the complete Ui::HelpWindow to delete it, and the header
// only declares that type.
THelpWindow::~THelpWindow() = default;

void THelpWindow::showTopic(int topic)
{
    if (!isTopic(topic)) {
        showContents();
        return;
    }
    ui_->HelpBrowser->setSource(QUrl(helpPageUrl(topic)));
}

void THelpWindow::showContents() { ui_->HelpBrowser->setSource(QUrl(helpContentsUrl())); }

// From "qrc:/help/en/112.html" the base name is "112", giving 112. "Inhalt" is no number and gives
// 0, which no topic in the table uses.
int THelpWindow::topic() const
{
    bool ok = false;
    const int number = QFileInfo(ui_->HelpBrowser->source().path()).baseName().toInt(&ok);
    return ok ? number : 0;
}

THelpWindow* showHelp(int topic, QWidget* parent)
{
    THelpWindow* window = helpWindowFor(parent);
    window->showTopic(topic);
    return window;
}

THelpWindow* showHelpContents(QWidget* parent)
{
    THelpWindow* window = helpWindowFor(parent);
    window->showContents();
    return window;
}

// Qt runs the filter installed last first, so after a second call on the same control the newer
// topic answers F1.
void installHelpKey(QWidget* control, int topic) { control->installEventFilter(new HelpKey(control, topic)); }

}  // namespace kolbrix::gui
