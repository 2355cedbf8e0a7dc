/*
 * Shows Qt's print dialog and returns the chosen printer's name, or nothing when the dialog is not
 * accepted.
 */
#include "gui/gnuplot/printer_chooser.h"

#include <QPrintDialog>
#include <QPrinter>

namespace kelmo {

std::optional<QString> QtPrinterChooser::choosePrinter(QWidget* parent) {
  QPrinter printer;
  QPrintDialog dialog(&printer, parent);
  dialog.setOptions(QAbstractPrintDialog::PrintCollateCopies);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return printer.printerName();
}

}  // namespace kelmo
