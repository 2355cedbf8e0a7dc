/*
 * For each pair of varied parameters, builds grids of pooled aggregates indexed by the pair's
 * value positions, with one grid per combination of the other varied parameters' values.
 * interactions lists the pairs. pairInteraction groups the summary's ranked records into panels
 * and cells in a single pass. ana3Range reads the finished pairs to give the shared scale for mean
 * ANA3.
 */
#include "core/report/interactions.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>

namespace kelmo {
namespace {

// values must be sorted ascending. For a value in the list, the result is its index.
std::size_t positionOf(const std::vector<std::int32_t>& values, std::int32_t value) {
  return static_cast<std::size_t>(
      std::distance(values.begin(), std::lower_bound(values.begin(), values.end(), value)));
}

PairInteraction pairInteraction(const SweepSummary& summary, Parameter x, Parameter y,
                                std::size_t maxPanels) {
  PairInteraction pair;
  pair.x = x;
  pair.y = y;
  std::vector<Parameter> facetParameters;
  for (const Parameter p : summary.varied)
    if (p != x && p != y) facetParameters.push_back(p);

  // 1 - Cells keyed by the facet's values (ascending), then y, then x.
  using FacetKey = std::vector<std::int32_t>;
  // std::map orders panels by facet values, compared lexicographically, and cells by (y, x). This
  // gives the panel order and the cell order that the HeatPanel fields state.
  std::map<FacetKey, std::map<std::pair<std::size_t, std::size_t>, PooledAggregates>> panels;
  const auto& xValues = summary.values[static_cast<std::size_t>(x)];
  const auto& yValues = summary.values[static_cast<std::size_t>(y)];
  for (const RunRecord& record : summary.ranked) {
    FacetKey key;
    for (const Parameter p : facetParameters) key.push_back(parameterValue(record, p));
    const std::size_t xi = positionOf(xValues, parameterValue(record, x));
    const std::size_t yi = positionOf(yValues, parameterValue(record, y));
    // Records with equal facet, y and x land in one cell and are pooled together.
    panels[key][{yi, xi}].add(record);
  }

  // 2 - The first panels up to the limit.
  pair.panelCount = panels.size();
  for (const auto& [key, cells] : panels) {
    if (pair.panels.size() == maxPanels) break;
    HeatPanel panel;
    for (std::size_t k = 0; k < facetParameters.size(); ++k)
      panel.facet.emplace_back(facetParameters[k], key[k]);
    for (const auto& [position, pooled] : cells)
      panel.cells.push_back({position.second, position.first, pooled});
    pair.panels.push_back(std::move(panel));
  }
  return pair;
}

}  // namespace

std::vector<PairInteraction> interactions(const SweepSummary& summary, std::size_t maxPanels) {
  std::vector<PairInteraction> pairs;
  // n varied parameters give n(n-1)/2 pairs, for example 6 for four. The earlier parameter becomes
  // x.
  for (std::size_t a = 0; a < summary.varied.size(); ++a)
    for (std::size_t b = a + 1; b < summary.varied.size(); ++b)
      pairs.push_back(pairInteraction(summary, summary.varied[a], summary.varied[b], maxPanels));
  return pairs;
}

std::optional<ValueRange> ana3Range(const std::vector<PairInteraction>& pairs) {
  std::optional<ValueRange> range;
  for (const PairInteraction& pair : pairs)
    for (const HeatPanel& panel : pair.panels)
      for (const HeatCell& cell : panel.cells)
        if (const auto mean = cell.pooled.meanANA3()) {
          if (!range)
            range = ValueRange{*mean, *mean};
          else
            range = ValueRange{std::min(range->low, *mean), std::max(range->high, *mean)};
        }
  return range;
}

}  // namespace kelmo
