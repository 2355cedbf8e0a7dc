#pragma once

// Page "&Registracija" of the options sheet: registering and deregistering the parameter-file and
// output-file types with the desktop. Each button acts at once, whatever the sheet ends with;
// only a failure is reported.

#include <QWidget>

#include "core/registration/file_type_entries.h"

namespace kelmo {

class DialogService;

class COpcije3 : public QWidget {
  Q_OBJECT

 public:
  // `programPath`: the kelmo program the registered types open with.
  COpcije3(DialogService& dialogs, QString programPath, QWidget* parent = nullptr);

 private:
  QWidget* makeGroup(const QString& title, const QString& suffix, FileType type, int registerId,
                     int deregisterId);
  void registerType(FileType type);
  void deregisterType(FileType type);

  DialogService& m_dialogs;
  QString m_programPath;
};

}  // namespace kelmo
