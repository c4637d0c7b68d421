#pragma once

#include <functional>

#include "device/chip_operations.h"

namespace kolbrix {

// The command sequences behind the chip buttons, the same for window and command line.
// What belongs to the window (reloading the file, building the configuration word from the
// controls) comes in as hooks.
class Workflow {
public:
    struct Hooks {
        // Reloads the remembered HEX file (or asks for one); returns whether one is loaded.
        std::function<bool()> loadHexFile;
        // Builds ConfigWord from the configuration controls.
        std::function<void()> setConfiguration;
    };

    Workflow(ChipOperations& ops, ProgrammerLink& link, ChipState& chip, Hooks hooks)
        : ops_(ops), link_(link), chip_(chip), hooks_(std::move(hooks))
    {
    }

    // "Brennen": the type check or the file may stop it before any write. The link's timing
    // profile chooses Normal's sequences or Schnell's (see ChipOperations).
    CommandStatus program();
    // "Lesen" up to the save dialog: the whole chip into ChipImage.
    CommandStatus read();
    // "Vergleichen": the counters say the result.
    CommandStatus compare();

    void ClearFehler();
    void ShowFehler();

private:
    // Type check, file, counters and configuration word: the start of "Brennen" and "Vergleichen".
    CommandStatus checkTypeAndLoad();
    void burnFast();

    ChipOperations& ops_;
    ProgrammerLink& link_;
    ChipState& chip_;
    Hooks hooks_;
};

}  // namespace kolbrix
