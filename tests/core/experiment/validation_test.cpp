/*
 * Tests for the experiment-form validator. Each test builds a ValidationInput from a record with
 * inputFromRecord, optionally overwrites field texts, and runs validate. It then checks the
 * returned record, the messages, the focus field and the UI flags. A table-driven suite covers the
 * repair and report rules. Separate tests cover dimension and data-point row handling, spin
 * ranges, value labels, print-format capping, brokenRuleField, and the field-to-member and
 * field-to-control tables.
 */
#include "core/experiment/validation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <utility>

namespace kelmo {

// Readable failure output for records.
void PrintTo(const Experiment& e, std::ostream* os) {
  // Each parameter row prints as min/max/step. Because PrintTo sits in the same namespace as
  // Experiment, gtest finds it by argument-dependent lookup and uses it in failure output instead
  // of a byte dump.
  auto row = [os](const char* name, const ParamRow& r) {
    *os << ' ' << name << '=' << r.min << '/' << r.max << '/' << r.step;
  };
  *os << "{A=" << e.A << " DIM=" << e.DIM << " I=" << e.I << " J=" << e.J
      << " RBR_FJE=" << e.RBR_FJE << " O=" << e.O << " points=" << e.dataPointCount;
  row("P1", e.p1);
  row("P2", e.p2);
  row("P3%", e.p3Percent);
  row("P4%", e.p4Percent);
  *os << " P3abs=" << e.p3MinAbsolute << '/' << e.p3StepAbsolute << " P4abs=" << e.p4MinAbsolute
      << '/' << e.p4StepAbsolute << " lower0..3=" << e.lower[0] << ',' << e.lower[1] << ','
      << e.lower[2] << ',' << e.lower[3] << " format=\"" << e.printFormat << "\"}";
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Expected message texts are compared by exact string, so any change to the validator's wording
// must be mirrored here.
const char* const kMinAboveMax = "Minimalna vrijednost ne moze biti veca od maksimalne!";
// kM1 is expected when the P3 minimum percent is rejected.
const char* const kM1 =
    "Nedozvoljena vrijednost broja mutacija po iteraciji!\r\n"
    "Stvarna vrijednost mora biti za 2 manja od veličine populacije\r\n"
    "(Kod niza eksperimenata to mora biti zadovoljeno za obje veličine populacije)";
// kM2 differs from kM1 only by the extra " 1" in its last line. It is expected when the P3 maximum
// percent is checked against P1 min.
const char* const kM2 =
    "Nedozvoljena vrijednost broja mutacija po iteraciji!\r\n"
    "Stvarna vrijednost mora biti za 2 manja od veličine populacije\r\n"
    "(Kod niza eksperimenata 1 to mora biti zadovoljeno za obje veličine populacije)";
// A warning that is reported without restoring the value or setting a focus field.
const char* const kMutationWarning = "Broj mutacija po iteraciji je veci od velicine populacije!";

using Edits = std::vector<std::pair<IntField, std::string>>;

// Starts from the texts inputFromRecord would show for previous, then overwrites only the listed
// fields. Each field's text slot is indexed by its IntField value, so a later edit to the same
// field replaces an earlier one.
ValidationInput editedInput(const Experiment& previous, const Edits& edits, Mode mode,
                            bool tournament, bool running = false) {
  ValidationInput input = inputFromRecord(previous, mode, tournament, running);
  for (const auto& [field, text] : edits) input.texts[static_cast<std::size_t>(field)] = text;
  return input;
}

// Flattens the messages in order, so a whole expected message list compares with one EXPECT_EQ.
std::vector<std::string> texts(const ValidationResult& result) {
  std::vector<std::string> out;
  for (const ValidationMessage& m : result.messages) out.push_back(m.text);
  return out;
}

TEST(Validation, DefaultExperimentPassesAndForcesOneDimension) {
  const Experiment defaults;
  const ValidationResult result = validate(inputFromRecord(defaults, Mode::Series1, false, false));
  EXPECT_THAT(result.messages, IsEmpty());
  // Equality with the untouched defaults shows that the default record already matches what
  // validate derives for Series1 without tournament, including A and mode.
  EXPECT_EQ(result.record, defaults);
  EXPECT_FALSE(result.modified);
  EXPECT_FALSE(result.spinRanges.has_value());
  EXPECT_FALSE(result.focusField.has_value());
  // Function 7 < 10: the dimension field is disabled and DIM written back as 1.
  EXPECT_EQ(result.dimensionEnabled, false);
  EXPECT_TRUE(result.writeBack);
  EXPECT_EQ(result.dataPointsEnabled, false);
  // Exact label strings are derived from the default parameters; any change to the defaults shifts
  // them.
  EXPECT_EQ(result.label1054, "26 / 26");
  ASSERT_TRUE(result.labels.has_value());
  EXPECT_EQ(result.labels->l1062, "5-5");
  EXPECT_EQ(result.labels->l1063, "5-5");
  EXPECT_EQ(result.labels->l1136, "1-1");
  EXPECT_EQ(result.labels->l1137, "3-3");
  EXPECT_EQ(result.labels->l1138, "3-3");
  EXPECT_EQ(result.labels->l1139, "1-1");
  EXPECT_FALSE(result.recomputeTotalWork);
}

// One validation after an edit of the default experiment with function 15 (dimension enabled,
// so nothing is written back unless a rule does it).
struct RuleCase {
  // Also used as the generated test name, so it must be unique and a valid identifier.
  const char* name;
  std::function<void(Experiment&)> previous;  // changes to the starting record
  Edits edits;
  Mode mode;
  bool tournament;
  std::vector<std::string> messages;        // integer prompts included
  std::optional<IntField> focus;            // where the exchange stopped
  std::function<void(Experiment&)> expect;  // changes from the previous record
  bool writeBack;
  bool modified;
};

void none(Experiment&) {}

class ValidationRules : public ::testing::TestWithParam<RuleCase> {};

// Every case starts from the default record with RBR_FJE 15, so the dimension field is enabled and
// writeBack comes only from a rule.
TEST_P(ValidationRules, RepairsAndReports) {
  const RuleCase& c = GetParam();
  Experiment previous;
  previous.RBR_FJE = 15;
  c.previous(previous);
  Experiment expected = previous;
  // validate always derives A from the tournament flag and mode from the input, so the expected
  // record gets both before the case's own changes.
  expected.A = c.tournament ? 0 : 1;
  expected.mode = c.mode;
  c.expect(expected);

  // A rejected edit leaves expected equal to previous. That is why restore cases pass none as
  // expect and report modified false.
  const ValidationResult result = validate(editedInput(previous, c.edits, c.mode, c.tournament));
  EXPECT_EQ(texts(result), c.messages);
  EXPECT_EQ(result.focusField, c.focus);
  EXPECT_EQ(result.record, expected);
  EXPECT_EQ(result.writeBack, c.writeBack);
  EXPECT_EQ(result.modified, c.modified);
  for (const ValidationMessage& m : result.messages) {
    // integerPrompt must be true exactly for the range prompts, which all begin with the same
    // word, and false for rule messages and warnings.
    EXPECT_EQ(m.integerPrompt, m.text.starts_with("Unesite"));
  }
}

// The same edit behaves differently by mode. Series1 rejects a broken min/max rule and writes the
// previous value back, while Single accepts it and sets modified.
const RuleCase kRuleCases[] = {
    {"P3MinPercentOverPopulationMinusTwo",
     none,
     {{IntField::P3MinPercent, "90"}},
     Mode::Series1,
     false,
     {kM1},
     {},
     none,
     true,
     false},
    {"P3MinPercentPreviousAlsoTooHighIsLowered",
     [](Experiment& e) {
       // The previous P3 min is also above the limit, so the repair lowers it to 80 instead of
       // restoring 95.
       e.p3Percent = {95, 95, 10};
     },
     {{IntField::P3MinPercent, "90"}},
     Mode::Series1,
     false,
     {kM1},
     {},
     [](Experiment& e) { e.p3Percent.min = 80; },
     true,
     false},
    {"P3MaxPercentAgainstP1MinInSeries1",
     [](Experiment& e) {
       e.p1 = {10, 50, 10};
     },
     {{IntField::P3MaxPercent, "90"}},
     Mode::Series1,
     false,
     {kM2},
     {},
     none,
     true,
     false},
    {"P3MaxPercentAgainstP1MinIgnoredInSingle",
     [](Experiment& e) {
       e.p1 = {10, 50, 10};
     },
     {{IntField::P3MaxPercent, "90"}},
     Mode::Single,
     false,
     {},
     {},
     [](Experiment& e) { e.p3Percent.max = 90; },
     false,
     true},
    {"P2MinAboveMaxInSeries1",
     none,
     {{IntField::P2Min, "20"}, {IntField::P2Max, "10"}},
     Mode::Series1,
     false,
     {kMinAboveMax},
     {},
     none,
     true,
     false},
    {"P2MinAboveMaxAcceptedInSingle",
     none,
     {{IntField::P2Min, "20"}, {IntField::P2Max, "10"}},
     Mode::Single,
     false,
     {},
     {},
     [](Experiment& e) {
       // Step stays at its default of 1 because only min and max were edited.
       e.p2 = {20, 10, 1};
     },
     false,
     true},
    {"P1MinAboveMaxInSeries1",
     none,
     {{IntField::P1Min, "20"}},
     Mode::Series1,
     false,
     {kMinAboveMax},
     {},
     none,
     true,
     false},
    {"P3MinAboveMaxInSeries1",
     none,
     {{IntField::P3MinPercent, "60"}},
     Mode::Series1,
     false,
     {kMinAboveMax},
     {},
     none,
     true,
     false},
    {"P4MinAboveMaxInSeries1",
     none,
     {{IntField::P4MinPercent, "50"}},
     Mode::Series1,
     false,
     {kMinAboveMax},
     {},
     none,
     true,
     false},
    {"TournamentP4MinBelowTenIsPromptedAndRestored",
     none,
     {{IntField::P4MinPercent, "5"}},
     Mode::Series1,
     true,
     {"Unesite cijeli broj između 10 i 100."},
     IntField::P4MinPercent,
     none,
     true,
     false},
    {"PrintPercentNegativeAccepted",
     none,
     {{IntField::O, "-5"}},
     Mode::Series1,
     false,
     {},
     {},
     [](Experiment& e) { e.O = -5; },
     false,
     true},
    {"PrintPercentAbove100Restored",
     none,
     {{IntField::O, "101"}},
     Mode::Series1,
     false,
     {"Unesite cijeli broj između -2147483647 i 100."},
     IntField::O,
     none,
     true,
     false},
    {"P4MaxOver100PercentWarns",
     none,
     {{IntField::P4MaxPercent, "150"}},
     Mode::Series1,
     false,
     {kMutationWarning},
     {},
     [](Experiment& e) { e.p4Percent.max = 150; },
     false,
     true},
    {"NotAnIntegerStopsTheExchange",
     none,
     {{IntField::I, "abc"}, {IntField::J, "5"}, {IntField::RBR_FJE, "30"}},
     Mode::Series1,
     false,
     {"Unesite cijeli broj između 1 i 2147483647."},
     IntField::I,
     none,
     false,
     false},
    {"OutOfRangeFieldKeepsWhatItRead",
     none,
     {{IntField::I, "250"}, {IntField::P3MinAbsolute, "9"}, {IntField::P4MinAbsolute, "7"}},
     Mode::Series2,
     false,
     {"Unesite cijeli broj između 0 i 8."},
     IntField::P3MinAbsolute,
     [](Experiment& e) {
       e.I = 250;
       e.p3MinAbsolute = 9;
     },
     false,
     true},
    {"RangesDependOnValuesBeforeTheExchange",
     none,
     {{IntField::P1Min, "20"}, {IntField::P1Max, "20"}, {IntField::P3MinAbsolute, "15"}},
     Mode::Series2,
     false,
     {"Unesite cijeli broj između 0 i 8."},
     IntField::P3MinAbsolute,
     [](Experiment& e) {
       e.p1 = {20, 20, 10};
       e.p3MinAbsolute = 15;
     },
     false,
     true},
    {"TrailingTextIsIgnored",
     none,
     {{IntField::I, "250 iteracija"}},
     Mode::Series1,
     false,
     {},
     {},
     [](Experiment& e) { e.I = 250; },
     false,
     true},
    {"RunsOutOfRangePromptedThenRestored",
     none,
     {{IntField::J, "31"}},
     Mode::Series1,
     false,
     {"Unesite cijeli broj između 1 i 30."},
     IntField::J,
     none,
     true,
     false},
    // A previous value that breaks the P3 step or a P4 bound itself is brought within it.
    {"P4MinPreviousBreaksRuleIsLowered",
     [](Experiment& e) {
       // No P4 field is edited, yet the previous P4 min of 1000 breaks its own bound. The repair
       // lowers it without a message, which sets writeBack.
       e.p4Percent = {1000, 1000, 10};
     },
     {{IntField::P1Max, "300"}},
     Mode::Series1,
     false,
     {},
     {},
     [](Experiment& e) {
       e.p1.max = 300;
       e.p4Percent.min = 33;  // 10 x P1 min x 100 / P1 max
     },
     true,
     false},
    {"P3StepPreviousBelowOneCountIsRaised",
     [](Experiment& e) {
       // After P1 max drops to 10, a 1% step is 0.1 of a count. The step is raised to 10%, which
       // is exactly one count of 10.
       e.p1 = {10, 300, 10};
       e.p3Percent = {50, 50, 1};
     },
     {{IntField::P1Max, "10"}},
     Mode::Series1,
     false,
     {},
     {},
     [](Experiment& e) {
       e.p1.max = 10;
       e.p3Percent.step = 10;
     },
     true,
     false},
    {"TournamentP4StepPreviousAbove100IsLowered",
     [](Experiment& e) {
       // The edited step 0 is prompted and restored, but the restored previous value of 150
       // exceeds the tournament cap of 100 and is lowered to 100.
       e.p4Percent = {30, 30, 150};
     },
     {{IntField::P4StepPercent, "0"}},
     Mode::Series1,
     true,
     {"Unesite cijeli broj između 1 i 100."},
     IntField::P4StepPercent,
     [](Experiment& e) { e.p4Percent.step = 100; },
     true,
     false},
    {"FunctionNumberOutOfRangeRestored",
     none,
     {{IntField::RBR_FJE, "101"}},
     Mode::Series1,
     false,
     {"Unesite cijeli broj između 0 i 100."},
     IntField::RBR_FJE,
     none,
     true,
     false},
};

// Cases are named by their name field, so gtest output and filters show the rule names.
INSTANTIATE_TEST_SUITE_P(Cases, ValidationRules, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Validation, FunctionBelowTenForcesOneDimensionAndTwentyEnablesDataPoints) {
  Experiment previous;
  previous.RBR_FJE = 15;
  previous.DIM = 3;
  ValidationResult result =
      validate(editedInput(previous, {{IntField::RBR_FJE, "5"}}, Mode::Series1, false));
  EXPECT_EQ(result.record.DIM, 1);
  EXPECT_EQ(result.dimensionEnabled, false);
  EXPECT_EQ(result.dataPointsEnabled, false);
  EXPECT_TRUE(result.writeBack);
  EXPECT_TRUE(result.boundsRowsChanged);
  EXPECT_TRUE(result.modified);

  // At RBR_FJE 25 (20 or more) the dimension field is enabled, and the data-point field is enabled
  // too. Nothing is forced, so writeBack stays false.
  result = validate(editedInput(previous, {{IntField::RBR_FJE, "25"}}, Mode::Series1, false));
  EXPECT_EQ(result.dimensionEnabled, true);
  EXPECT_EQ(result.dataPointsEnabled, true);
  EXPECT_FALSE(result.writeBack);

  // While running the dimension field stays disabled and the total work follows the edit.
  result = validate(editedInput(previous, {{IntField::I, "200"}}, Mode::Series1, false, true));
  EXPECT_EQ(result.dimensionEnabled, false);
  EXPECT_TRUE(result.recomputeTotalWork);
}

TEST(Validation, NewBoundsAndDataPointRowsStartAtZero) {
  Experiment previous;
  previous.RBR_FJE = 25;
  previous.DIM = 2;
  // Five bound entries are set but only indices 0..1 are live at DIM 2. Index 4 shows that entries
  // beyond the new DIM of 4 are left untouched.
  previous.lower = {-1.0, -2.0, -3.0, -4.0, -5.0};
  previous.upper = {1.0, 2.0, 3.0, 4.0, 5.0};
  previous.dataPointCount = 1;
  previous.dataPoints[0] = {1.5, 2.5};
  // Rows 1 and 2 hold stale values beyond dataPointCount 1. Raising the count to 3 must reset them
  // to zero rather than reuse them.
  previous.dataPoints[1] = {7.0, 7.0};
  previous.dataPoints[2] = {8.0, 8.0};
  const ValidationResult result = validate(editedInput(
      previous, {{IntField::DIM, "4"}, {IntField::DataPointCount, "3"}}, Mode::Series1, false));
  EXPECT_THAT(result.messages, IsEmpty());
  EXPECT_TRUE(result.boundsRowsChanged);
  EXPECT_TRUE(result.dataPointRowsChanged);
  const Experiment& r = result.record;
  // Growing DIM from 2 to 4 zeroes only the newly exposed indices 2 and 3, while 0, 1 and 4 keep
  // their values.
  EXPECT_THAT(std::vector<double>(r.lower.begin(), r.lower.begin() + 5),
              ElementsAre(-1.0, -2.0, 0.0, 0.0, -5.0));
  EXPECT_THAT(std::vector<double>(r.upper.begin(), r.upper.begin() + 5),
              ElementsAre(1.0, 2.0, 0.0, 0.0, 5.0));
  EXPECT_EQ(r.dataPoints[0], (DataPoint{1.5, 2.5}));
  EXPECT_EQ(r.dataPoints[1], (DataPoint{0.0, 0.0}));
  EXPECT_EQ(r.dataPoints[2], (DataPoint{0.0, 0.0}));
  // The label changes from the default 26 / 26 once DIM and the data-point count grow.
  EXPECT_EQ(result.label1054, "104 / 104");
}

TEST(Validation, ChangeSetsModifiedAndP3SpinRanges) {
  Experiment previous;
  previous.RBR_FJE = 15;
  // An accepted P1 edit sets modified and returns fresh spin ranges and labels. The default run
  // returns no spin ranges at all.
  const ValidationResult result = validate(editedInput(
      previous, {{IntField::P1Min, "20"}, {IntField::P1Max, "50"}}, Mode::Series1, false));
  EXPECT_THAT(result.messages, IsEmpty());
  EXPECT_TRUE(result.modified);
  ASSERT_TRUE(result.spinRanges.has_value());
  EXPECT_EQ(result.spinRanges->s1074, (SpinRange{0, 36}));
  EXPECT_EQ(result.spinRanges->s1075, (SpinRange{0, 18}));
  EXPECT_EQ(result.spinRanges->s1076, (SpinRange{0, 96}));
  EXPECT_EQ(result.spinRanges->s1077, (SpinRange{1, 96}));
  EXPECT_EQ(result.spinRanges->s1078, (SpinRange{1, 100}));
  ASSERT_TRUE(result.labels.has_value());
  EXPECT_EQ(result.labels->l1062, "10-10");
  EXPECT_EQ(result.labels->l1063, "25-25");
  EXPECT_EQ(result.labels->l1139, "2-5");
}

TEST(Validation, PrintFormatIsComparedAsTextAndCappedInCharacters) {
  Experiment previous;
  previous.RBR_FJE = 15;
  ValidationInput input = inputFromRecord(previous, Mode::Series1, false, false);
  // 1020 ASCII bytes plus five two-byte letters is 1030 bytes but 1025 characters. The cap keeps
  // 1023 characters (1026 bytes), so it counts characters, not bytes.
  input.printFormatText = std::string(1020, 'x') + "čćžšđ";
  ValidationResult result = validate(input);
  EXPECT_TRUE(result.modified);
  EXPECT_EQ(result.record.printFormat, std::string(1020, 'x') + "čćž");

  // Identical text leaves modified false, so the comparison is on text, not on whether the field
  // was touched.
  input.printFormatText = previous.printFormat;
  result = validate(input);
  EXPECT_FALSE(result.modified);

  // A NUL character ends the text, as it ends the line it is written into.
  input.printFormatText = std::string("a\0b", 3);
  EXPECT_EQ(validate(input).record.printFormat, "a");
}

TEST(Validation, BrokenRuleFieldNamesTheFieldARecordKeepsAgainstItself) {
  // brokenRuleField reports a field the record breaks on its own, with no edit involved. The
  // default record breaks none.
  EXPECT_EQ(brokenRuleField(Experiment{}), std::nullopt);
  struct Case {
    std::function<void(Experiment&)> change;
    std::optional<IntField> field;
  };
  // Each case breaks exactly one rule, so the expected field is unambiguous.
  const Case cases[] = {
      {[](Experiment& e) {
         e.p1 = {-5, -5, 1};
       },
       IntField::P1Min},
      {[](Experiment& e) { e.p2.step = 0; }, IntField::P2Step},
      {[](Experiment& e) { e.J = 31; }, IntField::J},
      {[](Experiment& e) { e.p4Percent.step = 0; }, IntField::P4StepPercent},
      {[](Experiment& e) { e.O = 101; }, IntField::O},
      {[](Experiment& e) { e.p3Percent.min = 95; }, IntField::P3MinPercent},
      // The minimum-above-maximum rules bind the first series only.
      {[](Experiment& e) {
         e.mode = Mode::Single;
         e.p1 = {20, 10, 10};
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    Experiment e;
    c.change(e);
    EXPECT_EQ(brokenRuleField(e), c.field);
  }
  // fieldName returns the visible field caption used in messages.
  EXPECT_EQ(fieldName(IntField::P4StepPercent), "P4 Korak %");
}

TEST(Validation, SingleModeLabelsShowTheMaxRowCounts) {
  Experiment e;
  e.p1 = {10, 50, 10};
  // In Single mode the min-max labels l1062 and l1137 are absent, and l1063 and l1138 show a
  // single count instead of a range.
  ValueLabels labels = valueLabels(e, Mode::Single, false);
  EXPECT_EQ(labels.l1063, "25");
  EXPECT_EQ(labels.l1138, "15");
  EXPECT_FALSE(labels.l1062.has_value());
  EXPECT_FALSE(labels.l1137.has_value());
  labels = valueLabels(e, Mode::Series1, true);  // P4 base 10 for tournament selection
  EXPECT_EQ(labels.l1137, "3-3");
  EXPECT_EQ(labels.l1138, "3-3");
  EXPECT_EQ(labels.l1063, "25-25");
}

TEST(Validation, FieldTableMatchesControlsAndRecord) {
  Experiment e;
  // Distinct values 1000 + i, written through setFieldValue and read back through fieldValue, show
  // that every IntField maps to its own record member with no two fields sharing one.
  for (int i = 0; i < kIntFieldCount; ++i) setFieldValue(e, static_cast<IntField>(i), 1000 + i);
  for (int i = 0; i < kIntFieldCount; ++i) {
    EXPECT_EQ(fieldValue(e, static_cast<IntField>(i)), 1000 + i);
  }
  // A spot check that the mapping reaches the intended member, not just some member.
  EXPECT_EQ(e.p3MinAbsolute, 1000 + static_cast<int>(IntField::P3MinAbsolute));
  EXPECT_EQ(controlId(IntField::DIM), 1013);
  EXPECT_EQ(controlId(IntField::P3StepAbsolute), 1034);
  EXPECT_EQ(controlId(IntField::DataPointCount), 1028);
  // The P4 column caption depends only on the tournament flag.
  EXPECT_EQ(p4ColumnLabel(true), "%10          P4");
  EXPECT_EQ(p4ColumnLabel(false), "%P1          P4");
}

}  // namespace
}  // namespace kelmo
