#pragma once

// The seed of the engine's random source, chosen once when the program starts: the value of the
// environment variable KELMO_SEED (a decimal number 0..4294967295) when it holds one, so that a
// run of the window can be repeated byte for byte (and compared with kelmo-run --seed); without
// it the window seeds with the current time.

#include <cstdint>
#include <optional>

namespace kelmo {

inline constexpr const char* kSeedVariable = "KELMO_SEED";

// The seed KELMO_SEED names, or nothing when it is unset or not a number in range.
std::optional<std::uint32_t> seedFromEnvironment();

}  // namespace kelmo
