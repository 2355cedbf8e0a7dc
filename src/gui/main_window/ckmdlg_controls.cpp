// The controls of the main window, each with its id as objectName, grouped in their frames and
// arranged in layouts whose stretch factors keep the arrangement when the window is resized.

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/grid/cmsflexgrid.h"
#include "gui/main_window/ckmdlg.h"
#include "gui/main_window/iteration_scale.h"
#include "gui/main_window/spin_button.h"
#include "gui/main_window/status_panes.h"

namespace kelmo {

namespace {

// Group boxes get their id as objectName, as registered controls do. They are not entered in
// m_controls, so a lookup by id never returns a group.
QGroupBox* makeGroup(int id, const QString& title, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  group->setObjectName(QString::number(id));
  return group;
}

// Keeps a hidden control's place, so that switching the mode does not move the others.
void keepPlaceWhenHidden(QWidget* widget) {
  // sizePolicy() returns a copy, so the flag is set on the copy and the policy is written back.
  // Without setRetainSizeWhenHidden the layout would close the gap of a hidden control and shift
  // its neighbours.
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

}  // namespace

// The decimal id becomes the objectName, which the F1 shortcut compares against. The hash maps the
// id to the widget, and a second insert with the same id replaces the first entry.
void CKmDlg::registerControl(int id, QWidget* widget) {
  widget->setObjectName(QString::number(id));
  m_controls.insert(id, widget);
}

QLineEdit* CKmDlg::makeEdit(int id, int characters) {
  auto* edit = new QLineEdit(this);
  registerControl(id, edit);
  // The minimum width is the width of a '0' times the character count, plus 12 pixels. With a
  // 7-pixel digit, a 4-character edit gets 40 pixels. The edit may widen but keeps a fixed height.
  const int width = edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters + 12;
  edit->setMinimumWidth(width);
  edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  keepPlaceWhenHidden(edit);
  return edit;
}

QLabel* CKmDlg::makeLabel(int id, const QString& text) {
  auto* label = new QLabel(text, this);
  registerControl(id, label);
  keepPlaceWhenHidden(label);
  return label;
}

// Spins go into the hash directly rather than through registerControl, so no objectName is set
// here. The range given here is only a starting one: initialiseSpinRanges and setP3SpinRanges may
// replace it.
SpinButton* CKmDlg::makeSpin(int id, QLineEdit* buddy, int min, int max) {
  auto* spin = new SpinButton(buddy, id, this);
  spin->setRange(min, max);
  m_controls.insert(id, spin);
  keepPlaceWhenHidden(spin);
  // Every change of a spin's position revalidates through validateGuarded.
  connect(spin, &SpinButton::positionChanged, this, [this] { validateGuarded(); });
  return spin;
}

QWidget* CKmDlg::withSpin(QLineEdit* edit, SpinButton* spin) {
  auto* box = new QWidget(this);
  auto* layout = new QHBoxLayout(box);
  // Edit and spin share one cell of the caller's layout. Zero margins and spacing keep them
  // touching, and the stretch of 1 lets only the edit widen.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(edit, 1);
  layout->addWidget(spin);
  return box;
}

// Builds everything in one pass: the central grid of groups first, then the status bar, then the
// menu. The constructor looks controls up by id right after this, for the integer edits and the
// spin ranges, so every control must be registered by the time this returns.
void CKmDlg::createControls() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("102"));
  setCentralWidget(central);

