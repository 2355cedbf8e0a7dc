#pragma once

// Page "&Staze" of the options sheet: the Gnuplot program, the configuration file and the switch
// that says whether gnuplot is given that file. Both paths are chosen in file dialogs and shown in
// read-only fields; the switch enables the configuration controls but keeps their path.

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kelmo {

class DialogService;

class COpcije2 : public QWidget {
  Q_OBJECT

 public:
  COpcije2(DialogService& dialogs, const QString& gnuplotPath, const QString& configurationPath,
           bool useConfiguration, QWidget* parent = nullptr);

  const QString& gnuplotPath() const { return m_gnuplotPath; }
  const QString& configurationPath() const { return m_configurationPath; }
  bool useConfiguration() const { return m_useConfiguration; }

 private:
  void onFindGnuplot();        // 1000
  void onFindConfiguration();  // 1001
  void onSwitch();             // 1046
  void writeFieldsToControls();

  DialogService& m_dialogs;
  QString m_gnuplotPath;
  QString m_configurationPath;
  bool m_useConfiguration;

  QLineEdit* m_gnuplotEdit = nullptr;          // 1002
  QCheckBox* m_switch = nullptr;               // 1046
  QPushButton* m_findConfiguration = nullptr;  // 1001
  QLineEdit* m_configurationEdit = nullptr;    // 1013
};

}  // namespace kelmo
