/*
 * Checks the texts written to register the program's file types on the desktop: the desktop entry
 * with its Exec and MimeType lines, the MIME package XML with its file name pattern, and edits to
 * a mimeapps list. desktopExecProgram prepares the program path for the Exec line.
 * withDefaultApplication and withoutDefaultApplication take the list text and return it changed.
 */
#include <gtest/gtest.h>

#include "core/registration/file_type_entries.h"
#include "core/registration/mimeapps_list.h"

namespace kelmo {
namespace {

TEST(FileTypeEntries, DesktopEntryOpensTheTypeWithItsSwitch) {
  // Each file type opens with its own switch, -u for parameters and -i for output, followed by %f
  // for the single file the desktop passes.
  const std::string ul = desktopEntryText(fileTypeEntry(FileType::Parameters), "/opt/k/kelmo");
  EXPECT_NE(ul.find("\nExec=/opt/k/kelmo -u %f\n"), std::string::npos) << ul;
  EXPECT_NE(ul.find("\nMimeType=application/x-kelmo-ul;\n"), std::string::npos);
  const std::string izl = desktopEntryText(fileTypeEntry(FileType::Output), "/opt/k/kelmo");
  EXPECT_NE(izl.find("\nExec=/opt/k/kelmo -i %f\n"), std::string::npos) << izl;
  EXPECT_NE(mimePackageXml(fileTypeEntry(FileType::Output)).find("<glob pattern=\"*.izl\"/>"),
            std::string::npos);
}

TEST(FileTypeEntries, ExecProgramIsQuotedAndEscapedWhereThePathNeedsIt) {
  // Plain paths, including letters outside ASCII, stay bare; a space forces double quotes, and %
  // is doubled even outside quotes. Inside quotes one backslash becomes four: the quoting adds one
  // to make two, and string-value escaping doubles both.
  const std::pair<std::string, std::string> cases[] = {
      {"/opt/kelmo/bin/kelmo", "/opt/kelmo/bin/kelmo"},
      {"/home/ana/čćžšđ/kelmo", "/home/ana/čćžšđ/kelmo"},
      {"/home/ana/my progs/kelmo", "\"/home/ana/my progs/kelmo\""},
      // In the quotes $ and " take a backslash, which the string value doubles; % is doubled.
      {"/a$b/\"q\"/kelmo", "\"/a\\\\$b/\\\\\"q\\\\\"/kelmo\""},
      {"/100%/kelmo", "/100%%/kelmo"},
      {"/back\\slash/kelmo", "\"/back\\\\\\\\slash/kelmo\""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(desktopExecProgram(path), expected) << path;
}

struct ListCase {
  const char* name;
  std::string before;
  std::string withDefault;
  std::string after = {};  // empty: the text before
};

TEST(MimeappsList, SettingAndTakingAwayTheDefaultRestoresTheText) {
  const std::string line = "application/x-kelmo-ul=kelmo-ul.desktop";
  // If the group is missing, it is appended with the line. If the group exists, the line goes
  // after its last entry, before the blank line and the next group. Removing the default restores
  // the text, except that a missing final newline stays added.
  const ListCase cases[] = {
      {"no file", "", "[Default Applications]\n" + line + "\n"},
      {"other group only", "[Added Associations]\ntext/plain=vim.desktop;\n",
       "[Added Associations]\ntext/plain=vim.desktop;\n[Default Applications]\n" + line + "\n"},
      {"group with others, then another group",
       "[Default Applications]\ntext/plain=vim.desktop\n\n[Added Associations]\nx=y;\n",
       "[Default Applications]\ntext/plain=vim.desktop\n" + line +
           "\n\n[Added Associations]\nx=y;\n"},
      {"no final newline", "[Default Applications]\ntext/plain=vim.desktop",
       "[Default Applications]\ntext/plain=vim.desktop\n" + line + "\n",
       "[Default Applications]\ntext/plain=vim.desktop\n"},
  };
  for (const ListCase& c : cases) {
    const std::string set =
        withDefaultApplication(c.before, "application/x-kelmo-ul", "kelmo-ul.desktop");
    EXPECT_EQ(set, c.withDefault) << c.name;
    EXPECT_EQ(withDefaultApplication(set, "application/x-kelmo-ul", "kelmo-ul.desktop"), set)
        << c.name << ": setting twice";
    const std::string expectedAfter = c.after.empty() ? c.before : c.after;
    EXPECT_EQ(withoutDefaultApplication(set, "application/x-kelmo-ul", "kelmo-ul.desktop"),
              expectedAfter)
        << c.name;
  }
}

// Removing touches only the program's own desktop file: another program's default stays, only that
// item leaves a list of several, and another type's line is untouched. Setting, though, replaces
// another default in place.
TEST(MimeappsList, TakingAwayTouchesOnlyKelmosEntry) {
  const std::string other = "[Default Applications]\napplication/x-kelmo-ul=other.desktop\n";
  EXPECT_EQ(withoutDefaultApplication(other, "application/x-kelmo-ul", "kelmo-ul.desktop"), other);
  EXPECT_EQ(withoutDefaultApplication(
                "[Default Applications]\napplication/x-kelmo-ul=a.desktop;kelmo-ul.desktop;\n",
                "application/x-kelmo-ul", "kelmo-ul.desktop"),
            "[Default Applications]\napplication/x-kelmo-ul=a.desktop;\n");
  EXPECT_EQ(withDefaultApplication(other, "application/x-kelmo-ul", "kelmo-ul.desktop"),
            "[Default Applications]\napplication/x-kelmo-ul=kelmo-ul.desktop\n");
  const std::string izl = "[Default Applications]\napplication/x-kelmo-izl=kelmo-izl.desktop\n";
  EXPECT_EQ(withoutDefaultApplication(izl, "application/x-kelmo-ul", "kelmo-ul.desktop"), izl);
}

}  // namespace
}  // namespace kelmo
