#pragma once

// The modal sheet "Opcije": the pages "KM &Dretva", "&Staze" and "&Registracija" with OK and
// Cancel. The caller takes options() when it ends with OK; the registration page acts at once.

#include <QDialog>

#include "gui/options/options.h"

class QTabWidget;

namespace kelmo {

class COpcije1;
class COpcije2;
class COpcije3;
class DialogService;

class OptionsSheet : public QDialog {
  Q_OBJECT

 public:
  // `programPath`: the kelmo program that the registration page registers.
  OptionsSheet(DialogService& dialogs, const Options& options, const QString& programPath,
               QWidget* parent = nullptr);

  // The options as the pages hold them.
  Options options() const;

  QTabWidget* tabs() const { return m_tabs; }
  COpcije1* page1() const { return m_page1; }
  COpcije2* page2() const { return m_page2; }
  COpcije3* page3() const { return m_page3; }

 private:
  QTabWidget* m_tabs = nullptr;
  COpcije1* m_page1 = nullptr;
  COpcije2* m_page2 = nullptr;
  COpcije3* m_page3 = nullptr;
};

}  // namespace kelmo
