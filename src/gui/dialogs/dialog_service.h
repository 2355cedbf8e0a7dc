#pragma once

// Every message box, question and file dialog of the program goes through this interface, so the
// windows can be driven headlessly: tests inject a scripted fake, the program the Qt version.

#include <QString>

class QWidget;

namespace kelmo {

enum class MessageIcon { None, Information, Warning, Critical };

// Icon resources of the three-button question.
inline constexpr int kIconOutputFileQuestion = 166;
inline constexpr int kIconSaveQuestion = 167;

// Results of the three-button question (CPomocniDlg).
inline constexpr int kAnswerFirst = 6;
inline constexpr int kAnswerSecond = 7;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerFailed = -1;

struct FileDialogRequest {
  QString title;
  QString filter;  // "Name (*.x)|*.x|Name 2 (*.*)|*.*||"
  QString directory;
  QString proposedName;   // save dialogs: the name proposed in the name field
  QString defaultSuffix;  // without the dot; empty for none
  bool mustExist = false;
  bool confirmOverwrite = false;
};

class DialogService {
 public:
  virtual ~DialogService() = default;

  // A message box with an OK button. "\r\n" in the text is one line break. An empty caption
  // means the program's name.
  virtual void message(QWidget* parent, const QString& text, MessageIcon icon = MessageIcon::None,
                       const QString& caption = QString()) = 0;

  // The three-button question: kAnswerFirst, kAnswerSecond, kAnswerCancel or kAnswerFailed.
  virtual int question(QWidget* parent, const QString& caption, const QString& text, int iconId,
                       const QString& firstButton, const QString& secondButton) = 0;

  // File dialogs: the chosen absolute path, or an empty string when cancelled. The open dialog
  // with mustExist false accepts a name that does not exist yet.
  virtual QString openFile(QWidget* parent, const FileDialogRequest& request) = 0;
  virtual QString saveFile(QWidget* parent, const FileDialogRequest& request) = 0;
};

// The real dialogs: QMessageBox, CPomocniDlg and QFileDialog.
class QtDialogService final : public DialogService {
 public:
  void message(QWidget* parent, const QString& text, MessageIcon icon,
               const QString& caption) override;
  int question(QWidget* parent, const QString& caption, const QString& text, int iconId,
               const QString& firstButton, const QString& secondButton) override;
  QString openFile(QWidget* parent, const FileDialogRequest& request) override;
  QString saveFile(QWidget* parent, const FileDialogRequest& request) override;
};

// "\r\n" (and a lone "\r") become "\n".
QString displayText(const QString& text);

// The filter "Name (*.x)|*.x|...||" as Qt name filters. Each entry is "label (patterns)" where
// the label is the filter's own text; a "*.*" pattern becomes "*" so that it matches every file.
// Meant for a dialog with QFileDialog::HideNameFilterDetails, which shows only the labels.
QStringList qtNameFilters(const QString& filter);

}  // namespace kelmo
