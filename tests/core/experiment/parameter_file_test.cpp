/*
 * Tests for ".ul" parameter files. parameterFileBytes renders an Experiment as CR LF lines of "#
 * KEY value" in Windows-1250, and writeParameterFile puts those bytes on disk. loadParameterFile
 * parses a file on top of a given Experiment into a LoadResult of record, run values, series flag
 * and messages. Each test works in its own folder made by mkdtemp and removed in TearDown. Loading
 * is checked line by line with fallbacks and messages, then failure that leaves the record as it
 * was, and then how writing replaces or rewrites a file.
 */
#include "core/experiment/parameter_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/experiment/editor_rules.h"
#include "core/experiment/validation.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Reads the whole file in binary, so line ends stay as they are and can be compared byte for byte.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Truncation makes sure no earlier contents remain past the new bytes.
void writeBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Ends each line with CR LF, the line end the writer uses.
std::string crlf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// A private folder for the files of one test.
class ParameterFile : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX and creates the folder; the test stops if that fails.
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "kelmo-ul-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // Owner permissions come back first, because one test leaves the folder read-only and
    // remove_all could not empty it then.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Loads bytes on top of current, the way a window holding current would load them.
  LoadResult loadBytes(std::string_view bytes, const Experiment& current = Experiment{}) {
    const std::string file = path("test.ul");
    writeBytes(file, bytes);
    return loadParameterFile(file, current);
  }
  // Writes with the real writer and loads into a default Experiment, so every field must come from
  // the file.
  LoadResult roundTrip(const Experiment& e) {
    const std::string file = path("round.ul");
    std::string error;
    EXPECT_TRUE(writeParameterFile(file, e, &error)) << error;
    return loadParameterFile(file, Experiment{});
  }

  fs::path dir_;
};

TEST_F(ParameterFile, DefaultExperimentMatchesTheGoldenFile) {
  // KELMO_TEST_DATA points at the test data folder; an empty read would hide a missing golden
  // file.
  const std::string golden = readBytes(fs::path(KELMO_TEST_DATA) / "ul_default.ul");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(parameterFileBytes(Experiment{}), golden);
}

TEST_F(ParameterFile, DefaultExperimentRoundTrips) {
  // The default Experiment is written in series 1 mode, so it loads back as a series.
  const LoadResult loaded = roundTrip(Experiment{});
  ASSERT_TRUE(loaded.ok);
  EXPECT_THAT(loaded.messages, IsEmpty());
  EXPECT_TRUE(loaded.series);
  EXPECT_EQ(loaded.record, Experiment{});
  EXPECT_EQ(loaded.record.mode, Mode::Series1);
}

TEST_F(ParameterFile, SingleModeStoresCountsAndLoadsPercentages) {
  Experiment e;
  e.mode = Mode::Single;
  e.p1 = {10, 50, 10};
  e.p3Percent = {50, 20, 10};
  // In single mode the file holds counts: VELPOP is p1.max 50, M is 20 % of 50 = 10 and K_MUT is
  // 30 % of 50 = 15.
  const std::string bytes = parameterFileBytes(e);
  EXPECT_THAT(bytes, HasSubstr("\r\n# VELPOP 50\tVelicina populacije\r\n"
                               "# NB 26\tBroj bitova kod binarnog prikaza\r\n"
                               "# M 10\tBroj jedinki za eliminaciju\r\n"
                               "# K_MUT 15\tBroj mutacija po iteraciji\r\n"));

  const LoadResult loaded = roundTrip(e);
  ASSERT_TRUE(loaded.ok);
  EXPECT_THAT(loaded.messages, IsEmpty());
  EXPECT_FALSE(loaded.series);
  EXPECT_EQ(loaded.record.mode, Mode::Single);
  // The counts load back as percentages of the population with minimum equal to maximum, and the
  // run values keep the counts.
  EXPECT_EQ(loaded.record.p1, (ParamRow{50, 50, 10}));
  EXPECT_EQ(loaded.record.p3Percent, (ParamRow{20, 20, 10}));
  EXPECT_EQ(loaded.record.p4Percent, (ParamRow{30, 30, 10}));
  EXPECT_EQ(loaded.runValues, (RunValues{50, 26, 10, 15}));
}

