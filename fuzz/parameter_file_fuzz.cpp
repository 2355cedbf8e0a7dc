// The parameter-file loader on any bytes, then the checks kelmo-run makes before a run (the mode
// of the file, the validation after a load, the refusal of what cannot run), then save and reload:
// the saved file must load again and save to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/experiment/editor_rules.h"
#include "core/experiment/parameter_file.h"
#include "core/experiment/validation.h"
#include "core/runner/run_plan.h"
#include "memory_file.h"

namespace {

// Tournament selection uses no M, and the window does not check P3 then: a saved M above the
// population loads back as the loader's fallback 5. Only that line is left out of the comparison.
std::string withoutTournamentM(const std::string& bytes, bool tournament) {
  if (!tournament) return bytes;
  const std::size_t line = bytes.find("\r\n# M ");
  if (line == std::string::npos) return bytes;
  const std::size_t end = bytes.find("\r\n", line + 2);
  return bytes.substr(0, line) + (end == std::string::npos ? std::string() : bytes.substr(end));
}

kelmo::Experiment validated(kelmo::Experiment record) {
  for (int pass = 0; pass < 2; ++pass)
    record =
        kelmo::validate(kelmo::inputFromRecord(record, record.mode, record.tournament(), false))
            .record;
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelmo;
  static fuzz::MemoryFile file;
  file.set(data, size);
  const LoadResult loaded = loadParameterFile(file.path(), Experiment{});
  if (!loaded.ok) return 0;
  Experiment experiment = loaded.record;
  experiment.mode = loaded.series ? Mode::Series1 : Mode::Single;
  if (experiment.mode == Mode::Series1) lowerMinimaToMaxima(experiment);
  experiment = validated(experiment);
  (void)whyNotRunnable(experiment);

  const std::string saved = parameterFileBytes(experiment);
  file.set(saved);
  const LoadResult reloaded = loadParameterFile(file.path(), Experiment{});
  if (!reloaded.ok) std::abort();  // a file the program wrote must load
  Experiment again = reloaded.record;
  again.mode = reloaded.series ? Mode::Series1 : Mode::Single;
  again.bestOnly = experiment.bestOnly;
  // and save to the same bytes
  if (withoutTournamentM(parameterFileBytes(again), experiment.tournament()) !=
      withoutTournamentM(saved, experiment.tournament()))
    std::abort();
  return 0;
}
