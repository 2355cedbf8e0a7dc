// The experiment in the controls: writing the record to the fields, handing the fields to the
// core's validation and showing what it returns, and the mode, selection and representation
// buttons.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "core/experiment/editor_rules.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/grid/cmsflexgrid.h"
#include "gui/main_window/ckmdlg.h"
#include "gui/main_window/iteration_scale.h"
#include "gui/main_window/spin_button.h"
#include "gui/main_window/validation_guard.h"

namespace kelmo {

namespace {

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text); }

// Edit fields whose loss of focus validates the experiment.
constexpr int kFocusValidatedEdits[] = {1013, 1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027,
                                        1028, 1035, 1037, 1040, 1045, 1064, 1065, 1066, 1067};

// Table controls that each mode hides.
constexpr int kHiddenInSingle[] = {
    1124, 1125, 1126,
    // Min row
    1024, 1082, 1023, 1079, 1022, 1074, 1062, 1084, 1075, 1021, 1069, 1137, 1033, 1070,
    // Korak row
    1067, 1085, 1065, 1090, 1045, 1077, 1136, 1034, 1078, 1037, 1072, 1139, 1036, 1073};
constexpr int kHiddenInSeries1[] = {1084, 1075, 1034, 1078, 1033, 1070, 1036, 1073};
constexpr int kHiddenInSeries2[] = {1022, 1074, 1062, 1045, 1077, 1136,
                                    1021, 1069, 1137, 1037, 1072, 1139};
// Every control that some mode hides.
constexpr int kModeControls[] = {1124, 1125, 1126, 1024, 1082, 1023, 1079, 1022, 1074, 1062, 1084,
                                 1075, 1021, 1069, 1137, 1033, 1070, 1067, 1085, 1065, 1090, 1045,
                                 1077, 1136, 1034, 1078, 1037, 1072, 1139, 1036, 1073};

// The P3 column (with its spin buttons), enabled for elimination selection only.
constexpr int kP3Column[] = {1062, 1063, 1136, 1022, 1084, 1040, 1045,
                             1034, 1074, 1075, 1076, 1077, 1078};
// The P2 fields (with their spin buttons) and the total length, binary representation only.
constexpr int kP2Fields[] = {1023, 1064, 1065, 1054, 1079, 1080, 1090};

}  // namespace

void CKmDlg::setUpDefaultExperiment() {
  // While this scope holds m_validationGuard, validateOnFocusLoss returns at once, so the focus
  // changes caused by rewriting every field below cannot validate a half-reset form.
  GuardScope guard(m_validationGuard);
  m_record = Experiment{};
  m_runValues = RunValues{};
  // The grids are filled only after the record is reset, because they take their row counts from
  // m_record.DIM and m_record.dataPointCount.
  fillBoundsGrid();
  fillDataPointGrid();
  setProjectName(QStringLiteral("default"));
  writeRecordToControls();
  m_printFormatEdit->setText(fromUtf8(m_record.printFormat));
  applySelectionControls();
  applyRepresentationControls();
  // Whether the dimension can be edited depends on RBR_FJE and on whether a run is going. Whether
  // the data points can be edited depends on RBR_FJE alone.
  applyFunctionEnabling(dimensionEditable(m_record.RBR_FJE, m_running),
                        dataPointsEditable(m_record.RBR_FJE));
  setP3SpinRanges(p3SpinRanges(m_record));
  m_totalLength->setText(fromUtf8(totalLengthLabel(m_record)));
  applyModeVisibility();
  applyValueLabels(valueLabels(m_record, m_record.mode, m_record.tournament()));
  refreshIterationScale();
}

// Index i of m_intEdits is shown as IntField i, so the edit array must follow the enum's order.
// The print format is not an IntField and is written separately by callers.
void CKmDlg::writeRecordToControls() {
  for (int i = 0; i < kIntFieldCount; ++i) {
    m_intEdits[static_cast<std::size_t>(i)]->setText(
        QString::number(fieldValue(m_record, static_cast<IntField>(i))));
  }
}

// The fields are passed as raw text, with no parsing here. The current record goes along as
// previous, and running tells validate whether a run is in progress.
ValidationInput CKmDlg::inputFromControls() const {
  ValidationInput input;
  input.previous = m_record;
  for (int i = 0; i < kIntFieldCount; ++i) {
    input.texts[static_cast<std::size_t>(i)] =
        m_intEdits[static_cast<std::size_t>(i)]->text().toStdString();
  }
  input.printFormatText = m_printFormatEdit->text().toStdString();
  input.mode = m_record.mode;
  // The selection is read from the radio button, which applySelectionControls keeps in step with
  // m_record.A. The mode is taken straight from the record.
  input.tournament = m_tournament->isChecked();
  input.running = m_running;
  return input;
}

