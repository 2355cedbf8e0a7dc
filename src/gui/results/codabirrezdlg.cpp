/*
 * Fills five lists with the distinct parameter values of the run index and the run numbers, then
 * finds the run the user selected and shows it. The constructor only builds the widgets.
 * initialise(), which exec() calls first, reads m_records once while polling the progress window
 * for "Prekini", and it must succeed before the modal loop starts. onShowSelected reads the first
 * selected item of each list and parses the texts back to numbers. It takes the first record that
 * matches all five and passes it to CRezDlg or to the gnuplot interface, by display mode.
 */
#include "gui/results/codabirrezdlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <algorithm>
#include <array>
#include <optional>

#include "gui/dialogs/cporukadlg.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/dialogs/list_box.h"
#include "gui/results/crezdlg.h"
#include "gui/results/results_gnuplot.h"

namespace kelmo {

namespace {

// The texts of one list, each once, added in one go in text order ("10", "100", "20").
class ListTexts {
 public:
  // A text already seen is dropped, so each value appears once however many records share it.
  void add(const QString& text) {
    if (!m_seen.contains(text)) {
      m_seen.insert(text);
      m_texts.append(text);
    }
  }
  void fill(QListWidget* list) {
    // Sorting is by text, not by number: values padded by twoDigits come out in numeric order up
    // to 99, but run numbers give "1", "10", "2".
    std::sort(m_texts.begin(), m_texts.end());
    list->addItems(m_texts);
    list->setSortingEnabled(true);  // items added later keep the order
  }

 private:
  QSet<QString> m_seen;
  QStringList m_texts;
};

// Pads to at least two digits: 5 gives "05", 123 gives "123". onShowSelected turns the text back
// with toInt, so "05" still matches a value of 5.
QString twoDigits(std::int32_t value) { return QString::asprintf("%02d", value); }

}  // namespace

COdabirRezDlg::COdabirRezDlg(DialogService& dialogs, QWidget* parent, DisplayMode mode,
                             const QString& outputFile, const std::vector<RunRecord>& records,
                             std::unique_ptr<CPorukaDlg> progress, ResultsGnuplot* gnuplot)
    : QDialog(parent),
      m_dialogs(dialogs),
      m_mode(mode),
      m_outputFile(outputFile),
      m_records(records),
      m_progress(std::move(progress)),
      m_gnuplot(gnuplot) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  m_populationList = new ListBox(1088, this);
  m_bitsList = new ListBox(1087, this);
  m_eliminatedList = new ListBox(1086, this);
  m_mutationsList = new ListBox(1085, this);
  m_runList = new ListBox(1089, this);

  auto* grid = new QGridLayout;
  const std::array<QString, 5> captions = {
      QStringLiteral("Veličina populacije"), QStringLiteral("Broj bitova"),
      QStringLiteral("Broj jedinki\nza eliminaciju"), QStringLiteral("Broj mutacija\npo iteraciji"),
      QStringLiteral("Vrsta")};
  const std::array<QListWidget*, 5> lists = {m_populationList, m_bitsList, m_eliminatedList,
                                             m_mutationsList, m_runList};
  // Row 0 holds the captions aligned to their bottom edge, so one-line and two-line captions end
  // on the same line above the lists in row 1.
  for (int column = 0; column < 5; ++column) {
    auto* caption = new QLabel(captions[column], this);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    grid->addWidget(caption, 0, column);
    grid->addWidget(lists[column], 1, column);
  }

  // Neither button is a default: Enter closes the dialog.
  auto* showAll = new QPushButton(QStringLiteral("Prikaži sve"), this);
  showAll->setObjectName(QStringLiteral("1000"));
  showAll->setAutoDefault(false);
  auto* showSelected = new QPushButton(QStringLiteral("Prikaži odabrano"), this);
  showSelected->setObjectName(QStringLiteral("1001"));
  showSelected->setAutoDefault(false);
  connect(showAll, &QPushButton::clicked, this, &COdabirRezDlg::onShowAll);
  connect(showSelected, &QPushButton::clicked, this, &COdabirRezDlg::onShowSelected);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(showAll);
  buttons->addWidget(showSelected);
  buttons->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  // Stretch 1 gives any extra height to the lists rather than to the button row.
  layout->addLayout(grid, 1);
  layout->addLayout(buttons);
}

COdabirRezDlg::~COdabirRezDlg() = default;

