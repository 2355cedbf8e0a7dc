/*
 * Implements the scripted DialogService. Each call appends its arguments to the matching record
 * vector. question, openFile and saveFile then pop the front of their answer deque, and return
 * kAnswerCancel or an empty string once that deque is empty. clear() empties only the records, so
 * answers queued earlier stay for the next call.
 */
#include "support/fake_dialogs.h"

namespace kelmo::test {

void FakeDialogs::message(QWidget*, const QString& text, MessageIcon icon, const QString&) {
  messages.push_back({text, icon});
}

int FakeDialogs::question(QWidget*, const QString& caption, const QString& text, int iconId,
                          const QString& firstButton, const QString& secondButton) {
  questions.push_back({caption, text, iconId, firstButton, secondButton});
  // An unscripted question counts as cancel rather than failing the test.
  if (answers.empty()) return kAnswerCancel;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

QString FakeDialogs::openFile(QWidget*, const FileDialogRequest& request) {
  openRequests.push_back(request);
  if (openAnswers.empty()) return QString();
  QString answer = openAnswers.front();
  openAnswers.pop_front();
  return answer;
}

QString FakeDialogs::saveFile(QWidget*, const FileDialogRequest& request) {
  saveRequests.push_back(request);
  if (saveAnswers.empty()) return QString();
  QString answer = saveAnswers.front();
  saveAnswers.pop_front();
  return answer;
}

QStringList FakeDialogs::messageTexts() const {
  QStringList texts;
  for (const RecordedMessage& m : messages) texts << m.text;
  return texts;
}

void FakeDialogs::clear() {
  messages.clear();
  questions.clear();
  openRequests.clear();
  saveRequests.clear();
}

}  // namespace kelmo::test