  auto* grid = new QGridLayout(central);
  grid->setContentsMargins(6, 4, 6, 2);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);

  auto* selectionColumn = new QVBoxLayout;
  selectionColumn->addWidget(createSelectionGroups());

  // Layout: row 0 has the files in columns 0 and 1, the mode in column 2 and the selection in
  // column 3. Row 1 gives the parameters columns 0 to 2, beside the other parameters. Row 3 spans
  // all four columns with the progress group.
  grid->addWidget(createFilesGroup(), 0, 0, 1, 2);
  grid->addWidget(createModeGroup(), 0, 2);
  grid->addLayout(selectionColumn, 0, 3);

  grid->addWidget(createParameterGroup(), 1, 0, 1, 3);
  grid->addWidget(createOtherParameterGroup(), 1, 3);

  grid->addWidget(createBoundsGroup(), 2, 0);
  grid->addWidget(createTestFunctionGroup(), 2, 1);
  auto* outputColumn = new QVBoxLayout;
  outputColumn->addWidget(createPrintFormatGroup());
  outputColumn->addWidget(createResultsGroup());
  outputColumn->addStretch(1);
  // Print format and results share column 2 of row 2. The trailing stretch keeps them at the top
  // when the row is taller than they need.
  grid->addLayout(outputColumn, 2, 2);
  grid->addWidget(createRunButtons(), 2, 3);

  grid->addWidget(createProgressGroup(), 3, 0, 1, 4);

  // Proportional resizing: every row and column grows with the window, the grids' row most.
  grid->setRowStretch(0, 2);
  grid->setRowStretch(1, 3);
  grid->setRowStretch(2, 6);
  grid->setRowStretch(3, 2);
  // Columns grow 5:5:6:6, so the bounds and test-function columns together take ten of every
  // twenty-two extra pixels.
  grid->setColumnStretch(0, 5);
  grid->setColumnStretch(1, 5);
  grid->setColumnStretch(2, 6);
  grid->setColumnStretch(3, 6);

  // The status bar must exist before the constructor writes its panes and before resizeEvent lays
  // them out; both use m_status without a check.
  m_status = new StatusPanes(this);
  setStatusBar(m_status);

  createMenu();
}

// The first two items are actions placed directly on the menu bar, so a click triggers them
// without opening a menu. Each action's objectName carries its id, as the controls' names do.
void CKmDlg::createMenu() {
  QMenuBar* bar = menuBar();
  QAction* about = bar->addAction(QStringLiteral("O programu"));
  about->setObjectName(QStringLiteral("16"));
  connect(about, &QAction::triggered, this, &CKmDlg::onAbout);
  QAction* help = bar->addAction(QStringLiteral("Pomoć"));
  help->setObjectName(QStringLiteral("65535"));
  connect(help, &QAction::triggered, this, &CKmDlg::onHelpContents);
  // The two items of the window's system menu, in a menu of their own: their mnemonics act only
  // while it is open, so Alt+O stays button 1038's and Alt+A the analysis button's.
  QMenu* system = bar->addMenu(QStringLiteral("Pro&gram"));
  system->setObjectName(QStringLiteral("systemMenu"));
  m_optionsAction = system->addAction(QStringLiteral("&Opcije"));
  m_optionsAction->setObjectName(QStringLiteral("32"));
  connect(m_optionsAction, &QAction::triggered, this, &CKmDlg::onOptions);
  m_reportAction = system->addAction(QStringLiteral("Izvještaj o rezultatima..."));
  m_reportAction->setObjectName(QStringLiteral("sweepReport"));
  connect(m_reportAction, &QAction::triggered, this, &CKmDlg::onSweepReport);
  system->addSeparator();
  // A second way into the same about dialog: both this item and the bar's first item call onAbout.
  QAction* aboutSystem = system->addAction(QStringLiteral("O progr&amu..."));
  aboutSystem->setObjectName(QStringLiteral("101"));
  connect(aboutSystem, &QAction::triggered, this, &CKmDlg::onAbout);
}

QWidget* CKmDlg::createFilesGroup() {
  QGroupBox* group = makeGroup(1098, QStringLiteral("Datoteke"), this);
  auto* load = new QPushButton(QStringLiteral("&Učitaj paramtere"), group);
  registerControl(1000, load);
  m_parameterFileEdit = makeEdit(1002, 12);
  // Both file name fields are read-only, so nothing can be typed into them; the commands set their
  // text.
  m_parameterFileEdit->setReadOnly(true);
  auto* save = new QPushButton(QStringLiteral("&Spremi parametre"), group);
  registerControl(1018, save);
  auto* output = new QPushButton(QStringLiteral("&Izlazna datoteka"), group);
  registerControl(1030, output);
  m_outputFileEdit = makeEdit(1031, 12);
  m_outputFileEdit->setReadOnly(true);

  connect(load, &QPushButton::clicked, this, &CKmDlg::onLoadParameters);
  connect(save, &QPushButton::clicked, this, &CKmDlg::onSaveParameters);
  connect(output, &QPushButton::clicked, this, &CKmDlg::onChooseOutputFile);

  // Adding the edits to the group's layout reparents them, since makeEdit created them with the
  // window as parent. The save button has no field beside it, and column 1 takes all the extra
  // width.
  auto* layout = new QGridLayout(group);
  layout->addWidget(load, 0, 0);
  layout->addWidget(m_parameterFileEdit, 0, 1);
  layout->addWidget(save, 1, 0);
  layout->addWidget(output, 2, 0);
  layout->addWidget(m_outputFileEdit, 2, 1);
  layout->setColumnStretch(1, 1);
  return group;
}

