// The parameter lists with their master and linked values, and the table of the two observed
// parameters with the other two fixed, in the grid.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>

#include "gui/analysis/canalizadlg.h"
#include "gui/analysis/canalizadlg_shared.h"
#include "gui/grid/cmsflexgrid.h"

namespace kelmo {

using analysis_dialog::fillList;
using analysis_dialog::indexOf;
using analysis_dialog::kParameters;
using analysis_dialog::kWhite;
using analysis_dialog::selectedText;

namespace {

// Selects the first item whose text begins with `remembered`, or the first item.
void selectByPrefix(QListWidget* list, const QString& remembered) {
  // An empty list ends with row -1, and so no selection. For example, with "120" listed before
  // "12", the remembered text "12" selects "120", the first item it is a prefix of.
  int row = list->count() > 0 ? 0 : -1;
  if (!remembered.isEmpty()) {
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->text().startsWith(remembered)) {
        row = i;
        break;
      }
    }
  }
  list->setCurrentRow(row);
}

void clearSelection(QListWidget* list) {
  // The list is left with neither a current item nor a selection, so selectedText on it gives an
  // empty string.
  list->setCurrentRow(-1);
  list->clearSelection();
}

// The parameters that take over the master role from `master`, in order of preference.
std::array<Parameter, 2> masterPreference(Parameter master) {
  // Example: master V_POP with M observed passes to BR_MUT. BR_B and BR_MUT both fall to the
  // default order V_POP, M. BR_B is never returned.
  switch (master) {
    case Parameter::V_POP:
      return {Parameter::M, Parameter::BR_MUT};
    case Parameter::M:
      return {Parameter::V_POP, Parameter::BR_MUT};
    default:
      return {Parameter::V_POP, Parameter::M};
  }
}

}  // namespace

void CAnalizaDlg::masterFill(Parameter master) {
  QListWidget* list = m_lists[indexOf(master)];
  {
    // Signals are blocked so that the refill and the reselection do not reach
    // onParameterListChanged and rebuild the table midway. The linked lists are filtered only
    // after the block ends.
    const QSignalBlocker block(list);
    const QString remembered = selectedText(list);
    fillList(list, m_data.index.valueTexts(master));
    selectByPrefix(list, remembered);
  }
  filterLinkedLists(master);
}

void CAnalizaDlg::filterLinkedLists(Parameter master) {
  const QString selected = selectedText(m_lists[indexOf(master)]);
  // The two lists are narrowed to the values the linked parameters take together with the master's
  // selected value; an empty selection reads as 0.
  const auto [firstTexts, secondTexts] = m_data.index.linkedValueTexts(master, selected.toInt());
  const auto [firstLinked, secondLinked] = DistinctValueIndex::linkedParameters(master);
  const std::array<std::pair<Parameter, const std::vector<std::string>*>, 2> linked = {
      std::pair{firstLinked, &firstTexts}, std::pair{secondLinked, &secondTexts}};
  for (const auto& [parameter, texts] : linked) {
    QListWidget* list = m_lists[indexOf(parameter)];
    const QSignalBlocker block(list);
    // A disabled list belongs to an observed parameter, so it is refilled but left without a
    // selection.
    const bool enabled = list->isEnabled();
    const QString remembered = enabled ? selectedText(list) : QString();
    fillList(list, *texts);
    if (enabled) selectByPrefix(list, remembered);
  }
}

void CAnalizaDlg::rebuildTable() {
  // List states: the observed parameters' lists are off; a master that became observed hands its
  // role on; fixed parameters whose lists were off come back with their first value.
  const Parameter first = observed(true);
  const Parameter second = observed(false);
  // Each observed list is switched off and cleared. If it held the master role, the first
  // preferred parameter not observed takes over: with master M and M, V_POP observed, the order
  // V_POP, BR_MUT gives BR_MUT.
  for (Parameter parameter : {first, second}) {
    QListWidget* list = m_lists[indexOf(parameter)];
    {
      const QSignalBlocker block(list);
      list->setEnabled(false);
      clearSelection(list);
    }
    if (QRadioButton* radio = m_showAll[indexOf(parameter)]) radio->setEnabled(false);
    if (parameter != m_master) continue;
    for (Parameter successor : masterPreference(parameter)) {
      if (successor == first || successor == second) continue;
      m_master = successor;
      // masterPreference never returns BR_B, the one parameter without a "Prikaži sve" radio, so
      // this entry is never null.
      m_showAll[indexOf(successor)]->setChecked(true);
      masterFill(successor);
      break;
    }
  }
  for (Parameter parameter : kParameters) {
    if (parameter == first || parameter == second) continue;
    QListWidget* list = m_lists[indexOf(parameter)];
    if (list->isEnabled()) continue;
    const QSignalBlocker block(list);
    list->setEnabled(true);
    if (QRadioButton* radio = m_showAll[indexOf(parameter)]) radio->setEnabled(true);
    // A list coming back on selects its first value while its signals are still blocked, so the
    // table is built once, at the end.
    list->setCurrentRow(list->count() > 0 ? 0 : -1);
  }
  buildTableAndGrid();
}

