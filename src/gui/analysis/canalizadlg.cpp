/*
 * A results-analysis dialog that indexes the run records of an output file, lets the user choose
 * two observed parameters and fix the other two through linked value lists, and shows a table of
 * X, Y and evaluation value beside a paged ranked list. exec() runs initialise() once, which
 * builds the index (with the progress window), fills the lists and combos with their handlers
 * blocked, and ends in sort(). sort() reorders the caller's m_records in place, rewrites the
 * ranked list and calls rebuildTable(), which sets the lists' states and then buildTableAndGrid()
 * refills m_table and the grid. Every change of a list, combo or master radio button goes through
 * rebuildTable(). Grid and run-list selections resolve m_selected, which the text and gnuplot
 * views of one run then read.
 */
#include "gui/analysis/canalizadlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "core/analysis/run_sort.h"
#include "gui/analysis/analysis_gnuplot.h"
#include "gui/dialogs/cporukadlg.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/dialogs/list_box.h"
#include "gui/gnuplot/cgnuplotopcijedlg.h"
#include "gui/grid/cmsflexgrid.h"
#include "gui/results/crezdlg.h"

namespace kelmo {

namespace {

// The size of the control template; every control is placed in it and scaled with the window.
constexpr int kTemplateWidth = 980;
constexpr int kTemplateHeight = 640;

// Cell background colours that toggleIgnored and buildTableAndGrid hand to the grid; white is an
// unignored row.
constexpr long kWhite = 0xFFFFFF;
constexpr long kRed = 0x0000FF;  // red + 256 * green + 65536 * blue

// m_lists[i] and m_showAll[i] are created for kParameters[i], and the observed combos get their
// items in this order, so each Parameter's numeric value must equal its position here for indexOf
// and observed() to find the right control.
constexpr std::array<Parameter, 4> kParameters = {Parameter::V_POP, Parameter::BR_B, Parameter::M,
                                                  Parameter::BR_MUT};

int indexOf(Parameter parameter) { return static_cast<int>(parameter); }

// Passes the view's length explicitly, so the text needs no terminating null.
QString text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// An empty QString when nothing is selected; callers that call toInt on it get 0.
QString selectedText(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text();
}

// Selects the first item whose text begins with `remembered`, or the first item.
void selectByPrefix(QListWidget* list, const QString& remembered) {
  // An empty list gets row -1, which clears the current row. When no item matches, the first item
  // is chosen. Because the match is by prefix, a remembered "20" would pick "200" if that item
  // came before "20".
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

// Clearing drops the selection, so callers that want it kept save it first and restore it with
// selectByPrefix under a signal blocker.
void fillList(QListWidget* list, const std::vector<std::string>& texts) {
  list->clear();
  for (const std::string& value : texts) list->addItem(text(value));
}

// Both steps are needed: the first drops the current item, the second any remaining selected
// items, so selectedText then returns an empty string.
void clearSelection(QListWidget* list) {
  list->setCurrentRow(-1);
  list->clearSelection();
}

// The parameters that take over the master role from `master`, in order of preference.
std::array<Parameter, 2> masterPreference(Parameter master) {
  // rebuildTable asks this only for the current master. The default branch serves BR_MUT and BR_B
  // alike, so each gets V_POP first and then M.
  switch (master) {
    case Parameter::V_POP:
      return {Parameter::M, Parameter::BR_MUT};
    case Parameter::M:
      return {Parameter::V_POP, Parameter::BR_MUT};
    default:
      return {Parameter::V_POP, Parameter::M};
  }
}

// Any parameter other than the first three falls to BR_MUT, matching setValueSlot.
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

// Paints a selected cell's own background under a translucent highlight, so the red mark of an
// ignored row stays visible while its cell is current.
class MarkVisibleDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Unselected cells, and cells without a brush in their background role, are painted the normal
  // way. For a selected cell the cell's own brush goes down first, then the palette highlight at
  // alpha 110 of 255, then the text with the selected state removed, so the style does not draw
  // its opaque highlight on top.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QVariant background = index.data(Qt::BackgroundRole);
    if (!(option.state & QStyle::State_Selected) || !background.canConvert<QBrush>()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    painter->fillRect(option.rect, background.value<QBrush>());
    QColor highlight = option.palette.color(QPalette::Highlight);
    highlight.setAlpha(110);
    painter->fillRect(option.rect, highlight);
    QStyleOptionViewItem plain = option;
    plain.state &= ~QStyle::State_Selected;
    plain.backgroundBrush = Qt::NoBrush;
    QStyledItemDelegate::paint(painter, plain, index);
  }

 protected:
  // For a selected cell, removes the brush the base class took from the background role.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected)) return;
    option->backgroundBrush = Qt::NoBrush;  // painted above, under the highlight
  }
};

}  // namespace