QWidget* CKmDlg::createModeGroup() {
  QGroupBox* group = makeGroup(1100, QStringLiteral("Način rada programa"), this);
  m_modeSingle = new QRadioButton(QStringLiteral("&Jedan eksperiment"), group);
  registerControl(1049, m_modeSingle);
  m_modeSeries1 = new QRadioButton(QStringLiteral("&Niz eksperimenata 1"), group);
  registerControl(1050, m_modeSeries1);
  // Alt+N belongs to the first series; the second takes Alt+2.
  m_modeSeries2 = new QRadioButton(QStringLiteral("Niz eksperimenata &2"), group);
  registerControl(1051, m_modeSeries2);
  m_optionsButton = new QPushButton(QStringLiteral("&Opcije"), group);
  registerControl(1038, m_optionsButton);
  connect(m_optionsButton, &QPushButton::clicked, this, &CKmDlg::onOptions);

  // clicked, unlike toggled, is emitted only on user activation. So the constructor's setChecked
  // on the first series does not call onModeChosen. The three buttons share a parent and are
  // therefore mutually exclusive.
  connect(m_modeSingle, &QRadioButton::clicked, this, [this] { onModeChosen(Mode::Single); });
  connect(m_modeSeries1, &QRadioButton::clicked, this, [this] { onModeChosen(Mode::Series1); });
  connect(m_modeSeries2, &QRadioButton::clicked, this, [this] { onModeChosen(Mode::Series2); });

  auto* layout = new QVBoxLayout(group);
  layout->addWidget(m_modeSingle);
  layout->addWidget(m_modeSeries1);
  layout->addWidget(m_modeSeries2);
  layout->addWidget(m_optionsButton, 0, Qt::AlignRight);
  return group;
}

QWidget* CKmDlg::createSelectionGroups() {
  auto* box = new QWidget(this);
  QGroupBox* selection = makeGroup(1101, QStringLiteral("Vrsta selekcije"), box);
  m_elimination = new QRadioButton(QStringLiteral("&Eliminacijska"), selection);
  registerControl(1004, m_elimination);
  m_tournament = new QRadioButton(QStringLiteral("&Turnirska"), selection);
  registerControl(1005, m_tournament);
  auto* selectionLayout = new QVBoxLayout(selection);
  selectionLayout->setContentsMargins(6, 2, 6, 2);
  selectionLayout->setSpacing(0);
  selectionLayout->addWidget(m_elimination);
  selectionLayout->addWidget(m_tournament);

  // Each pair sits in its own group box. Auto-exclusivity acts only among buttons of the same
  // parent, so selection and representation stay independent of each other.
  QGroupBox* representation = makeGroup(1102, QStringLiteral("Prikaz"), box);
  m_binary = new QRadioButton(QStringLiteral("&Binarni"), representation);
  registerControl(1011, m_binary);
  m_floatingPoint = new QRadioButton(QStringLiteral("&Pokretna točka"), representation);
  registerControl(1012, m_floatingPoint);
  auto* representationLayout = new QVBoxLayout(representation);
  representationLayout->setContentsMargins(6, 2, 6, 2);
  representationLayout->setSpacing(0);
  representationLayout->addWidget(m_binary);
  representationLayout->addWidget(m_floatingPoint);

  connect(m_elimination, &QRadioButton::clicked, this, [this] { onSelectionChosen(false); });
  connect(m_tournament, &QRadioButton::clicked, this, [this] { onSelectionChosen(true); });
  connect(m_binary, &QRadioButton::clicked, this,
          [this] { onRepresentationChosen(Representation::Binary); });
  connect(m_floatingPoint, &QRadioButton::clicked, this,
          [this] { onRepresentationChosen(Representation::FloatingPoint); });

  // One above the other: the column then fits a 1024 x 768 screen.
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(selection);
  layout->addWidget(representation);
  return box;
}

