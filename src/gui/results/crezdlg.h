#pragma once

// The text results view: a modal, resizable, read-only window that shows a text file, or the
// result lines of one run of an output file, colours the "#PAR" and "#ANA" tags, and copies
// everything it holds to the clipboard ("Kopiraj" in its right-click menu). The lines are read
// when the view is created, into a private copy of the file's bytes that painting and copying
// read from, so the view does not follow later changes of the file.

#include <QDialog>
#include <cstdint>

#include "gui/results/text_lines.h"

class QScrollBar;

namespace kelmo {

class DialogService;
class TextViewArea;

inline constexpr const char* kViewCannotRead =
    "Ne mogu procitati podatke!\r\nMolim pokusajte ponovo.";
inline constexpr const char* kViewNoMemory = "Ne mogu alocirati dovoljno memorije za prikaz";
inline constexpr const char* kClipboardFailed = "Greška pri radu s privremenim spremnikom!";
inline constexpr const char* kClipboardDone = "Podaci s upisani u privremeni spremnik (clipboard)";

class CRezDlg : public QDialog {
  Q_OBJECT

 public:
  // The whole file, titled with its name.
  CRezDlg(DialogService& dialogs, QWidget* parent, const QString& fileName);
  // `lineCount` lines read from byte `startPosition` (a run record's result offset and result
  // lines); lines past the end of the file show empty.
  CRezDlg(DialogService& dialogs, QWidget* parent, const QString& fileName, const QString& title,
          std::int64_t startPosition, std::int32_t lineCount);

  // Reads the lines. False when the view cannot open: an empty file name (silently), a file
  // that cannot be read or too little memory (after the message).
  bool create();
  // create(), then the modal loop; Rejected at once when the view cannot open.
  int exec() override;

  const TextLines& lines() const { return m_lines; }
  TextViewArea* area() const { return m_area; }
  // Every line followed by CR LF: what "Kopiraj" puts on the clipboard.
  QString clipboardText() const;

 public slots:
  void copyToClipboard();  // command 100 "Kopiraj"

 private:
  DialogService& m_dialogs;
  QString m_fileName;
  std::int64_t m_startPosition = -1;  // -1 with a line count of -1: the whole file
  std::int32_t m_lineCount = -1;
  bool m_created = false;
  TextLines m_lines;
  TextViewArea* m_area;
};

}  // namespace kelmo
