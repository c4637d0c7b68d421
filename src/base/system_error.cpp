/*
 * Words errno values and file kinds in German for messages to the user. Both functions keep no
 * state and can be called in any order. The number comes in as a parameter and errno itself is not
 * read, so a caller has to save errno before another call, such as the stat in the path check,
 * overwrites it.
 */
#include "base/system_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace kolbrix {

std::string systemErrorText(int error)
{
    // Searched by value, so the order of the rows is free; of two rows with the same value the
    // first would win.
    static constexpr std::pair<int, const char*> kTexts[] = {
        {EPERM, "Vorgang nicht erlaubt"},
        {ENOENT, "Datei oder Ordner nicht gefunden"},
        {EINTR, "Systemaufruf unterbrochen"},
        {EIO, "Ein-/Ausgabefehler"},
        {ENXIO, "Gerät oder Adresse nicht vorhanden"},
        {EBADF, "ungültiger Dateideskriptor"},
        {EAGAIN, "Ressource vorübergehend nicht verfügbar"},
        {ENOMEM, "nicht genügend Speicher"},
        {EACCES, "Zugriff verweigert"},
        {EBUSY, "Gerät oder Ressource belegt"},
        {EEXIST, "Datei existiert bereits"},
        {EXDEV, "Verschieben über Dateisystemgrenzen nicht möglich"},
        {ENODEV, "Gerät nicht vorhanden"},
        {ENOTDIR, "ist kein Ordner"},
        {EISDIR, "ist ein Ordner"},
        {EINVAL, "ungültiges Argument"},
        {ENFILE, "zu viele offene Dateien im System"},
        {EMFILE, "zu viele offene Dateien"},
        {ETXTBSY, "Programmdatei wird gerade benutzt"},
        {EFBIG, "Datei zu groß"},
        {ENOSPC, "kein Platz mehr auf dem Gerät"},
        {ESPIPE, "Positionieren nicht möglich"},
        {EROFS, "Dateisystem nur lesbar"},
        {EMLINK, "zu viele Verknüpfungen"},
        {EPIPE, "Pipe unterbrochen"},
        {ENAMETOOLONG, "Dateiname zu lang"},
        {ENOTEMPTY, "Ordner ist nicht leer"},
        {ELOOP, "zu viele Ebenen symbolischer Verknüpfungen"},
        {EDQUOT, "Speicherkontingent überschritten"},
        {ETIMEDOUT, "Zeitüberschreitung"},
    };
    for (const auto& [value, text] : kTexts)
        if (value == error)
            return text;
    // Values without a row end here, 0 included: it is not treated as "no error".
    return std::generic_category().message(error);
}

std::optional<std::string> notPlainFileProblem(const std::filesystem::path& path)
{
    struct stat st {};
    // A failed stat counts as no problem, whether the path is missing, a link dangles or a parent
    // folder may not be searched. Nothing returned is therefore no promise that opening will work.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return std::nullopt;
    // Character and block devices share one text: /dev/null gives "/dev/null ist eine Gerätedatei,
    // keine gewöhnliche Datei".
    const char* kind = S_ISDIR(st.st_mode)                 ? "ein Ordner"
        : S_ISFIFO(st.st_mode)                             ? "eine FIFO (benannte Pipe)"
        : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)       ? "eine Gerätedatei"
        : S_ISSOCK(st.st_mode)                             ? "ein Socket"
                                                           : "eine besondere Datei";
    return path.string() + " ist " + kind + ", keine gewöhnliche Datei";
}

}  // namespace kolbrix