QWidget* CKmDlg::createBoundsGroup() {
  QGroupBox* group = makeGroup(1103, QStringLiteral("Granice"), this);
  QLabel* lower = makeLabel(1117, QStringLiteral("Donja"));
  QLabel* upper = makeLabel(1118, QStringLiteral("Gornja"));
  lower->setAlignment(Qt::AlignCenter);
  upper->setAlignment(Qt::AlignCenter);
  m_boundsGrid = createGrid(1017, 1, group);

  // The grid has no header row, so its two column captions are labels above it. The grid spans
  // both columns below them, and row 1 takes all the extra height.
  auto* layout = new QGridLayout(group);
  layout->addWidget(lower, 0, 0);
  layout->addWidget(upper, 0, 1);
  layout->addWidget(m_boundsGrid, 1, 0, 1, 2);
  layout->setRowStretch(1, 1);
  return group;
}

CMSFlexGrid* CKmDlg::createGrid(int id, int which, QWidget* parent) {
  auto* grid = new CMSFlexGrid(2, parent);
  registerControl(id, grid);
  // The minimum width is measured on the grid just built, so it has to come after construction.
  // The height has a fixed floor of 80 pixels.
  grid->setMinimumSize(narrowestGridWidth(grid), 80);
  // Double-click and Enter open the cell editor over the current cell.
  connect(grid, &CMSFlexGrid::DblClick, this, [this, which] { onGridOpenEditor(which); });
  // Enter opens the editor on release, not on press. The grid reports only releases whose press it
  // received, so an Enter that closed a dialog opened from the grid does not reopen the editor.
  // Other keys and all modifiers are ignored.
  connect(grid, &CMSFlexGrid::KeyUp, this, [this, which](int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) onGridOpenEditor(which);
  });
  return grid;
}

QWidget* CKmDlg::createTestFunctionGroup() {
  QGroupBox* group = makeGroup(1104, QStringLiteral("Ispitna funkcija"), this);
  QLabel* count = makeLabel(1119, QStringLiteral("Broj točaka"));
  QLineEdit* countEdit = makeEdit(1028, 3);
  m_dataGrid = createGrid(1029, 2, group);

  auto* layout = new QGridLayout(group);
  layout->addWidget(count, 0, 0);
  layout->addWidget(countEdit, 0, 1);
  layout->addWidget(m_dataGrid, 1, 0, 1, 2);
  layout->setRowStretch(1, 1);
  return group;
}