TEST_F(ParameterFile, Series2LoadsAsSingleWithTheMaxValues) {
  Experiment e;
  e.mode = Mode::Series2;
  e.p1 = {10, 40, 10};
  e.p2 = {8, 16, 4};
  e.p3Percent = {10, 50, 10};
  e.p4Percent = {10, 20, 5};
  // Series 2 is stored as a single run of the maximum values; loading makes min = max and sets
  // each step to its row's default.
  const LoadResult loaded = roundTrip(e);
  ASSERT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.record.mode, Mode::Single);
  EXPECT_EQ(loaded.record.p1, (ParamRow{40, 40, 10}));
  EXPECT_EQ(loaded.record.p2, (ParamRow{16, 16, 1}));
  EXPECT_EQ(loaded.record.p3Percent, (ParamRow{50, 50, 10}));
  EXPECT_EQ(loaded.record.p4Percent, (ParamRow{20, 20, 10}));
}

TEST_F(ParameterFile, EveryStoredFieldRoundTrips) {
  Experiment e;
  e.A = 0;
  e.representation = Representation::FloatingPoint;
  e.p1 = {20, 60, 20};
  e.p2 = {10, 20, 5};
  e.p3Percent = {0, 0, 10};
  e.p4Percent = {10, 70, 20};
  e.I = 5000;
  e.J = 30;
  e.RBR_FJE = 25;
  e.DIM = 3;
  e.lower = {-5.5, 0.25, -1e-6};
  e.upper = {5.5, 3.125, 1e6};
  e.dataPointCount = 2;
  e.dataPoints[0] = {0.5, -1.75};
  e.dataPoints[1] = {1.0, 2.0};
  // Letters outside ASCII check the conversion to Windows-1250 on writing and back on loading.
  e.printFormat = "Č: B x=V, f(x)=F čćžšđ ČĆŽŠĐ";
  e.O = -3;
  const LoadResult loaded = roundTrip(e);
  ASSERT_TRUE(loaded.ok);
  EXPECT_THAT(loaded.messages, IsEmpty());
  EXPECT_EQ(loaded.record, e);
  // The file holds Windows-1250 bytes.
  EXPECT_THAT(parameterFileBytes(e), HasSubstr("# S\xC8: B x=V, f(x)=F \xE8\xE6\x9E\x9A\xF0"));
  // Bounds are written with six decimals, so -1e-6 becomes -0.000001.
  EXPECT_THAT(parameterFileBytes(e), HasSubstr("# G -0.000001 1000000.000000\r\n"));
  EXPECT_THAT(parameterFileBytes(e),
              HasSubstr("\r\n# vremenski niz:\r\n0.500000 -1.750000\r\n1.000000 2.000000\r\n"));
}

TEST_F(ParameterFile, LongestPrintFormatRoundTripsAndLongerIsCapped) {
  Experiment e;
  // "ž" takes one byte in the file, making 1023 bytes in all, the longest format that loads back
  // whole.
  e.printFormat = std::string(1022, 'x') + "ž";
  LoadResult loaded = roundTrip(e);
  ASSERT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.record.printFormat, e.printFormat);

  // A longer format line is cut to 1023 characters, and the line after it is still read.
  loaded = loadBytes(crlf({"# S" + std::string(1500, 'y'), "# I 7"}));
  ASSERT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.record.printFormat, std::string(1023, 'y'));
  EXPECT_EQ(loaded.record.I, 7);
}

TEST_F(ParameterFile, LongLinesAreReadWhole) {
  // Read in 1023-character pieces, the rest of the comment would become a data point.
  const LoadResult loaded = loadBytes(
      crlf({"# " + std::string(3000, 'k'), "x" + std::string(2000, ' ') + "1.5", "# J 4"}));
  ASSERT_TRUE(loaded.ok);
  // One data point from the long data line, and the J line after it still applies.
  EXPECT_EQ(loaded.record.dataPointCount, 1);
  EXPECT_EQ(loaded.record.J, 4);
}

