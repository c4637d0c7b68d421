#include "app/info_window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include "base/frontend.h"
#include "base/text_catalogue.h"
#include "gui/conversions.h"
#include "gui/form_look.h"
#include "runtime/version.h"
#include "ui_info_window.h"

// The logo is compiled into the program; a static library needs it named once.
static void initLogoResource() { Q_INIT_RESOURCE(logo); }

namespace kolbrix {

using gui::qs;

namespace {

// The info window is set in Arial, not in the narrow face of the other forms; its metric twin
// or a condensed face stands in, so texts fit their design widths.
QFont arialFont(QFont f)
{
    f.setFamilies({"Arial", "Liberation Sans", "DejaVu Sans Condensed", f.family()});
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// A static text in its face. Where this system's face draws the text wider than the design
// width (another face than the form's, or the web address), the text grows to both sides of
// the same centre, so it is shown whole and stays lined up with the others.
void setFace(QLabel* label, const QFont& font)
{
    label->setFont(font);
    QRect place = label->geometry();
    const int needed = QFontMetrics(font).horizontalAdvance(label->text()) + 4;
    if (needed > place.width())
        place.adjust(-(needed - place.width()) / 2, 0, (needed - place.width() + 1) / 2, 0);
    label->setGeometry(place);
}

}  // namespace

TStartForm::TStartForm(QWidget* mainWindow, bool& FirstInfoShow, Frontend& user)
    : QWidget(mainWindow,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::StartForm>()), mainWindow_(mainWindow), user_(user)
{
    initLogoResource();
    ui_->setupUi(this);
    // Hiding it before the main window is up must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The version is the project's, so the window, --version and the package agree.
    ui_->StaticText2->setText(qs(tx("Version %1 (24.05.02)", projectVersion())));
    ui_->StaticText3->setText(qs(kWebAddress));
    setFaces();
    ui_->StaticText3->installEventFilter(this);
    connect(ui_->Button1, &QPushButton::clicked, this, &TStartForm::Button1Click);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName("Timer1");
    connect(Timer1_, &QTimer::timeout, this, &TStartForm::Timer1Timer);

    FormCreate(FirstInfoShow);
    show();
    // Once shown, the frame is known as far as the window system has told it.
    centreOverMainWindow();
}

TStartForm::~TStartForm() = default;

// The faces the form cannot name: a list of stand-ins for Arial.
void TStartForm::setFaces()
{
    QFont small = arialFont(font());
    small.setPixelSize(11);
    setFont(small);

    QFont title = arialFont(font());
    title.setPointSize(16);
    title.setBold(true);
    setFace(ui_->StaticText1, title);
    gui::setTextColour(ui_->StaticText1, Qt::red);

    QFont version = arialFont(font());
    version.setPointSize(12);
    setFace(ui_->StaticText2, version);

    QFont link = arialFont(font());
    link.setPointSize(10);
    link.setUnderline(true);
    setFace(ui_->StaticText3, link);
}

void TStartForm::FormCreate(bool& FirstInfoShow)
{
    Timer1_->setInterval(FirstInfoShow ? kFirstInfoMs : kLaterInfoMs);
    FirstInfoShow = false;
    Timer1_->start();
}

void TStartForm::centreOverMainWindow()
{
    // Before its first showing the main window has no place yet: then the screen's centre.
    QRect over;
    if (mainWindow_ && mainWindow_->isVisible())
        over = mainWindow_->frameGeometry();
    else if (QScreen* screen = mainWindow_ ? mainWindow_->screen() : QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    if (over.isValid())
        move(pos() + over.center() - frameGeometry().center());
}

void TStartForm::showMainWindow()
{
    if (mainWindow_)
        mainWindow_->setVisible(true);
}

void TStartForm::Timer1Timer()
{
    Timer1_->stop();
    showMainWindow();
    hide();
    deleteLater();
}

void TStartForm::FormClick()
{
    showMainWindow();
    close();
}

void TStartForm::Button1Click()
{
    showMainWindow();
    close();
}

void TStartForm::StaticText3Click() { user_.openWebAddress(kWebAddress); }

// A click on the free area: pressed and released there, on no control.
void TStartForm::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr;
    QWidget::mousePressEvent(event);
}

void TStartForm::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(at) && childAt(at) == nullptr;
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        FormClick();
}

bool TStartForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ui_->StaticText3)
        return QWidget::eventFilter(watched, event);
    // The address takes its own clicks; they do not reach the window behind it.
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (ui_->StaticText3->rect().contains(mouse->position().toPoint()))
            StaticText3Click();
        return true;
    }
    return false;
}

}  // namespace kolbrix
