/*
 * Records each file write or removal together with the file's earlier content, and each folder it
 * creates, so that undo can restore them newest first. write creates missing parent folders
 * through makeFolders, reads the old content, then writes; remove reads the file, then unlinks it.
 * m_error holds the errno of the latest failure, which accessDenied classifies.
 */
#include "gui/registration/file_changes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace kelmo {

namespace {

QByteArray local(const QString& path) { return QFile::encodeName(path); }

// Writes the whole buffer through POSIX calls, retrying on EINTR and looping on short writes; a
// new file is created with mode 0644 minus the umask. Returns false on an open, write or close
// failure, with errno left from the failing call.
bool writeBytes(const QString& path, const QByteArray& bytes) {
  const int fd = ::open(local(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      // close can change errno, so the write's errno is saved and restored for the caller.
      const int saved = errno;
      ::close(fd);
      errno = saved;
      return false;
    }
    done += n;
  }
  return ::close(fd) == 0;
}

}  // namespace

std::optional<QByteArray> readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

bool FileChanges::accessDenied() const {
  return m_error == EACCES || m_error == EPERM || m_error == EROFS;
}

// Creates missing ancestors first, by recursion that stops at the root, where absolutePath equals
// the path itself. A file or symlink in the way fails with ENOTDIR. Each folder is appended after
// its parents, so undo's reverse order removes children before parents.
bool FileChanges::makeFolders(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isDir()) return true;
  if (info.exists() || info.isSymLink()) {
    m_error = ENOTDIR;
    return false;
  }
  const QString parent = info.absolutePath();
  if (parent != info.absoluteFilePath() && !makeFolders(parent)) return false;
  if (::mkdir(local(folder).constData(), 0755) != 0 && errno != EEXIST) {
    m_error = errno;
    return false;
  }
  m_createdFolders << folder;
  return true;
}

bool FileChanges::write(const QString& path, const QByteArray& bytes) {
  if (!makeFolders(QFileInfo(path).absolutePath())) return false;
  const std::optional<QByteArray> before = readFile(path);
  // An existing file that cannot be read could not be put back, so it is refused with EACCES
  // before anything is written.
  if (!before && QFileInfo::exists(path)) {
    m_error = EACCES;  // there but unreadable: it could not be put back
    return false;
  }
  if (!writeBytes(path, bytes)) {
    m_error = errno;
    // On a failed write the earlier content is written back at once, and the change is not
    // recorded in m_saved.
    if (before) writeBytes(path, *before);
    return false;
  }
  m_saved.push_back({path, before});
  return true;
}

bool FileChanges::remove(const QString& path) {
  const std::optional<QByteArray> before = readFile(path);
  // When readFile returns nothing, the file is treated as already gone and nothing is recorded.
  if (!before) return true;
  if (::unlink(local(path).constData()) != 0) {
    m_error = errno;
    // A file that disappeared between the read and the unlink still counts as removed.
    return errno == ENOENT;
  }
  m_saved.push_back({path, before});
  return true;
}

void FileChanges::undo() {
  // Newest first, so a path changed twice ends with its oldest content. Writing A twice records
  // two entries: the second restores A's first version, then the first restores the original or
  // unlinks A if it did not exist.
  for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
    if (it->content) {
      writeBytes(it->path, *it->content);
    } else {
      ::unlink(local(it->path).constData());
    }
  }
  m_saved.clear();
  // Folders are removed deepest first. rmdir fails on a folder that is not empty, so a folder that
  // gained other files in the meantime stays.
  for (auto it = m_createdFolders.crbegin(); it != m_createdFolders.crend(); ++it) {
    ::rmdir(local(*it).constData());
  }
  m_createdFolders.clear();
}

void removeEmptyFolders(const QString& folder, const QString& root) {
  const QString top = QDir::cleanPath(root);
  QString current = QDir::cleanPath(folder);
  // Only folders strictly below root are removed. With root /d and folder /d/icons/hicolor, it
  // removes hicolor and then icons while each is empty, and stops at /d because "/d" does not
  // start with "/d/". The first rmdir that fails, such as on a non-empty folder, ends the loop.
  while (current.startsWith(top + QLatin1Char('/')) && ::rmdir(local(current).constData()) == 0) {
    current = QFileInfo(current).absolutePath();
  }
}

}  // namespace kelmo
