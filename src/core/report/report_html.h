#pragma once

// The sweep report as one self-contained HTML page (UTF-8, inline CSS and SVG, no script, no
// reference to another file or address): the header, the leaderboard, the main effects, the
// interactions and the data as a CSV download. Sections that make no sense for the sweep (no
// varied parameter, only one) are left out.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/experiment/experiment.h"
#include "core/report/interactions.h"
#include "core/report/main_effects.h"
#include "core/report/report_plots.h"
#include "core/report/sweep_summary.h"

namespace kelmo {

// The leaderboard shows this many rows; the others wait in a collapsed part.
inline constexpr std::size_t kLeaderboardRows = 20;

struct ReportFileFacts {
  std::string name;  // the output file's name, without its folder
  std::int64_t size = 0;
  std::string modified;  // as the page shows it
};

struct ReportExperiment {
  std::string fileName;  // the parameter file's name, without its folder
  Experiment experiment;
};

struct ReportPage {
  ReportFileFacts file;
  std::optional<ReportExperiment> experiment;
  const SweepSummary& summary;
  const std::vector<MainEffect>& effects;
  const std::vector<PairInteraction>& pairs;
  const std::vector<ReportFigure>& figures;
  // The pictures by figure name, each ready to sit inline (see svg_inline.h).
  const std::map<std::string, std::string>& pictures;
  std::string csv;  // the combinations as kelmo-analyze --format csv writes them
};

std::string sweepReportHtml(const ReportPage& page);

// The date of a file as the page shows it: local time, "dd.mm.yyyy. hh:mm:ss".
std::string reportDate(std::int64_t secondsSinceEpoch);

}  // namespace kelmo
