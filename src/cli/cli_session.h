#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "appmodel/app_model.h"
#include "cli/terminal_frontend.h"
#include "runtime/port_environment.h"
#include "runtime/sim_state.h"

namespace kolbrix {

enum class CliCommand {
    Search,
    Detect,
    Erase,
    Program,
    Read,
    Verify,
    Unprotect,
    Blank,
    Types,
    Setup,
    Disasm,
    Checksum
};

// Everything the command line asked for, checked.
struct CliRequest {
    CliCommand command = CliCommand::Search;
    std::string file;  // HEX file of program, verify, read and erase
    PortOptions port;
    std::optional<TypeSwitch> type;  // --type, named as the "/p" switches; nothing: detect
    std::optional<bool> eeprom;  // --eeprom / --no-eeprom
    std::optional<ConfigBits> configWord;  // --config=0xNNNN; nothing: from the file
    std::optional<ConfigBits> configWord2;  // --config2=0xNNNN; nothing: the file's 0x2008
    std::optional<std::uint16_t> osccal;  // --osccal=0x34xx for a part that lost its own
    std::optional<int> bandGap;  // --bandgap=0..2 likewise
    std::optional<std::uint16_t> calibrationWord;  // --calword=0xNNNN: a 16F88x's lost 0x2009
    std::optional<std::uint16_t> calibrationWord2;  // --calword2=0xNNNN: the second of two, 0x2009
    std::optional<std::string> settingsFile;  // --settings; nothing: the user's file
    std::string simState;  // --sim-state
    bool yes = false;
    std::optional<TimingProfile> timing;  // --fast / --normal; nothing: as stored
    bool progressBar = false;
};

// One run of the programmer without a window: the application model started as the window
// starts it, then one chip command, reported on the terminal.
class CliSession : private AppEvents {
public:
    CliSession(CliRequest request, std::ostream& out, std::ostream& err, std::istream& in);
    ~CliSession() override;
    // The exit code (see ExitCode).
    int run();

private:
    int startUp();
    int command();
    bool checkFile();
    // The file's words beyond the selected type; false (reported) when there are any.
    bool fitsChip(const ImageCells& hex, const ChipState& chip);
    bool loadCommand();
    void applyOptions();
    // Once a run: a part that does not fit the board's socket.
    void boardNotice();
    int runDetect();
    int runErase(bool unprotect);
    int runBlank();
    // A read-back that found cells not blank: the statistics, and the mismatch exit.
    // The exit of a command the model did not run, said where the model's boxes did not.
    int notRun(CommandStatus status);
    int notBlank();
    int runWorkflow(CommandStatus (AppModel::*click)());
    int runRead();
    bool storeSimState();
    // What the strict simulated chip objected to, on stderr; whether there was anything.
    bool reportChipEvents();
    // The exit of a command stopped by a signal or by the end of input at a prompt.
    int stopped(int signal);

    void hexFileLoaded(bool reload) override;
    void configurationSet() override;
    void settingsChanged(const HardwareSettings& settings) override;

    CliRequest req_;
    std::ostream& out_;
    std::ostream& err_;
    TerminalFrontend terminal_;
    std::unique_ptr<PortEnvironment> env_;
    std::unique_ptr<AppModel> app_;
    std::unique_ptr<SimStateFile> simState_;
    std::string input_;  // the HEX file as read once
    bool boardNoticeGiven_ = false;
};

}  // namespace kolbrix
