#include "core/experiment/validation.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <string_view>

#include "core/common/number_text.h"
#include "core/experiment/editor_rules.h"

namespace kelmo {
namespace {

constexpr const char* kMinAboveMax = "Minimalna vrijednost ne moze biti veca od maksimalne!";
constexpr const char* kM1 =
    "Nedozvoljena vrijednost broja mutacija po iteraciji!\r\n"
    "Stvarna vrijednost mora biti za 2 manja od veličine populacije\r\n"
    "(Kod niza eksperimenata to mora biti zadovoljeno za obje veličine populacije)";
constexpr const char* kM2 =
    "Nedozvoljena vrijednost broja mutacija po iteraciji!\r\n"
    "Stvarna vrijednost mora biti za 2 manja od veličine populacije\r\n"
    "(Kod niza eksperimenata 1 to mora biti zadovoljeno za obje veličine populacije)";
constexpr const char* kMutationWarning =
    "Broj mutacija po iteraciji je veci od velicine populacije!";

constexpr int kControlIds[kIntFieldCount] = {1013, 1019, 1020, 1021, 1035, 1037, 1022, 1040,
                                             1045, 1023, 1064, 1065, 1024, 1066, 1067, 1084,
                                             1034, 1033, 1036, 1025, 1027, 1028};

struct Range {
  int min;
  int max;
};

int clampToInt(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Range of a field in the data exchange. The ranges that depend on other fields use the values
// before the exchange.
Range exchangeRange(IntField field, const Experiment& before, bool tournament) {
  const long long p1Min = before.p1.min;
  const long long p1Max = before.p1.max;
  switch (field) {
    case IntField::DIM:
      return {1, kMaxDim};
    case IntField::I:
      return {1, INT_MAX};
    case IntField::J:
      return {1, kMaxRuns};
    case IntField::P4MinPercent:
    case IntField::P4MaxPercent:
      return tournament ? Range{10, 100} : Range{0, 1000};
    case IntField::P4StepPercent:
      return tournament ? Range{1, 100} : Range{1, 1000};
    case IntField::P3MinPercent:
    case IntField::P3MaxPercent:
      return {0, 100};
    case IntField::P3StepPercent:
      return {1, 100};
    case IntField::P2Min:
    case IntField::P2Max:
    case IntField::P2Step:
      return {1, kMaxBits};
    case IntField::P1Min:
    case IntField::P1Max:
    case IntField::P1Step:
      return {kMinPopulation, kMaxPopulation};
    case IntField::P3MinAbsolute:
      return {0, clampToInt(p1Min - 2)};
    case IntField::P3StepAbsolute:
      return {1, 100};
    case IntField::P4MinAbsolute:
      return tournament ? Range{1, 10} : Range{0, clampToInt(10 * p1Max)};
    case IntField::P4StepAbsolute:
      return tournament ? Range{1, 10} : Range{1, clampToInt(10 * p1Max)};
    case IntField::RBR_FJE:
      return {0, 100};
    case IntField::O:
      return {-INT_MAX, 100};
    case IntField::DataPointCount:
      return {0, kMaxDataPoints};
  }
  return {INT_MIN, INT_MAX};
}

// The members of a P1 or P2 row and the fields they are edited in.
struct RowField {
  int ParamRow::*member;
  IntField p1;
  IntField p2;
};
constexpr RowField kRowFields[] = {
    {&ParamRow::min, IntField::P1Min, IntField::P2Min},
    {&ParamRow::max, IntField::P1Max, IntField::P2Max},
    {&ParamRow::step, IntField::P1Step, IntField::P2Step},
};

std::string countPair(int first, int second) {
  std::string text;
  appendInt(text, first);
  text += '-';
  appendInt(text, second);
  return text;
}

std::string countText(int count) {
  std::string text;
  appendInt(text, count);
  return text;
}

// The first `limit` characters of a UTF-8 text.
std::string firstCharacters(const std::string& utf8, std::size_t limit) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if ((byte & 0xC0) != 0x80) {
      if (characters == limit) return utf8.substr(0, i);
      ++characters;
    }
  }
  return utf8;
}

// A percentage that must give a count between `low` and `high` at `base`, when the previous value
// itself breaks that bound: lowered to the bound's percentage high x 100 / base (truncated), and
// raised to the smallest percentage whose count reaches `low` if it is still below that.
int percentWithinCounts(int percent, int base, int low, int high, int limit) {
  if (percentCount(percent, base) > high) percent = high * 100 / base;
  if (percentCount(percent, base) < low) {
    percent = std::max(percent, 0);
    while (percent < limit && percentCount(percent, base) < low) ++percent;
  }
  return percent;
}

// One validation: the record starts as the previous one and is changed step by step.
class Validation {
 public:
  explicit Validation(const ValidationInput& input)
      : input_(input),
        previous_(input.previous),
        series1_(input.mode == Mode::Series1),
        tournament_(input.tournament) {
    result_.record = input.previous;
    result_.record.A = input.tournament ? 0 : 1;
    result_.record.mode = input.mode;
  }

