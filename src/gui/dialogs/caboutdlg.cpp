/*
 * Builds the About dialog on one grid. A 48-pixel icon spans the first two rows, beside the name
 * with the build's KELMO_VERSION and a purpose line. Below come two caption/value rows, filled
 * from totalMemoryText and from freeDiskText for the current directory, and an OK button that
 * accepts the dialog.
 */
#include "gui/dialogs/caboutdlg.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "gui/dialogs/system_info.h"

namespace kelmo {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("O programu Kelmo"));

  auto* icon = new QLabel(this);
  icon->setPixmap(QIcon(QStringLiteral(":/icons/128.png")).pixmap(48, 48));

  auto* name = new QLabel(
      QStringLiteral("<b>Kelmo</b> verzija %1").arg(QStringLiteral(KELMO_VERSION)), this);
  auto* purpose = new QLabel(
      QStringLiteral("Radno okruženje za pokuse s genetskim algoritmom\nna ispitnim funkcijama"),
      this);

  auto* memoryCaption = new QLabel(QStringLiteral("Ukupna fizička memorija:"), this);
  auto* memory = new QLabel(totalMemoryText(), this);
  // The value labels and the OK button carry fixed numeric object names, by which findChild can
  // reach them.
  memory->setObjectName(QStringLiteral("1143"));
  auto* diskCaption = new QLabel(QStringLiteral("Prostor na disku:"), this);
  // The free space is taken once, for the directory current when the dialog is built, and is not
  // refreshed while it is open.
  auto* disk = new QLabel(freeDiskText(QDir::currentPath()), this);
  disk->setObjectName(QStringLiteral("1144"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QGridLayout(this);
  // The icon spans rows 0 and 1 in column 0, leaving columns 1 and 2 for the text.
  layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  layout->addWidget(name, 0, 1, 1, 2);
  layout->addWidget(purpose, 1, 1, 1, 2);
  layout->addWidget(memoryCaption, 2, 1);
  layout->addWidget(memory, 2, 2);
  layout->addWidget(diskCaption, 3, 1);
  layout->addWidget(disk, 3, 2);
  // The button row spans all three columns.
  layout->addWidget(buttons, 4, 0, 1, 3);
}

}  // namespace kelmo
