/*
 * Builds the gnuplot options dialog. The constructor creates every control with a numeric object
 * name, lays them out in titled groups on a two-column grid, and then copies the referenced record
 * into them through fillControls. Nothing reaches the record until accept, which reads each
 * control back. Number fields are scanned, and a field keeps its stored value when its text does
 * not scan. The "<=>" button only exchanges the two rotation fields on screen.
 */
#include "gui/gnuplot/cgnuplotopcijedlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/common/number_text.h"

namespace kelmo {

namespace {

// kFormatIds and kFormatTexts run in parallel: entry i becomes radio button i, and i is the
// integer value of GnuplotOutputFormat that fillControls checks and accept stores.
constexpr int kFormatIds[5] = {1004, 1005, 1011, 1012, 1049};
const char* const kFormatTexts[5] = {
    "windows (prikaz samo ne ekranu)",
    "cgm (prikaz na ekranu i snimanje u .cgm datoteku za Word)",
    "gif (prikaz na ekranu i snimanje u .gif datoteku)",
    "corel (prikaz na ekranu i snimanje u .eps datoteku za Corel)",
    "pcl5 (prikaz na ekranu i ispis na HP laserski pisač)",
};

// An integer field keeps its value unless its text starts with a number.
void readInt(const QLineEdit* edit, std::int32_t& field) {
  int value = 0;
  if (scanInt(edit->text().toStdString(), value)) field = value;
}

// The scale fields follow the same rule as readInt: the text is scanned as a double and narrowed
// to float only when the scan succeeds.
void readFloat(const QLineEdit* edit, float& field) {
  double value = 0;
  if (scanDouble(edit->text().toStdString(), value)) field = static_cast<float>(value);
}

// Two decimals, so a scale of 1 shows as "1.00" and 0.333 as "0.33"; the float is widened to
// double for the variadic format call.
QString scaleText(float value) { return QString::asprintf("%2.2f", static_cast<double>(value)); }

}  // namespace

CGnuplotOpcijeDlg::CGnuplotOpcijeDlg(GnuplotOptions& record, QWidget* parent)
    : QDialog(parent), m_record(record) {
  setObjectName(QStringLiteral("152"));
  setWindowTitle(QStringLiteral("Gnuplot 2D i 3D opcije"));

  // Each control is created with the dialog as its parent; addRow then places it in a group's
  // form, and that group box, itself a child of the dialog, owns it.
  m_title = addEdit(1002);
  m_xAxisTitle = addEdit(1025);
  m_yAxisTitle = addEdit(1026);
  auto* looks = new QGroupBox(QStringLiteral("Izgled 2D/3D grafa"), this);
  auto* looksForm = new QFormLayout(looks);
  looksForm->addRow(QStringLiteral("Naslov"), m_title);
  looksForm->addRow(QStringLiteral("Naslov X osi"), m_xAxisTitle);
  looksForm->addRow(QStringLiteral("Naslov Y osi"), m_yAxisTitle);

  m_rows = addEdit(1013);
  m_columns = addEdit(1019);
  m_norm = addEdit(1020);
  auto* drawing = new QGroupBox(QStringLiteral("3D iscrtavanje"), this);
  auto* drawingForm = new QFormLayout(drawing);
  drawingForm->addRow(QStringLiteral("Veličina retka"), m_rows);
  drawingForm->addRow(QStringLiteral("Veličina stupca"), m_columns);
  drawingForm->addRow(QStringLiteral("Normiranje"), m_norm);

  m_rotationX = addEdit(1021);
  m_rotationZ = addEdit(1022);
  m_overallScale = addEdit(1023);
  m_zAxisScale = addEdit(1024);
  auto* swap = new QPushButton(QStringLiteral("<=>"), this);
  swap->setObjectName(QStringLiteral("1000"));
  // Because the button is not auto-default, Enter still goes to "Prihvati" after a click on "<=>"
  // instead of swapping again.
  swap->setAutoDefault(false);
  connect(swap, &QPushButton::clicked, this, &CGnuplotOpcijeDlg::onSwapRotations);
  auto* view = new QGroupBox(QStringLiteral("3D pogled"), this);
  auto* viewForm = new QFormLayout(view);
  viewForm->addRow(QStringLiteral("Rotacija oko X"), m_rotationX);
  // The empty label gives the swap button a row of its own between the two rotation fields it
  // exchanges.
  viewForm->addRow(QString(), swap);
  viewForm->addRow(QStringLiteral("Rotacija oko Z"), m_rotationZ);
  viewForm->addRow(QStringLiteral("Ukupno skaliranje"), m_overallScale);
  viewForm->addRow(QStringLiteral("Skaliranje po Z osi"), m_zAxisScale);

  auto* params3D = new QGroupBox(QStringLiteral("3D parametri"), this);
  auto* params3DLayout = new QVBoxLayout(params3D);
  params3DLayout->addWidget(m_hiddenLines =
                                addCheck(1082, QStringLiteral("Skrivanje nevidljivih bridova")));
  params3DLayout->addWidget(m_contours = addCheck(1094, QStringLiteral("Konture na površini")));

  auto* params2D3D = new QGroupBox(QStringLiteral("2D/3D parametri"), this);
  auto* params2D3DLayout = new QVBoxLayout(params2D3D);
  params2D3DLayout->addWidget(m_grid = addCheck(1046, QStringLiteral("Mreža")));
  params2D3DLayout->addWidget(m_key = addCheck(1083, QStringLiteral("Legenda")));

  auto* styles3D = new QGroupBox(QStringLiteral("3D stilovi"), this);
  auto* styles3DLayout = new QVBoxLayout(styles3D);
  styles3DLayout->addWidget(m_points3D = addCheck(1158, QStringLiteral("Točke")));
  styles3DLayout->addWidget(m_lines3D = addCheck(1159, QStringLiteral("Linije")));

  auto* styles2D = new QGroupBox(QStringLiteral("2D stilovi"), this);
  auto* styles2DLayout = new QVBoxLayout(styles2D);
  styles2DLayout->addWidget(m_points2D = addCheck(1161, QStringLiteral("Točke")));
  styles2DLayout->addWidget(m_lines2D = addCheck(1162, QStringLiteral("Linije")));
  styles2DLayout->addWidget(m_smoothed2D = addCheck(1163, QStringLiteral("Izglađeno")));

  auto* formats =
      new QGroupBox(QStringLiteral("Izlazni formati (vrijedi i za prikaz rezultata)"), this);
  auto* formatsLayout = new QVBoxLayout(formats);
  // The group is exclusive, so at most one format is checked; its ids follow the array index.
  auto* formatGroup = new QButtonGroup(this);
  for (int i = 0; i < 5; ++i) {
    m_formats[i] = new QRadioButton(QString::fromUtf8(kFormatTexts[i]), formats);
    m_formats[i]->setObjectName(QString::number(kFormatIds[i]));
    formatGroup->addButton(m_formats[i], i);
    formatsLayout->addWidget(m_formats[i]);
  }

  auto* accept = new QPushButton(QStringLiteral("Prihvati"), this);
  accept->setObjectName(QStringLiteral("1"));
  accept->setDefault(true);
  // The click runs this class's accept, which stores the controls before it closes the dialog.
  connect(accept, &QPushButton::clicked, this, &CGnuplotOpcijeDlg::accept);

  // Rows 0, 4 and 5 span both columns, while rows 1 to 3 put two groups side by side.
  auto* grid = new QGridLayout(this);
  grid->addWidget(looks, 0, 0, 1, 2);
  grid->addWidget(drawing, 1, 0);
  grid->addWidget(view, 1, 1);
  grid->addWidget(params3D, 2, 0);
  grid->addWidget(params2D3D, 2, 1);
  grid->addWidget(styles3D, 3, 0);
  grid->addWidget(styles2D, 3, 1);
  grid->addWidget(formats, 4, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(accept);
  grid->addLayout(buttons, 5, 0, 1, 2);

  // This call comes last because it writes the record into every control pointer set above.
  fillControls();
}

QCheckBox* CGnuplotOpcijeDlg::addCheck(int id, const QString& text) {
  auto* check = new QCheckBox(text, this);
  check->setObjectName(QString::number(id));
  return check;
}

QLineEdit* CGnuplotOpcijeDlg::addEdit(int id) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::number(id));
  return edit;
}