// Uses the work area's right and bottom edges rather than its width and height. For a work area at
// (0,0) of 1920×1040 this gives 1248×884; an area offset from the origin yields a larger minimum.
QSize analysisMinimumSize(const QRect& workArea) {
  return {static_cast<int>(0.65 * (workArea.x() + workArea.width())),
          static_cast<int>(0.85 * (workArea.y() + workArea.height()))};
}

CAnalizaDlg::CAnalizaDlg(DialogService& dialogs, QWidget* parent, const QString& outputFile,
                         std::vector<RunRecord>& records, std::unique_ptr<CPorukaDlg> progress,
                         AnalysisGnuplot* gnuplot)
    : QDialog(parent),
      m_dialogs(dialogs),
      m_outputFile(outputFile),
      m_records(records),
      m_progress(std::move(progress)),
      m_gnuplot(gnuplot) {
  setObjectName(QStringLiteral("148"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  // The controls must exist before resize(), because the resize event runs layoutControls, which
  // reads the combos and the grid.
  createControls();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    setMinimumSize(analysisMinimumSize(screen->availableGeometry()));
  }
  // Starts at the template size unless the minimum is larger. With the 1248×884 minimum above, the
  // dialog opens at 1248×884.
  resize(std::max(minimumWidth(), kTemplateWidth), std::max(minimumHeight(), kTemplateHeight));
}

// Closes the progress window if the dialog is destroyed while it is still open.
CAnalizaDlg::~CAnalizaDlg() { closeProgress(); }

QListWidget* CAnalizaDlg::parameterList(Parameter parameter) const {
  return m_lists[indexOf(parameter)];
}

// Only the template rectangle is stored here; layoutControls scales it to the window every time.
void CAnalizaDlg::place(QWidget* widget, int x, int y, int width, int height) {
  m_placements.push_back({widget, QRect(x, y, width, height)});
}

QListWidget* CAnalizaDlg::makeList(int id) { return new ListBox(id, this); }

QLineEdit* CAnalizaDlg::makeEdit(int id) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::number(id));
  return edit;
}

QLabel* CAnalizaDlg::makeLabel(int id, const QString& caption) {
  auto* label = new QLabel(caption, this);
  // An id of 0 leaves the label without an object name.
  if (id > 0) label->setObjectName(QString::number(id));
  return label;
}

