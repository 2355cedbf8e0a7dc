#pragma once

// The scale under the progress bar of the current run: tick lines and six labels at 0, 1/5, 2/5,
// 3/5, 4/5 and 5/5 of the bar, showing 0, s, 2s, 3s, 4s and I with s = I / 5.

#include <QWidget>
#include <array>

class QFrame;
class QLabel;

namespace kelmo {

// The six label texts for I iterations: "%d", or "%.1e" above 999999.
std::array<QString, 6> iterationScaleTexts(int iterations);

class IterationScale : public QWidget {
  Q_OBJECT

 public:
  explicit IterationScale(QWidget* parent);

  void setIterations(int iterations);
  QLabel* label(int index) const { return m_labels[static_cast<std::size_t>(index)]; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();

  std::array<QLabel*, 6> m_labels{};  // 1056 .. 1061
  std::array<QFrame*, 7> m_ticks{};   // 1110 (the axis) and 1111 .. 1116
};

}  // namespace kelmo
