#pragma once

// Registers Kelmo's file types with the desktop in the user's own folders: a shared-mime-info
// package, an icon and a desktop entry per type in $XDG_DATA_HOME, the databases brought up to
// date, and Kelmo's entry made the type's default in $XDG_CONFIG_HOME/mimeapps.list.
// Deregistration takes exactly these away again. A change that fails half-way is undone.

#include <QString>

#include "core/registration/file_type_entries.h"

namespace kelmo {

enum class RegistrationResult {
  Done,
  AccessDenied,  // a folder or file may not be written
  Failed,        // anything else; for deregistration also a type that is not registered
};

struct XdgFolders {
  QString dataHome;    // $XDG_DATA_HOME, else ~/.local/share
  QString configHome;  // $XDG_CONFIG_HOME, else ~/.config

  static XdgFolders fromEnvironment();
};

class FileTypeRegistration {
 public:
  // `programPath`: the absolute path of the kelmo program that the desktop entries start.
  FileTypeRegistration(XdgFolders folders, QString programPath);

  RegistrationResult registerType(FileType type);
  RegistrationResult deregisterType(FileType type);

  QString packageFile(FileType type) const;
  QString desktopFile(FileType type) const;
  QString iconFile(FileType type) const;
  QString mimeappsFile() const;

 private:
  QString mimeFolder() const;
  QString applicationsFolder() const;
  QString iconFolder() const;
  // update-mime-database and update-desktop-database on the user's folders; false when one of
  // them cannot run or fails.
  bool updateDatabases() const;

  XdgFolders m_folders;
  QString m_programPath;
};

// The messages of a failed registration and deregistration (empty for Done).
QString registrationMessage(RegistrationResult result);
QString deregistrationMessage(RegistrationResult result);

}  // namespace kelmo
