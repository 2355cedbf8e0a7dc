#pragma once

// The three-button question: caption, text, icon and the captions of the first two buttons are
// the caller's; the third button is "Odustani". exec() returns 6 (first button), 7 (second) or
// 2 ("Odustani", Escape or the close box).

#include <QDialog>

class QLabel;
class QPushButton;

namespace kelmo {

class CPomocniDlg : public QDialog {
  Q_OBJECT

 public:
  CPomocniDlg(QWidget* owner, const QString& caption, const QString& text, int iconId,
              const QString& firstButton, const QString& secondButton);

  void reject() override;

 private:
  QLabel* m_icon;
  QLabel* m_text;
  QPushButton* m_first;
  QPushButton* m_second;
  QPushButton* m_cancel;
};

}  // namespace kelmo
