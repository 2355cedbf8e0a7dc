#pragma once

// File writes and removals that can be taken back: each change keeps what the file held before
// (or that it did not exist) and the folders it had to create, so that a registration that fails
// half-way leaves the user's folders as they were.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kelmo {

class FileChanges {
 public:
  // Writes `bytes` to `path`, creating missing folders. False on failure; see error().
  bool write(const QString& path, const QByteArray& bytes);
  // Removes `path`; a file that does not exist counts as removed.
  bool remove(const QString& path);
  // Puts back every file and folder changed so far, newest first.
  void undo();

  // errno of the last failure.
  int error() const { return m_error; }
  // The failure was a refused access (permission, read-only file system).
  bool accessDenied() const;

 private:
  bool makeFolders(const QString& folder);

  struct Saved {
    QString path;
    std::optional<QByteArray> content;  // empty: the file did not exist
  };
  std::vector<Saved> m_saved;
  QStringList m_createdFolders;
  int m_error = 0;
};

// The file's bytes, or nothing when it cannot be read.
std::optional<QByteArray> readFile(const QString& path);

// Removes `folder` and then its parents up to (not including) `root` for as long as they are
// empty.
void removeEmptyFolders(const QString& folder, const QString& root);

}  // namespace kelmo
