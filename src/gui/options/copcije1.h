#pragma once

// Page "KM &Dretva" of the options sheet: the priority of the worker thread as six radio buttons
// named after the priority constants (a click sets the value at once), and how many runs of a
// series compute at once, one to the cores this process may use.

#include <QWidget>

class QSpinBox;

namespace kelmo {

class COpcije1 : public QWidget {
  Q_OBJECT

 public:
  // Selects the button of `priority`; a value of none of them leaves all six unselected.
  // `parallelRuns` is shown within 1 .. `cores`.
  COpcije1(int priority, int parallelRuns, int cores, QWidget* parent = nullptr);

  int priority() const { return m_priority; }
  int parallelRuns() const;

 private:
  int m_priority;
  QSpinBox* m_parallelRuns = nullptr;
};

}  // namespace kelmo
