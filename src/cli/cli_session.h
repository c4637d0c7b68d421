#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "device/chip_operations.h"
#include "device/progress.h"
#include "device/workflow.h"
#include "appmodel/config_panel.h"
#include "appmodel/id_panel.h"
#include "image/memory_image.h"
#include "link/hardware_settings.h"
#include "link/port_driver.h"
#include "link/programmer_link.h"
#include "runtime/port_environment.h"
#include "cli/terminal_frontend.h"

namespace kolbrix {

enum class CliCommand { Search, Detect, Erase, Program, Read, Verify, Unprotect, Types };

// Everything the command line asked for, checked.
struct CliRequest {
    CliCommand command = CliCommand::Search;
    std::string file;                        // HEX file of program, verify, read and erase
    PortOptions port;
    std::optional<int> typeIndex;            // --type; nothing: detect the chip
    bool typeIs16F84A = false;
    std::optional<bool> eeprom;              // --eeprom / --no-eeprom
    std::optional<std::uint16_t> configWord; // --config=0xNNNN; nothing: from the file
    std::optional<std::string> settingsFile; // --settings; nothing: the user's file
    std::string simState;                    // --sim-state
    bool yes = false;
    bool progressBar = false;
};

// One run of the programmer without a window: the start-up of the main window, the
// programmer search and one chip command, with the main window's state as plain objects.
class CliSession {
public:
    CliSession(CliRequest request, std::ostream& out, std::ostream& err, std::istream& in);
    ~CliSession();
    // The exit code (see ExitCode).
    int run();

private:
    int startUp();
    int command();
    bool checkFile();
    void selectType(int index);
    bool loadCommand();
    bool loadFileSteps(bool reload);
    void applyOptions();
    void setConfigFromWord(std::uint16_t word);
    void show(const ConfigEffects& fx);
    void show(const IdEffects& fx);
    Workflow workflow();
    void printConfiguration();
    int runDetect();
    int runErase(bool unprotect);
    int runProgram();
    int runRead();
    int runVerify();
    bool storeSimState();
    Frontend& frontend();

    CliRequest req_;
    std::ostream& out_;
    std::ostream& err_;
    TerminalFrontend terminal_;

    std::unique_ptr<PortEnvironment> env_;
    std::unique_ptr<ZlPortIo> driver_;
    HardwareSettings settings_;
    MemoryImage image_;
    ChipState chip_;
    ConfigPanel panel_{image_, chip_};
    IdControls ids_;
    ErrorStatistics errors_;
    std::unique_ptr<ProgrammerLink> link_;
    std::unique_ptr<RunGauge> gauge_;
    std::unique_ptr<ChipOperations> ops_;
    bool simStateLoaded_ = false;
};

}  // namespace kolbrix
