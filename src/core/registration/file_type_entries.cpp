/*
 * Produces the registration texts for Kelmo's two file types. fileTypeEntry holds each type's
 * fixed data. mimePackageXml and desktopEntryText put those fields into a shared-mime-info package
 * and a desktop entry. desktopExecProgram turns the program path into the first word of the Exec
 * key in two passes: it quotes first, then escapes for the string value.
 */
#include "core/registration/file_type_entries.h"

#include <string_view>

namespace kelmo {

const FileTypeEntry& fileTypeEntry(FileType type) {
  static const FileTypeEntry parameters{
      "kelmo-ul", "application/x-kelmo-ul", "*.ul", "KM Ulazna Datoteka",
      "-u",       "application-x-kelmo-ul", 174};
  static const FileTypeEntry output{
      "kelmo-izl", "application/x-kelmo-izl", "*.izl", "KM Izlazna Datoteka",
      "-i",        "application-x-kelmo-izl", 175};
  // Every type other than Parameters gets the output entry.
  return type == FileType::Parameters ? parameters : output;
}

std::string mimePackageXml(const FileTypeEntry& entry) {
  // The type is declared a subclass of text/plain and is matched by its glob.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" +
         entry.mimeType +
         "\">\n"
         "    <comment>" +
         entry.comment +
         "</comment>\n"
         "    <sub-class-of type=\"text/plain\"/>\n"
         "    <icon name=\"" +
         entry.iconName +
         "\"/>\n"
         "    <glob pattern=\"" +
         entry.glob +
         "\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string desktopExecProgram(const std::string& programPath) {
  // Characters that make an argument of Exec need quotes; inside the quotes ", `, $ and \ take a
  // backslash.
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string argument;
  // A path without reserved characters, such as /opt/kelmo/bin/kelmo, is used as it is.
  if (programPath.find_first_of(kReserved) == std::string::npos) {
    argument = programPath;
  } else {
    argument = "\"";
    for (const char c : programPath) {
      // For example, /a$b becomes "/a\$b" in this pass.
      if (c == '"' || c == '`' || c == '$' || c == '\\') argument += '\\';
      argument += c;
    }
    argument += '"';
  }
  // Field codes start with %; a literal one is doubled. Then the string value's own escapes.
  std::string value;
  // This pass works on the quoted argument, so the backslash added above is doubled: "/a\$b"
  // becomes "/a\\$b". A % needs no quotes but is doubled here, so /x%y becomes /x%%y.
  for (const char c : argument) {
    if (c == '%') {
      value += "%%";
    } else if (c == '\\') {
      value += "\\\\";
    } else if (c == '\n') {
      value += "\\n";
    } else if (c == '\t') {
      value += "\\t";
    } else {
      value += c;
    }
  }
  return value;
}

std::string desktopEntryText(const FileTypeEntry& entry, const std::string& programPath) {
  // The %f field code passes the opened file after the type's switch, and NoDisplay keeps the
  // entry out of menus.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Kelmo\n"
         "Comment=" +
         entry.comment +
         "\n"
         "Exec=" +
         desktopExecProgram(programPath) + " " + entry.commandSwitch +
         " %f\n"
         "Icon=" +
         entry.iconName +
         "\n"
         "MimeType=" +
         entry.mimeType +
         ";\n"
         "NoDisplay=true\n"
         "Terminal=false\n";
}

}  // namespace kelmo
