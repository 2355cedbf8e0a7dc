/*
 * Builds, one run record at a time, a list per parameter of its distinct values in
 * first-appearance order, and for each value of V_POP, M and BR_MUT the positions of the values of
 * the other two seen in the same record. add() registers the four values, then records each
 * pairing through link(), which drops pairs already recorded by checking a 64-bit key set.
 * linkedValues() turns the stored positions back into values, taking the two parameters in the
 * order linkedParameters() gives. The slot numbers used in add() must match that order.
 */
#include "core/analysis/value_index.h"

namespace kelmo {
namespace {

std::vector<std::string> texts(const std::vector<std::int32_t>& values) {
  std::vector<std::string> out;
  out.reserve(values.size());
  for (const std::int32_t value : values) out.push_back(listValueText(value));
  return out;
}

}  // namespace

void DistinctValueIndex::add(const RunRecord& record) {
  // 1. Register the four values; P2 is indexed but never linked.
  const std::int32_t p1 = registerValue(Parameter::V_POP, record.V_POP);
  registerValue(Parameter::BR_B, record.BR_B);
  const std::int32_t p3 = registerValue(Parameter::M, record.M);
  const std::int32_t p4 = registerValue(Parameter::BR_MUT, record.BR_MUT);
  // 2. Link each of P1, P3 and P4 with the other two.
  link(Parameter::V_POP, p1, 0, p3);
  link(Parameter::V_POP, p1, 1, p4);
  link(Parameter::M, p3, 0, p1);
  link(Parameter::M, p3, 1, p4);
  link(Parameter::BR_MUT, p4, 0, p1);
  link(Parameter::BR_MUT, p4, 1, p3);
}

// Returns the value's position in the parameter's list, whether it is new or already there. For
// example, registering 10, 20, 10 returns 0, 1, 0 and leaves plain as {10, 20}.
std::int32_t DistinctValueIndex::registerValue(Parameter parameter, std::int32_t value) {
  Values& v = values_[static_cast<std::size_t>(parameter)];
  // Membership through a hash map: a file with very many distinct values stays linear.
  const auto [it, inserted] =
      v.position.try_emplace(value, static_cast<std::int32_t>(v.entries.size()));
  // Only a new value grows entries and plain, so both stay the same length and indexed by
  // position.
  if (inserted) {
    v.entries.emplace_back();
    v.plain.push_back(value);
  }
  return it->second;
}

void DistinctValueIndex::link(Parameter parameter, std::int32_t entry, int slot,
                              std::int32_t linked) {
  Values& v = values_[static_cast<std::size_t>(parameter)];
  // The key packs entry, slot and linked position into separate bit ranges. For example, entry 2,
  // slot 1 and linked 5 give (2 << 33) | (1 << 32) | 5. Positions are non-negative int32, so the
  // entry fits above bit 33.
  const std::uint64_t key = (static_cast<std::uint64_t>(entry) << 33) |
                            (static_cast<std::uint64_t>(slot) << 32) |
                            static_cast<std::uint32_t>(linked);
  // A repeated pairing ends here, so each link list holds every linked position once, in
  // first-seen order.
  if (!v.links.insert(key).second) return;
  Entry& e = v.entries[static_cast<std::size_t>(entry)];
  (slot == 0 ? e.firstLinks : e.secondLinks).push_back(linked);
}

const std::vector<std::int32_t>& DistinctValueIndex::values(Parameter parameter) const {
  return values_[static_cast<std::size_t>(parameter)].plain;
}

std::vector<std::string> DistinctValueIndex::valueTexts(Parameter parameter) const {
  return texts(values(parameter));
}

// Slot 0 and slot 1 in add() follow this order: for V_POP, slot 0 holds M and slot 1 holds BR_MUT.
std::pair<Parameter, Parameter> DistinctValueIndex::linkedParameters(Parameter master) {
  switch (master) {
    case Parameter::V_POP:
      return {Parameter::M, Parameter::BR_MUT};
    case Parameter::M:
      return {Parameter::V_POP, Parameter::BR_MUT};
    case Parameter::BR_MUT:
      return {Parameter::V_POP, Parameter::M};
    case Parameter::BR_B:
      break;
  }
  return {Parameter::BR_B, Parameter::BR_B};
}

std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>> DistinctValueIndex::linkedValues(
    Parameter master, std::int32_t value) const {
  // BR_B has no entries with links, so it gets two empty lists, as does a value never registered.
  if (master == Parameter::BR_B) return {};
  const Values& v = values_[static_cast<std::size_t>(master)];
  const auto found = v.position.find(value);
  if (found == v.position.end()) return {};
  const Entry& entry = v.entries[static_cast<std::size_t>(found->second)];
  const auto [first, second] = linkedParameters(master);
  const auto resolve = [this](Parameter parameter, const std::vector<std::int32_t>& positions) {
    const std::vector<std::int32_t>& all = values(parameter);
    std::vector<std::int32_t> out;
    out.reserve(positions.size());
    // Each position came from registerValue() for that same parameter, so it indexes that
    // parameter's plain list.
    for (const std::int32_t p : positions) out.push_back(all[static_cast<std::size_t>(p)]);
    return out;
  };
  return {resolve(first, entry.firstLinks), resolve(second, entry.secondLinks)};
}

std::pair<std::vector<std::string>, std::vector<std::string>> DistinctValueIndex::linkedValueTexts(
    Parameter master, std::int32_t value) const {
  const auto [first, second] = linkedValues(master, value);
  return {texts(first), texts(second)};
}

}  // namespace kelmo
