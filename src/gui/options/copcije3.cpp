/*
 * Builds the registration page: two groups, one for parameter files and one for output files, each
 * with a register and a deregister button bound to one FileType. A click acts at once under a wait
 * cursor, through a FileTypeRegistration made fresh from the XDG folders read from the environment
 * at that moment. A message is shown only when the result is not Done.
 */
#include "gui/options/copcije3.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/dialogs/dialog_service.h"
#include "gui/registration/file_type_registration.h"

namespace kelmo {

namespace {

// The desktop's database tools run while the window waits.
class WaitCursor {
 public:
  // The override cursor is set for the object's lifetime and restored by the destructor, so it is
  // also restored when the scope is left by an exception.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// The ids passed to makeGroup become the object names of the register and deregister buttons.
COpcije3::COpcije3(DialogService& dialogs, QString programPath, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_programPath(std::move(programPath)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(makeGroup(QStringLiteral("Datoteka s parametrima"),
                              QStringLiteral("Sufiks:  .ul"), FileType::Parameters, 1000, 1001));
  layout->addWidget(makeGroup(QStringLiteral("Izlazna datoteka"), QStringLiteral("Sufiks: .izl"),
                              FileType::Output, 1018, 1030));
  layout->addStretch(1);
}

QWidget* COpcije3::makeGroup(const QString& title, const QString& suffix, FileType type,
                             int registerId, int deregisterId) {
  auto* group = new QGroupBox(title, this);
  auto* doRegister = new QPushButton(QStringLiteral("Registriraj"), group);
  doRegister->setObjectName(QString::number(registerId));
  auto* doDeregister = new QPushButton(QStringLiteral("Deregistriraj"), group);
  doDeregister->setObjectName(QString::number(deregisterId));
  // The type is captured by value, so each group's buttons act on their own type after makeGroup
  // returns.
  connect(doRegister, &QPushButton::clicked, this, [this, type] { registerType(type); });
  connect(doDeregister, &QPushButton::clicked, this, [this, type] { deregisterType(type); });

  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(suffix, group), 0, 0);
  grid->addWidget(doRegister, 0, 1);
  grid->addWidget(doDeregister, 0, 2);
  // The suffix label takes the spare width, which keeps both buttons at their natural size on the
  // right.
  grid->setColumnStretch(0, 1);
  return group;
}

void COpcije3::registerType(FileType type) {
  RegistrationResult result;
  {
    // The inner block ends the wait cursor before any message box opens, so the message is shown
    // with the normal cursor.
    WaitCursor wait;
    result = FileTypeRegistration(XdgFolders::fromEnvironment(), m_programPath).registerType(type);
  }
  // AccessDenied and Failed each get their own text from registrationMessage; Done shows nothing.
  if (result != RegistrationResult::Done) m_dialogs.message(this, registrationMessage(result));
}

void COpcije3::deregisterType(FileType type) {
  RegistrationResult result;
  {
    WaitCursor wait;
    result =
        FileTypeRegistration(XdgFolders::fromEnvironment(), m_programPath).deregisterType(type);
  }
  // Deregistering a type that has neither its package file nor its desktop file yields Failed, so
  // that case also shows a message.
  if (result != RegistrationResult::Done) m_dialogs.message(this, deregistrationMessage(result));
}

}  // namespace kelmo