TEST_F(ParameterFile, LineFeedOnlyAndCarriageReturnOnlyFilesLoadLikeCrLfFiles) {
  Experiment e;
  e.I = 77;
  e.RBR_FJE = 21;
  e.dataPointCount = 2;
  e.dataPoints[0] = {1.0, 2.0};
  e.dataPoints[1] = {3.0, 4.0};
  const std::string crLf = parameterFileBytes(e);
  std::string lfOnly = crLf;
  // Removing every CR leaves LF-only line ends; removing every LF below leaves CR-only ones.
  std::erase(lfOnly, '\r');
  std::string crOnly = crLf;
  std::erase(crOnly, '\n');
  for (const std::string& bytes : {lfOnly, crOnly}) {
    const LoadResult loaded = loadBytes(bytes);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.record, e);
  }
}

TEST_F(ParameterFile, SingleCountsLoadBackToTheSameCounts) {
  // 5 of 11 and 3 of 11 once loaded as 45 % and 27 %, which give 4 and 2.
  Experiment e;
  e.mode = Mode::Single;
  e.p1 = {11, 11, 10};
  e.p3Percent = {50, 50, 10};
  e.p4Percent = {30, 30, 10};
  for (int pass = 0; pass < 2; ++pass) {
    const LoadResult loaded = roundTrip(e);
    ASSERT_TRUE(loaded.ok);
    // percentCount gives the count a percentage yields in a population of 11.
    EXPECT_EQ(percentCount(loaded.record.p3Percent.max, 11), 5);
    EXPECT_EQ(percentCount(loaded.record.p4Percent.max, 11), 3);
    EXPECT_EQ(loaded.record.p3Percent.max, 46);  // the smallest percentage that gives 5
    // nullopt means the run values in the file are what the loaded percentages give.
    EXPECT_EQ(countNotReproduced(loaded, loaded.record), std::nullopt);
    // The second pass saves and loads what the first loaded, showing the percentages stay fixed.
    e = loaded.record;
  }
  // At 100 no whole percentage gives 29: the file's count cannot be run as it stands.
  const LoadResult loaded = loadBytes(crlf({"# VELPOP 100", "# M 29", "# K_MUT 29"}));
  // M 29 of 100 loads as 29 %, which per the message yields 28, not the 29 in the file.
  EXPECT_EQ(loaded.record.p3Percent.max, 29);
  EXPECT_EQ(countNotReproduced(loaded, loaded.record),
            std::string("Stavka M: u datoteci je 29, a izvelo bi se 28!"));
  Experiment tournament = loaded.record;
  tournament.A = 0;  // eliminates nobody: only the mutations count
  tournament.p4Percent = {20, 20, 10};
  EXPECT_EQ(countNotReproduced(loaded, tournament),
            std::string("Stavka K_MUT: u datoteci je 29, a izvelo bi se 2!"));
}

// The experiment the window holds once it has loaded a file, and kelmo-run runs: the file's
// mode applied, then the two validations that end a load.
Experiment asAfterLoad(const LoadResult& loaded) {
  // Series 1 lowers minima to maxima here, as applyModeChoice does when the mode is chosen.
  Experiment record = loaded.record;
  if (record.mode == Mode::Series1) lowerMinimaToMaxima(record);
  // Two passes, because the first validation may change values that the second then checks again.
  for (int pass = 0; pass < 2; ++pass) {
    record = validate(inputFromRecord(record, record.mode, record.tournament(), false)).record;
  }
  return record;
}

TEST_F(ParameterFile, WhatIsSavedAfterAnyLoadLoadsBackAsWritten) {
  // Count lines before the population or the selection type they are counted in. The
  // validations after the load stop at earlier rules, so the counts stay as loaded.
  const std::string files[] = {
      std::string("# V 3\n# M 2\n# V\n#\001A\n#vK 60\n# V 3"),  // found by fuzzing
      crlf({"# A 0", "# VELPOP 3", "# M 20", "# VELPOP 10", "# K_MUT 0"}),
      crlf({"# VELPOP 3", "# M 2", "# K_MUT 30", "# A 0"}),
  };
  for (const std::string& file : files) {
    const LoadResult loaded = loadBytes(file);
    ASSERT_TRUE(loaded.ok) << file;
    // Saves what the window would hold after the load, loads it, and saves again; both saves must
    // be equal byte for byte.
    const std::string saved = parameterFileBytes(asAfterLoad(loaded));
    const LoadResult reloaded = loadBytes(saved);
    ASSERT_TRUE(reloaded.ok) << file;
    EXPECT_EQ(parameterFileBytes(reloaded.record), saved) << file;
  }
}