  ValidationResult run();
  // The field whose rule ended the validation, if one did.
  std::optional<IntField> brokenField() const { return brokenField_; }

 private:
  void exchange();
  // True when a rule was broken and the validation ended.
  bool checkRules();
  // Ends the validation at a broken rule: the repaired record goes back to the controls.
  bool restore(IntField field, bool withLabels) {
    brokenField_ = field;
    result_.writeBack = true;
    if (withLabels) result_.labels = valueLabels(result_.record, input_.mode, tournament_);
    return true;
  }
  void finish();

  const ValidationInput& input_;
  const Experiment& previous_;
  const bool series1_;
  const bool tournament_;
  ValidationResult result_;
  std::optional<IntField> brokenField_;
};

// 2 - Take the values over from the texts, in the table's order, until the first field that is
// not an integer or lies outside its range.
void Validation::exchange() {
  Experiment& r = result_.record;
  for (int i = 0; i < kIntFieldCount; ++i) {
    const auto field = static_cast<IntField>(i);
    const Range range = exchangeRange(field, previous_, tournament_);
    int value = 0;
    const bool isInteger = scanInt(input_.texts[static_cast<std::size_t>(i)], value);
    if (isInteger) setFieldValue(r, field, value);
    if (!isInteger || value < range.min || value > range.max) {
      result_.messages.push_back({integerPrompt(range.min, range.max), true});
      result_.focusField = field;
      return;
    }
  }
}

// 3 - The rules, in order. A broken rule restores its field(s) and ends the validation.
bool Validation::checkRules() {
  Experiment& r = result_.record;
  const Experiment& p = previous_;
  auto message = [this](const char* text) { result_.messages.push_back({text, false}); };
  auto outside = [](int value, int low, int high) { return value < low || value > high; };

  // 1 - Dimension.
  if (outside(r.DIM, 1, kMaxDim)) {
    r.DIM = p.DIM;
    return restore(IntField::DIM, false);
  }
  // 2 - Bits per variable.
  for (const RowField& f : kRowFields) {
    if (outside(r.p2.*f.member, 1, kMaxBits)) {
      r.p2.*f.member = p.p2.*f.member;
      return restore(f.p2, false);
    }
  }
  // 3 - P2 minimum above maximum.
  if (series1_ && r.p2.max < r.p2.min) {
    message(kMinAboveMax);
    r.p2.min = p.p2.min;
    r.p2.max = p.p2.max;
    return restore(IntField::P2Min, false);
  }
  // 4 - Function number. Checked before its effect on the dimension, so that a number that is
  // put back leaves the dimension as it was.
  if (outside(r.RBR_FJE, 0, 100)) {
    r.RBR_FJE = p.RBR_FJE;
    return restore(IntField::RBR_FJE, false);
  }
  // 5 - Dimension field: only functions from 10 on have more than one variable.
  if (r.RBR_FJE >= 10) {
    result_.dimensionEnabled = !input_.running;
  } else {
    result_.dimensionEnabled = false;
    r.DIM = 1;
    result_.writeBack = true;
  }
  // 6 - Bounds rows added by a larger dimension start at 0.
  if (r.DIM != p.DIM) {
    result_.boundsRowsChanged = true;
    for (int i = std::max(p.DIM, 0); i < r.DIM; ++i) {
      r.lower[static_cast<std::size_t>(i)] = 0.0;
      r.upper[static_cast<std::size_t>(i)] = 0.0;
    }
  }
  // 7 - Total chromosome length.
  result_.label1054 = totalLengthLabel(r);
  // 8 - Iterations and runs.
  if (r.I < 1) {
    r.I = p.I;
    return restore(IntField::I, false);
  }
  if (outside(r.J, 1, kMaxRuns)) {
    r.J = p.J;
    return restore(IntField::J, false);
  }
  // 9 - Population sizes.
  for (const RowField& f : kRowFields) {
    if (outside(r.p1.*f.member, kMinPopulation, kMaxPopulation)) {
      r.p1.*f.member = p.p1.*f.member;
      return restore(f.p1, true);
    }
  }
  // 10 - P1 minimum above maximum.
  if (series1_ && r.p1.max < r.p1.min) {
    message(kMinAboveMax);
    r.p1.min = p.p1.min;
    r.p1.max = p.p1.max;
    return restore(IntField::P1Min, true);
  }

  const int p1Min = r.p1.min;
  const int p1Max = r.p1.max;
  // P3 counts must leave at least two individuals; the previous value is lowered to the bound.
  auto p3Lowered = [](int percent, int population) {
    const int bound = population - 2;
    return percentCount(percent, population) > bound ? bound * 100 / population : percent;
  };
  // A P4 percentage: elimination bounds its count at P1 max (low .. high), tournament the
  // percentage itself (tournamentLow .. 100).
  struct P4Bounds {
    int tournamentLow;
    int low;
    int high;
  };
  auto p4Wrong = [&](int percent, const P4Bounds& b) {
    return tournament_ ? outside(percent, b.tournamentLow, 100)
                       : outside(percentCount(percent, p1Max), b.low, b.high);
  };
  // The previous value, brought within the bounds when it breaks them itself.
  auto p4Restored = [&](int previous, const P4Bounds& b) {
    if (!p4Wrong(previous, b)) return previous;
    if (tournament_) return std::clamp(previous, b.tournamentLow, 100);
    return percentWithinCounts(previous, p1Max, b.low, b.high, 1000);
  };

  // 11 - P3 minimum must leave two individuals of P1 min.
  if (outside(percentCount(r.p3Percent.min, p1Min), 0, p1Min - 2)) {
    message(kM1);
    r.p3Percent.min = p3Lowered(p.p3Percent.min, p1Min);
    return restore(IntField::P3MinPercent, true);
  }
  // 12 - P4 minimum.
  if (const P4Bounds b{10, 0, 10 * p1Min}; p4Wrong(r.p4Percent.min, b)) {
    r.p4Percent.min = p4Restored(p.p4Percent.min, b);
    return restore(IntField::P4MinPercent, true);
  }
  // 13 - P3 maximum must leave two individuals of P1 max.
  if (outside(percentCount(r.p3Percent.max, p1Max), 0, p1Max - 2)) {
    message(kM1);
    r.p3Percent.max = p3Lowered(p.p3Percent.max, p1Max);
    return restore(IntField::P3MaxPercent, true);
  }
  // 14 - P3 maximum must also leave two individuals of P1 min in a series.
  if (series1_ && outside(percentCount(r.p3Percent.max, p1Min), 0, p1Min - 2)) {
    message(kM2);
    r.p3Percent.max = p3Lowered(p.p3Percent.max, p1Min);
    return restore(IntField::P3MaxPercent, true);
  }
  // 15 - P4 maximum.
  if (const P4Bounds b{10, 0, 10 * p1Max}; p4Wrong(r.p4Percent.max, b)) {
    r.p4Percent.max = p4Restored(p.p4Percent.max, b);
    return restore(IntField::P4MaxPercent, true);
  }
  // 16 - P3 step.
  if (outside(percentCount(r.p3Percent.step, p1Max), 1, p1Max - 2)) {
    r.p3Percent.step = percentWithinCounts(p.p3Percent.step, p1Max, 1, p1Max - 2, 100);
    return restore(IntField::P3StepPercent, true);
  }
  // 17 - P4 step.
  if (const P4Bounds b{1, 1, 10 * r.p1.step}; p4Wrong(r.p4Percent.step, b)) {
    r.p4Percent.step = p4Restored(p.p4Percent.step, b);
    return restore(IntField::P4StepPercent, true);
  }
  // 18 - P3 minimum count above maximum count.
  if (series1_ && percentCount(r.p3Percent.max, p1Max) < percentCount(r.p3Percent.min, p1Max)) {
    message(kMinAboveMax);
    r.p3Percent.min = p.p3Percent.min;
    r.p3Percent.max = p.p3Percent.max;
    return restore(IntField::P3MinPercent, true);
  }
  // 19 - P4 minimum count above maximum count.
  if (series1_ && percentCount(r.p4Percent.max, p1Max) < percentCount(r.p4Percent.min, p1Max)) {
    message(kMinAboveMax);
    r.p4Percent.min = p.p4Percent.min;
    r.p4Percent.max = p.p4Percent.max;
    return restore(IntField::P4MinPercent, false);
  }
  // 20 - Number of data points.
  if (outside(r.dataPointCount, 0, kMaxDataPoints)) {
    r.dataPointCount = p.dataPointCount;
    return restore(IntField::DataPointCount, false);
  }
  // 21 - Data-point rows added start at (0, 0).
  if (r.dataPointCount != p.dataPointCount) {
    result_.dataPointRowsChanged = true;
    for (int i = std::max(p.dataPointCount, 0); i < r.dataPointCount; ++i) {
      r.dataPoints[static_cast<std::size_t>(i)] = DataPoint{0.0, 0.0};
    }
  }
  // 22 - Data points are used by functions from 20 on.
  result_.dataPointsEnabled = r.RBR_FJE >= 20;
  // 23 - Print percentage.
  if (r.O > 100) {
    r.O = p.O;
    return restore(IntField::O, false);
  }
  // 24 - Print format.
  // The format is a text: a NUL character ends it, as it ends the line it is written into.
  const std::string_view text = input_.printFormatText;
  r.printFormat =
      firstCharacters(std::string(text.substr(0, text.find('\0'))), kMaxPrintFormatLength);
  // 25 - More mutations than individuals: a warning only.
  if (r.p4Percent.min > 100 || r.p4Percent.max > 100) message(kMutationWarning);
  return false;
}

// 4 to 6 - After the rules passed: total work, labels, and what follows a change.
void Validation::finish() {
  const Experiment& r = result_.record;
  const Experiment& p = previous_;
  result_.recomputeTotalWork = input_.running;
  result_.labels = valueLabels(r, input_.mode, tournament_);
  const bool changed = r.DIM != p.DIM || r.I != p.I || r.dataPointCount != p.dataPointCount ||
                       r.RBR_FJE != p.RBR_FJE || r.O != p.O || r.J != p.J || r.p2 != p.p2 ||
                       r.p1 != p.p1 || r.p3Percent != p.p3Percent || r.p4Percent != p.p4Percent ||
                       r.printFormat != p.printFormat;
  if (!changed) return;
  result_.modified = true;
  result_.spinRanges = p3SpinRanges(r);
}

ValidationResult Validation::run() {
  // 1 - The previous values are those of input_.previous.
  exchange();
  if (checkRules()) return result_;
  finish();
  return result_;
}

}  // namespace

