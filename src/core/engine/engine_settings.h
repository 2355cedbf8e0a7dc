#pragma once

// What the engine reads during a run: the experiment's values in the form the engine needs them.
// Text (print format, project name) is held as the Windows-1250 bytes that go into the files.

#include <array>
#include <string>

#include "core/experiment/experiment.h"

namespace kelmo {

struct EngineSettings {
  int DIM = 1;
  int RBR_FJE = 7;
  int A = 1;  // 1 elimination, 0 tournament
  Representation representation = Representation::Binary;
  int I = 100;
  int O = 1;
  bool bestOnly = false;
  std::array<double, kMaxDim> lower{};
  std::array<double, kMaxDim> upper{};
  int dataPointCount = 0;
  std::array<DataPoint, kMaxDataPoints> dataPoints{};
  std::string printFormat;  // Windows-1250 bytes
  std::string projectName;  // Windows-1250 bytes
  RunValues run;

  // Everything but the run values, taken from the experiment (text converted to Windows-1250).
  static EngineSettings fromExperiment(const Experiment& experiment,
                                       const std::string& projectName);
};

}  // namespace kelmo