bool COdabirRezDlg::initialise() {
  // A second call keeps the lists as they are. m_initialised is set only after a complete fill, so
  // a call after "Prekini" fills them from the start.
  if (m_initialised) return true;
  // 1
  setWindowTitle(QStringLiteral("Prikaz rezultata - ") + m_outputFile);

  // 2 - The window the index was just read with goes on from the middle of its range.
  if (!m_progress) m_progress = std::make_unique<CPorukaDlg>();
  // A window already shown is taken over and moved on from position 100. A hidden one is opened
  // with range 0 to 100 and starts at 0.
  int offset = 100;
  if (!m_progress->isVisible()) {
    m_progress->setRange(0, 100);
    m_progress->create(parentWidget());
    offset = 0;
  }

  // 3 - The distinct values, with "Prekini" polled about a hundred times.
  ListTexts population, bits, eliminated, mutations;
  std::int32_t largestRuns = 0;
  const auto count = static_cast<std::int64_t>(m_records.size());
  std::int64_t step = 0;
  for (std::int64_t j = 0; j < count; ++j) {
    const RunRecord& record = m_records[static_cast<std::size_t>(j)];
    population.add(twoDigits(record.V_POP));
    bits.add(twoDigits(record.BR_B));
    eliminated.add(twoDigits(record.M));
    mutations.add(twoDigits(record.BR_MUT));
    largestRuns = std::max(largestRuns, record.runs);
    // Polls at the first record whose percentage j*100/count reaches step: for 250 records at j =
    // 0, 3, 5, 8 and so on, 100 polls in all. With no records the loop does not run, so no
    // division by zero takes place.
    if (j * 100 / count == step) {
      if (m_progress->checkCancel()) {
        // Destroying the window closes it. setResult records the outcome for callers that use
        // initialise() directly, while exec() returns kSelectionStopped itself.
        m_progress.reset();
        setResult(kSelectionStopped);
        return false;
      }
      m_progress->setPosition(static_cast<int>(step) + offset);
      ++step;
    }
  }
  population.fill(m_populationList);
  bits.fill(m_bitsList);
  eliminated.fill(m_eliminatedList);
  mutations.fill(m_mutationsList);

  // 4
  ListTexts runs;
  // A largestRuns of zero or below leaves the run list empty. 25 runs give 1 to 25, and
  // kMaxListedRuns caps a larger count.
  for (int run = 1; run <= std::min(largestRuns, kMaxListedRuns); ++run) {
    runs.add(QString::number(run));
  }
  runs.fill(m_runList);

  // 5
  if (count != 0) {
    for (QListWidget* list :
         {m_populationList, m_bitsList, m_eliminatedList, m_mutationsList, m_runList}) {
      if (list->count() > 0) list->setCurrentRow(0);
    }
  }

  // 6
  m_progress.reset();
  m_initialised = true;
  return true;
}

int COdabirRezDlg::exec() {
  // A stopped fill returns before the modal loop, so the dialog never appears.
  if (!initialise()) return kSelectionStopped;
  return QDialog::exec();
}

// Both go through done() with the dialog's own codes, so exec() returns kSelectionOk or
// kSelectionCancel.
void COdabirRezDlg::accept() { done(kSelectionOk); }
void COdabirRezDlg::reject() { done(kSelectionCancel); }

void COdabirRezDlg::keyPressEvent(QKeyEvent* event) {
  // Return and Enter accept from any child, including a focused list, instead of going through
  // QDialog's default-button handling.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void COdabirRezDlg::onShowAll() {
  // The whole output file, titled with its name. The view's own exec() reads the file and returns
  // at once when it cannot.
  CRezDlg view(m_dialogs, this, m_outputFile);
  view.exec();
}

void COdabirRezDlg::onShowSelected() {
  std::optional<RunRecord> found;
  QString title;
  {
    // The cursor is restored at the end of this block, with no return in between, so the message
    // below appears with the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // 1 - The selected texts; a list without a selection matches no run.
    std::array<QString, 5> texts;
    const std::array<QListWidget*, 5> lists = {m_populationList, m_bitsList, m_eliminatedList,
                                               m_mutationsList, m_runList};
    bool complete = true;
    for (std::size_t i = 0; i < lists.size(); ++i) {
      const QList<QListWidgetItem*> selected = lists[i]->selectedItems();
      if (selected.isEmpty()) {
        complete = false;
        break;
      }
      // Only the first selected item counts when a list allows several.
      texts[i] = selected.front()->text();
    }
    if (complete) {
      // 2 - The title with the texts as the lists show them.
      title = QStringLiteral("V_POP=") + texts[0] + QStringLiteral(", BR_B=") + texts[1] +
              QStringLiteral(", M=") + texts[2] + QStringLiteral(", BR_MUT=") + texts[3] +
              QStringLiteral(", VRSTA=") + texts[4];
      // 3 - The first record with the five values, in the index's current order.
      const int population = texts[0].toInt(), bits = texts[1].toInt(),
                eliminated = texts[2].toInt(), mutations = texts[3].toInt(), run = texts[4].toInt();
      // Linear search in index order, so with duplicate parameter sets the earliest record wins.
      // For example, the texts "05", "12", "03", "02", "7" are compared as 5, 12, 3, 2, 7.
      for (const RunRecord& record : m_records) {
        if (record.V_POP == population && record.BR_B == bits && record.M == eliminated &&
            record.BR_MUT == mutations && record.run == run) {
          found = record;
          break;
        }
      }
    }
    QApplication::restoreOverrideCursor();
  }
  // 4
  if (!found) {
    // Also shown when some list had no selection.
    m_dialogs.message(this, QString::fromUtf8(kNoMatchingRun), MessageIcon::Information);
    return;
  }
  // 5
  if (m_mode == ShowAsText) {
    // The view reads resultLines lines from byte resultOffset of the output file.
    CRezDlg view(m_dialogs, this, m_outputFile, title, found->resultOffset, found->resultLines);
    view.exec();
  } else if (m_gnuplot) {
    m_gnuplot->showRun(m_outputFile, title, *found);
  }
}

}  // namespace kelmo
