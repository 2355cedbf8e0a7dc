/*
 * Maps the options' worker-priority values to Qt thread priorities. CKmDretva only runs its own
 * event loop, until quit() is called.
 */
#include "gui/app/ckmdretva.h"

namespace kelmo {

QThread::Priority workerPriority(int optionValue) {
  switch (optionValue) {
    case 15:
      return QThread::TimeCriticalPriority;
    case 2:
      return QThread::HighestPriority;
    case 1:
      return QThread::HighPriority;
    case -1:
      return QThread::LowPriority;
    case -2:
      return QThread::LowestPriority;
    default:
      return QThread::NormalPriority;
  }
}

// quit() ends the event loop and wait() joins the thread, so the QThread is never destroyed while
// it runs.
CKmDretva::~CKmDretva() {
  quit();
  wait();
}

void CKmDretva::setWorkerPriority(int optionValue) {
  // Qt ignores setPriority on a thread that is not running, so before start() this does nothing.
  if (isRunning()) setPriority(workerPriority(optionValue));
}

void CKmDretva::run() { exec(); }

}  // namespace kelmo
