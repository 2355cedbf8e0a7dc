#pragma once

// A single-selection list that behaves as a list box does: once one of its items is selected, the
// user cannot leave it without one. A click below the last item or a Ctrl+click on the selected
// item changes nothing (QListWidget would clear the selection, and a dialog reading the selected
// values would then find none). The program itself may still clear it.

#include <QListWidget>

namespace kelmo {

class ListBox : public QListWidget {
  Q_OBJECT

 public:
  // A single-selection list named `id`.
  ListBox(int id, QWidget* parent);

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
};

}  // namespace kelmo