void CAnalizaDlg::buildTableAndGrid() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TableRequest request;
  request.xParameter = observed(true);
  request.yParameter = observed(false);
  request.evaluation = evaluation();
  // The two observed parameters are left out, so at most two remain for the two fixed slots; the
  // guard stops at two.
  int slot = 0;
  for (Parameter parameter : kParameters) {
    if (parameter == request.xParameter || parameter == request.yParameter) continue;
    if (slot == 2) break;
    // The fixed value goes in as the list's text, which is empty when nothing is selected.
    request.fixed[slot++] = {parameter, selectedText(m_lists[indexOf(parameter)]).toStdString()};
  }
  m_table = buildTable(m_records, request, m_options);

  // Grid signals stay blocked while the rows are written, so moving the current cell fires no
  // handlers.
  const QSignalBlocker block(m_grid);
  m_grid->SetRows(static_cast<int>(m_table.size()));
  for (std::size_t t = 0; t < m_table.size(); ++t) {
    m_grid->SetRow(static_cast<int>(t));
    const std::array<std::string, 3> cells = tableCellTexts(m_table[t], request.evaluation);
    for (int column = 1; column <= 3; ++column) {
      m_grid->SetCol(column);
      // Every cell is reset to white, which also clears the red of rows that were ignored in the
      // earlier table.
      m_grid->SetCellBackColor(kWhite);
      m_grid->SetText(QString::fromStdString(cells[column - 1]));
    }
  }
  // The first row is selected from column 0 to column 3.
  if (!m_table.empty()) {
    m_grid->SetRow(0);
    m_grid->SetCol(0);
    m_grid->SetRowSel(0);
    m_grid->SetColSel(3);
  }
  const std::optional<TableExtremes> extremes = tableExtremes(m_table);
  // The four range boxes get the table's smallest and largest x and y, or are emptied for an empty
  // table. The two value bounds are left as they are.
  const std::array<std::optional<std::int32_t>, 4> bounds = {
      extremes ? std::optional(extremes->smallestX) : std::nullopt,
      extremes ? std::optional(extremes->largestX) : std::nullopt,
      extremes ? std::optional(extremes->smallestY) : std::nullopt,
      extremes ? std::optional(extremes->largestY) : std::nullopt};
  for (int i = 0; i < 4; ++i) {
    m_ranges[i]->setText(bounds[i] ? QString::number(*bounds[i]) : QString());
  }
  QApplication::restoreOverrideCursor();
  // The run is resolved again for the new current row, which is row 0 whenever the table has rows.
  resolveSelectedRun();
}

void CAnalizaDlg::onObservedChanged(bool first) {
  QComboBox* changed = first ? m_firstObserved : m_secondObserved;
  QComboBox* other = first ? m_secondObserved : m_firstObserved;
  // If both combos now show the same parameter, the other one moves to the next index; with four
  // parameters, index 3 wraps to 0. Its signals are blocked, so only this handler rebuilds the
  // table.
  if (changed->currentIndex() == other->currentIndex()) {
    const QSignalBlocker block(other);
    other->setCurrentIndex((other->currentIndex() + 1) % kParameterCount);
  }
  rebuildTable();
}

void CAnalizaDlg::onParameterListChanged(Parameter parameter) {
  // List changes made while initialise fills the lists are ignored.
  if (!m_initialised) return;
  // A change of the master's value narrows the linked lists before the table is rebuilt.
  if (parameter == m_master) filterLinkedLists(parameter);
  rebuildTable();
}

void CAnalizaDlg::onMasterChosen(Parameter parameter) {
  // The master is set before masterFill, so rebuildTable compares the observed parameters against
  // the new master.
  m_master = parameter;
  masterFill(parameter);
  rebuildTable();
}

}  // namespace kelmo