void CAnalizaDlg::createControls() {
  // The four parameter lists with their captions and "Prikaži sve".
  const std::array<int, 4> listIds = {1093, 1095, 1089, 1088};
  // A 0 means no "Prikaži sve" button: BR_B's slot in m_showAll stays null, so BR_B is never
  // chosen as master by a click, and callers check that slot before using it.
  const std::array<int, 4> radioIds = {1011, 0, 1012, 1049};
  const std::array<QString, 4> captions = {QStringLiteral("Veličina populacije (P1)"),
                                           QStringLiteral("Broj bitova\t(P2)"),
                                           QStringLiteral("Broj jedinki za\neliminaciju (P3)"),
                                           QStringLiteral("Broj mutacija\npo iteraciji (P4)")};
  auto* masterGroup = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    // Columns are 150 template units apart, and each list is 140 wide.
    const int x = 10 + i * 150;
    place(makeLabel(0, captions[i]), x, 4, 145, 30);
    m_lists[i] = makeList(listIds[i]);
    place(m_lists[i], x, 56, 140, 170);
    const Parameter parameter = kParameters[i];
    // The lambda captures the Parameter, not the index, so the handler always knows which list
    // fired.
    connect(m_lists[i], &QListWidget::itemSelectionChanged, this,
            [this, parameter] { onParameterListChanged(parameter); });
    if (radioIds[i] == 0) continue;
    m_showAll[i] = new QRadioButton(QStringLiteral("Prikaži sve"), this);
    m_showAll[i]->setObjectName(QString::number(radioIds[i]));
    masterGroup->addButton(m_showAll[i]);
    place(m_showAll[i], x, 34, 140, 20);
    connect(m_showAll[i], &QRadioButton::clicked, this,
            [this, parameter] { onMasterChosen(parameter); });
  }
  place(makeLabel(0, QStringLiteral("Vrsta")), 610, 34, 60, 20);
  m_runList = makeList(1092);
  place(m_runList, 610, 56, 60, 170);
  // A new run number re-resolves the selected run. A double click shows it in the mode chosen by
  // the Tekstualno and Gnuplot-om buttons.
  connect(m_runList, &QListWidget::itemSelectionChanged, this, [this] { resolveSelectedRun(); });
  connect(m_runList, &QListWidget::itemDoubleClicked, this, [this] { showSelectedRun(); });

  // The observed parameters, the evaluation and their ranges.
  m_firstObserved = new QComboBox(this);
  m_firstObserved->setObjectName(QStringLiteral("1085"));
  m_secondObserved = new QComboBox(this);
  m_secondObserved->setObjectName(QStringLiteral("1086"));
  m_evaluation = new QComboBox(this);
  m_evaluation->setObjectName(QStringLiteral("1087"));
  const std::array<QComboBox*, 3> combos = {m_firstObserved, m_secondObserved, m_evaluation};
  const std::array<QString, 3> comboCaptions = {QStringLiteral("Prvi parametar"),
                                                QStringLiteral("Drugi parametar"),
                                                QStringLiteral("Vrednovanje")};
  // m_ranges holds Min/Max pairs in row order: X in slots 0-1, Y in 2-3 and the evaluation value
  // in 4-5, which is how onPlotTable reads them.
  const std::array<int, 6> rangeIds = {1019, 1020, 1021, 1022, 1023, 1024};
  for (int i = 0; i < 3; ++i) {
    const int y = 4 + i * 52;
    place(makeLabel(0, comboCaptions[i]), 685, y, 170, 20);
    place(combos[i], 685, y + 22, 170, 24);
    place(makeLabel(0, QStringLiteral("Min")), 860, y, 52, 20);
    place(makeLabel(0, QStringLiteral("Max")), 918, y, 52, 20);
    m_ranges[2 * i] = makeEdit(rangeIds[2 * i]);
    m_ranges[2 * i + 1] = makeEdit(rangeIds[2 * i + 1]);
    place(m_ranges[2 * i], 860, y + 22, 52, 24);
    place(m_ranges[2 * i + 1], 918, y + 22, 52, 24);
  }
  // These handlers do nothing harmful during initialise, where the combos are filled under signal
  // blockers.
  connect(m_firstObserved, &QComboBox::currentIndexChanged, this,
          [this] { onObservedChanged(true); });
  connect(m_secondObserved, &QComboBox::currentIndexChanged, this,
          [this] { onObservedChanged(false); });
  // A new evaluation re-sorts all records and rebuilds everything, not just the table.
  connect(m_evaluation, &QComboBox::currentIndexChanged, this, [this] { sort(); });

  m_plotButton = new QPushButton(QStringLiteral("Pokreni &Gnuplot"), this);
  m_plotButton->setObjectName(QStringLiteral("1001"));
  m_plotButton->setDefault(true);
  place(m_plotButton, 685, 166, 140, 44);
  connect(m_plotButton, &QPushButton::clicked, this, [this] { onPlotTable(); });
  m_optionsButton = new QPushButton(QStringLiteral("2D i 3D &opcije\nGnuplot-a"), this);
  m_optionsButton->setObjectName(QStringLiteral("1000"));
  place(m_optionsButton, 830, 166, 140, 44);
  connect(m_optionsButton, &QPushButton::clicked, this, [this] { onOptions(); });
  m_asText = new QRadioButton(QStringLiteral("Tekstualno"), this);
  m_asText->setObjectName(QStringLiteral("1004"));
  m_withGnuplot = new QRadioButton(QStringLiteral("Gnuplot-om"), this);
  m_withGnuplot->setObjectName(QStringLiteral("1005"));
  place(m_asText, 685, 216, 140, 20);
  place(m_withGnuplot, 830, 216, 140, 20);

  // The table.
  m_grid = new CMSFlexGrid(4, this);
  m_grid->setObjectName(QStringLiteral("1017"));
  // The delegate belongs to the grid, so the grid deletes it.
  m_grid->setItemDelegate(new MarkVisibleDelegate(m_grid));
  place(m_grid, 10, 240, 430, 390);
  connect(m_grid, &CMSFlexGrid::SelChange, this, [this] { resolveSelectedRun(); });
  connect(m_grid, &CMSFlexGrid::DblClick, this, [this] { showSelectedRun(); });
  connect(m_grid, &CMSFlexGrid::MouseDown, this,
          [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
            onGridMouseDown(button, x, y);
          });
  // An overlay label shown only while sort() runs; raise() below keeps it above the grid it
  // covers.
  m_sorting = makeLabel(1098, QStringLiteral("Sortiranje..."));
  QFont sortingFont(QStringLiteral("MS Sans Serif"));
  sortingFont.setPointSize(24);
  m_sorting->setFont(sortingFont);
  m_sorting->setAlignment(Qt::AlignCenter);
  m_sorting->setAutoFillBackground(true);
  m_sorting->hide();
  place(m_sorting, 20, 400, 410, 60);

  // The ranked list.
  m_listHeader = makeEdit(1013);
  m_listHeader->setReadOnly(true);
  place(m_listHeader, 450, 240, 430, 24);
  m_list = new QPlainTextEdit(this);
  m_list->setObjectName(QStringLiteral("1002"));
  m_list->setReadOnly(true);
  m_list->setLineWrapMode(QPlainTextEdit::NoWrap);
  place(m_list, 450, 266, 430, 364);
  m_forward = new QPushButton(QStringLiteral("+100"), this);
  m_forward->setObjectName(QStringLiteral("1018"));
  m_back = new QPushButton(QStringLiteral("-100"), this);
  m_back->setObjectName(QStringLiteral("1030"));
  place(m_forward, 890, 266, 80, 30);
  place(m_back, 890, 302, 80, 30);
  connect(m_forward, &QPushButton::clicked, this, [this] { onPageForward(); });
  connect(m_back, &QPushButton::clicked, this, [this] { onPageBack(); });
  place(makeLabel(1054, QStringLiteral("Ukupno\nrezultata")), 890, 350, 80, 36);
  m_count = makeLabel(1053, QString());
  place(m_count, 890, 388, 80, 20);

  // A fixed-pitch hint so that the header and the tab-separated ranked lines line up.
  for (QWidget* widget : {static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_listHeader)}) {
    QFont fixed = widget->font();
    fixed.setStyleHint(QFont::TypeWriter);
    widget->setFont(fixed);
  }
  m_sorting->raise();
  // Applies the placements once, before any resize or show event arrives.
  layoutControls();
}