void CKmDlg::validateOnFocusLoss() {
  // A focus change that happens while another validation, reset or mode switch holds the guard is
  // ignored, so validation never re-enters itself.
  if (m_validationGuard) return;
  GuardScope guard(m_validationGuard);
  runValidation();
}

// Unlike validateOnFocusLoss, this runs even when the guard is already held.
void CKmDlg::validateGuarded() {
  GuardScope guard(m_validationGuard);
  runValidation();
}

void CKmDlg::runValidation() { applyValidationResult(validate(inputFromControls())); }

void CKmDlg::applyValidationResult(const ValidationResult& result) {
  for (const ValidationMessage& message : result.messages) {
    m_dialogs.message(this, fromUtf8(message.text),
                      message.integerPrompt ? MessageIcon::Warning : MessageIcon::None);
  }

  // These are captured before m_record is replaced so the resize calls fill only the new rows. For
  // example, if DIM goes from 3 to 5, rows 3 and 4 get values and rows 0 to 2 keep their text.
  const int previousDim = m_record.DIM;
  const int previousPoints = m_record.dataPointCount;
  m_record = result.record;
  if (result.writeBack) writeRecordToControls();
  if (result.labels) applyValueLabels(*result.labels);
  if (!result.label1054.empty()) m_totalLength->setText(fromUtf8(result.label1054));
  if (result.dimensionEnabled) m_controls.value(1013)->setEnabled(*result.dimensionEnabled);
  if (result.dataPointsEnabled) {
    m_controls.value(1028)->setEnabled(*result.dataPointsEnabled);
    m_dataGrid->setEnabled(*result.dataPointsEnabled);
  }
  if (result.boundsRowsChanged) resizeBoundsRows(previousDim);
  if (result.dataPointRowsChanged) resizeDataPointRows(previousPoints);
  // Only a change to the record marks the window modified and redraws the iteration scale from the
  // new I.
  if (result.modified) {
    m_modified = true;
    refreshIterationScale();
  }
  if (result.spinRanges) setP3SpinRanges(*result.spinRanges);
  // A run in progress takes the edited values over and recomputes its total work.
  if (result.recomputeTotalWork) refreshRunSettings();
  // Focus moves last, after every other control update, so nothing later in this method takes it
  // away from the field the result names.
  if (result.focusField) {
    m_intEdits[static_cast<std::size_t>(*result.focusField)]->setFocus(Qt::OtherFocusReason);
  }
}

// An empty optional leaves its label's current text. The cast assumes each of these ids is a
// QLabel.
void CKmDlg::applyValueLabels(const ValueLabels& labels) {
  const auto set = [this](int id, const std::optional<std::string>& text) {
    if (text) static_cast<QLabel*>(m_controls.value(id))->setText(fromUtf8(*text));
  };
  set(1062, labels.l1062);
  set(1063, labels.l1063);
  set(1136, labels.l1136);
  set(1137, labels.l1137);
  set(1138, labels.l1138);
  set(1139, labels.l1139);
}

void CKmDlg::applyFunctionEnabling(bool dimension, bool dataPoints) {
  m_controls.value(1013)->setEnabled(dimension);
  m_controls.value(1028)->setEnabled(dataPoints);
  m_dataGrid->setEnabled(dataPoints);
}

void CKmDlg::refreshIterationScale() { m_scale->setIterations(m_record.I); }

void CKmDlg::onModeChosen(Mode mode) {
  GuardScope guard(m_validationGuard);
  m_record.mode = mode;
  // The controls are shown or hidden before validation runs, so any focus the result sets lands on
  // a field that is visible in the new mode.
  applyModeVisibility();
  if (mode == Mode::Series1) {
    // The lowered minima are written back to the fields before validation because runValidation
    // reads the field texts. Without this step, the old texts would overwrite the lowered values.
    lowerMinimaToMaxima(m_record);
    writeRecordToControls();
  }
  runValidation();
}

