/*
 * Pairs two auto-repeating arrow buttons with an edit field. Clicks and the field's Up and Down
 * keys all go through step, which reads the field, moves one position within the range, writes the
 * number back and emits positionChanged.
 */
#include "gui/main_window/spin_button.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kelmo {

SpinButton::SpinButton(QLineEdit* buddy, int id, QWidget* parent)
    : QWidget(parent), m_buddy(buddy) {
  setObjectName(QString::number(id));
  setFocusPolicy(Qt::NoFocus);
  m_up = new QToolButton(this);
  m_up->setArrowType(Qt::UpArrow);
  m_down = new QToolButton(this);
  m_down->setArrowType(Qt::DownArrow);
  // No arrow takes focus, so a click leaves the keyboard in the buddy field.
  for (QToolButton* button : {m_up, m_down}) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    button->setFixedWidth(16);
    button->setIconSize(QSize(8, 6));
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_up);
  layout->addWidget(m_down);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  connect(m_up, &QToolButton::clicked, this, [this] { step(+1); });
  connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
  m_buddy->installEventFilter(this);
}

QSize SpinButton::sizeHint() const { return QSize(16, m_buddy->sizeHint().height()); }

void SpinButton::setRange(int min, int max) {
  m_min = min;
  m_max = max;
}

void SpinButton::step(int delta) {
  bool ok = false;
  const int typed = m_buddy->text().trimmed().toInt(&ok);
  if (ok) m_position = typed;
  // An integer in the field becomes the position; otherwise the last position is stepped. With
  // range 0..100, text "100" and +1, the clamped value equals the text, so nothing is written or
  // emitted, while "150" is replaced by 100.
  const int next = std::clamp(m_position + delta, m_min, m_max);
  if (ok && next == typed) return;  // already at the end of the range
  m_position = next;
  m_buddy->setText(QString::number(next));
  emit positionChanged(next);
}

bool SpinButton::eventFilter(QObject* watched, QEvent* event) {
  // Only while the control is visible and enabled; returning true keeps the arrow key from the
  // field itself.
  if (watched == m_buddy && event->type() == QEvent::KeyPress && isVisible() && isEnabled()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
      step(key->key() == Qt::Key_Up ? +1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kelmo
