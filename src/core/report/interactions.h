#pragma once

// The interactions of the varied parameters: for every pair, a grid of cells over the two
// parameters' values, one panel for each combination of values of the remaining varied
// parameters (small multiples).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/report/pooled_aggregates.h"
#include "core/report/sweep_summary.h"

namespace kelmo {

inline constexpr std::size_t kMaxPanelsPerPair = 16;

struct HeatCell {
  std::size_t xIndex = 0;  // positions in the summary's value lists of the pair
  std::size_t yIndex = 0;
  PooledAggregates pooled;  // more than one combination only when the file repeats one
};

struct HeatPanel {
  // The values of the remaining varied parameters that this panel shows; empty for a pair that
  // has none.
  std::vector<std::pair<Parameter, std::int32_t>> facet;
  std::vector<HeatCell> cells;  // only the cells that have a combination, by y then x
};

struct PairInteraction {
  Parameter x = Parameter::V_POP;
  Parameter y = Parameter::BR_B;
  std::vector<HeatPanel> panels;  // at most the limit, in the order of the facet values
  std::size_t panelCount = 0;     // the panels there would be without the limit
};

// Every pair of varied parameters in parameter order (the first as x); panels without a
// combination are left out, and panels past `maxPanels` are counted, not kept.
std::vector<PairInteraction> interactions(const SweepSummary& summary,
                                          std::size_t maxPanels = kMaxPanelsPerPair);

struct ValueRange {
  double low = 0.0;
  double high = 0.0;
};

// The range of the cells' mean best values over every panel of every pair; nothing when no cell
// has one.
std::optional<ValueRange> ana3Range(const std::vector<PairInteraction>& pairs);

}  // namespace kelmo
