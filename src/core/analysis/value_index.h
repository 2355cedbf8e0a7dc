#pragma once

// The distinct values of the four swept parameters, in the order in which they first appear in
// the run index, and which values of P1, P3 and P4 occur together in at least one run. The
// analysis offers these values in its lists: the master parameter's values, and for its selected
// value the linked values of the other two.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/analysis/analysis_terms.h"
#include "core/runner/run_index.h"

namespace kelmo {

class DistinctValueIndex {
 public:
  // Registers the record's four values and links P1, P3 and P4 with each other.
  void add(const RunRecord& record);

  // The distinct values of a parameter in first-appearance order.
  const std::vector<std::int32_t>& values(Parameter parameter) const;
  std::vector<std::string> valueTexts(Parameter parameter) const;  // "%02d"

  // The two parameters linked to a master (P1: P3 and P4; P3: P1 and P4; P4: P1 and P3).
  // P2 is never linked.
  static std::pair<Parameter, Parameter> linkedParameters(Parameter master);

  // The values of the two linked parameters that occur together with `value` of `master`, in
  // link order; empty when the master is P2 or the value is not in the index.
  std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>> linkedValues(
      Parameter master, std::int32_t value) const;
  std::pair<std::vector<std::string>, std::vector<std::string>> linkedValueTexts(
      Parameter master, std::int32_t value) const;  // "%02d"

 private:
  struct Entry {
    std::vector<std::int32_t> firstLinks;   // positions in the first linked parameter's values
    std::vector<std::int32_t> secondLinks;  // positions in the second linked parameter's values
  };
  struct Values {
    std::vector<Entry> entries;
    std::vector<std::int32_t> plain;  // the value of each entry
    std::unordered_map<std::int32_t, std::int32_t> position;
    std::unordered_set<std::uint64_t> links;  // (entry << 33) | (slot << 32) | linked position
  };

  std::int32_t registerValue(Parameter parameter, std::int32_t value);
  void link(Parameter parameter, std::int32_t entry, int slot, std::int32_t linked);

  std::array<Values, kParameterCount> values_;
};

}  // namespace kelmo
