#pragma once

// The run index reader's progress through the window "Molim pričekajte...": the wait cursor
// while it counts, the window over `owner` once it really reads, and "Prekini".

#include "core/runner/run_index.h"

class QWidget;

namespace kelmo {

class CPorukaDlg;

class PorukaReadProgress final : public ReadProgress {
 public:
  PorukaReadProgress(CPorukaDlg& dialog, QWidget* owner) : m_dialog(dialog), m_owner(owner) {}
  ~PorukaReadProgress() override;
  PorukaReadProgress(const PorukaReadProgress&) = delete;
  PorukaReadProgress& operator=(const PorukaReadProgress&) = delete;

  void counting(bool busy) override;
  void start(int min, int max) override;
  void setPosition(int position) override;
  bool cancelRequested() override;

 private:
  CPorukaDlg& m_dialog;
  QWidget* m_owner;
  bool m_waitCursor = false;
};

}  // namespace kelmo
