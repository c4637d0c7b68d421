#include "app/info_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "gui/conversions.h"
#include "gui/form_look.h"
#include "base/frontend.h"
#include "runtime/version.h"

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

// A static text at its design place. Where this system's face draws the text wider than the
// design width (another face than the form's, or the web address), the text grows to both
// sides of the same centre, so it is shown whole and stays lined up with the others.
QLabel* staticText(QWidget* parent, const char* name, const QString& text, QRect place, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    const int needed = QFontMetrics(font).horizontalAdvance(text) + 4;
    if (needed > place.width())
        place.adjust(-(needed - place.width()) / 2, 0, (needed - place.width() + 1) / 2, 0);
    label->setGeometry(place);
    return label;
}

}  // namespace

TStartForm::TStartForm(QWidget* mainWindow, bool& FirstInfoShow, Frontend& user)
    : QWidget(mainWindow,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint),
      mainWindow_(mainWindow), user_(user)
{
    initLogoResource();
    setObjectName("StartForm");
    setWindowTitle(qs(kInfoCaption));
    // Hiding it before the main window is up must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(523, 215);
    QFont small = arialFont(font());
    small.setPixelSize(11);
    setFont(small);

    Image1_ = new QLabel(this);
    Image1_->setObjectName("Image1");
    Image1_->setGeometry(8, 8, 201, 201);
    Image1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1_->setPixmap(QPixmap(":/logo.jpg"));

    QFont title = arialFont(font());
    title.setPointSize(16);
    title.setBold(true);
    StaticText1_ = staticText(this, "StaticText1", "Progler für PIC-Prozessoren", {216, 32, 294, 28}, title);
    gui::setTextColour(StaticText1_, Qt::red);

    QFont version = arialFont(font());
    version.setPointSize(12);
    // The version is the project's, so the window, --version and the package agree.
    const QString versionText = "Version " + gui::qs(projectVersion()) + " (24.05.02)";
    StaticText2_ = staticText(this, "StaticText2", versionText, {272, 80, 160, 24}, version);

    QFont link = arialFont(font());
    link.setPointSize(10);
    link.setUnderline(true);
    StaticText3_ = staticText(this, "StaticText3", qs(kWebAddress), {320, 128, 82, 20}, link);
    StaticText3_->setCursor(Qt::PointingHandCursor);
    StaticText3_->installEventFilter(this);

    Button1_ = new QPushButton("Schließen", this);
    Button1_->setObjectName("Button1");
    Button1_->setGeometry(456, 184, 57, 25);
    connect(Button1_, &QPushButton::clicked, this, &TStartForm::Button1Click);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName("Timer1");
    connect(Timer1_, &QTimer::timeout, this, &TStartForm::Timer1Timer);

    FormCreate(FirstInfoShow);
    show();
    // Once shown, the frame is known as far as the window system has told it.
    centreOverMainWindow();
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
    if (watched != StaticText3_)
        return QWidget::eventFilter(watched, event);
    // The address takes its own clicks; they do not reach the window behind it.
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (StaticText3_->rect().contains(mouse->position().toPoint()))
            StaticText3Click();
        return true;
    }
    return false;
}

}  // namespace kolbrix
