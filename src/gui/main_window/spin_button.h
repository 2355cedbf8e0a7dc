#pragma once

// The small up/down control beside an edit field. It takes its position from the field's text
// (keeping the last position when the text is not an integer), moves it by one within its range,
// writes "%d" back into the field and reports the change. The Up and Down keys in the field do
// the same. It never takes the keyboard focus, and it never clamps text typed into the field.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace kelmo {

class SpinButton : public QWidget {
  Q_OBJECT

 public:
  SpinButton(QLineEdit* buddy, int id, QWidget* parent);

  void setRange(int min, int max);
  int minimum() const { return m_min; }
  int maximum() const { return m_max; }
  QLineEdit* buddy() const { return m_buddy; }

  // One step up (+1) or down (-1), as a click on the arrows.
  void step(int delta);

  QSize sizeHint() const override;

 signals:
  // The position changed and was written into the buddy.
  void positionChanged(int position);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* m_buddy;
  QToolButton* m_up;
  QToolButton* m_down;
  int m_min = 0;
  int m_max = 100;
  int m_position = 0;
};

}  // namespace kelmo
