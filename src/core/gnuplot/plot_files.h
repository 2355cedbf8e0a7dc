#pragma once

// The temporary command and data files of the plots, and the messages of the plot frame. The
// files live in the program's private temporary folder and stay there until the program ends.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelmo {

inline constexpr const char* kPlotScriptPrefix = "KMP";
inline constexpr const char* kPlotDataPrefix = "KMD";

inline constexpr const char* kCannotCreateHelperFiles =
    "Ne mogu kreirati pomoćne datoteke! (read-only problem?)";
inline constexpr const char* kCannotWriteData =
    "Ne mogu pisati podatke!\r\nMolim pokusajte ponovo.";
inline constexpr const char* kCannotStartGnuplot =
    "Ne mogu pokrenuti Gnuplot!\r\nMožda je pogrešna staza ili sve\r\nkomponente Gnuplota nisu u "
    "stazi!!!";
inline constexpr const char* kPrintFailed = "Greška prilikom ispisa!";
// Followed by the name. A line break would end the quoted name in the script.
inline constexpr const char* kNameWithLineBreak =
    "Imena datoteka i mapa s prijelomom retka ne mogu se koristiti za Gnuplot:\r\n";
inline constexpr const char* kPrintJobName = "Ispis gnuplot grafa";

// Creates a new empty file with a unique name that starts with `prefix` in `directory` (mkstemp)
// and returns its full path; nothing when the folder is missing or cannot be written.
std::optional<std::string> createTemporaryFile(const std::string& directory,
                                               std::string_view prefix);

// Reads the regular file at `path` whole into `bytes` when it holds at most `limit` bytes.
// Opening never waits; false for a missing, unreadable or larger file, a FIFO or a device.
bool readRegularFile(const std::string& path, std::size_t limit, std::string& bytes);

// Writes `bytes` to `path` (creating or truncating it), with up to ten attempts to open it.
// False when it cannot be opened or not every byte reached the file.
bool writeFileWithRetries(const std::string& path, std::string_view bytes);

}  // namespace kelmo
