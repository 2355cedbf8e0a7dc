/*
 * Tests the text helpers: conversion between UTF-8 and Windows-1250, and number formatting and
 * parsing that must match printf, atoi and strtod in the C locale.
 */
#include <gtest/gtest.h>

#include "core/common/cp1250.h"
#include "core/common/number_text.h"

namespace kelmo {
namespace {

TEST(Cp1250, RoundTripsCroatianLettersAndReplacesMissingOnes) {
  const std::string utf8 = "Pokretna točka čćžšđ ČĆŽŠĐ";
  const std::string bytes = utf8ToCp1250(utf8);
  EXPECT_EQ(bytes, "Pokretna to\xE8ka \xE8\xE6\x9E\x9A\xF0 \xC8\xC6\x8E\x8A\xD0");
  EXPECT_EQ(cp1250ToUtf8(bytes), utf8);
  // Characters with no Windows-1250 byte become '?'. The literal is split so that the escape
  // "\x80" does not take the following 'b' as another hex digit.
  EXPECT_EQ(utf8ToCp1250("a€b→c"),
            "a\x80"
            "b?c");
  // Each invalid byte and each truncated sequence turns into one '?'.
  EXPECT_EQ(utf8ToCp1250("bad\xFF\xC3"), "bad??");
}

TEST(NumberText, FormatsLikePrintfInTheCLocale) {
  EXPECT_EQ(formatFixed(-1.0), "-1.000000");
  EXPECT_EQ(formatFixed(0.7113248654), "0.711325");
  EXPECT_EQ(formatFixed(0.5, 2), "0.50");
  // 0.125 is exact in binary, so it lies halfway and rounds to the even 0.12.
  EXPECT_EQ(formatFixed(0.125, 2), "0.12");  // round half to even on the exact binary value
  std::string padded;
  appendIntPadded(padded, 12, 4);
  appendIntPadded(padded, 12345, 4);
  // The width pads on the left but never truncates: 12 becomes "  12", while 12345 stays whole.
  EXPECT_EQ(padded, "  1212345");
}

TEST(NumberText, ParsesLeadingNumbersLikeAtoiAndStrtod) {
  EXPECT_EQ(leadingInt("  -42abc"), -42);
  EXPECT_EQ(leadingInt("abc"), 0);
  // An overflowing number is clamped to the largest int.
  EXPECT_EQ(leadingInt("99999999999"), 2147483647);
  int value = 7;
  // A failed scan leaves the target unchanged.
  EXPECT_FALSE(scanInt("x1", value));
  EXPECT_EQ(value, 7);
  std::size_t used = 0;
  EXPECT_DOUBLE_EQ(leadingDouble(" 1.5 2.5", &used), 1.5);
  // used counts the leading space as well: " 1.5" is 4 characters.
  EXPECT_EQ(used, 4u);
  EXPECT_DOUBLE_EQ(leadingDouble("-1e3x"), -1000.0);
  EXPECT_DOUBLE_EQ(leadingDouble("abc"), 0.0);
}

}  // namespace
}  // namespace kelmo