void CGnuplotOpcijeDlg::fillControls() {
  const GnuplotOptions& r = m_record;
  // Any nonzero flag counts as checked, but accept writes back only 1 or 0, so a stored 2 becomes
  // 1 after an accept.
  m_grid->setChecked(r.grid != 0);
  m_hiddenLines->setChecked(r.hiddenLines != 0);
  m_key->setChecked(r.key != 0);
  m_contours->setChecked(r.contours != 0);
  m_points2D->setChecked(r.points2D != 0);
  m_lines2D->setChecked(r.lines2D != 0);
  m_smoothed2D->setChecked(r.smoothed2D != 0);
  m_points3D->setChecked(r.points3D != 0);
  m_lines3D->setChecked(r.lines3D != 0);
  m_title->setText(QString::fromStdString(r.title));
  m_xAxisTitle->setText(QString::fromStdString(r.xAxisTitle));
  m_yAxisTitle->setText(QString::fromStdString(r.yAxisTitle));
  m_rows->setText(QString::number(r.dgrid3dRows));
  m_columns->setText(QString::number(r.dgrid3dColumns));
  m_norm->setText(QString::number(r.dgrid3dNorm));
  m_rotationX->setText(QString::number(r.rotationX));
  m_rotationZ->setText(QString::number(r.rotationZ));
  m_overallScale->setText(scaleText(r.overallScale));
  m_zAxisScale->setText(scaleText(r.zAxisScale));
  // An outputFormat outside 0 to 4 checks no button; accept then finds none checked and leaves the
  // record's value as it was.
  const int format = static_cast<int>(r.outputFormat);
  if (format >= 0 && format < 5) m_formats[format]->setChecked(true);
}

