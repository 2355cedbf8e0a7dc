#pragma once

// Drives the real main window in tests: controls by their ids, typing into a field and leaving
// it, clicking, and answering the next modal dialog (such as the grid's cell editor).

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "gui/main_window/ckmdlg.h"
#include "support/fake_dialogs.h"

namespace kelmo::test {

template <typename T = QWidget>
T* control(QWidget* window, int id) {
  T* widget = window->findChild<T*>(QString::number(id));
  if (!widget) qFatal("control %d not found", id);
  return widget;
}

// Replaces the field's text as typing would.
inline void type(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  edit->del();
  edit->insert(text);
}

// The field loses the focus as if the user tabbed out of it.
inline void leave(QWidget* widget) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(widget, &out);
}

inline void typeAndLeave(QWidget* window, int id, const QString& text) {
  auto* edit = control<QLineEdit>(window, id);
  type(edit, text);
  leave(edit);
}

// Runs `action` on the next modal widget once it is shown (call before the code that opens it).
// Gives up after about three seconds; the returned timer may be deleted to give up earlier.
inline QTimer* onNextModal(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  auto attempts = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, action, attempts] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
      timer->stop();
      timer->deleteLater();
      action(modal);
    } else if (++*attempts > 300) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
  return timer;
}

// A main window started as the program starts it, with the fake dialogs.
struct Session {
  explicit Session(const QStringList& arguments = {});
  ~Session();
  FakeDialogs dialogs;
  std::unique_ptr<CKmDlg> window;
  QWidget* w() const { return window.get(); }
};

}  // namespace kelmo::test
