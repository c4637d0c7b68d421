#pragma once

class QToolBar;
class QToolButton;

namespace Ui {
class MainWindow;
}

namespace kolbrix {
struct BuildProfile;
}

namespace kolbrix::app {

class TVUVizar;

// The main window's toolbar: the buttons' pictures, which of them the build shows, and
// each button's click to the window's handler of the same name. It works on the form's
// own buttons, so they keep their names and places.
class MainToolBar {
public:
    MainToolBar(TVUVizar& window, const Ui::MainWindow& form, const BuildProfile& build);

    // "Assembler-Code anzeigen" follows the model ("/reass" shows it in the earlier build).
    void showDisassembler(bool visible) const;

private:
    void show(QToolButton* button, bool visible) const;

    QToolBar* bar_;
    QToolButton* disassembler_;
};

}  // namespace kolbrix::app