int controlId(IntField field) { return kControlIds[static_cast<int>(field)]; }

int fieldValue(const Experiment& experiment, IntField field) {
  switch (field) {
    case IntField::DIM:
      return experiment.DIM;
    case IntField::I:
      return experiment.I;
    case IntField::J:
      return experiment.J;
    case IntField::P4MinPercent:
      return experiment.p4Percent.min;
    case IntField::P4MaxPercent:
      return experiment.p4Percent.max;
    case IntField::P4StepPercent:
      return experiment.p4Percent.step;
    case IntField::P3MinPercent:
      return experiment.p3Percent.min;
    case IntField::P3MaxPercent:
      return experiment.p3Percent.max;
    case IntField::P3StepPercent:
      return experiment.p3Percent.step;
    case IntField::P2Min:
      return experiment.p2.min;
    case IntField::P2Max:
      return experiment.p2.max;
    case IntField::P2Step:
      return experiment.p2.step;
    case IntField::P1Min:
      return experiment.p1.min;
    case IntField::P1Max:
      return experiment.p1.max;
    case IntField::P1Step:
      return experiment.p1.step;
    case IntField::P3MinAbsolute:
      return experiment.p3MinAbsolute;
    case IntField::P3StepAbsolute:
      return experiment.p3StepAbsolute;
    case IntField::P4MinAbsolute:
      return experiment.p4MinAbsolute;
    case IntField::P4StepAbsolute:
      return experiment.p4StepAbsolute;
    case IntField::RBR_FJE:
      return experiment.RBR_FJE;
    case IntField::O:
      return experiment.O;
    case IntField::DataPointCount:
      return experiment.dataPointCount;
  }
  return 0;
}