void CKmDlg::applyModeVisibility() {
  m_modeSingle->setChecked(m_record.mode == Mode::Single);
  m_modeSeries1->setChecked(m_record.mode == Mode::Series1);
  m_modeSeries2->setChecked(m_record.mode == Mode::Series2);
  // Every mode list is a subset of kModeControls, so showing them all and then hiding one list
  // always gives exactly that mode's layout.
  for (int id : kModeControls) m_controls.value(id)->setVisible(true);
  const auto hide = [this](const auto& ids) {
    for (int id : ids) m_controls.value(id)->setVisible(false);
  };
  switch (m_record.mode) {
    case Mode::Single:
      hide(kHiddenInSingle);
      break;
    case Mode::Series1:
      hide(kHiddenInSeries1);
      break;
    case Mode::Series2:
      hide(kHiddenInSeries2);
      break;
  }
}

void CKmDlg::onSelectionChosen(bool tournament) {
  GuardScope guard(m_validationGuard);
  // A is 0 for tournament and 1 for elimination, the same mapping that m_record.tournament() reads
  // back.
  m_record.A = tournament ? 0 : 1;
  applySelectionControls();
  if (tournament) raiseTournamentP4(m_record);
  // As with the mode, the record is copied to the fields before validation so that the raised P4
  // reaches validate.
  writeRecordToControls();
  runValidation();
}

void CKmDlg::applySelectionControls() {
  const bool tournament = m_record.tournament();
  m_elimination->setChecked(!tournament);
  m_tournament->setChecked(tournament);
  for (int id : kP3Column) m_controls.value(id)->setEnabled(!tournament);
  m_p4ColumnLabel->setText(fromUtf8(p4ColumnLabel(tournament)));
}

// Unlike mode and selection, this only updates the record and its buttons. It runs no validation
// and does not set m_modified.
void CKmDlg::onRepresentationChosen(Representation representation) {
  m_record.representation = representation;
  applyRepresentationControls();
}

void CKmDlg::applyRepresentationControls() {
  const bool binary = m_record.representation == Representation::Binary;
  m_binary->setChecked(binary);
  m_floatingPoint->setChecked(!binary);
  for (int id : kP2Fields) m_controls.value(id)->setEnabled(binary);
}

void CKmDlg::onEnterReleased() {
  QWidget* focus = QApplication::focusWidget();
  for (const CMSFlexGrid* grid : {m_boundsGrid, m_dataGrid}) {
    // Enter inside either grid, or inside any widget within it, is left to the grid's own cell
    // editing.
    if (focus && (focus == grid || grid->isAncestorOf(focus))) return;
  }
  GuardScope guard(m_validationGuard);
  runValidation();
  // Focus is read again because the validation may have moved it. It is cleared while the guard is
  // still held, so any focus-loss validation this triggers returns at once.
  focus = QApplication::focusWidget();
  if (focus && focus->window() == this) focus->clearFocus();
}

bool CKmDlg::isFocusValidated(const QWidget* widget) {
  bool ok = false;
  // A name that is not an integer gives ok = false, so that widget is never validated on focus
  // loss. For example, "1013" matches and "1062" does not.
  const int id = widget->objectName().toInt(&ok);
  return ok && std::find(std::begin(kFocusValidatedEdits), std::end(kFocusValidatedEdits), id) !=
                   std::end(kFocusValidatedEdits);
}

// The window's own focus widget: while another window (help, say) is active, the application's
// focus is there, but the field typed into is still this window's.
void CKmDlg::commitPendingEdit() {
  const QWidget* focus = focusWidget();
  // An edit is committed if the focused field validates on focus loss, or if an absolute P3 or P4
  // field differs from the record, whichever field has focus.
  if ((focus && isFocusValidated(focus)) || absoluteFieldsEdited()) validateOnFocusLoss();
}

// Leaving an absolute P3 or P4 field does not validate it, so a typed value waits in the field
// until something validates.
bool CKmDlg::absoluteFieldsEdited() const {
  for (IntField field : {IntField::P3MinAbsolute, IntField::P3StepAbsolute, IntField::P4MinAbsolute,
                         IntField::P4StepAbsolute}) {
    // This is a text comparison, so "07" against a stored 7 counts as edited and leads to a
    // validation.
    if (m_intEdits[static_cast<std::size_t>(field)]->text() !=
        QString::number(fieldValue(m_record, field))) {
      return true;
    }
  }
  return false;
}

void CKmDlg::showMessages(const std::vector<std::string>& texts) {
  // Each text gets its own dialog, shown one after another in order, using the dialog service's
  // default icon.
  for (const std::string& text : texts) m_dialogs.message(this, fromUtf8(text));
}

}  // namespace kelmo
