/*
 * Builds the worker-thread page: a group of six radio buttons taken from kButtons, and a spin box
 * for how many runs compute at once. The priority is held in m_priority, which each button's click
 * handler overwrites directly, so priority() returns the last clicked value or the constructor's
 * value. The run count stays in the spin box, and parallelRuns() reads it back from there.
 */
#include "gui/options/copcije1.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace kelmo {

namespace {

// One row of the priority group: the number set as the button's object name, its caption, and the
// priority value a click stores.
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

COpcije1::COpcije1(int priority, int parallelRuns, int cores, QWidget* parent)
    : QWidget(parent), m_priority(priority) {
  auto* group = new QGroupBox(QStringLiteral("Prioritet KM Dretve"), this);
  auto* buttons = new QVBoxLayout(group);
  for (const PriorityButton& b : kButtons) {
    auto* button = new QRadioButton(QString::fromLatin1(b.caption), group);
    button->setObjectName(QString::number(b.id));
    // Only a button whose value equals `priority` starts checked. With priority 2, only the second
    // button is checked. With priority 7, none is checked and m_priority keeps 7 until a click.
    button->setChecked(b.value == priority);
    const int value = b.value;
    connect(button, &QRadioButton::clicked, this, [this, value] { m_priority = value; });
    buttons->addWidget(button);
  }

  // One run at a time is the series as it always ran; more use a seed of their own for every
  // run, as kelmo-run --jobs does.
  auto* runs = new QGroupBox(QStringLiteral("Istodobne vrste niza"), this);
  m_parallelRuns = new QSpinBox(runs);
  m_parallelRuns->setObjectName(QStringLiteral("parallelRuns"));
  // The upper bound is at least 1, so the range is never empty even when cores is 0. QSpinBox
  // clamps the value into range: parallelRuns 8 with 4 cores shows 4, and 0 shows 1.
  m_parallelRuns->setRange(1, std::max(cores, 1));
  m_parallelRuns->setValue(parallelRuns);
  auto* caption = new QLabel(QStringLiteral("&Vrsta odjednom:"), runs);
  caption->setBuddy(m_parallelRuns);
  // Shows cores exactly as passed, even when it is below 1 and the spin box bound was raised to 1.
  auto* cpus = new QLabel(QStringLiteral("(jezgri: %1)").arg(cores), runs);
  cpus->setObjectName(QStringLiteral("cores"));
  auto* row = new QHBoxLayout(runs);
  row->addWidget(caption);
  row->addWidget(m_parallelRuns);
  row->addWidget(cpus);
  row->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(runs);
  layout->addStretch(1);
}

int COpcije1::parallelRuns() const { return m_parallelRuns->value(); }

}  // namespace kelmo