QWidget* CKmDlg::createParameterGroup() {
  QGroupBox* group = makeGroup(1105, QStringLiteral("Parametri"), this);
  auto* layout = new QGridLayout(group);
  layout->setHorizontalSpacing(4);
  layout->setVerticalSpacing(3);

  // Columns: 0 row labels, 1 P1, 2 P2, 3-5 P3 (%, count, absolute), 6-8 P4 (the same).
  layout->addWidget(makeLabel(1120, QStringLiteral("P1")), 0, 1, Qt::AlignCenter);
  layout->addWidget(makeLabel(1121, QStringLiteral("P2")), 0, 2, Qt::AlignCenter);
  layout->addWidget(makeLabel(1122, QStringLiteral("%P1          P3")), 0, 3, 1, 3);
  // Unlike the other headers, the P4 header is kept in m_p4ColumnLabel so that it can be reached
  // after construction.
  m_p4ColumnLabel = makeLabel(1123, QStringLiteral("%P1          P4"));
  layout->addWidget(m_p4ColumnLabel, 0, 6, 1, 3);
  layout->addWidget(makeLabel(1124, QStringLiteral("Min")), 1, 0);
  layout->addWidget(makeLabel(1125, QStringLiteral("Max")), 2, 0);
  layout->addWidget(makeLabel(1126, QStringLiteral("Korak")), 3, 0);

  // Holds the ids of an edit and its spin, with the spin's starting range.
  struct Cell {
    int edit;
    int spin;
    int min;
    int max;
  };
  // P1 and P2: min, max, step rows.
  const Cell p1[3] = {{1024, 1082, 3, 300}, {1066, 1083, 3, 300}, {1067, 1085, 3, 300}};
  const Cell p2[3] = {{1023, 1079, 1, 31}, {1064, 1080, 1, 31}, {1065, 1090, 1, 31}};
  for (int row = 0; row < 3; ++row) {
    // For each row, P1 goes into grid column 1 and P2 into column 2, at grid row row + 1 below the
    // header. For example, row 2 (the step) puts edit 1067 and edit 1065 at grid row 3.
    for (const auto& [cells, column] : {std::pair{p1, 1}, std::pair{p2, 2}}) {
      const Cell& c = cells[row];
      QLineEdit* edit = makeEdit(c.edit, 4);
      layout->addWidget(withSpin(edit, makeSpin(c.spin, edit, c.min, c.max)), row + 1, column);
    }
  }
  // P3 and P4: percentage with spin, value label, absolute value with spin (min and step rows).
  struct Column {
    int firstColumn;
    Cell percent[3];
    int labels[3];
    Cell absolute[3];  // edit 0 = none
  };
  // P3 starts at grid column 3 and P4 at column 6. Each middle absolute cell is {0, 0, 0, 0}, so
  // the max row has no absolute field and that grid cell stays empty.
  const Column columns[2] = {
      {3,
       {{1022, 1074, 0, 100}, {1040, 1076, 0, 100}, {1045, 1077, 1, 100}},
       {1062, 1063, 1136},
       {{1084, 1075, 0, 8}, {0, 0, 0, 0}, {1034, 1078, 1, 100}}},
      {6,
       {{1021, 1069, 0, 1000}, {1035, 1071, 0, 1000}, {1037, 1072, 1, 1000}},
       {1137, 1138, 1139},
       {{1033, 1070, 0, 100}, {0, 0, 0, 0}, {1036, 1073, 1, 100}}},
  };
  for (const Column& column : columns) {
    for (int row = 0; row < 3; ++row) {
      const Cell& p = column.percent[row];
      QLineEdit* percent = makeEdit(p.edit, 4);
      layout->addWidget(withSpin(percent, makeSpin(p.spin, percent, p.min, p.max)), row + 1,
                        column.firstColumn);
      QLabel* value = makeLabel(column.labels[row], QString());
      // The value label is a centred, sunken panel, at least as wide as "000-000" plus 8 pixels.
      // It starts with no text.
      value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      value->setAlignment(Qt::AlignCenter);
      value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("000-000")) + 8);
      layout->addWidget(value, row + 1, column.firstColumn + 1);
      const Cell& a = column.absolute[row];
      // An edit id of 0 marks the missing absolute field, so neither an edit nor a spin is created
      // for it.
      if (a.edit != 0) {
        QLineEdit* absolute = makeEdit(a.edit, 4);
        layout->addWidget(withSpin(absolute, makeSpin(a.spin, absolute, a.min, a.max)), row + 1,
                          column.firstColumn + 2);
      }
    }
  }
  auto* legend =
      makeLabel(1127, QStringLiteral("P1 - veličina populacije,  P2 - broj bitova po varijabli,  "
                                     "P3 - broj jedinki za eliminaciju,  P4 - broj mutacija"));
  legend->setWordWrap(true);
  // The legend spans all nine columns of row 4 and wraps its text rather than widening the group.
  layout->addWidget(legend, 4, 0, 1, 9);
  // Columns 1 to 8 share the extra width equally. Column 0, which holds the row captions, keeps
  // its natural width.
  for (int column = 1; column < 9; ++column) layout->setColumnStretch(column, 1);
  return group;
}

QWidget* CKmDlg::createOtherParameterGroup() {
  QGroupBox* group = makeGroup(1106, QStringLiteral("Ostali parametri"), this);
  auto* layout = new QGridLayout(group);
  layout->setVerticalSpacing(3);
  layout->addWidget(makeLabel(1128, QStringLiteral("Redni broj funkcije")), 0, 0);
  // Fields 1025 and 1026 carry the F1 hint. The window's F1 shortcut compares the focused widget's
  // objectName with these ids to choose the help topic.
  QLineEdit* function = makeEdit(1025, 4);
  function->setToolTip(QStringLiteral("Kliknite na kontrolu i pritisnite F1 za pomoć"));
  layout->addWidget(function, 0, 1);
  layout->addWidget(makeLabel(1131, QStringLiteral("Dimenzija problema")), 1, 0);
  layout->addWidget(makeEdit(1013, 4), 1, 1);
  layout->addWidget(makeLabel(1129, QStringLiteral("Broj iteracija")), 2, 0);
  layout->addWidget(makeEdit(1019, 8), 2, 1);
  layout->addWidget(makeLabel(1130, QStringLiteral("Broj vrsta")), 3, 0);
  QLineEdit* runs = makeEdit(1020, 3);
  layout->addWidget(withSpin(runs, makeSpin(1086, runs, 1, kMaxRuns)), 3, 1);
  // The longest caption of the group may take two lines on a small screen.
  QLabel* totalCaption = makeLabel(1132, QStringLiteral("Ukupna (min/max) dimenzija :"));
  totalCaption->setWordWrap(true);
  layout->addWidget(totalCaption, 4, 0);
  m_totalLength = makeLabel(1054, QString());
  layout->addWidget(m_totalLength, 4, 1);
  layout->setColumnStretch(1, 1);
  return group;
}