void setFieldValue(Experiment& experiment, IntField field, int value) {
  switch (field) {
    case IntField::DIM:
      experiment.DIM = value;
      break;
    case IntField::I:
      experiment.I = value;
      break;
    case IntField::J:
      experiment.J = value;
      break;
    case IntField::P4MinPercent:
      experiment.p4Percent.min = value;
      break;
    case IntField::P4MaxPercent:
      experiment.p4Percent.max = value;
      break;
    case IntField::P4StepPercent:
      experiment.p4Percent.step = value;
      break;
    case IntField::P3MinPercent:
      experiment.p3Percent.min = value;
      break;
    case IntField::P3MaxPercent:
      experiment.p3Percent.max = value;
      break;
    case IntField::P3StepPercent:
      experiment.p3Percent.step = value;
      break;
    case IntField::P2Min:
      experiment.p2.min = value;
      break;
    case IntField::P2Max:
      experiment.p2.max = value;
      break;
    case IntField::P2Step:
      experiment.p2.step = value;
      break;
    case IntField::P1Min:
      experiment.p1.min = value;
      break;
    case IntField::P1Max:
      experiment.p1.max = value;
      break;
    case IntField::P1Step:
      experiment.p1.step = value;
      break;
    case IntField::P3MinAbsolute:
      experiment.p3MinAbsolute = value;
      break;
    case IntField::P3StepAbsolute:
      experiment.p3StepAbsolute = value;
      break;
    case IntField::P4MinAbsolute:
      experiment.p4MinAbsolute = value;
      break;
    case IntField::P4StepAbsolute:
      experiment.p4StepAbsolute = value;
      break;
    case IntField::RBR_FJE:
      experiment.RBR_FJE = value;
      break;
    case IntField::O:
      experiment.O = value;
      break;
    case IntField::DataPointCount:
      experiment.dataPointCount = value;
      break;
  }
}

