/*
 * Forwards the run index reader's progress calls to a CPorukaDlg and shows the wait cursor while
 * counting.
 */
#include "gui/results/poruka_read_progress.h"

#include <QApplication>

#include "gui/dialogs/cporukadlg.h"

namespace kelmo {

PorukaReadProgress::~PorukaReadProgress() { counting(false); }

void PorukaReadProgress::counting(bool busy) {
  // The flag keeps override cursors paired: a repeated call changes nothing, and the destructor
  // restores a cursor still set.
  if (busy == m_waitCursor) return;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
  m_waitCursor = busy;
}

void PorukaReadProgress::start(int min, int max) {
  m_dialog.setRange(min, max);
  m_dialog.create(m_owner);
}

void PorukaReadProgress::setPosition(int position) { m_dialog.setPosition(position); }

bool PorukaReadProgress::cancelRequested() { return m_dialog.checkCancel(); }

}  // namespace kelmo
