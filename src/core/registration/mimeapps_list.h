#pragma once

// Edits of a mimeapps.list text (the user's choice of default applications): setting the default
// of one type and taking it away again, leaving every other line as it stands.

#include <string>

namespace kelmo {

// The text with `mimeType=desktopFile` in its [Default Applications] group: an existing line of
// the type is replaced, otherwise the line goes to the end of the group (the group is appended
// when the text has none).
std::string withDefaultApplication(const std::string& text, const std::string& mimeType,
                                   const std::string& desktopFile);

// The text without `desktopFile` as the default of `mimeType`: the entry leaves the type's line,
// the line goes when nothing is left in it, and the group header goes when the group is left
// empty. A default that names another application stays.
std::string withoutDefaultApplication(const std::string& text, const std::string& mimeType,
                                      const std::string& desktopFile);

}  // namespace kelmo