void CAnalizaDlg::layoutControls() {
  // Each template rectangle is scaled by these factors and truncated to int. A 1470×960 window
  // gives 1.5 in each direction, so the grid's (10,240,430,390) becomes (15,360,645,585).
  const double sx = static_cast<double>(width()) / kTemplateWidth;
  const double sy = static_cast<double>(height()) / kTemplateHeight;
  for (const Placement& placement : m_placements) {
    if (!placement.widget) continue;
    const QRect& r = placement.rect;
    placement.widget->setGeometry(static_cast<int>(r.x() * sx), static_cast<int>(r.y() * sy),
                                  static_cast<int>(r.width() * sx),
                                  static_cast<int>(r.height() * sy));
  }
  // Grid columns in proportion to the lists they repeat (X and Y as wide as the parameter names,
  // the value as wide as the evaluation's), sharing the grid's width so the value stays in view.
  const double xWidth = m_firstObserved->width() * 11.85;
  const double yWidth = m_firstObserved->width() * 12.15;
  const double valueWidth = m_evaluation->width() * 10.95;
  const double total = std::max(1.0, xWidth + yWidth + valueWidth);
  const int available = std::max(0, m_grid->viewport()->width() - 2);
  m_grid->SetColWidth(0, 0);
  m_grid->SetColWidth(1, static_cast<int>(available * xWidth / total));
  m_grid->SetColWidth(2, static_cast<int>(available * yWidth / total));
  m_grid->SetColWidth(3, static_cast<int>(available * valueWidth / total));
  // Tab stops wide enough for the rank, the four values and the value of the list.
  const qreal tab = m_list->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8.0;
  m_list->setTabStopDistance(tab);
}

void CAnalizaDlg::resizeEvent(QResizeEvent* event) {
  // The base handler runs first, then the controls are re-placed, because the scale factors use
  // the new width() and height().
  QDialog::resizeEvent(event);
  layoutControls();
}

void CAnalizaDlg::showEvent(QShowEvent* event) {
  // The viewport and combo widths used for the grid columns are final only once the dialog is
  // shown.
  QDialog::showEvent(event);
  layoutControls();
}

Parameter CAnalizaDlg::observed(bool first) const {
  // The combo index is cast straight to Parameter; initialise adds the items in kParameters order,
  // which makes that cast valid.
  return static_cast<Parameter>((first ? m_firstObserved : m_secondObserved)->currentIndex());
}

Evaluation CAnalizaDlg::evaluation() const {
  // An empty combo reports -1, which is mapped to index 0, the first item added (Hits).
  return static_cast<Evaluation>(std::max(0, m_evaluation->currentIndex()));
}

void CAnalizaDlg::closeProgress() {
  if (m_progress) {
    m_progress->destroy();
    m_progress.reset();
  }
}