// When both fields scan, the numbers are rewritten: "30" and "60" become "60" and "30", and any
// text after a leading number is dropped.
void CGnuplotOpcijeDlg::onSwapRotations() {
  int x = 0;
  int z = 0;
  const bool xIsNumber = scanInt(m_rotationX->text().toStdString(), x);
  const bool zIsNumber = scanInt(m_rotationZ->text().toStdString(), z);
  if (xIsNumber && zIsNumber) {
    m_rotationX->setText(QString::number(z));
    m_rotationZ->setText(QString::number(x));
    return;
  }
  // A field without a number: the two texts change places as they are.
  const QString oldX = m_rotationX->text();
  m_rotationX->setText(m_rotationZ->text());
  m_rotationZ->setText(oldX);
}

// Writes every control into the record before closing: checkboxes as 1 or 0, titles as UTF-8 text
// from toStdString, and numbers through readInt and readFloat.
void CGnuplotOpcijeDlg::accept() {
  GnuplotOptions& r = m_record;
  r.grid = m_grid->isChecked() ? 1 : 0;
  r.hiddenLines = m_hiddenLines->isChecked() ? 1 : 0;
  r.key = m_key->isChecked() ? 1 : 0;
  r.contours = m_contours->isChecked() ? 1 : 0;
  r.points2D = m_points2D->isChecked() ? 1 : 0;
  r.lines2D = m_lines2D->isChecked() ? 1 : 0;
  r.smoothed2D = m_smoothed2D->isChecked() ? 1 : 0;
  r.points3D = m_points3D->isChecked() ? 1 : 0;
  r.lines3D = m_lines3D->isChecked() ? 1 : 0;
  r.title = m_title->text().toStdString();
  r.xAxisTitle = m_xAxisTitle->text().toStdString();
  r.yAxisTitle = m_yAxisTitle->text().toStdString();
  readInt(m_rows, r.dgrid3dRows);
  readInt(m_columns, r.dgrid3dColumns);
  readInt(m_norm, r.dgrid3dNorm);
  readInt(m_rotationX, r.rotationX);
  readInt(m_rotationZ, r.rotationZ);
  readFloat(m_overallScale, r.overallScale);
  readFloat(m_zAxisScale, r.zAxisScale);
  // The exclusive group leaves at most one button checked, so this loop sets the format once or
  // not at all.
  for (int i = 0; i < 5; ++i) {
    if (m_formats[i]->isChecked()) r.outputFormat = static_cast<GnuplotOutputFormat>(i);
  }
  // This call comes last, so when exec returns Accepted the caller's record already holds the new
  // values.
  QDialog::accept();
}

}  // namespace kelmo
