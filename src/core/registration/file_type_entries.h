#pragma once

// The texts that register Kelmo's two file types with the desktop: a shared-mime-info package per
// type and a desktop entry per type that opens the file with the right command-line switch. Pure
// text; the files are written by the program.

#include <string>

namespace kelmo {

enum class FileType { Parameters, Output };

struct FileTypeEntry {
  std::string baseName;       // "kelmo-ul": names the package file and the desktop entry
  std::string mimeType;       // "application/x-kelmo-ul"
  std::string glob;           // "*.ul"
  std::string comment;        // "KM Ulazna Datoteka"
  std::string commandSwitch;  // "-u"
  std::string iconName;       // "application-x-kelmo-ul", the icon theme name of the type
  int iconResource;           // 174: the program's icon for the type
};

const FileTypeEntry& fileTypeEntry(FileType type);

// The shared-mime-info package (mime/packages/<baseName>.xml) of one type.
std::string mimePackageXml(const FileTypeEntry& entry);

// The desktop entry (applications/<baseName>.desktop) that opens files of the type with
// `programPath -u %f` (or -i).
std::string desktopEntryText(const FileTypeEntry& entry, const std::string& programPath);

// The program as the first word of an Exec key: quoted where the path holds a character the
// desktop entry format reserves, escaped for the key's string value.
std::string desktopExecProgram(const std::string& programPath);

}  // namespace kelmo