TEST_F(ParameterFile, SeriesWhoseMinimumIsTheLargerPercentageLoadsBackUnchanged) {
  // The validation orders P3 and P4 by their counts at P1 max, so a minimum may be the larger
  // percentage. Lowering it on load would change the runs: at 6, 70 % eliminates 4 and 66 % 3; at
  // 8, 39 % mutates 3 and 31 % 2.
  Experiment p3;
  p3.p1 = {6, 14, 10};
  p3.p3Percent = {70, 66, 10};
  Experiment p4;
  p4.p1 = {5, 10, 3};
  p4.p4Percent = {39, 31, 10};
  for (const Experiment& e : {p3, p4}) {
    // e already keeps every rule, so a load and its validations have no reason to change it.
    ASSERT_EQ(brokenRuleField(e), std::nullopt);
    const LoadResult loaded = roundTrip(e);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(asAfterLoad(loaded), e);
  }
}

TEST_F(ParameterFile, PrintFormatLineEnds) {
  struct Case {
    std::string bytes;
    std::string format;
  };
  const Case cases[] = {
      {"# S abc\r\n", " abc"},
      {"# S abc\n", " abc"},
      {"# S abc\r\n# I 5\r\n", " abc"},
      {"# S abc", " ab"},  // a last line without a line end loses its last character
      {"# S abc\r", " abc"},
      {"# S", ""},
      {"# S\r\n", ""},
      {std::string("# Sa\0b\r\n", 8), "a"},  // a NUL byte ends the format
  };
  for (const Case& c : cases) {
    const LoadResult loaded = loadBytes(c.bytes);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.record.printFormat, c.format) << c.bytes;
  }
}

// One file per case: its lines, the messages expected in order, and a check of the result.
struct LoadCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> messages;
  std::function<void(const LoadResult&)> check;
};

// Takes the fixture's private folder and adds one LoadCase per instance.
class ParameterFileLines : public ParameterFile, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ParameterFileLines, ApplyValuesMessagesAndFallbacks) {
  const LoadCase& c = GetParam();
  const LoadResult loaded = loadBytes(c.bytes);
  EXPECT_TRUE(loaded.ok);
  // Messages are compared in full and in order, so an extra or reordered message fails the case.
  EXPECT_EQ(loaded.messages, c.messages);
  c.check(loaded);
}

