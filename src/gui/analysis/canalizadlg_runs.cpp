// The run of the grid's current row and the chosen run number: resolving it, showing it as
// text, marking its row as ignored, and the grid's pop-up menu.

#include <QCursor>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>

#include "gui/analysis/canalizadlg.h"
#include "gui/analysis/canalizadlg_shared.h"
#include "gui/grid/cmsflexgrid.h"
#include "gui/results/crezdlg.h"

namespace kelmo {

using analysis_dialog::indexOf;
using analysis_dialog::kParameters;
using analysis_dialog::kRed;
using analysis_dialog::kWhite;
using analysis_dialog::selectedText;

namespace {

// Maps a parameter to its field of SelectedRun. Any parameter other than the first three, not only
// BR_MUT, reads BR_MUT.
std::int32_t valueSlot(const SelectedRun& run, Parameter parameter) {
  switch (parameter) {
    case Parameter::V_POP:
      return run.V_POP;
    case Parameter::BR_B:
      return run.BR_B;
    case Parameter::M:
      return run.M;
    default:
      return run.BR_MUT;
  }
}

// The write-side mirror of valueSlot, with the same fall-through to BR_MUT.
void setValueSlot(SelectedRun& run, Parameter parameter, std::int32_t value) {
  switch (parameter) {
    case Parameter::V_POP:
      run.V_POP = value;
      break;
    case Parameter::BR_B:
      run.BR_B = value;
      break;
    case Parameter::M:
      run.M = value;
      break;
    default:
      run.BR_MUT = value;
      break;
  }
}

}  // namespace

void CAnalizaDlg::resolveSelectedRun() {
  if (m_table.empty()) return;
  const int row = m_grid->Row();
  if (row < 0 || row >= static_cast<int>(m_table.size())) return;
  const QList<QListWidgetItem*> runs = m_runList->selectedItems();
  if (runs.isEmpty()) return;
  // The run number is the first selected item of list 1092; text that is not a number reads as 0.
  const std::int32_t runNumber = runs.first()->text().toInt();
  const TableRow& tableRow = m_table[static_cast<std::size_t>(row)];

  SelectedRun wanted;
  for (Parameter parameter : kParameters) {
    // The observed parameters' lists carry no selection, so they read 0 here; the next two lines
    // replace them with the row's x and y.
    setValueSlot(wanted, parameter, selectedText(m_lists[indexOf(parameter)]).toInt());
  }
  setValueSlot(wanted, tableRow.xParameter, tableRow.x);
  setValueSlot(wanted, tableRow.yParameter, tableRow.y);
  const RunRecord* found = nullptr;
  for (const RunRecord& record : m_records) {
    if (record.run != runNumber) continue;
    bool matches = true;
    // A record matches only when its run number and all four parameter values equal the wanted
    // ones.
    for (Parameter parameter : kParameters) {
      matches = matches && parameterValue(record, parameter) == valueSlot(wanted, parameter);
    }
    if (matches) found = &record;  // the last match counts
  }
  // When no record matches, m_selected keeps whatever run it held before, and the grid row and the
  // run may then disagree.
  if (!found) return;
  wanted.run = runNumber;
  wanted.resultOffset = found->resultOffset;
  wanted.resultLines = found->resultLines;
  m_selected = wanted;
}

void CAnalizaDlg::showSelectedRun() {
  if (m_table.empty() || !m_selected) return;
  // Radio 1004 chooses the text view; anything else, including neither radio checked, goes to
  // gnuplot.
  if (m_asText->isChecked()) {
    showSelectedAsText();
  } else {
    showSelectedWithGnuplot();
  }
}

void CAnalizaDlg::showSelectedAsText() {
  if (m_table.empty() || !m_selected) return;
  m_runDescription = QString::fromStdString(runDescription(*m_selected));
  // The viewer gets the output file together with the run's result offset and line count, and
  // reads only that part.
  CRezDlg view(m_dialogs, this, m_outputFile, m_runDescription, m_selected->resultOffset,
               m_selected->resultLines);
  view.exec();
}

void CAnalizaDlg::toggleIgnored() {
  const int row = m_grid->Row();
  if (row < 0 || row >= static_cast<int>(m_table.size())) return;
  TableRow& tableRow = m_table[static_cast<std::size_t>(row)];
  // Flips between 0 and 1; any value other than 1 becomes 1.
  tableRow.ignored = tableRow.ignored == 1 ? 0 : 1;
  // Red marks an ignored row and white a kept one; buildTableAndGrid resets every cell to white on
  // the next rebuild.
  m_grid->SetCellBackColor(tableRow.ignored == 1 ? kRed : kWhite);
}

std::unique_ptr<QMenu> CAnalizaDlg::createContextMenu() {
  const int row = m_grid->Row();
  // Null when there is no table or the grid's row lies outside it, so the caller opens no menu.
  if (m_table.empty() || row < 0 || row >= static_cast<int>(m_table.size())) return nullptr;
  auto menu = std::make_unique<QMenu>(this);
  QAction* ignore = menu->addAction(QStringLiteral("Ignoriraj"), this, [this] { toggleIgnored(); });
  ignore->setData(static_cast<int>(kIgnore));
  ignore->setCheckable(true);
  // The check mark shows the current row's ignored flag, so choosing the item flips it through
  // toggleIgnored.
  ignore->setChecked(m_table[static_cast<std::size_t>(row)].ignored == 1);
  menu->addSeparator();
  menu->addAction(QStringLiteral("Prikaži tekstualno"), this, [this] { showSelectedAsText(); })
      ->setData(static_cast<int>(kShowAsText));
  menu->addAction(QStringLiteral("Prikaži Gnuplot-om"), this, [this] { showSelectedWithGnuplot(); })
      ->setData(static_cast<int>(kShowWithGnuplot));
  return menu;
}

void CAnalizaDlg::onGridMouseDown(Qt::MouseButton button, int x, int y) {
  if (button != Qt::RightButton || m_table.empty()) return;
  // The cell under the pointer becomes current, as a left click would make it.
  const int row = m_grid->rowAt(y);
  const int column = m_grid->columnAt(x);
  if (row >= 0) {
    m_grid->SetRow(row);
    // The column is kept at 1 or more, because the table's texts sit in columns 1 to 3.
    m_grid->SetCol(std::max(column, 1));
    resolveSelectedRun();
  }
  // The menu opens even when the click fell outside every row, and then acts on the row that was
  // already current. exec blocks until the menu closes, and the unique_ptr then deletes it.
  if (std::unique_ptr<QMenu> menu = createContextMenu()) menu->exec(QCursor::pos());
}

}  // namespace kelmo
