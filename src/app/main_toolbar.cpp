#include "app/main_toolbar.h"

#include <QAction>
#include <QLayout>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "app/main_window.h"
#include "appmodel/build_profile.h"
#include "gui/form_look.h"
#include "ui_main_window.h"

namespace kolbrix::app {

namespace {

// A click runs the window's handler; what a handler returns is for the tests.
template <auto handler>
void run(TVUVizar& window)
{
    (window.*handler)();
}

// One button: its picture (the style's, or letters where the style has none) and the
// window's handler a click runs.
struct Tool {
    QToolButton* Ui::MainWindow::*button;
    QStyle::StandardPixmap picture;
    const char* letters;
    Qt::GlobalColor letterColour;
    void (*click)(TVUVizar&);
};

// In the toolbar's order.
constexpr Tool kTools[] = {
    {&Ui::MainWindow::ToolButton1, QStyle::SP_DialogOpenButton, nullptr, {}, &run<&TVUVizar::ToolButton1Click>},
    {&Ui::MainWindow::ToolButton2, QStyle::SP_DialogSaveButton, nullptr, {}, &run<&TVUVizar::ToolButton2Click>},
    {&Ui::MainWindow::ToolButton3, QStyle::SP_FileDialogContentsView, nullptr, {}, &run<&TVUVizar::ToolButton3Click>},
    {&Ui::MainWindow::ToolButton6, QStyle::SP_ComputerIcon, nullptr, {}, &run<&TVUVizar::ToolButton6Click>},
    // The memory map is a grid of squares, the listing a column of lines.
    {&Ui::MainWindow::ToolButton8, QStyle::SP_FileDialogListView, nullptr, {}, &run<&TVUVizar::ToolButton8Click>},
    {&Ui::MainWindow::ToolButton9, {}, "HEX", Qt::darkBlue, &run<&TVUVizar::ToolButton9Click>},
    {&Ui::MainWindow::ToolButton11, QStyle::SP_FileDialogDetailedView, nullptr, {}, &run<&TVUVizar::ToolButton11Click>},
    {&Ui::MainWindow::ToolButton12, {}, "ID", Qt::darkGreen, &run<&TVUVizar::ToolButton12Click>},
    // The empty set: is anything on the chip?
    {&Ui::MainWindow::ToolButton14, {}, "\u2205", Qt::darkRed, &run<&TVUVizar::ToolButton14Click>},
    {&Ui::MainWindow::ToolButton7, QStyle::SP_MessageBoxInformation, nullptr, {}, &run<&TVUVizar::ToolButton7Click>},
    // A question mark: the style's help ring reads as a red cross beside "Ende".
    {&Ui::MainWindow::ToolButton13, QStyle::SP_MessageBoxQuestion, nullptr, {}, &run<&TVUVizar::ToolButton13Click>},
    {&Ui::MainWindow::ToolButton5, QStyle::SP_DialogCloseButton, nullptr, {}, &run<&TVUVizar::ToolButton5Click>},
};

}  // namespace

MainToolBar::MainToolBar(TVUVizar& window, const Ui::MainWindow& form, const BuildProfile& build)
    : bar_(form.ToolBar1), disassembler_(form.ToolButton11)
{
    // The buttons and separators sit edge to edge across the window, as on the form.
    bar_->resize(build.mainWindowWidth, bar_->height());
    bar_->setContentsMargins(0, 0, 0, 0);
    bar_->layout()->setContentsMargins(0, 0, 0, 0);
    bar_->layout()->setSpacing(0);
    for (const Tool& tool : kTools) {
        QToolButton* button = form.*tool.button;
        button->setIcon(tool.letters ? gui::letterIcon(tool.letters, tool.letterColour)
                                     : window.style()->standardIcon(tool.picture));
        QObject::connect(button, &QToolButton::clicked, &window, [&window, click = tool.click] { click(window); });
    }
    show(form.ToolButton12, build.idLocations());
    show(form.ToolButton13, build.help);
}

void MainToolBar::showDisassembler(bool visible) const { show(disassembler_, visible); }

// A toolbar shows or hides its widgets through their actions only.
void MainToolBar::show(QToolButton* button, bool visible) const
{
    for (QAction* action : bar_->actions())
        if (bar_->widgetForAction(action) == button)
            action->setVisible(visible);
}

}  // namespace kolbrix::app