// Each case shows how a line is read, the fallback taken when its value is out of range, and the
// message that goes with it.
const LoadCase kLoadCases[] = {
    {"SelectionTournament",
     crlf({"# A 0  Turnirska selekcija"}),
     {},
     [](const LoadResult& r) { EXPECT_EQ(r.record.A, 0); }},
    {"SelectionWrongValue",
     crlf({"# A 0", "# A 7"}),
     {"Vrijednost iza A mora biti 0 ili 1!"},
     [](const LoadResult& r) { EXPECT_EQ(r.record.A, 1); }},
    {"SelectionDefaultsToElimination",
     crlf({"# I 5"}),
     {},
     [](const LoadResult& r) { EXPECT_EQ(r.record.A, 1); }},
    {"RepresentationFloatingPoint",
     crlf({"# FP PRIKAZ"}),
     {},
     [](const LoadResult& r) {
       EXPECT_EQ(r.record.representation, Representation::FloatingPoint);
     }},
    {"RepresentationBinary",
     crlf({"# FP PRIKAZ", "# BINARNI PRIKAZ"}),
     {},
     [](const LoadResult& r) { EXPECT_EQ(r.record.representation, Representation::Binary); }},
    {"DimensionOutOfRange",
     crlf({"# DIM 41"}),
     {"Dimenzija mora biti izmedju 1 i 40!"},
     [](const LoadResult& r) { EXPECT_EQ(r.record.DIM, 1); }},
    {"BoundsBeforeDimensionIgnored",
     crlf({"# G 5.0 6.0", "# DIM 1"}),
     {"Stavka DIM mora biti prije stavke/stavki G!\r\nGranice nece biti ucitane!!!"},
     [](const LoadResult& r) {
       // Bounds read before DIM are dropped, so the defaults -1 and 1 remain.
       EXPECT_EQ(r.record.lower[0], -1.0);
       EXPECT_EQ(r.record.upper[0], 1.0);
     }},
    {"BoundsOfEveryVariable",
     crlf({"# DIM 2", "# G -2.5 2.5", "# G 0 10"}),
     {},
     [](const LoadResult& r) {
       EXPECT_EQ(r.record.lower[0], -2.5);
       EXPECT_EQ(r.record.upper[0], 2.5);
       EXPECT_EQ(r.record.lower[1], 0.0);
       EXPECT_EQ(r.record.upper[1], 10.0);
     }},
    {"IterationsBelowOne",
     crlf({"# I 0"}),
     {"Broj iteracija mora biti izmedju 1 i 2147483647"},
     [](const LoadResult& r) { EXPECT_EQ(r.record.I, 100); }},
    {"RunsOutOfRange",
     crlf({"# J 31"}),
     {"Broj vrsta mora biti izmedju 1 i 30"},
     [](const LoadResult& r) { EXPECT_EQ(r.record.J, 1); }},
    {"RunsDefaultToOne",
     crlf({"# I 5"}),
     {},
     [](const LoadResult& r) { EXPECT_EQ(r.record.J, 1); }},
    {"PopulationOutOfRange",
     crlf({"# VELPOP 500"}),
     {"Velicina populacije mora biti izmedju 3 i 300"},
     [](const LoadResult& r) {
       // An out-of-range population falls back to 10, and the P1 row follows it.
       EXPECT_EQ(r.runValues.V_POP, 10);
       EXPECT_EQ(r.record.p1, (ParamRow{10, 10, 10}));
     }},
    {"MutationsTournamentInPercentOfTen",
     crlf({"# A 0", "# VELPOP 20", "# K_MUT 3"}),
     {},
     [](const LoadResult& r) {
       // Under tournament selection mutations are counted in percent of 10, so K_MUT 3 becomes 30
       // %.
       EXPECT_EQ(r.runValues.BR_MUT, 3);
       EXPECT_EQ(r.record.p4Percent, (ParamRow{30, 30, 10}));
     }},
    {"MutationsOutOfRangeAndAbovePopulation",
     crlf({"# VELPOP 20", "# K_MUT 201"}),
     {"Broj mutacija mora biti izmedju 0 i 200"},
     [](const LoadResult& r) {
       // The fallback of 3 mutations at population 20 becomes 15 %.
       EXPECT_EQ(r.runValues.BR_MUT, 3);
       EXPECT_EQ(r.record.p4Percent, (ParamRow{15, 15, 10}));
     }},
    {"MutationsAbovePopulationWarns",
     crlf({"# VELPOP 20", "# K_MUT 25"}),
     {"Broj mutacija po iteraciji je veci od velicine populacije"},
     [](const LoadResult& r) {
       // 25 mutations at population 20 are kept as 125 % with a warning, not replaced.
       EXPECT_EQ(r.record.p4Percent, (ParamRow{125, 125, 10}));
     }},
    {"EliminatedOutOfRangeNamesPopulation",
     crlf({"# VELPOP 20", "# M 19"}),
     {"Broj jedinki za eliminaciju mora izmedju 0 i 20"},
     [](const LoadResult& r) {
       // The fallback of 5 at population 20 becomes 25 %.
       EXPECT_EQ(r.runValues.M, 5);
       EXPECT_EQ(r.record.p3Percent, (ParamRow{25, 25, 10}));
     }},
    {"EliminatedBeforePopulationIsChecked",
     crlf({"# M 2"}),
     {"Broj jedinki za eliminaciju mora izmedju 0 i 0"},
     [](const LoadResult& r) { EXPECT_EQ(r.runValues.M, 5); }},
    {"CountsAreCheckedAgainstTheLastPopulation",
     crlf({"# VELPOP 10", "# K_MUT 60", "# M 1", "# VELPOP 3"}),
     {"Broj mutacija mora biti izmedju 0 i 30"},
     [](const LoadResult& r) {
       // Counts are checked against the last population, 3: K_MUT 60 is above the 30 allowed and
       // falls back to 3, which is 100 %. M 1 becomes 34 %, the smallest percentage giving 1 of 3.
       EXPECT_EQ(r.runValues, (RunValues{3, 26, 1, 3}));
       EXPECT_EQ(r.record.p3Percent, (ParamRow{34, 34, 10}));
       EXPECT_EQ(r.record.p4Percent, (ParamRow{100, 100, 10}));
     }},
    {"CountsBeforeThePopulationAreReadInIt",
     crlf({"# M 4", "# K_MUT 25", "# VELPOP 20"}),
     {"Broj mutacija po iteraciji je veci od velicine populacije"},
     [](const LoadResult& r) {
       // Counts read before VELPOP are counted in it: M 4 of 20 is 20 % and K_MUT 25 is 125 %.
       EXPECT_EQ(r.runValues, (RunValues{20, 26, 4, 25}));
       EXPECT_EQ(r.record.p3Percent, (ParamRow{20, 20, 10}));
       EXPECT_EQ(r.record.p4Percent, (ParamRow{125, 125, 10}));
     }},
    {"MutationsAreCountedForTheLastSelectionType",
     crlf({"# VELPOP 20", "# K_MUT 4", "# A 0"}),
     {},
     [](const LoadResult& r) {
       // The later A 0 turns K_MUT 4 into 40 % in percent of 10, not 20 % of the population.
       EXPECT_EQ(r.record.p4Percent, (ParamRow{40, 40, 10}));
     }},
    {"BitsOutOfRange",
     crlf({"# NB 32"}),
     {"Broj bitova mora biti izmedju 1 i 31"},
     [](const LoadResult& r) {
       // An out-of-range bit count falls back to 26 and the P2 row follows it.
       EXPECT_EQ(r.runValues.BR_B, 26);
       EXPECT_EQ(r.record.p2, (ParamRow{26, 26, 1}));
     }},
    {"PrintPercentAbove100",
     crlf({"# O 101"}),
     {"Ispis ne smije biti iznad 100 %"},
     [](const LoadResult& r) { EXPECT_EQ(r.record.O, 1); }},
    {"PrintPercentNegativeKept",
     crlf({"# O -4"}),
     {},
     [](const LoadResult& r) { EXPECT_EQ(r.record.O, -4); }},
    {"FunctionOutOfRange",
     crlf({"# RBR_FJE 101"}),
     {"Redni broj funkcije mora biti izmedju 0 i 100"},
     [](const LoadResult& r) { EXPECT_EQ(r.record.RBR_FJE, 7); }},
    {"SeriesRowsPartial",
     crlf({"# vVELPOP 20 30", "# vNB x", "# vremenski niz:"}),
     {},
     [](const LoadResult& r) {
       // "v" lines mark a series. The P1 row gets min 20 and max 30 with step 10, while the
       // unreadable vNB line leaves P2 at its default.
       EXPECT_TRUE(r.series);
       EXPECT_EQ(r.record.mode, Mode::Series1);
       EXPECT_EQ(r.record.p1, (ParamRow{20, 30, 10}));
       EXPECT_EQ(r.record.p2, (ParamRow{26, 26, 1}));
     }},
    {"DataPointLineOnlyIsNoSeries",
     crlf({"# vremenski niz:", "1.5 2.5", "3e1\t7 8", "4"}),
     {},
     [](const LoadResult& r) {
       // The data-point header alone does not make a series.
       EXPECT_FALSE(r.series);
       EXPECT_EQ(r.record.mode, Mode::Single);
       EXPECT_EQ(r.record.dataPointCount, 3);
       EXPECT_EQ(r.record.dataPoints[0], (DataPoint{1.5, 2.5}));
       EXPECT_EQ(r.record.dataPoints[1], (DataPoint{30.0, 8.0}));
       // A line with one number gets y = 0.
       EXPECT_EQ(r.record.dataPoints[2], (DataPoint{4.0, 0.0}));
     }},
    {"IgnoredLines",
     crlf({"", " 5 6", "#", "# X 5", "#", "# granice", "# I 9"}),
     {},
     [](const LoadResult& r) {
       // Lines with no known key are skipped, and " 5 6" is not a data point because no data-point
       // header comes before it.
       EXPECT_EQ(r.record.dataPointCount, 0);
       EXPECT_EQ(r.record.I, 9);
     }},
    {"ValueNeedsABlankAfterTheKey",
     crlf({"# I5"}),
     {"Broj iteracija mora biti izmedju 1 i 2147483647"},
     [](const LoadResult& r) { EXPECT_EQ(r.record.I, 100); }},
};

