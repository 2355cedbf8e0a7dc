/*
 * Builds the iteration scale under the run progress bar. iterationScaleTexts turns an iteration
 * count into six label texts, setIterations writes them, and place lays out one axis line, six
 * ticks and the labels across the widget's width on every resize. The widget starts at 100
 * iterations.
 */
#include "gui/main_window/iteration_scale.h"

#include <QFrame>
#include <QLabel>

namespace kelmo {

namespace {

// Counts above 999999 switch to one-decimal exponent form, so 1000000 becomes "1.0e+06" while
// 999999 stays "999999".
QString scaleText(long long value) {
  if (value > 999999) return QString::asprintf("%.1e", static_cast<double>(value));
  return QString::asprintf("%lld", value);
}

constexpr int kTickHeight = 5;

}  // namespace

std::array<QString, 6> iterationScaleTexts(int iterations) {
  // Integer division: for 12 iterations the step is 2, giving 0, 2, 4, 6 and 8, while the last
  // label takes the exact count, 12, not 5 * step.
  const long long step = iterations / 5;
  std::array<QString, 6> texts;
  for (int i = 0; i < 5; ++i) texts[static_cast<std::size_t>(i)] = scaleText(step * i);
  texts[5] = scaleText(iterations);
  return texts;
}

IterationScale::IterationScale(QWidget* parent) : QWidget(parent) {
  for (std::size_t i = 0; i < m_ticks.size(); ++i) {
    auto* tick = new QFrame(this);
    tick->setObjectName(QString::number(1110 + static_cast<int>(i)));
    tick->setFrameShape(i == 0 ? QFrame::HLine : QFrame::VLine);
    tick->setFrameShadow(QFrame::Plain);
    m_ticks[i] = tick;
  }
  for (std::size_t i = 0; i < m_labels.size(); ++i) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::number(1056 + static_cast<int>(i)));
    label->setAlignment(i == 0 ? Qt::AlignLeft : (i == 5 ? Qt::AlignRight : Qt::AlignHCenter));
    m_labels[i] = label;
  }
  setIterations(100);
}

void IterationScale::setIterations(int iterations) {
  const auto texts = iterationScaleTexts(iterations);
  for (std::size_t i = 0; i < m_labels.size(); ++i) m_labels[i]->setText(texts[i]);
  place();
}

QSize IterationScale::sizeHint() const {
  return QSize(300, kTickHeight + m_labels[0]->sizeHint().height() + 2);
}

QSize IterationScale::minimumSizeHint() const {
  return QSize(6 * m_labels[0]->fontMetrics().horizontalAdvance(QStringLiteral("5.0e+08")),
               sizeHint().height());
}

void IterationScale::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void IterationScale::place() {
  const int w = width();
  const int labelHeight = m_labels[0]->sizeHint().height();
  const int labelWidth = std::max(1, w / 5 - 4);
  m_ticks[0]->setGeometry(0, 0, w, 1);
  for (int i = 0; i < 6; ++i) {
    // With w = 300, ticks fall at 0, 60, 120, 180, 240 and 299, the last pulled in to stay inside.
    // Labels are 56 wide and centred on their ticks, and the end ones sit flush with the edges.
    const int x = i == 5 ? w - 1 : w * i / 5;
    m_ticks[static_cast<std::size_t>(i + 1)]->setGeometry(x, 0, 1, kTickHeight);
    int left = x - labelWidth / 2;
    if (i == 0) left = 0;
    if (i == 5) left = w - labelWidth;
    m_labels[static_cast<std::size_t>(i)]->setGeometry(left, kTickHeight, labelWidth, labelHeight);
  }
}

}  // namespace kelmo
