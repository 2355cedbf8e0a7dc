#pragma once

// The worker thread: an idle thread with an event loop of its own that takes the worker priority
// of the options. The evolution runs on the main window's thread; nothing runs here.

#include <QThread>

namespace kelmo {

// The six worker priorities by their option values (15 time critical, 2, 1, 0 normal, -1, -2
// lowest) as Qt thread priorities; any other value is the normal priority.
QThread::Priority workerPriority(int optionValue);

class CKmDretva : public QThread {
  Q_OBJECT

 public:
  CKmDretva() = default;
  ~CKmDretva() override;

  // Sets the priority given as an option value (see workerPriority).
  void setWorkerPriority(int optionValue);

 protected:
  void run() override;
};

}  // namespace kelmo
