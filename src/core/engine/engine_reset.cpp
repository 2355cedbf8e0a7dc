/*
 * Clears the per-run state and reseeds the generator, so equal seeds start equal runs.
 */
#include "core/engine/engine.h"

namespace kelmo {

void Engine::resetForIndependentRun(std::uint32_t generatorState) {
  state = EngineState{};
  random_.seed(generatorState);
  population_ = CPopulacija{};
  crossoverBuffer_ = CJedinka{};
  crossoverBufferReady_ = false;
  runPrecision_.reset();
  wheel_ = {};
}

}  // namespace kelmo
