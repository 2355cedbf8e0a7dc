/*
 * Builds the paths page and keeps the chosen values in its own fields rather than in the widgets.
 * Each handler changes a field and then calls writeFieldsToControls, which copies every field back
 * into the read-only line edits, the check box and the enabled states, so the controls always
 * mirror the fields. The getters read only the fields, so what the sheet returns never depends on
 * widget state.
 */
#include "gui/options/copcije2.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/dialogs/dialog_service.h"
#include "gui/options/options.h"

namespace kelmo {

namespace {

// A name filter cannot test the executable bit, so "Izvrsne datoteke" lists every file as well.
const char* const kGnuplotFilter = "Izvrsne datoteke|*|Sve datoteke (*.*)|*.*||";
// Both filters are description and pattern pairs separated by '|' and closed by "||".
const char* const kConfigurationFilter =
    "Konfiguracijske datoteke (*.plt)|*.plt|Sve datoteke (*.*)|*.*||";

// The field is read-only so a path changes only through the file dialogs; the minimum width fits
// about 48 average characters of the widget's font.
QLineEdit* makePathField(int id, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::number(id));
  edit->setReadOnly(true);
  edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 48);
  return edit;
}

}  // namespace

COpcije2::COpcije2(DialogService& dialogs, const QString& gnuplotPath,
                   const QString& configurationPath, bool useConfiguration, QWidget* parent)
    : QWidget(parent),
      m_dialogs(dialogs),
      m_gnuplotPath(gnuplotPath),
      m_configurationPath(configurationPath),
      m_useConfiguration(useConfiguration) {
  auto* group = new QGroupBox(QStringLiteral("Staza do Gnuplot programa"), this);
  auto* findGnuplot = new QPushButton(QStringLiteral("Pronađi &Gnuplot"), group);
  findGnuplot->setObjectName(QStringLiteral("1000"));
  m_gnuplotEdit = makePathField(1002, group);
  m_switch = new QCheckBox(QStringLiteral("Koristi konfiguracijsku datoteku"), group);
  m_switch->setObjectName(QStringLiteral("1046"));
  m_findConfiguration = new QPushButton(QStringLiteral("Pronađi &konfig"), group);
  m_findConfiguration->setObjectName(QStringLiteral("1001"));
  m_configurationEdit = makePathField(1013, group);

  auto* grid = new QGridLayout(group);
  grid->addWidget(findGnuplot, 0, 0);
  grid->addWidget(m_gnuplotEdit, 0, 1);
  grid->addWidget(m_switch, 1, 0, 1, 2);
  grid->addWidget(m_findConfiguration, 2, 0);
  grid->addWidget(m_configurationEdit, 2, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addStretch(1);

  connect(findGnuplot, &QPushButton::clicked, this, &COpcije2::onFindGnuplot);
  connect(m_findConfiguration, &QPushButton::clicked, this, &COpcije2::onFindConfiguration);
  connect(m_switch, &QCheckBox::clicked, this, &COpcije2::onSwitch);
  // Called last, because it touches every control and all of them must exist by then.
  writeFieldsToControls();
}

void COpcije2::writeFieldsToControls() {
  m_gnuplotEdit->setText(m_gnuplotPath);
  m_configurationEdit->setText(m_configurationPath);
  m_switch->setChecked(m_useConfiguration);
  // Unchecking the switch disables the configuration button and field but keeps
  // m_configurationPath, so checking it again shows the same path.
  m_findConfiguration->setEnabled(m_useConfiguration);
  m_configurationEdit->setEnabled(m_useConfiguration);
}

void COpcije2::onSwitch() {
  // clicked is emitted after the box has toggled, so isChecked already gives the new state.
  m_useConfiguration = m_switch->isChecked();
  writeFieldsToControls();
}

void COpcije2::onFindGnuplot() {
  FileDialogRequest request;
  request.title = QStringLiteral("Odaberite Gnuplot izvršnu datoteku");
  request.filter = QString::fromLatin1(kGnuplotFilter);
  // The dialog starts in the current directory as it is at the moment of the click.
  request.directory = workingDirectory();
  const QString chosen = m_dialogs.openFile(this, request);
  // An empty result, as from a cancelled dialog, leaves the previous path and the controls
  // unchanged.
  if (chosen.isEmpty()) return;
  m_gnuplotPath = chosen;
  writeFieldsToControls();
}

void COpcije2::onFindConfiguration() {
  FileDialogRequest request;
  request.title = QStringLiteral("Odaberite konfiguracijsku datoteku za Gnuplot");
  request.filter = QString::fromLatin1(kConfigurationFilter);
  request.directory = workingDirectory();
  const QString chosen = m_dialogs.openFile(this, request);
  // As with the Gnuplot path, an empty choice keeps the old configuration path.
  if (chosen.isEmpty()) return;
  m_configurationPath = chosen;
  writeFieldsToControls();
}

}  // namespace kelmo
