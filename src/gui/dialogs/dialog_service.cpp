/*
 * Implements the Qt dialog service and two text helpers. Message boxes normalise line ends through
 * displayText, and the question returns CPomocniDlg's exec result. Both file dialogs are built by
 * makeFileDialog: non-native, showing labels only, with filters from qtNameFilters. runFileDialog
 * then runs the dialog modally, takes its first selected file and deletes it.
 */
#include "gui/dialogs/dialog_service.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "gui/dialogs/cpomocnidlg.h"

namespace kelmo {

QString displayText(const QString& text) {
  QString result = text;
  // "\r\n" must be replaced first. Otherwise the lone-"\r" pass would make it "\n\n". For example,
  // "a\r\nb\rc" becomes "a\nb\nc".
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

QStringList qtNameFilters(const QString& filter) {
  // For example, "Text (*.txt)|*.txt|All (*.*)|*.*||" splits into label/pattern pairs followed by
  // the empty strings of the "||" ending.
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList result;
  // Pairs are read two at a time. An empty label, as at the "||" ending, stops the loop, and an
  // unpaired last part is ignored.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    // Several patterns such as "*.a;*.b" become "*.a *.b", and empty pieces are dropped.
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    }
    // The label keeps its own parentheses, giving for example "All (*.*) (*)".
    // HideNameFilterDetails hides the trailing pattern group, so only "All (*.*)" shows, while "*"
    // does the matching.
    result << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return result;
}

void QtDialogService::message(QWidget* parent, const QString& text, MessageIcon icon,
                              const QString& caption) {
  QMessageBox box(parent);
  // An empty caption falls back to the application name.
  box.setWindowTitle(caption.isEmpty() ? QCoreApplication::applicationName() : caption);
  box.setText(displayText(text));
  switch (icon) {
    case MessageIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MessageIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MessageIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageIcon::Critical:
      box.setIcon(QMessageBox::Critical);
      break;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

int QtDialogService::question(QWidget* parent, const QString& caption, const QString& text,
                              int iconId, const QString& firstButton, const QString& secondButton) {
  CPomocniDlg dialog(parent, caption, text, iconId, firstButton, secondButton);
  // exec() returns the code passed to done(), so the answer is 6, 7 or 2.
  return dialog.exec();
}

namespace {

QFileDialog* makeFileDialog(QWidget* parent, const FileDialogRequest& request) {
  // The dialog is created on the heap, and runFileDialog deletes it after use, so it does not
  // linger as a child of `parent`.
  auto* dialog = new QFileDialog(parent, request.title, request.directory);
  // The non-native Qt dialog is used, so options such as HideNameFilterDetails apply.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  dialog->setNameFilters(qtNameFilters(request.filter));
  if (!request.defaultSuffix.isEmpty()) dialog->setDefaultSuffix(request.defaultSuffix);
  return dialog;
}

QString runFileDialog(QFileDialog* dialog) {
  QString chosen;
  // The selection is checked for emptiness before constFirst() is called, and a rejected dialog
  // yields an empty string.
  if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
    chosen = dialog->selectedFiles().constFirst();
  }
  delete dialog;
  return chosen;
}

}  // namespace

QString QtDialogService::openFile(QWidget* parent, const FileDialogRequest& request) {
  QFileDialog* dialog = makeFileDialog(parent, request);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // AnyFile lets the open dialog accept a name that does not exist yet.
  dialog->setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  return runFileDialog(dialog);
}

QString QtDialogService::saveFile(QWidget* parent, const FileDialogRequest& request) {
  QFileDialog* dialog = makeFileDialog(parent, request);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  // The option is the inverse of the request: DontConfirmOverwrite is on exactly when
  // confirmOverwrite is false.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  // The proposed name is preselected in the name field; an empty one leaves the field as Qt sets
  // it.
  if (!request.proposedName.isEmpty()) dialog->selectFile(request.proposedName);
  return runFileDialog(dialog);
}

}  // namespace kelmo