// Names each instance after its case, so a failure reports which file broke.
INSTANTIATE_TEST_SUITE_P(Cases, ParameterFileLines, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParameterFile, MissingBoundsLinesFailWithoutTouchingTheRecord) {
  Experiment current;
  current.I = 1234;
  current.lower[0] = -9.0;
  const LoadResult loaded =
      loadBytes(crlf({"# I 55", "# DIM 3", "# G 1 2", "# G 3 4", "# I 7"}), current);
  // DIM 3 with only two G lines fails the whole load.
  EXPECT_FALSE(loaded.ok);
  EXPECT_FALSE(loaded.cannotOpen);
  EXPECT_THAT(loaded.messages, ElementsAre("G - Nesto nedostaje!"));
  // The record is current unchanged; even the I 55 read before the failure is not kept.
  EXPECT_EQ(loaded.record, current);

  // The file ending in the middle of the bounds fails the same way.
  EXPECT_FALSE(loadBytes(crlf({"# DIM 2", "# G 1 2"})).ok);
}

TEST_F(ParameterFile, FileThatCannotBeOpenedFails) {
  Experiment current;
  current.J = 7;
  // Special files are refused without blocking (a FIFO without a writer, an endless device), and
  // so is a file larger than any the writer makes.
  const std::string fifo = path("fifo.ul");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = path("huge.ul");
  // "# I 5\r\n" is 7 bytes, so this file is larger than kMaxParameterFileSize and largest.ul is
  // exactly that size.
  writeBytes(huge, crlf({"# I 5"}) + std::string(kMaxParameterFileSize, '#'));
  writeBytes(path("largest.ul"), crlf({"# I 5"}) + std::string(kMaxParameterFileSize - 7, '#'));
  for (const std::string& bad :
       {path("missing.ul"), dir_.string(), fifo, std::string("/dev/zero"), huge}) {
    const LoadResult loaded = loadParameterFile(bad, current);
    EXPECT_FALSE(loaded.ok) << bad;
    EXPECT_TRUE(loaded.cannotOpen) << bad;
    EXPECT_THAT(loaded.messages, ElementsAre("Ne mogu otvoriti datoteku " + bad + " !"));
    EXPECT_EQ(loaded.record, current);
  }
  // A file of exactly the maximum size still loads.
  EXPECT_EQ(loadParameterFile(path("largest.ul"), current).record.I, 5);
}

