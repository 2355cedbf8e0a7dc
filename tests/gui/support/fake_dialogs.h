#pragma once

// A scripted DialogService: records every message, question and file dialog, and answers them
// from queues the test fills in advance (cancel / "Odustani" when a queue is empty).

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "gui/dialogs/dialog_service.h"

namespace kelmo::test {

struct RecordedMessage {
  QString text;
  MessageIcon icon;
};

struct RecordedQuestion {
  QString caption;
  QString text;
  int iconId;
  QString first;
  QString second;
};

class FakeDialogs : public DialogService {
 public:
  void message(QWidget* parent, const QString& text, MessageIcon icon,
               const QString& caption) override;
  int question(QWidget* parent, const QString& caption, const QString& text, int iconId,
               const QString& firstButton, const QString& secondButton) override;
  QString openFile(QWidget* parent, const FileDialogRequest& request) override;
  QString saveFile(QWidget* parent, const FileDialogRequest& request) override;

  // Message texts with "\r\n" as shown.
  QStringList messageTexts() const;
  void clear();

  std::vector<RecordedMessage> messages;
  std::vector<RecordedQuestion> questions;
  std::vector<FileDialogRequest> openRequests;
  std::vector<FileDialogRequest> saveRequests;

  std::deque<int> answers;          // for question()
  std::deque<QString> openAnswers;  // for openFile(); "" cancels
  std::deque<QString> saveAnswers;  // for saveFile(); "" cancels
};

}  // namespace kelmo::test
