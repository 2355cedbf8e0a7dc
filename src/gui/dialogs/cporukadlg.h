#pragma once

// The modeless progress window "Molim pričekajte..." that a long file read drives: a percentage,
// a progress bar and "Prekini". While it is shown its owner's window is disabled; the reader polls
// checkCancel(), which also processes pending events so the program stays alive.

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kelmo {

class CPorukaDlg : public QDialog {
  Q_OBJECT

 public:
  CPorukaDlg();
  ~CPorukaDlg() override;

  // Shows the window over the owner and disables the owner's top-level window if it was enabled.
  bool create(QWidget* owner);
  void setRange(int lower, int upper);
  // Shows pos * 100 / upper as "%d%%" and moves the bar; returns the previous position.
  int setPosition(int pos);
  // Processes pending events, then returns whether "Prekini" was pressed since the last check.
  bool checkCancel();
  // Closes the window and gives the owner back its enabled state.
  void destroy();

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* m_percent;
  QLabel* m_message;
  QProgressBar* m_progress;
  QPushButton* m_cancelButton;
  int m_lower = 0;
  int m_upper = 100;
  bool m_cancelRequested = false;
  bool m_ownerDisabled = false;
  QPointer<QWidget> m_owner;
};

}  // namespace kelmo
