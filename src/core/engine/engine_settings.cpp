/*
 * Builds the engine's settings from an experiment. Numeric fields and arrays are copied as they
 * are, and the two texts are converted from UTF-8 to Windows-1250.
 */
#include "core/engine/engine_settings.h"

#include "core/common/cp1250.h"

namespace kelmo {

EngineSettings EngineSettings::fromExperiment(const Experiment& experiment,
                                              const std::string& projectName) {
  EngineSettings settings;
  settings.DIM = experiment.DIM;
  settings.RBR_FJE = experiment.RBR_FJE;
  settings.A = experiment.A;
  settings.representation = experiment.representation;
  settings.I = experiment.I;
  settings.O = experiment.O;
  settings.bestOnly = experiment.bestOnly;
  settings.lower = experiment.lower;
  settings.upper = experiment.upper;
  settings.dataPointCount = experiment.dataPointCount;
  settings.dataPoints = experiment.dataPoints;
  // The texts are converted once here, so result lines can append these bytes to the output files
  // unchanged.
  settings.printFormat = utf8ToCp1250(experiment.printFormat);
  settings.projectName = utf8ToCp1250(projectName);
  return settings;
}

}  // namespace kelmo
