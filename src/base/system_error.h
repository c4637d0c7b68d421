#pragma once

// The system's reasons in the user's language: the catalogue's texts for the errno values a
// user meets with files and ports, the system's English text only for the rare rest.

#include <filesystem>
#include <optional>
#include <string>

namespace kolbrix {

// The text for an errno value ("Zugriff verweigert", "Datei oder Ordner nicht gefunden").
std::string systemErrorText(int error);

// Why path may not be opened as a plain file, as a sentence naming it: a folder, a
// FIFO, a device or a socket (after following links), all of which would be read forever or
// not at all. Nothing when it is a regular file or does not exist. Opens nothing.
std::optional<std::string> notPlainFileProblem(const std::filesystem::path& path);

}  // namespace kolbrix
