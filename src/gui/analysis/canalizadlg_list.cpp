// The ranked list of every combination: sorting by the chosen evaluation and its pages.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/analysis/run_sort.h"
#include "gui/analysis/canalizadlg.h"

namespace kelmo {

// The label is shown and repainted at once because the sort runs on the GUI thread; without the
// repaint it would not be drawn before the work ends.
void CAnalizaDlg::sort() {
  m_sorting->show();
  m_sorting->repaint();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const Evaluation e = evaluation();
  // The two value bounds (1023, 1024) can be edited only under the mean evaluation.
  m_ranges[4]->setEnabled(e == Evaluation::Mean);
  m_ranges[5]->setEnabled(e == Evaluation::Mean);
  // This reorders the main window's borrowed run index in place. The page then restarts at the
  // first one, and the table is rebuilt from the new order.
  sortRuns(m_records, e);
  QApplication::restoreOverrideCursor();
  m_sorting->hide();
  const std::int32_t combinations = m_data.derived.combinationCount(m_records.size());
  m_page = firstPage(combinations);
  m_count->setText(QString::number(combinations));
  writeListText();
  rebuildTable();
}

void CAnalizaDlg::writeListText() {
  m_list->clear();
  QString list = QString::fromStdString(rankedListText(m_records, m_page, evaluation()));
  // Line breaks become plain newlines and one trailing newline is cut, so the text box has no
  // empty last line.
  list.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (list.endsWith(QLatin1Char('\n'))) list.chop(1);
  m_list->setPlainText(list);
}

void CAnalizaDlg::onPageForward() {
  const ListPage next = pageForward(m_page, m_data.derived.combinationCount(m_records.size()));
  // pageForward hands back the same page at the end of the list, and then nothing is rewritten.
  if (next == m_page) return;
  m_page = next;
  writeListText();
}

void CAnalizaDlg::onPageBack() {
  const ListPage previous = pageBack(m_page);
  if (previous == m_page) return;
  m_page = previous;
  writeListText();
}

}  // namespace kelmo
