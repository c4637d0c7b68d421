/*
 * Creates the secondary windows on the heap with the main window as their Qt parent, so that the
 * parent deletes those still there at its own end. The three viewers get references into the model
 * and are shown and activated through one helper, while the ID editor gets the whole model.
 */
#include "app/viewer_windows.h"

#include <QWidget>

#include <string>

#include "app/id_editor.h"
#include "app/info_window.h"
#include "appmodel/app_model.h"
#include "base/text_catalogue.h"
#include "viewer_windows/hex_viewer.h"
#include "viewer_windows/memory_map_window.h"
#include "viewer_windows/reass_window.h"

namespace kolbrix::app {

namespace {

// The viewers fill themselves when they become active.
template <class Window>
Window* shownActive(Window* w)
{
    // Shown first, since a hidden window cannot be activated.
    w->show();
    w->activateWindow();
    return w;
}

}  // namespace

ViewerWindows::ViewerWindows(QWidget& owner, AppModel& model, Frontend& display)
    : owner_(owner), model_(model), display_(display)
{
}

TStartForm* ViewerWindows::info()
{
    const BuildProfile& build = model_.profile();
    if (!build.infoWindow) {
        display_.message(std::string(tx(build.programInfoText)) + std::string(kWebAddress));
        return nullptr;
    }
    return new TStartForm(&owner_, FirstInfoShow_, display_);
}

TMem* ViewerWindows::memoryMap()
{
    return shownActive(new TMem(model_.image(), model_.chip(), model_.profile(), &owner_));
}

THexdatei* ViewerWindows::hexText()
{
    return shownActive(new THexdatei(model_.image(), model_.profile(), display_, &owner_));
}

TReass* ViewerWindows::disassembler()
{
    return shownActive(new TReass(model_.image(), model_.chip(), model_.profile(), display_, &owner_));
}

TIdEdit* ViewerWindows::idEditor()
{
    auto* editor = new TIdEdit(model_, &owner_);
    // Without this flag a widget with a parent would be drawn inside the main window.
    editor->setWindowFlag(Qt::Window);
    // The returned pointer is dead once the editor has been closed.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    return editor;
}

}  // namespace kolbrix::app