// The progress share of this step is 0..100. When the window is already visible, the share is
// added after 100 and the range is left as the earlier reader set it. Otherwise the window is
// created here with its own 0..100 range.
bool CAnalizaDlg::buildIndex() {
  // The reader leaves its window on the first half of 0..200; otherwise it appears now.
  int startPosition = 0;
  if (m_progress) {
    if (m_progress->isVisible()) {
      startPosition = 100;
    } else {
      m_progress->create(parentWidget());
      m_progress->setRange(0, 100);
      m_progress->setPosition(0);
    }
  }
  const std::size_t count = m_records.size();
  std::int64_t step = 0;
  for (std::size_t j = 0; j < count; ++j) {
    m_data.add(m_records[j]);
    // A step is reported when j*100/count reaches the next whole percent. With 400 records this
    // happens at j = 0, 4, 8 … 396, which makes 100 reports, and each one also checks for a
    // cancel.
    if (static_cast<std::int64_t>(j * 100 / count) != step) continue;
    if (m_progress) {
      // A cancel returns at once. m_data keeps the records added so far, and initialise closes the
      // progress window and fails.
      if (m_progress->checkCancel()) return false;
      m_progress->setPosition(static_cast<int>(step) + startPosition);
    }
    ++step;
  }
  return true;
}

bool CAnalizaDlg::initialise() {
  // The flag makes repeated exec() calls reuse the built index and controls instead of adding them
  // a second time.
  if (m_initialised) return true;
  m_initialised = true;
  // 1
  setWindowIcon(QApplication::windowIcon());
  setWindowTitle(QStringLiteral("Analiza rezultata - ") + m_outputFile);
  m_asText->setChecked(true);
  // 2, 3
  if (!buildIndex()) {
    closeProgress();
    return false;
  }
  // 4
  const DerivedValues& derived = m_data.derived;
  // The value-range fields start at the smallest and largest ANA3, to two decimals.
  // buildTableAndGrid fills only the X and Y fields, so these keep whatever the user types.
  m_ranges[4]->setText(QString::asprintf("%.2f", static_cast<double>(derived.smallestANA3)));
  m_ranges[5]->setText(QString::asprintf("%.2f", static_cast<double>(derived.largestANA3)));
  m_listHeader->setText(QString::fromUtf8(kRankedListHeader));
  // 5 - 7, without their handlers: the table is built once everything is in place.
  {
    // The blockers keep the combos' and run list's handlers from calling sort or rebuildTable
    // while the controls are half filled. m_initialised is already true here, so the guard in
    // onParameterListChanged would not stop them.
    const QSignalBlocker blockFirst(m_firstObserved);
    const QSignalBlocker blockSecond(m_secondObserved);
    const QSignalBlocker blockEvaluation(m_evaluation);
    const QSignalBlocker blockRuns(m_runList);
    for (Parameter parameter : kParameters) {
      m_firstObserved->addItem(text(parameterListText(parameter)));
      m_secondObserved->addItem(text(parameterListText(parameter)));
    }
    for (Evaluation e : {Evaluation::Hits, Evaluation::Speed, Evaluation::Mean}) {
      m_evaluation->addItem(text(evaluationListText(e)));
    }
    {
      const QSignalBlocker block(m_lists[1]);
      fillList(m_lists[1], m_data.index.valueTexts(Parameter::BR_B));
    }
    // The run numbers are 1 to largestRuns, and the first is selected when there are any.
    for (int run = 1; run <= derived.largestRuns; ++run) m_runList->addItem(QString::number(run));
    m_runList->setCurrentRow(derived.largestRuns > 0 ? 0 : -1);
    // The defaults are X = V_POP and Y = BR_B (positions 0 and 1 of kParameters), evaluated by
    // hits.
    m_firstObserved->setCurrentIndex(0);
    m_secondObserved->setCurrentIndex(1);
    m_evaluation->setCurrentIndex(0);
  }
  m_master = Parameter::M;
  // setChecked does not emit clicked, so onMasterChosen does not run here.
  m_showAll[indexOf(Parameter::M)]->setChecked(true);
  m_lists[indexOf(Parameter::V_POP)]->setEnabled(false);
  // Disabling BR_MUT here makes rebuildTable treat it as a fixed parameter whose list came back.
  // It is re-enabled there with its first value selected rather than a remembered one.
  m_lists[indexOf(Parameter::BR_MUT)]->setEnabled(false);
  // 8
  masterFill(Parameter::M);
  // 9
  closeProgress();
  sort();
  return true;
}

int CAnalizaDlg::exec() {
  // A cancelled index build returns 0 without ever showing the dialog.
  if (!initialise()) return 0;
  return QDialog::exec();
}