ValidationResult validate(const ValidationInput& input) { return Validation(input).run(); }

std::optional<IntField> brokenRuleField(const Experiment& record) {
  const ValidationInput input = inputFromRecord(record, record.mode, record.tournament(), false);
  Validation validation(input);
  validation.run();
  return validation.brokenField();
}

std::string fieldName(IntField field) {
  switch (field) {
    case IntField::DIM:
      return "DIM";
    case IntField::I:
      return "I";
    case IntField::J:
      return "J";
    case IntField::P4MinPercent:
      return "P4 Min %";
    case IntField::P4MaxPercent:
      return "P4 Max %";
    case IntField::P4StepPercent:
      return "P4 Korak %";
    case IntField::P3MinPercent:
      return "P3 Min %";
    case IntField::P3MaxPercent:
      return "P3 Max %";
    case IntField::P3StepPercent:
      return "P3 Korak %";
    case IntField::P2Min:
      return "P2 Min";
    case IntField::P2Max:
      return "P2 Max";
    case IntField::P2Step:
      return "P2 Korak";
    case IntField::P1Min:
      return "P1 Min";
    case IntField::P1Max:
      return "P1 Max";
    case IntField::P1Step:
      return "P1 Korak";
    case IntField::P3MinAbsolute:
      return "P3 Min";
    case IntField::P3StepAbsolute:
      return "P3 Korak";
    case IntField::P4MinAbsolute:
      return "P4 Min";
    case IntField::P4StepAbsolute:
      return "P4 Korak";
    case IntField::RBR_FJE:
      return "RBR_FJE";
    case IntField::O:
      return "O";
    case IntField::DataPointCount:
      return "broj točaka vremenskog niza";
  }
  return {};
}

