/*
 * Puts errno values and unsuitable file types into words for the user. The errno text comes from a
 * fixed table of German sources, translated at the moment of the call, so the language in force
 * then applies. The file check makes one stat call and picks its sentence by file type. Neither
 * function keeps state between calls.
 */
#include "base/system_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "base/text_catalogue.h"

namespace kolbrix {

std::string systemErrorText(int error)
{
    // The table holds untranslated sources: txNoop hands its argument back, and the lookup below
    // translates only the row it hits.
    static constexpr std::pair<int, std::string_view> kTexts[] = {
        {EPERM, txNoop("Vorgang nicht erlaubt")},
        {ENOENT, txNoop("Datei oder Ordner nicht gefunden")},
        {EINTR, txNoop("Systemaufruf unterbrochen")},
        {EIO, txNoop("Ein-/Ausgabefehler")},
        {ENXIO, txNoop("Gerät oder Adresse nicht vorhanden")},
        {EBADF, txNoop("ungültiger Dateideskriptor")},
        {EAGAIN, txNoop("Ressource vorübergehend nicht verfügbar")},
        {ENOMEM, txNoop("nicht genügend Speicher")},
        {EACCES, txNoop("Zugriff verweigert")},
        {EBUSY, txNoop("Gerät oder Ressource belegt")},
        {EEXIST, txNoop("Datei existiert bereits")},
        {EXDEV, txNoop("Verschieben über Dateisystemgrenzen nicht möglich")},
        {ENODEV, txNoop("Gerät nicht vorhanden")},
        {ENOTDIR, txNoop("ist kein Ordner")},
        {EISDIR, txNoop("ist ein Ordner")},
        {EINVAL, txNoop("ungültiges Argument")},
        {ENFILE, txNoop("zu viele offene Dateien im System")},
        {EMFILE, txNoop("zu viele offene Dateien")},
        {ETXTBSY, txNoop("Programmdatei wird gerade benutzt")},
        {EFBIG, txNoop("Datei zu groß")},
        {ENOSPC, txNoop("kein Platz mehr auf dem Gerät")},
        {ESPIPE, txNoop("Positionieren nicht möglich")},
        {EROFS, txNoop("Dateisystem nur lesbar")},
        {EMLINK, txNoop("zu viele Verknüpfungen")},
        {EPIPE, txNoop("Pipe unterbrochen")},
        {ENAMETOOLONG, txNoop("Dateiname zu lang")},
        {ENOTEMPTY, txNoop("Ordner ist nicht leer")},
        {ELOOP, txNoop("zu viele Ebenen symbolischer Verknüpfungen")},
        {EDQUOT, txNoop("Speicherkontingent überschritten")},
        {ETIMEDOUT, txNoop("Zeitüberschreitung")},
    };
    for (const auto& [value, text] : kTexts)
        if (value == error)
            return std::string(tx(text));
    // A value without a row gets the C++ library's message, which bypasses the catalogue and so
    // does not follow setLanguage.
    return std::generic_category().message(error);
}

std::optional<std::string> notPlainFileProblem(const std::filesystem::path& path)
{
    struct stat st {};
    // stat follows links, so a link to a folder is reported as a folder. Every stat failure ends
    // here too, a folder that may not be searched as well as a missing file, so an empty result
    // does not promise that the path can be opened.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return std::nullopt;
    const std::string name = path.string();
    if (S_ISDIR(st.st_mode))
        return tx("%1 ist ein Ordner, keine gewöhnliche Datei", name);
    if (S_ISFIFO(st.st_mode))
        return tx("%1 ist eine FIFO (benannte Pipe), keine gewöhnliche Datei", name);
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return tx("%1 ist eine Gerätedatei, keine gewöhnliche Datei", name);
    if (S_ISSOCK(st.st_mode))
        return tx("%1 ist ein Socket, keine gewöhnliche Datei", name);
    return tx("%1 ist eine besondere Datei, keine gewöhnliche Datei", name);
}

}  // namespace kolbrix
