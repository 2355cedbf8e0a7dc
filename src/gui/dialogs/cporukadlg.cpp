/*
 * A progress window the caller drives by hand. create() disables the owner's top-level window and
 * shows this one as a separate window. setRange and setPosition move the bar and the percentage
 * label. checkCancel() processes events and reads a one-shot flag that "Prekini", Escape and the
 * close box set. destroy() hides the window and re-enables the owner. The window never closes
 * itself.
 */
#include "gui/dialogs/cporukadlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace kelmo {

CPorukaDlg::CPorukaDlg() : QDialog(nullptr) {
  // Only the title hint is requested, so window managers that honour hints show no close or
  // minimise buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QString());

  m_message = new QLabel(QStringLiteral("Molim pričekajte..."), this);
  m_message->setObjectName(QStringLiteral("1052"));
  m_message->setAlignment(Qt::AlignCenter);
  QFont font = m_message->font();
  font.setPointSize(15);
  m_message->setFont(font);

  m_percent = new QLabel(QStringLiteral(" 0 %"), this);
  m_percent->setObjectName(QStringLiteral("1004"));
  m_percent->setAlignment(Qt::AlignCenter);

  m_progress = new QProgressBar(this);
  m_progress->setObjectName(QStringLiteral("1003"));
  m_progress->setTextVisible(false);
  m_progress->setRange(m_lower, m_upper);
  m_progress->setValue(m_lower);

  m_cancelButton = new QPushButton(QStringLiteral("Prekini"), this);
  m_cancelButton->setObjectName(QStringLiteral("2"));
  // Without autoDefault, Enter never presses "Prekini"; keyPressEvent swallows Enter as well.
  m_cancelButton->setAutoDefault(false);
  connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_message, 1);
  layout->addWidget(m_percent);
  layout->addWidget(m_progress);
  layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
  setMinimumWidth(300);
}

CPorukaDlg::~CPorukaDlg() { destroy(); }

bool CPorukaDlg::create(QWidget* owner) {
  QWidget* top = owner ? owner->window() : nullptr;
  // An owner that was already disabled is left alone and is not re-enabled by destroy(). A null
  // owner disables nothing and leaves the window where it opens.
  if (top && top->isEnabled()) {
    top->setEnabled(false);
    m_ownerDisabled = true;
    m_owner = top;
  }
  // A window of its own (a child window would be disabled with its owner), kept above the
  // owner and centred over it.
  show();
  if (top) {
    // The native handles exist only after show(), so the transient parent is set only when both
    // windows have one.
    if (windowHandle() && top->windowHandle()) {
      windowHandle()->setTransientParent(top->windowHandle());
    }
    // Moving after show() means rect() holds the laid-out size. Centres differ by half the sizes.
    move(top->geometry().center() - rect().center());
  }
  // create() always returns true.
  return true;
}

void CPorukaDlg::setRange(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
  m_progress->setRange(lower, upper);
}

int CPorukaDlg::setPosition(int pos) {
  const int previous = m_progress->value();
  // The percentage uses only the upper bound. For example, range 0..2000 with pos 500 gives 25,
  // shown as "25%". An upper bound of 0 shows "0%".
  const int percent = m_upper != 0 ? pos * 100 / m_upper : 0;
  m_percent->setText(QString::asprintf("%d%%", percent));
  m_progress->setValue(pos);
  return previous;
}

bool CPorukaDlg::checkCancel() {
  // Events are processed first, so a click queued since the last poll is seen by this check.
  QCoreApplication::processEvents();
  const bool requested = m_cancelRequested;
  // The flag is cleared on read, so each press is reported once.
  m_cancelRequested = false;
  return requested;
}

void CPorukaDlg::destroy() {
  if (m_ownerDisabled) {
    // QPointer is null if the owner has been deleted meanwhile; then only the flag is reset.
    if (m_owner) m_owner->setEnabled(true);
    m_ownerDisabled = false;
  }
  // Hiding rather than closing keeps the object usable, so a later create() can show it again.
  hide();
}

// Escape and the close box count as "Prekini"; the window stays open.
void CPorukaDlg::reject() { m_cancelRequested = true; }

void CPorukaDlg::closeEvent(QCloseEvent* event) {
  // Only a window-system close while shown, such as the close box, counts as cancel. A close()
  // from code reaches QDialog.
  if (isVisible() && event->spontaneous()) {
    m_cancelRequested = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void CPorukaDlg::keyPressEvent(QKeyEvent* event) {
  // Enter does nothing; Escape goes to reject().
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Accepting the key keeps QDialog from acting on Enter.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace kelmo
