#pragma once

// The output file of a run in the window: every result line also shows "NOVI" in the result
// indicator 1053, until the results are shown.

#include "core/runner/output_file.h"

class QLabel;

namespace kelmo {

class IndicatedOutputFile : public OutputFile {
 public:
  // The indicator is not owned and must outlive the file.
  explicit IndicatedOutputFile(QLabel* indicator) : m_indicator(indicator) {}

  void endLine() override;

 private:
  QLabel* m_indicator;
};

}  // namespace kelmo
