#pragma once
// A user's own parts files for a run: every *.toml in ~/.config/kolbrix/parts.d/
// ($XDG_CONFIG_HOME honoured), in name order, then each --parts=FILE of the command line.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/pic_models.h"

namespace kolbrix {

class CommandLine;

// Where the user's parts files lie; empty without HOME.
std::filesystem::path userPartsFolder();

// The files of the folder and the --parts values of argv, in that order. Read before the
// options are registered: their checks and help know the parts.
std::vector<std::string> userPartsFiles(int argc, const char* const* argv);

// Reads the files over the built-in list and puts the result in use for the run; with none,
// the built-in list. When one cannot be read or is broken, the built-in list stays in use and
// the fault comes back (German, with file and line), for the program to tell.
std::optional<std::string> usePartsFiles(const std::vector<std::string>& files);

// How a program says it: "Teiledatei nicht geladen: ...", then that the built-in list holds,
// on a line of its own (lineBreak: "\r" in a message box).
std::string partsFaultText(const std::string& fault, std::string_view lineBreak = "\n");

// --parts as every program documents it (read by userPartsFiles beforehand).
void addPartsOption(CommandLine& app, std::vector<std::string>& files);

// The simulated chip a --sim-chip name gives: the simulator's own part, or a part of the
// parts files the simulator does not know, as the first simulated part of its family with
// the part's sizes and ID. Nothing for an unknown name.
std::optional<sim::PicModelInfo> simulatedPart(std::string_view name);
// Every name simulatedPart takes.
std::vector<std::string> simulatedPartNames();

}  // namespace kolbrix