ValidationInput inputFromRecord(const Experiment& record, Mode mode, bool tournament,
                                bool running) {
  ValidationInput input;
  input.previous = record;
  for (int i = 0; i < kIntFieldCount; ++i) {
    appendInt(input.texts[static_cast<std::size_t>(i)],
              fieldValue(record, static_cast<IntField>(i)));
  }
  input.printFormatText = record.printFormat;
  input.mode = mode;
  input.tournament = tournament;
  input.running = running;
  return input;
}

ValueLabels valueLabels(const Experiment& experiment, Mode mode, bool tournament) {
  const int pMin = experiment.p1.min;
  const int pMax = experiment.p1.max;
  const int baseMin = p4Base(tournament, pMin);
  const int baseMax = p4Base(tournament, pMax);
  const ParamRow& p3 = experiment.p3Percent;
  const ParamRow& p4 = experiment.p4Percent;
  ValueLabels labels;
  if (mode != Mode::Series1) {
    labels.l1138 = countText(percentCount(p4.max, baseMax));
    labels.l1063 = countText(percentCount(p3.max, pMax));
    return labels;
  }
  labels.l1137 = countPair(percentCount(p4.min, baseMin), percentCount(p4.max, baseMin));
  labels.l1138 = countPair(percentCount(p4.min, baseMax), percentCount(p4.max, baseMax));
  labels.l1139 = countPair(percentCount(p4.step, baseMin), percentCount(p4.step, baseMax));
  labels.l1062 = countPair(percentCount(p3.min, pMin), percentCount(p3.max, pMin));
  labels.l1063 = countPair(percentCount(p3.min, pMax), percentCount(p3.max, pMax));
  labels.l1136 = countPair(percentCount(p3.step, pMin), percentCount(p3.step, pMax));
  return labels;
}

std::string integerPrompt(int min, int max) {
  std::string text = "Unesite cijeli broj između ";
  appendInt(text, min);
  text += " i ";
  appendInt(text, max);
  text += '.';
  return text;
}

std::string totalLengthLabel(const Experiment& experiment) {
  std::string text;
  appendInt(text, static_cast<long long>(experiment.DIM) * experiment.p2.min);
  text += " / ";
  appendInt(text, static_cast<long long>(experiment.DIM) * experiment.p2.max);
  return text;
}

std::string p4ColumnLabel(bool tournament) {
  return tournament ? "%10          P4" : "%P1          P4";
}

}  // namespace kelmo
