// The parameter-file loader on any bytes, then what the window and kelmo-run make of the file:
// its mode, the two validations that end a load, the refusal of what cannot run. Then the rule
// for the files the program writes: the file saved from that experiment loads back exactly as
// written (what it loads saves to the same bytes again), and when the experiment can run,
// kelmo-run runs the saved file as it stands.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/experiment/editor_rules.h"
#include "core/experiment/parameter_file.h"
#include "core/experiment/validation.h"
#include "core/runner/run_plan.h"
#include "memory_file.h"

namespace kelmo {
namespace {

// As kelmo-run takes a loaded file (and the window holds it): the file's mode applied, then
// validated twice.
Experiment asLoaded(const LoadResult& loaded) {
  Experiment record = loaded.record;
  record.mode = loaded.series ? Mode::Series1 : Mode::Single;
  if (record.mode == Mode::Series1) lowerMinimaToMaxima(record);
  for (int pass = 0; pass < 2; ++pass)
    record = validate(inputFromRecord(record, record.mode, record.tournament(), false)).record;
  return record;
}

}  // namespace
}  // namespace kelmo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelmo;
  static fuzz::MemoryFile file;
  file.set(data, size);
  const LoadResult loaded = loadParameterFile(file.path(), Experiment{});
  if (!loaded.ok) return 0;
  const Experiment experiment = asLoaded(loaded);
  const bool runnable = !whyNotRunnable(experiment);

  const std::string saved = parameterFileBytes(experiment);
  file.set(saved);
  const LoadResult reloaded = loadParameterFile(file.path(), Experiment{});
  if (!reloaded.ok) std::abort();                                  // it loads,
  if (parameterFileBytes(reloaded.record) != saved) std::abort();  // exactly as written,
  if (!runnable) return 0;
  // kelmo-run runs it as it stands: every count as the file names it, nothing repaired.
  const Experiment again = asLoaded(reloaded);
  if (whyNotRunnable(again) || countNotReproduced(reloaded, again)) std::abort();
  if (parameterFileBytes(again) != saved) std::abort();
  return 0;
}