QWidget* CKmDlg::createPrintFormatGroup() {
  QGroupBox* group = makeGroup(1107, QStringLiteral("Format ispisa"), this);
  m_printFormatEdit = makeEdit(1026, 24);
  m_printFormatEdit->setMaxLength(kMaxPrintFormatLength);
  m_printFormatEdit->setToolTip(QStringLiteral("Kliknite na kontrolu i pritisnite F1 za pomoć"));
  m_bestOnly = new QCheckBox(QStringLiteral("Ispis samo najboljeg rezultata ili svakih"), group);
  registerControl(1046, m_bestOnly);
  // toggled is emitted on any change of the check state, including setChecked from code. So
  // filling the box from a record also updates m_record.bestOnly and passes it to the run settings
  // at once, during a run as well.
  connect(m_bestOnly, &QCheckBox::toggled, this, [this](bool on) {
    m_record.bestOnly = on;
    refreshRunSettings();
  });
  QLineEdit* percent = makeEdit(1027, 4);
  // The check box's caption goes on with the percentage on the line below, so that the group
  // fits the narrow column of a small screen.
  auto* layout = new QGridLayout(group);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setVerticalSpacing(2);
  layout->addWidget(m_printFormatEdit, 0, 0, 1, 3);
  layout->addWidget(m_bestOnly, 1, 0, 1, 3);
  layout->addWidget(percent, 2, 1);
  layout->addWidget(makeLabel(1133, QStringLiteral("%")), 2, 2);
  layout->setColumnStretch(0, 1);
  return group;
}

QWidget* CKmDlg::createResultsGroup() {
  QGroupBox* group = makeGroup(1109, QStringLiteral("Prikaz rezultata"), this);
  m_resultsText = new QRadioButton(QStringLiteral("Tekstualno"), group);
  registerControl(1096, m_resultsText);
  m_resultsGnuplot = new QRadioButton(QStringLiteral("Gnuplot"), group);
  registerControl(1097, m_resultsGnuplot);
  m_resultsButton = new QPushButton(QStringLiteral("Prikaži\n&rezultate"), group);
  registerControl(1039, m_resultsButton);
  connect(m_resultsButton, &QPushButton::clicked, this, &CKmDlg::onShowResults);
  m_resultIndicator = makeLabel(1053, QString());
  m_resultIndicator->setAlignment(Qt::AlignCenter);
  // The width fits "NOVI" plus 8 pixels, but it is measured in the normal font, before the font
  // below is made bold.
  m_resultIndicator->setMinimumWidth(
      m_resultIndicator->fontMetrics().horizontalAdvance(QStringLiteral("NOVI")) + 8);
  QFont bold = m_resultIndicator->font();
  bold.setBold(true);
  m_resultIndicator->setFont(bold);

  auto* layout = new QGridLayout(group);
  layout->addWidget(m_resultsText, 0, 0);
  layout->addWidget(m_resultsGnuplot, 1, 0);
  // The button and the indicator each span both radio rows. Column 1, the button's, takes the
  // extra width.
  layout->addWidget(m_resultsButton, 0, 1, 2, 1);
  layout->addWidget(m_resultIndicator, 0, 2, 2, 1);
  layout->setColumnStretch(1, 1);
  return group;
}

