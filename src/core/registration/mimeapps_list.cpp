/*
 * Adds or removes one default-application entry in the [Default Applications] group of a
 * mimeapps.list text and leaves every other line as written. Both public functions split the text
 * into lines, keeping apart whether it ended with a line end. They find the first exact group
 * header and the lines up to the next header, edit that range, and join the lines again. A key
 * matches after blanks around the part before '=' are trimmed, and a line starting with '#' never
 * counts as an entry.
 */
#include "core/registration/mimeapps_list.h"

#include <string_view>
#include <vector>

namespace kelmo {

namespace {

constexpr std::string_view kDefaultGroup = "[Default Applications]";

// Spaces, tabs and carriage returns go from both ends, so CRLF lines compare like plain ones: "
// a=b\r" gives "a=b". An all-blank line gives an empty view.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool isGroupHeader(std::string_view line) {
  const std::string_view t = trimmed(line);
  return !t.empty() && t.front() == '[' && t.back() == ']';
}

bool isEntry(std::string_view line) {
  const std::string_view t = trimmed(line);
  return !t.empty() && t.front() != '#' && t.find('=') != std::string_view::npos;
}

// Only the text before the first '=' is trimmed and compared, so " text/html =x.desktop" matches
// the key "text/html".
bool isEntryOf(std::string_view line, std::string_view key) {
  if (!isEntry(line)) return false;
  return trimmed(line.substr(0, line.find('='))) == key;
}

// The text as lines without their line ends; whether it ended with one is kept apart.
struct Lines {
  std::vector<std::string> lines;
  bool finalNewline = true;
};

// A final '\n' makes no empty last line. "a\nb\n" gives {a, b} with finalNewline true, "a\nb"
// gives {a, b} with it false, and "" gives no lines with it true.
Lines splitLines(const std::string& text) {
  Lines result;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      result.lines.push_back(text.substr(start));
      result.finalNewline = false;
      break;
    }
    result.lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

// Every line but the last gets '\n', and the last gets one only when finalNewline is set, so
// splitting and joining an untouched text gives it back unchanged.
std::string joinLines(const Lines& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.lines.size(); ++i) {
    text += lines.lines[i];
    if (i + 1 < lines.lines.size() || lines.finalNewline) text += '\n';
  }
  return text;
}

// The line range [begin, end) of the default group's entries, or begin == 0 when it has none.
struct Group {
  std::size_t header = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool found = false;
};

// Only the first header that equals the group name after trimming is used. Its range runs to the
// next line that looks like any group header. Example: {[Default Applications], a=b, "", [Added
// Associations]} gives header 0, begin 1 and end 3.
Group findDefaultGroup(const std::vector<std::string>& lines) {
  Group group;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (trimmed(lines[i]) != kDefaultGroup) continue;
    group.found = true;
    group.header = i;
    group.begin = i + 1;
    group.end = group.begin;
    while (group.end < lines.size() && !isGroupHeader(lines[group.end])) ++group.end;
    break;
  }
  return group;
}

}  // namespace

std::string withDefaultApplication(const std::string& text, const std::string& mimeType,
                                   const std::string& desktopFile) {
  const std::string entry = mimeType + "=" + desktopFile;
  Lines lines = splitLines(text);
  const Group group = findDefaultGroup(lines.lines);
  // With no group, the header and the entry are appended. finalNewline is forced on so the old
  // last line gets its line end and the new entry ends with one.
  if (!group.found) {
    lines.finalNewline = true;
    lines.lines.emplace_back(kDefaultGroup);
    lines.lines.push_back(entry);
    return joinLines(lines);
  }
  // insertAt ends up just after the group's last non-blank line. A new entry therefore goes before
  // the blank lines that separate the group from the next one, or right under the header when the
  // group is empty.
  std::size_t insertAt = group.begin;
  for (std::size_t i = group.begin; i < group.end; ++i) {
    // The first line of the type is replaced whole, so any other applications listed in it go too.
    // Later lines of the same type stay.
    if (isEntryOf(lines.lines[i], mimeType)) {
      lines.lines[i] = entry;
      return joinLines(lines);
    }
    if (!trimmed(lines.lines[i]).empty()) insertAt = i + 1;
  }
  // An entry inserted as the new last line gets a line end like the lines before it.
  if (insertAt == lines.lines.size()) lines.finalNewline = true;
  lines.lines.insert(lines.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
  return joinLines(lines);
}

std::string withoutDefaultApplication(const std::string& text, const std::string& mimeType,
                                      const std::string& desktopFile) {
  Lines lines = splitLines(text);
  const Group group = findDefaultGroup(lines.lines);
  // With no group there is nothing to remove, and the text comes back byte for byte.
  if (!group.found) return text;
  bool changed = false;
  std::size_t end = group.end;
  for (std::size_t i = group.begin; i < end; ++i) {
    if (!isEntryOf(lines.lines[i], mimeType)) continue;
    const std::string& line = lines.lines[i];
    // The trimmed value is split at ';'. Items equal to desktopFile are dropped, the others are
    // kept with a ';' after each, and empty items from doubled semicolons vanish. Example:
    // "a.desktop;b.desktop;" without b keeps "a.desktop;".
    const std::string value(trimmed(std::string_view(line).substr(line.find('=') + 1)));
    std::string kept;
    std::size_t start = 0;
    bool removed = false;
    // Using <= reads the last item after the final ';', or the whole value when it has no ';'.
    while (start <= value.size()) {
      std::size_t semicolon = value.find(';', start);
      if (semicolon == std::string::npos) semicolon = value.size();
      const std::string item = value.substr(start, semicolon - start);
      if (item == desktopFile) {
        removed = true;
      } else if (!item.empty()) {
        kept += item + ";";
      }
      start = semicolon + 1;
    }
    if (!removed) continue;
    changed = true;
    if (kept.empty()) {
      // A line with nothing left is erased. end and i step back so the line that moves up is not
      // skipped. i is at least begin, which is at least 1, so it never steps below the header.
      lines.lines.erase(lines.lines.begin() + static_cast<std::ptrdiff_t>(i));
      --end;
      --i;
    } else {
      // kept always ends with ';', and that ';' is dropped again when the value had none. So "a;b"
      // without b becomes "a", and "a;b;" becomes "a;". The rewritten line loses any blanks around
      // the key and '='.
      if (value.back() != ';') kept.pop_back();
      lines.lines[i] = mimeType + "=" + kept;
    }
  }
  // If nothing was removed, the original text is returned rather than a rejoined one.
  if (!changed) return text;
  // The header is erased only when no non-blank line remains in the group's shrunken range. Blank
  // lines that were in it stay.
  bool empty = true;
  for (std::size_t i = group.begin; i < end; ++i) {
    if (!trimmed(lines.lines[i]).empty()) empty = false;
  }
  if (empty) lines.lines.erase(lines.lines.begin() + static_cast<std::ptrdiff_t>(group.header));
  if (lines.lines.empty()) return std::string();
  return joinLines(lines);
}

}  // namespace kelmo