void CAnalizaDlg::sort() {
  m_sorting->show();
  // The overlay is repainted at once, because sortRuns blocks the event loop until it returns.
  m_sorting->repaint();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const Evaluation e = evaluation();
  // The value Min/Max fields are editable only for the Mean evaluation.
  m_ranges[4]->setEnabled(e == Evaluation::Mean);
  m_ranges[5]->setEnabled(e == Evaluation::Mean);
  // Reorders the caller's record vector in place. The ranked list, the table and
  // resolveSelectedRun's "last match" all follow the new order.
  sortRuns(m_records, e);
  QApplication::restoreOverrideCursor();
  m_sorting->hide();
  const std::int32_t combinations = m_data.derived.combinationCount(m_records.size());
  // Any new sort restarts the ranked list at its first page of the combination count.
  m_page = firstPage(combinations);
  m_count->setText(QString::number(combinations));
  writeListText();
  rebuildTable();
}

void CAnalizaDlg::writeListText() {
  m_list->clear();
  QString list = QString::fromStdString(rankedListText(m_records, m_page, evaluation()));
  // Line endings are turned into plain newlines and the final one is dropped, so the view ends
  // without an empty last line.
  list.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (list.endsWith(QLatin1Char('\n'))) list.chop(1);
  m_list->setPlainText(list);
}

void CAnalizaDlg::onPageForward() {
  const ListPage next = pageForward(m_page, m_data.derived.combinationCount(m_records.size()));
  // pageForward returns the same page at the end, and then the list is not rewritten.
  if (next == m_page) return;
  m_page = next;
  writeListText();
}

void CAnalizaDlg::onPageBack() {
  const ListPage previous = pageBack(m_page);
  // pageBack works the same way at the first page.
  if (previous == m_page) return;
  m_page = previous;
  writeListText();
}

// The master's list is refilled with all of its values, and the previous choice is kept by prefix.
// Then its linked lists are narrowed to the chosen value.
void CAnalizaDlg::masterFill(Parameter master) {
  QListWidget* list = m_lists[indexOf(master)];
  {
    const QSignalBlocker block(list);
    const QString remembered = selectedText(list);
    fillList(list, m_data.index.valueTexts(master));
    selectByPrefix(list, remembered);
  }
  filterLinkedLists(master);
}

