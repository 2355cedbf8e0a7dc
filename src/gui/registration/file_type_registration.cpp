/*
 * Registers and deregisters one file type in the user's XDG folders: a mime package XML, an icon,
 * a desktop entry and the default-application entry in mimeapps.list. All file changes of one call
 * go through a single FileChanges, so a failed write or a failed database tool rolls back every
 * change of that call. After the files change, update-mime-database and update-desktop-database
 * run on the affected folders. After a successful deregistration, empty databases and icon folders
 * are then removed.
 */
#include "gui/registration/file_type_registration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "core/registration/mimeapps_list.h"
#include "gui/registration/file_changes.h"

namespace kelmo {

namespace {

// The tools finish in well under a second; this only keeps a hung one from hanging the window.
constexpr int kToolTimeoutMs = 30000;

// Unset, empty or relative values fall back to the home folder plus the suffix. For example, an
// unset XDG_DATA_HOME gives the home folder + "/.local/share".
QString xdgFolder(const char* variable, const QString& fallback) {
  const QString value = qEnvironmentVariable(variable);
  // Relative values are invalid and to be ignored.
  return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QDir::homePath() + fallback;
}

QString text(const std::string& bytes) { return QString::fromStdString(bytes); }
QByteArray bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// Runs the tool with the folder as its only argument and standard input from the null device. It
// succeeds only on a normal exit with code 0 within the timeout. A process that times out is
// killed and waited for, so none is left running.
bool runTool(const QString& program, const QString& folder) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(program, {folder});
  if (!process.waitForFinished(kToolTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    return false;
  }
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Hidden entries count, so a folder holding only dot files is not empty. A missing folder lists
// nothing and gives false.
bool hasEntries(const QString& folder) {
  return !QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

// With no package left the user's mime database describes nothing: it goes with the folder.
void removeEmptyMimeDatabase(const QString& mimeFolder) {
  const QString packages = mimeFolder + QStringLiteral("/packages");
  // Any package left means the database still describes other types, so the whole folder stays.
  if (hasEntries(packages)) return;
  QDir folder(mimeFolder);
  const QFileInfoList generated =
      folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  // Everything except packages is removed. Real directories are removed recursively, while a
  // symlink is removed only as a link, leaving its target untouched.
  for (const QFileInfo& entry : generated) {
    if (entry.fileName() == QLatin1String("packages")) continue;
    if (entry.isDir() && !entry.isSymLink()) {
      QDir(entry.absoluteFilePath()).removeRecursively();
    } else {
      QFile::remove(entry.absoluteFilePath());
    }
  }
  // rmdir succeeds only on empty folders, so any leftover that could not be removed keeps
  // mimeFolder in place.
  QDir().rmdir(packages);
  QDir().rmdir(mimeFolder);
}

// A desktop database of no entries is only its header.
void removeEmptyDesktopDatabase(const QString& applicationsFolder) {
  const QString cache = applicationsFolder + QStringLiteral("/mimeinfo.cache");
  const std::optional<QByteArray> content = readFile(cache);
  // The cache is removed only when, after trimming, it holds nothing but its header line; the
  // folder then goes if it is empty.
  if (content && content->trimmed() == "[MIME Cache]") QFile::remove(cache);
  QDir().rmdir(applicationsFolder);
}

}  // namespace

XdgFolders XdgFolders::fromEnvironment() {
  return {xdgFolder("XDG_DATA_HOME", QStringLiteral("/.local/share")),
          xdgFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"))};
}

FileTypeRegistration::FileTypeRegistration(XdgFolders folders, QString programPath)
    : m_folders(std::move(folders)), m_programPath(std::move(programPath)) {}

QString FileTypeRegistration::mimeFolder() const {
  return m_folders.dataHome + QStringLiteral("/mime");
}

QString FileTypeRegistration::applicationsFolder() const {
  return m_folders.dataHome + QStringLiteral("/applications");
}

QString FileTypeRegistration::iconFolder() const {
  return m_folders.dataHome + QStringLiteral("/icons/hicolor/48x48/mimetypes");
}

QString FileTypeRegistration::packageFile(FileType type) const {
  return mimeFolder() + QStringLiteral("/packages/") + text(fileTypeEntry(type).baseName) +
         QStringLiteral(".xml");
}

QString FileTypeRegistration::desktopFile(FileType type) const {
  return applicationsFolder() + QLatin1Char('/') + text(fileTypeEntry(type).baseName) +
         QStringLiteral(".desktop");
}

QString FileTypeRegistration::iconFile(FileType type) const {
  return iconFolder() + QLatin1Char('/') + text(fileTypeEntry(type).iconName) +
         QStringLiteral(".png");
}

QString FileTypeRegistration::mimeappsFile() const {
  return m_folders.configHome + QStringLiteral("/mimeapps.list");
}

bool FileTypeRegistration::updateDatabases() const {
  bool updated = true;
  // Each tool runs only when its folder exists. runTool sits left of &&, so the desktop tool still
  // runs after the mime tool has failed, and a failure of either makes the result false.
  if (QFileInfo(mimeFolder() + QStringLiteral("/packages")).isDir()) {
    updated = runTool(QStringLiteral("update-mime-database"), mimeFolder()) && updated;
  }
  if (QFileInfo(applicationsFolder()).isDir()) {
    updated = runTool(QStringLiteral("update-desktop-database"), applicationsFolder()) && updated;
  }
  return updated;
}

RegistrationResult FileTypeRegistration::registerType(FileType type) {
  const FileTypeEntry& entry = fileTypeEntry(type);
  const QString desktopName = QFileInfo(desktopFile(type)).fileName();
  // A resource that cannot be read gives empty bytes, which are still written as the icon file.
  const QByteArray icon =
      readFile(QStringLiteral(":/icons/%1.png").arg(entry.iconResource)).value_or(QByteArray());
  // A missing mimeapps.list is edited as empty text. An existing but unreadable one is refused
  // later by FileChanges::write with EACCES.
  const std::string mimeapps = readFile(mimeappsFile()).value_or(QByteArray()).toStdString();

  FileChanges changes;
  // && stops at the first failed write, so later files are left untouched and undo restores only
  // the ones already written.
  const bool written =
      changes.write(packageFile(type), bytes(mimePackageXml(entry))) &&
      changes.write(iconFile(type), icon) &&
      changes.write(
          desktopFile(type),
          bytes(desktopEntryText(entry, QFile::encodeName(m_programPath).toStdString()))) &&
      changes.write(mimeappsFile(), bytes(withDefaultApplication(mimeapps, entry.mimeType,
                                                                 desktopName.toStdString())));
  if (!written) {
    changes.undo();
    // accessDenied classifies the errno of the failing write: EACCES, EPERM or EROFS give
    // AccessDenied.
    return changes.accessDenied() ? RegistrationResult::AccessDenied : RegistrationResult::Failed;
  }
  // When a tool fails, the files are rolled back and the tools run again so the databases match
  // the restored files; the result of that second run is not checked.
  if (!updateDatabases()) {
    changes.undo();
    updateDatabases();
    return RegistrationResult::Failed;
  }
  return RegistrationResult::Done;
}

RegistrationResult FileTypeRegistration::deregisterType(FileType type) {
  const FileTypeEntry& entry = fileTypeEntry(type);
  // With neither the package nor the desktop file present, the type counts as not registered and
  // the result is Failed.
  if (!QFileInfo::exists(packageFile(type)) && !QFileInfo::exists(desktopFile(type))) {
    return RegistrationResult::Failed;
  }
  const QString desktopName = QFileInfo(desktopFile(type)).fileName();
  const std::optional<QByteArray> mimeapps = readFile(mimeappsFile());
  // An existing but unreadable mimeapps.list can be neither edited nor restored, so the call stops
  // before any file changes.
  if (!mimeapps && QFileInfo::exists(mimeappsFile())) return RegistrationResult::AccessDenied;

  FileChanges changes;
  // Each remove counts a missing file as removed, so a registration that is only partly present
  // can still be taken back.
  bool removed = changes.remove(packageFile(type)) && changes.remove(desktopFile(type)) &&
                 changes.remove(iconFile(type));
  if (removed && mimeapps) {
    const std::string left = withoutDefaultApplication(mimeapps->toStdString(), entry.mimeType,
                                                       desktopName.toStdString());
    // If removing the default leaves no text, the file itself is removed. Unchanged text is not
    // rewritten, so no change is recorded for it.
    if (left.empty()) {
      removed = changes.remove(mimeappsFile());
    } else if (left != mimeapps->toStdString()) {
      removed = changes.write(mimeappsFile(), bytes(left));
    }
  }
  if (!removed) {
    changes.undo();
    return changes.accessDenied() ? RegistrationResult::AccessDenied : RegistrationResult::Failed;
  }
  if (!updateDatabases()) {
    changes.undo();
    updateDatabases();
    return RegistrationResult::Failed;
  }
  // Cleanup runs only after success and outside FileChanges, so it is never rolled back; each step
  // removes only folders or files found empty or unused.
  removeEmptyMimeDatabase(mimeFolder());
  removeEmptyDesktopDatabase(applicationsFolder());
  removeEmptyFolders(iconFolder(), m_folders.dataHome);
  return RegistrationResult::Done;
}

// Done maps to an empty string. AccessDenied has its own text, and Failed falls through to the
// general text after the switch.
QString registrationMessage(RegistrationResult result) {
  switch (result) {
    case RegistrationResult::Done:
      return QString();
    case RegistrationResult::AccessDenied:
      return QStringLiteral("Ne mogu izvršiti registraciju - nedozvoljen pristup registry-u!");
    case RegistrationResult::Failed:
      break;
  }
  return QStringLiteral("Ne mogu izvršiti registraciju!");
}

// Gives the same mapping as registrationMessage, with the deregistration texts.
QString deregistrationMessage(RegistrationResult result) {
  switch (result) {
    case RegistrationResult::Done:
      return QString();
    case RegistrationResult::AccessDenied:
      return QStringLiteral("Ne mogu izvršiti deregistraciju - nedozvoljen pristup registry-u!");
    case RegistrationResult::Failed:
      break;
  }
  return QStringLiteral("Ne mogu izvršiti deregistraciju!");
}

}  // namespace kelmo
