#pragma once

// Page "KM &Dretva" of the options sheet: the priority of the worker thread as six radio buttons
// named after the priority constants. A click sets the value at once.

#include <QWidget>

namespace kelmo {

class COpcije1 : public QWidget {
  Q_OBJECT

 public:
  // Selects the button of `priority`; a value of none of them leaves all six unselected.
  explicit COpcije1(int priority, QWidget* parent = nullptr);

  int priority() const { return m_priority; }

 private:
  int m_priority;
};

}  // namespace kelmo
