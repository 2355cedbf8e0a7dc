#pragma once

// The in-place editor of a grid cell: a frameless modal dialog with one line edit (id 10000)
// placed over the grid's current cell. Enter confirms (an empty field keeps the editor open),
// Escape cancels. value() is the text's leading number, 0.0 when it does not start with one; a
// decimal comma in that number counts as the decimal point.

#include <QDialog>

class QLineEdit;

namespace kelmo {

class CMSFlexGrid;

class CellEditor : public QDialog {
  Q_OBJECT

 public:
  explicit CellEditor(CMSFlexGrid* grid);

  double value() const { return m_value; }
  QLineEdit* edit() const { return m_edit; }

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  CMSFlexGrid* m_grid;
  QLineEdit* m_edit;
  double m_value = 0.0;
};

}  // namespace kelmo
