/*
 * Declares the gnuplot options dialog, which holds a reference to the caller's GnuplotOptions and
 * one pointer per control, each tagged with its numeric object name. The constructor sets the
 * pointers, and the dialog owns the controls as Qt children.
 */
#pragma once

// Dialog 152 "Gnuplot 2D i 3D opcije": edits a gnuplot options record. The record changes only
// when the user accepts ("Prihvati"); closing or Escape stores nothing.

#include <QDialog>

#include "core/gnuplot/gnuplot_options.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace kelmo {

class CGnuplotOpcijeDlg : public QDialog {
  Q_OBJECT

 public:
  CGnuplotOpcijeDlg(GnuplotOptions& record, QWidget* parent = nullptr);

  void accept() override;
  void onSwapRotations();  // 1000 "<=>"

 private:
  QCheckBox* addCheck(int id, const QString& text);
  QLineEdit* addEdit(int id);
  void fillControls();

  // This is a reference, not a copy: the caller's record must outlive the dialog, and accept
  // writes into it directly.
  GnuplotOptions& m_record;
  QCheckBox* m_grid = nullptr;          // 1046
  QCheckBox* m_hiddenLines = nullptr;   // 1082
  QCheckBox* m_key = nullptr;           // 1083
  QCheckBox* m_contours = nullptr;      // 1094
  QCheckBox* m_points2D = nullptr;      // 1161
  QCheckBox* m_lines2D = nullptr;       // 1162
  QCheckBox* m_smoothed2D = nullptr;    // 1163
  QCheckBox* m_points3D = nullptr;      // 1158
  QCheckBox* m_lines3D = nullptr;       // 1159
  QLineEdit* m_title = nullptr;         // 1002
  QLineEdit* m_xAxisTitle = nullptr;    // 1025
  QLineEdit* m_yAxisTitle = nullptr;    // 1026
  QLineEdit* m_rows = nullptr;          // 1013
  QLineEdit* m_columns = nullptr;       // 1019
  QLineEdit* m_norm = nullptr;          // 1020
  QLineEdit* m_rotationX = nullptr;     // 1021
  QLineEdit* m_rotationZ = nullptr;     // 1022
  QLineEdit* m_overallScale = nullptr;  // 1023
  QLineEdit* m_zAxisScale = nullptr;    // 1024
  // Index i is both the button-group id and the integer value of GnuplotOutputFormat that is read
  // and written for that button.
  QRadioButton* m_formats[5] = {};      // 1004, 1005, 1011, 1012, 1049
};

}  // namespace kelmo