TEST_F(ParameterFile, ReadOnlyFileLoads) {
  const std::string file = path("readonly.ul");
  writeBytes(file, parameterFileBytes(Experiment{}));
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  const LoadResult loaded = loadParameterFile(file, Experiment{});
  EXPECT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.record, Experiment{});
}

TEST_F(ParameterFile, DataPointsAfterTheFortiethAreIgnored) {
  std::string bytes = "# vremenski niz:\r\n";
  for (int i = 1; i <= 45; ++i) bytes += std::to_string(i) + " " + std::to_string(-i) + "\r\n";
  bytes += "# I 8\r\n";
  const LoadResult loaded = loadBytes(bytes);
  ASSERT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.record.dataPointCount, 40);
  EXPECT_EQ(loaded.record.dataPoints[39], (DataPoint{40.0, -40.0}));
  EXPECT_EQ(loaded.record.I, 8);
}

TEST_F(ParameterFile, LoadedFileValidatesWithoutChange) {
  Experiment e;
  e.mode = Mode::Single;
  e.p1 = {10, 50, 10};
  e.p3Percent = {20, 20, 10};
  const LoadResult loaded = roundTrip(e);
  ASSERT_TRUE(loaded.ok);
  const ValidationResult result =
      validate(inputFromRecord(loaded.record, loaded.record.mode, false, false));
  // Loaded values pass validation with no messages and no changes.
  EXPECT_THAT(result.messages, IsEmpty());
  EXPECT_FALSE(result.modified);
}

