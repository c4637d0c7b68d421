#pragma once

class QWidget;

namespace kolbrix {
class AppModel;
class Frontend;
class THexdatei;
class TIdEdit;
class TMem;
class TReass;
class TStartForm;
}  // namespace kolbrix

namespace kolbrix::app {

// The windows the toolbar opens beside the main window, a new one at every click. The
// viewers read the image and stay until the program ends; the info window removes itself
// after its time, the ID editor when it is closed.
class ViewerWindows {
public:
    ViewerWindows(QWidget& owner, AppModel& model, Frontend& display);

    // The info window; a build without one shows the program info in a box (nullptr then).
    TStartForm* info();
    TMem* memoryMap();
    THexdatei* hexText();
    TReass* disassembler();
    TIdEdit* idEditor();

private:
    QWidget& owner_;
    AppModel& model_;
    Frontend& display_;
    bool FirstInfoShow_ = true;  // the info window of the start has not been shown yet
};

}  // namespace kolbrix::app
