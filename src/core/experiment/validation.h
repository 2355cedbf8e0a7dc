#pragma once

// Validation of the experiment after every edit in the main window, as pure logic: the window
// hands over the previous record and the texts its controls hold, shows the messages it gets
// back in order and writes back what the result says. No rule lives in the window.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/experiment/experiment.h"

namespace kelmo {

// The integer fields in the order the data exchange reads them (control id in the comment).
enum class IntField {
  DIM,             // 1013
  I,               // 1019
  J,               // 1020
  P4MinPercent,    // 1021
  P4MaxPercent,    // 1035
  P4StepPercent,   // 1037
  P3MinPercent,    // 1022
  P3MaxPercent,    // 1040
  P3StepPercent,   // 1045
  P2Min,           // 1023
  P2Max,           // 1064
  P2Step,          // 1065
  P1Min,           // 1024
  P1Max,           // 1066
  P1Step,          // 1067
  P3MinAbsolute,   // 1084
  P3StepAbsolute,  // 1034
  P4MinAbsolute,   // 1033
  P4StepAbsolute,  // 1036
  RBR_FJE,         // 1025
  O,               // 1027
  DataPointCount,  // 1028
};
inline constexpr int kIntFieldCount = 22;

// Control id of each field, indexed by IntField.
int controlId(IntField field);

// The field's value in the record, and setting it.
int fieldValue(const Experiment& experiment, IntField field);
void setFieldValue(Experiment& experiment, IntField field, int value);

struct ValidationInput {
  Experiment previous;                            // the record before this validation
  std::array<std::string, kIntFieldCount> texts;  // text of each integer field, by IntField
  std::string printFormatText;                    // text of field 1026
  Mode mode = Mode::Series1;                      // from the mode radio buttons
  bool tournament = false;                        // from the selection radio buttons
  bool running = false;                           // a run is in progress
};

// The value labels of the P3 and P4 columns; an empty optional leaves the label as it is.
struct ValueLabels {
  std::optional<std::string> l1062, l1063, l1136;  // P3 min, max, step rows
  std::optional<std::string> l1137, l1138, l1139;  // P4 min, max, step rows
};

struct SpinRange {
  int min;
  int max;
  bool operator==(const SpinRange&) const = default;
};

// Ranges of the P3 spin buttons 1074, 1075, 1076, 1077, 1078, set when anything changed.
struct P3SpinRanges {
  SpinRange s1074, s1075, s1076, s1077, s1078;
};

struct ValidationMessage {
  std::string text;  // UTF-8; "\r\n" is a line break
  bool integerPrompt = false;
};

struct ValidationResult {
  Experiment record;                        // the repaired record (take it over in full)
  std::vector<ValidationMessage> messages;  // show in this order
  std::optional<IntField> focusField;       // the exchange failed here: focus goes to it
  bool writeBack = false;                   // write every value of `record` to the controls
                                            // (field 1026 keeps its text: the print format is
                                            // taken over only when every check before it passed)
  std::optional<ValueLabels> labels;        // refresh these labels
  std::string label1054;                    // "%d / %d"; empty when unchanged
  std::optional<bool> dimensionEnabled;     // field 1013 enabled/disabled
  std::optional<bool> dataPointsEnabled;    // field 1028 and the data-point grid
  bool boundsRowsChanged = false;           // give the bounds grid record.DIM rows
  bool dataPointRowsChanged = false;        // give the data-point grid record.dataPointCount rows
  bool modified = false;                    // modified := 1 and refresh the iteration scale
  std::optional<P3SpinRanges> spinRanges;   // set when modified
  bool recomputeTotalWork = false;          // a run is in progress: recompute its total work
};

ValidationResult validate(const ValidationInput& input);

// The field of the first rule that the record's own values break, or nothing when they pass
// every rule. Validating such a record against itself keeps the value (it is its own previous
// value), so a record loaded from a file can hold one until the user corrects it.
std::optional<IntField> brokenRuleField(const Experiment& record);

// Name of a field in messages: its row and column in the window's table, or its file key.
std::string fieldName(IntField field);

// The input of a validation whose controls hold exactly the record's own values (after a load,
// and in the headless runner).
ValidationInput inputFromRecord(const Experiment& record, Mode mode, bool tournament, bool running);

// Value labels for the current record, mode and selection type (also used after a load).
ValueLabels valueLabels(const Experiment& experiment, Mode mode, bool tournament);

// Text of the integer prompt for a field with the given range.
std::string integerPrompt(int min, int max);

// Label 1054, the total chromosome length: "%d / %d" of DIM x P2 min and DIM x P2 max.
std::string totalLengthLabel(const Experiment& experiment);

// Column label 1123 of P4: "%P1          P4" for elimination, "%10          P4" for tournament.
std::string p4ColumnLabel(bool tournament);

}  // namespace kelmo
