#pragma once

// The About box: program name and version, total physical memory and the free space of the file
// system that holds the current directory.

#include <QDialog>

namespace kelmo {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent);
};

}  // namespace kelmo