void CAnalizaDlg::filterLinkedLists(Parameter master) {
  const QString selected = selectedText(m_lists[indexOf(master)]);
  // An empty selection converts to 0 and is passed on as that value.
  const auto [firstTexts, secondTexts] = m_data.index.linkedValueTexts(master, selected.toInt());
  const auto [firstLinked, secondLinked] = DistinctValueIndex::linkedParameters(master);
  const std::array<std::pair<Parameter, const std::vector<std::string>*>, 2> linked = {
      std::pair{firstLinked, &firstTexts}, std::pair{secondLinked, &secondTexts}};
  for (const auto& [parameter, texts] : linked) {
    QListWidget* list = m_lists[indexOf(parameter)];
    const QSignalBlocker block(list);
    // A disabled (observed) list is still refilled, but gets no selection, since observed lists
    // must stay unselected.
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
  for (Parameter parameter : {first, second}) {
    QListWidget* list = m_lists[indexOf(parameter)];
    {
      const QSignalBlocker block(list);
      list->setEnabled(false);
      clearSelection(list);
    }
    if (QRadioButton* radio = m_showAll[indexOf(parameter)]) radio->setEnabled(false);
    // Only a master that became observed hands its role on. Since both observed parameters are
    // among this pair and the master is one of them, at most one of its two successors is
    // observed, so a successor is always found.
    if (parameter != m_master) continue;
    for (Parameter successor : masterPreference(parameter)) {
      if (successor == first || successor == second) continue;
      m_master = successor;
      m_showAll[indexOf(successor)]->setChecked(true);
      masterFill(successor);
      break;
    }
  }
  for (Parameter parameter : kParameters) {
    if (parameter == first || parameter == second) continue;
    QListWidget* list = m_lists[indexOf(parameter)];
    if (list->isEnabled()) continue;
    // The blocker keeps this row choice from starting another rebuildTable through
    // onParameterListChanged.
    const QSignalBlocker block(list);
    list->setEnabled(true);
    if (QRadioButton* radio = m_showAll[indexOf(parameter)]) radio->setEnabled(true);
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
  int slot = 0;
  // The two parameters that are not observed, in kParameters order, are fixed to their lists'
  // selected text, which is empty when nothing is selected.
  for (Parameter parameter : kParameters) {
    if (parameter == request.xParameter || parameter == request.yParameter) continue;
    if (slot == 2) break;
    request.fixed[slot++] = {parameter, selectedText(m_lists[indexOf(parameter)]).toStdString()};
  }
  m_table = buildTable(m_records, request, m_options);

  // Blocking the grid keeps the SetRow/SetCol moves made while filling from running the selection
  // handlers against a half-filled grid.
  const QSignalBlocker block(m_grid);
  m_grid->SetRows(static_cast<int>(m_table.size()));
  for (std::size_t t = 0; t < m_table.size(); ++t) {
    m_grid->SetRow(static_cast<int>(t));
    const std::array<std::string, 3> cells = tableCellTexts(m_table[t], request.evaluation);
    for (int column = 1; column <= 3; ++column) {
      m_grid->SetCol(column);
      // Every cell is reset to white, so ignored marks from the previous table do not carry over
      // to the new rows.
      m_grid->SetCellBackColor(kWhite);
      m_grid->SetText(QString::fromStdString(cells[column - 1]));
    }
  }
  // Selects the whole first row, columns 0 through 3.
  if (!m_table.empty()) {
    m_grid->SetRow(0);
    m_grid->SetCol(0);
    m_grid->SetRowSel(0);
    m_grid->SetColSel(3);
  }
  const std::optional<TableExtremes> extremes = tableExtremes(m_table);
  const std::array<std::optional<std::int32_t>, 4> bounds = {
      extremes ? std::optional(extremes->smallestX) : std::nullopt,
      extremes ? std::optional(extremes->largestX) : std::nullopt,
      extremes ? std::optional(extremes->smallestY) : std::nullopt,
      extremes ? std::optional(extremes->largestY) : std::nullopt};
  for (int i = 0; i < 4; ++i) {
    // An empty table clears the X and Y range fields instead of leaving stale bounds.
    m_ranges[i]->setText(bounds[i] ? QString::number(*bounds[i]) : QString());
  }
  QApplication::restoreOverrideCursor();
  // Re-resolves the run for the new current row. If no record matches, m_selected keeps its
  // previous value.
  resolveSelectedRun();
}

void CAnalizaDlg::onObservedChanged(bool first) {
  QComboBox* changed = first ? m_firstObserved : m_secondObserved;
  QComboBox* other = first ? m_secondObserved : m_firstObserved;
  // The observed parameters must differ, so the other combo steps to the next index, wrapping
  // around. With first = V_POP and second = BR_B, choosing BR_B as first moves second to M. The
  // blocker stops a second rebuild from the other combo.
  if (changed->currentIndex() == other->currentIndex()) {
    const QSignalBlocker block(other);
    other->setCurrentIndex((other->currentIndex() + 1) % kParameterCount);
  }
  rebuildTable();
}

void CAnalizaDlg::onParameterListChanged(Parameter parameter) {
  if (!m_initialised) return;
  // A new master value must narrow the linked lists before the table is built from their
  // selections.
  if (parameter == m_master) filterLinkedLists(parameter);
  rebuildTable();
}

void CAnalizaDlg::onMasterChosen(Parameter parameter) {
  // A radio click makes the parameter master and refills its list with every value, not just those
  // linked to the old master.
  m_master = parameter;
  masterFill(parameter);
  rebuildTable();
}

void CAnalizaDlg::resolveSelectedRun() {
  if (m_table.empty()) return;
  const int row = m_grid->Row();
  if (row < 0 || row >= static_cast<int>(m_table.size())) return;
  const QList<QListWidgetItem*> runs = m_runList->selectedItems();
  if (runs.isEmpty()) return;
  const std::int32_t runNumber = runs.first()->text().toInt();
  const TableRow& tableRow = m_table[static_cast<std::size_t>(row)];

  // Values start from the four lists' selections (0 for a cleared or disabled list); the row's X
  // and Y then overwrite the observed ones.
  SelectedRun wanted;
  for (Parameter parameter : kParameters) {
    setValueSlot(wanted, parameter, selectedText(m_lists[indexOf(parameter)]).toInt());
  }
  setValueSlot(wanted, tableRow.xParameter, tableRow.x);
  setValueSlot(wanted, tableRow.yParameter, tableRow.y);
  const RunRecord* found = nullptr;
  // Every record is scanned, and a record counts only if its run number and all four parameter
  // values equal the wanted ones.
  for (const RunRecord& record : m_records) {
    if (record.run != runNumber) continue;
    bool matches = true;
    for (Parameter parameter : kParameters) {
      matches = matches && parameterValue(record, parameter) == valueSlot(wanted, parameter);
    }
    if (matches) found = &record;  // the last match counts
  }
  if (!found) return;
  wanted.run = runNumber;
  // The offset and line count of the result lines come from the matching record, for the text view
  // and gnuplot.
  wanted.resultOffset = found->resultOffset;
  wanted.resultLines = found->resultLines;
  m_selected = wanted;
}

void CAnalizaDlg::showSelectedRun() {
  if (m_table.empty() || !m_selected) return;
  // The Tekstualno radio button decides the view; initialise checks it by default.
  if (m_asText->isChecked()) {
    showSelectedAsText();
  } else {
    showSelectedWithGnuplot();
  }
}

void CAnalizaDlg::showSelectedAsText() {
  if (m_table.empty() || !m_selected) return;
  // The description is kept in a member as well as passed to the modal result window, which gets
  // the output file, the run's result offset and its line count.
  m_runDescription = QString::fromStdString(runDescription(*m_selected));
  CRezDlg view(m_dialogs, this, m_outputFile, m_runDescription, m_selected->resultOffset,
               m_selected->resultLines);
  view.exec();
}

void CAnalizaDlg::showSelectedWithGnuplot() {
  // Without a gnuplot implementation nothing is shown.
  if (m_table.empty() || !m_selected || !m_gnuplot) return;
  m_runDescription = QString::fromStdString(runDescription(*m_selected));
  m_gnuplot->showRun(this, m_outputFile, *m_selected, m_options.outputFormat);
}

void CAnalizaDlg::toggleIgnored() {
  const int row = m_grid->Row();
  if (row < 0 || row >= static_cast<int>(m_table.size())) return;
  TableRow& tableRow = m_table[static_cast<std::size_t>(row)];
  // The flag is kept only as 0 or 1, and it lives in m_table, so the next table rebuild resets it.
  // The plot request carries these rows, flags included.
  tableRow.ignored = tableRow.ignored == 1 ? 0 : 1;
  m_grid->SetCellBackColor(tableRow.ignored == 1 ? kRed : kWhite);
}

std::unique_ptr<QMenu> CAnalizaDlg::createContextMenu() {
  const int row = m_grid->Row();
  // Without a valid current row there is no menu, and the caller shows nothing.
  if (m_table.empty() || row < 0 || row >= static_cast<int>(m_table.size())) return nullptr;
  auto menu = std::make_unique<QMenu>(this);
  QAction* ignore = menu->addAction(QStringLiteral("Ignoriraj"), this, [this] { toggleIgnored(); });
  // Each action carries its command value as data, alongside its direct handler.
  ignore->setData(static_cast<int>(kIgnore));
  ignore->setCheckable(true);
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
  // columnAt gives -1 outside any column and column 0 is hidden, so the current column is never
  // below 1. A click below the rows leaves the current cell unchanged, and the menu still opens
  // for it.
  if (row >= 0) {
    m_grid->SetRow(row);
    m_grid->SetCol(std::max(column, 1));
    resolveSelectedRun();
  }
  if (std::unique_ptr<QMenu> menu = createContextMenu()) menu->exec(QCursor::pos());
}

void CAnalizaDlg::onOptions() {
  // The options dialog edits m_options itself; the next table build and plot read the changed
  // options.
  CGnuplotOpcijeDlg options(m_options, this);
  options.exec();
}

void CAnalizaDlg::onPlotTable() {
  PlotRanges ranges;
  // QString::toInt and toFloat give 0 for empty or non-numeric text, so a blank field counts as 0
  // in the refusal check.
  ranges.xMin = m_ranges[0]->text().trimmed().toInt();
  ranges.xMax = m_ranges[1]->text().trimmed().toInt();
  ranges.yMin = m_ranges[2]->text().trimmed().toInt();
  ranges.yMax = m_ranges[3]->text().trimmed().toInt();
  ranges.valueMin = m_ranges[4]->text().trimmed().toFloat();
  ranges.valueMax = m_ranges[5]->text().trimmed().toFloat();
  // Refusals such as too few rows or a Max below its Min are shown as a warning, and nothing is
  // plotted.
  if (const std::optional<std::string> refusal = tablePlotRefusal(m_table.size(), ranges)) {
    m_dialogs.message(this, QString::fromStdString(*refusal), MessageIcon::Warning);
    return;
  }
  if (!m_gnuplot) return;
  // The request refers to m_table and m_options without copying them, including the rows marked
  // ignored.
  m_gnuplot->plotTable(this,
                       {m_table, evaluation(), ranges, m_data.derived.largestANA2, m_options});
}

}  // namespace kelmo