QWidget* CKmDlg::createRunButtons() {
  auto* box = new QWidget(this);
  m_startButton = new QPushButton(QStringLiteral("Po&kreni\nevoluciju !"), box);
  registerControl(1001, m_startButton);
  // The start button grows in both directions, and the layout gives it three parts of the height
  // to the analysis button's one. Its font is bold and 1.3 times the default size.
  m_startButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  QFont font = m_startButton->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.3);
  m_startButton->setFont(font);
  connect(m_startButton, &QPushButton::clicked, this, &CKmDlg::onStartEvolution);

  m_analysisButton = new QPushButton(QStringLiteral("&Analiza"), box);
  registerControl(1044, m_analysisButton);
  m_analysisButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  connect(m_analysisButton, &QPushButton::clicked, this, &CKmDlg::onAnalysis);

  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 6, 0, 0);
  layout->addWidget(m_startButton, 3);
  layout->addWidget(m_analysisButton, 1);
  return box;
}

QWidget* CKmDlg::createProgressGroup() {
  QGroupBox* group = makeGroup(1108, QStringLiteral("Tijek evolucija"), this);
  m_runLabel = makeLabel(1052, QStringLiteral("Vrsta"));
  m_runProgress = new QProgressBar(group);
  registerControl(1032, m_runProgress);
  // Both bars run from 0 to 100 and show no text. The iteration scale between them is a separate
  // widget and is not registered by id.
  m_runProgress->setRange(0, 100);
  m_runProgress->setValue(0);
  m_runProgress->setTextVisible(false);
  m_scale = new IterationScale(group);
  m_totalProgress = new QProgressBar(group);
  registerControl(1081, m_totalProgress);
  m_totalProgress->setRange(0, 100);
  m_totalProgress->setValue(0);
  m_totalProgress->setTextVisible(false);

  auto* layout = new QGridLayout(group);
  layout->setVerticalSpacing(2);
  layout->addWidget(m_runLabel, 0, 0);
  layout->addWidget(m_runProgress, 0, 1);
  layout->addWidget(makeLabel(1134, QStringLiteral("Iteracija")), 1, 0);
  layout->addWidget(m_scale, 1, 1);
  layout->addWidget(makeLabel(1135, QStringLiteral("Ukupno")), 2, 0);
  layout->addWidget(m_totalProgress, 2, 1);
  // The estimated time left for the whole run, empty while idle; wide enough for its longest
  // text, so that the bars keep their length while it changes.
  m_timeLeft = new QLabel(group);
  // The time-left label is not registered, so it is absent from m_controls and can be found only
  // by this objectName.
  m_timeLeft->setObjectName(QStringLiteral("timeLeft"));
  m_timeLeft->setMinimumWidth(m_timeLeft->fontMetrics().horizontalAdvance(
      QStringLiteral("Preostalo: 000 h 00 min 00 sec")));
  layout->addWidget(m_timeLeft, 2, 2);
  layout->setColumnStretch(1, 1);
  return group;
}

// Every spin must already exist, because the looked-up widget is cast and used without a check.
// The P4 absolute spins scale with the record's p1.max as it stands when this runs: with p1.max at
// 100, spin 1070 runs from 0 to 1000 and spin 1073 from 1 to 1000.
void CKmDlg::initialiseSpinRanges() {
  const auto spin = [this](int id) { return static_cast<SpinButton*>(m_controls.value(id)); };
  for (int id : {1082, 1083, 1085}) spin(id)->setRange(kMinPopulation, kMaxPopulation);
  for (int id : {1079, 1080, 1090}) spin(id)->setRange(1, kMaxBits);
  spin(1069)->setRange(0, 1000);
  spin(1071)->setRange(0, 1000);
  spin(1072)->setRange(1, 1000);
  spin(1070)->setRange(0, 10 * m_record.p1.max);
  spin(1073)->setRange(1, 10 * m_record.p1.max);
  spin(1086)->setRange(1, kMaxRuns);
}

// Sets only the five P3 spins, from the ranges the caller passes in. The P4 spins and all others
// keep their current ranges.
void CKmDlg::setP3SpinRanges(const P3SpinRanges& ranges) {
  const auto set = [this](int id, const SpinRange& range) {
    static_cast<SpinButton*>(m_controls.value(id))->setRange(range.min, range.max);
  };
  set(1074, ranges.s1074);
  set(1075, ranges.s1075);
  set(1076, ranges.s1076);
  set(1077, ranges.s1077);
  set(1078, ranges.s1078);
}

}  // namespace kelmo
