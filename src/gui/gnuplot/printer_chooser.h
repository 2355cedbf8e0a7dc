#pragma once

// The printer setup before a plot goes to the printer. The program asks through QPrintDialog;
// tests put a fake in its place.

#include <QString>
#include <optional>

class QWidget;

namespace kelmo {

class PrinterChooser {
 public:
  virtual ~PrinterChooser() = default;
  // The CUPS destination chosen, or nothing when the user cancelled.
  virtual std::optional<QString> choosePrinter(QWidget* parent) = 0;
};

// The printer setup dialog: no page range, no selection, no print to file; copies and collation
// stay with the printer's settings.
class QtPrinterChooser final : public PrinterChooser {
 public:
  std::optional<QString> choosePrinter(QWidget* parent) override;
};

}  // namespace kelmo
