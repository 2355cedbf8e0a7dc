#include "gui/options/copcije1.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kelmo {

namespace {

struct PriorityButton {
  int id;
  const char* caption;
  int value;
};

constexpr PriorityButton kButtons[] = {
    {1004, "THREAD_PRIORITY_TIME_CRITICAL", 15}, {1005, "THREAD_PRIORITY_HIGHEST", 2},
    {1011, "THREAD_PRIORITY_ABOVE_NORMAL", 1},   {1012, "THREAD_PRIORITY_NORMAL", 0},
    {1049, "THREAD_PRIORITY_BELOW_NORMAL", -1},  {1050, "THREAD_PRIORITY_LOWEST", -2},
};

}  // namespace

COpcije1::COpcije1(int priority, QWidget* parent) : QWidget(parent), m_priority(priority) {
  auto* group = new QGroupBox(QStringLiteral("Prioritet KM Dretve"), this);
  auto* buttons = new QVBoxLayout(group);
  for (const PriorityButton& b : kButtons) {
    auto* button = new QRadioButton(QString::fromLatin1(b.caption), group);
    button->setObjectName(QString::number(b.id));
    button->setChecked(b.value == priority);
    const int value = b.value;
    connect(button, &QRadioButton::clicked, this, [this, value] { m_priority = value; });
    buttons->addWidget(button);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addStretch(1);
}

}  // namespace kelmo