TEST_F(ParameterFile, FileWithoutDimensionGetsOne) {
  const LoadResult loaded = loadBytes(crlf({"# I 5"}));
  ASSERT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.record.DIM, 1);
}

TEST_F(ParameterFile, WriteReplacesTheFileOnlyWhenComplete) {
  const std::string file = path("p.ul");
  writeBytes(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(writeParameterFile(file, Experiment{}, &error)) << error;
  EXPECT_EQ(readBytes(file), parameterFileBytes(Experiment{}));
  // The written file keeps the 0640 permissions of the file it replaced.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Only the file itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);

  // A folder that does not exist.
  EXPECT_FALSE(writeParameterFile(path("no/such/dir.ul"), Experiment{}, &error));
  // The error names the path that could not be written.
  EXPECT_THAT(error, HasSubstr("no/such/dir.ul"));
}

TEST_F(ParameterFile, RewritesInPlaceWhenNoTemporaryFileCanBeMadeOrTheFileHasLinks) {
  // A name so long that the temporary file beside it cannot be made, and a file with two names.
  const std::string longName = path(std::string(246, 'a') + ".ul");
  const std::string linked = path("linked.ul");
  writeBytes(longName, "old contents");
  writeBytes(linked, "old contents");
  fs::create_hard_link(linked, path("other-name.ul"));
  for (const std::string& file : {longName, linked}) {
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    std::string error;
    ASSERT_TRUE(writeParameterFile(file, Experiment{}, &error)) << error;
    EXPECT_EQ(readBytes(file), parameterFileBytes(Experiment{}));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // Same inode and mode: the file was rewritten where it stood, not replaced by a new one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
  }
  // The second name of the hard link sees the new contents too.
  EXPECT_EQ(readBytes(path("other-name.ul")), parameterFileBytes(Experiment{}));
  // Two files and one extra link: no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 3);
}

TEST_F(ParameterFile, ReadOnlyFilesAreKeptAndReadOnlyFoldersRewrittenInPlace) {
  // Root ignores permission bits, so the checks below could not fail for root.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const std::string file = path("keep.ul");
  writeBytes(file, "old contents");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  std::string error;
  // A read-only file is kept even though its folder is writable; the write fails and the contents
  // stay.
  EXPECT_FALSE(writeParameterFile(file, Experiment{}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(readBytes(file), "old contents");

  // A folder that may not be written: the writable file in it is rewritten where it is.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  // No temporary file can be made in a read-only folder, so the writable file is rewritten in
  // place.
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  EXPECT_TRUE(writeParameterFile(file, Experiment{}, &error)) << error;
  EXPECT_EQ(readBytes(file), parameterFileBytes(Experiment{}));
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
}

TEST_F(ParameterFile, WriteThroughASymbolicLinkReplacesItsTarget) {
  const std::string target = path("target.ul");
  writeBytes(target, "old");
  // A relative link beside its target.
  fs::create_symlink("target.ul", path("link.ul"));
  ASSERT_TRUE(writeParameterFile(path("link.ul"), Experiment{}));
  // The link stays a link and its target receives the new bytes.
  EXPECT_TRUE(fs::is_symlink(path("link.ul")));
  EXPECT_EQ(readBytes(target), parameterFileBytes(Experiment{}));
}

TEST(ProposedOutputName, ReplacesOrAppends) {
  // Only a lowercase ".ul" ending is replaced by ".izl"; any other name gets ".izl" appended, and
  // dots in folder names do not count.
  EXPECT_EQ(proposedOutputName("x.ul"), "x.izl");
  EXPECT_EQ(proposedOutputName("/a/b.c/x.ul"), "/a/b.c/x.izl");
  EXPECT_EQ(proposedOutputName("x.UL"), "x.UL.izl");
  EXPECT_EQ(proposedOutputName("x.txt"), "x.txt.izl");
  EXPECT_EQ(proposedOutputName("x.ulx"), "x.ulx.izl");
}

}  // namespace
}  // namespace kelmo
