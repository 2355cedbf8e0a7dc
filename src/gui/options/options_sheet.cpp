/*
 * Builds the modal options dialog from three pages and reads the edited values back from them. The
 * pages are created without a parent and become children of the tab widget when they are added, so
 * they live as long as the sheet. options() assembles an Options from the pages' getters, which
 * can be called whether the sheet ended with OK or Cancel.
 */
#include "gui/options/options_sheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/sweep/worker_pool.h"
#include "gui/options/copcije1.h"
#include "gui/options/copcije2.h"
#include "gui/options/copcije3.h"

namespace kelmo {

OptionsSheet::OptionsSheet(DialogService& dialogs, const Options& options,
                           const QString& programPath, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Opcije"));
  // coreCount() sets the upper bound of the run-count spin box, so a stored count above it comes
  // back clamped.
  m_page1 = new COpcije1(options.workerPriority, options.parallelRuns, coreCount());
  m_page2 = new COpcije2(dialogs, options.gnuplotPath, options.configurationPath,
                         options.useConfiguration);
  m_page3 = new COpcije3(dialogs, programPath);
  m_tabs = new QTabWidget(this);
  m_tabs->addTab(m_page1, QStringLiteral("KM &Dretva"));
  m_tabs->addTab(m_page2, QStringLiteral("&Staze"));
  m_tabs->addTab(m_page3, QStringLiteral("&Registracija"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
  // Only Cancel's text is replaced; OK keeps the button box's standard text.
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Odustani"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs);
  layout->addWidget(buttons);
}

Options OptionsSheet::options() const {
  // Aggregate initialisation follows the field order of Options: workerPriority, gnuplotPath,
  // configurationPath, useConfiguration, parallelRuns. Reordering the struct's fields would shift
  // these values into the wrong members.
  return {m_page1->priority(), m_page2->gnuplotPath(), m_page2->configurationPath(),
          m_page2->useConfiguration(), m_page1->parallelRuns()};
}

}  // namespace kelmo
