#include "gui/main_window/status_panes.h"

#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>

namespace kelmo {

std::array<int, kStatusPaneCount - 1> statusPaneEdges(int cx) {
  static constexpr std::array<double, kStatusPaneCount - 1> kFractions{0.1, 0.2,  0.3,
                                                                       0.4, 0.55, 0.76};
  std::array<int, kStatusPaneCount - 1> edges{};
  for (std::size_t i = 0; i < edges.size(); ++i) {
    edges[i] = static_cast<int>(kFractions[i] * cx);
  }
  return edges;
}

StatusPanes::StatusPanes(QWidget* parent) : QStatusBar(parent) {
  setObjectName(QStringLiteral("59138"));
  setSizeGripEnabled(true);
  m_strip = new QWidget(this);
  for (std::size_t i = 0; i < m_panes.size(); ++i) {
    auto* label = new QLabel(m_strip);
    label->setObjectName(QStringLiteral("pane%1").arg(i));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setIndent(2);
    m_panes[i] = label;
  }
  addWidget(m_strip, 1);
  setMinimumHeight(m_panes[0]->sizeHint().height() + 6);
}

void StatusPanes::setPaneText(int pane, const QString& text) {
  QLabel* label = m_panes[static_cast<std::size_t>(pane)];
  // Measuring the text for its pane costs far more than comparing it (a new width refits every
  // pane anyway).
  if (label->text() == text) return;
  label->setText(text);
  fitText(label);
}

// A text longer than its pane (the time panes of the smallest window) is set in a smaller font,
// down to three quarters of the bar's own, rather than cut off.
void StatusPanes::fitText(QLabel* label) const {
  QFont font = this->font();
  if (font.pointSizeF() > 0) {
    const qreal smallest = font.pointSizeF() * 0.75;
    const int room = label->width() - 2 * label->frameWidth() - 2 * label->indent() - 2;
    while (font.pointSizeF() > smallest &&
           QFontMetrics(font).horizontalAdvance(label->text()) > room) {
      font.setPointSizeF(font.pointSizeF() - 0.5);
    }
  }
  label->setFont(font);
}

QString StatusPanes::paneText(int pane) const {
  return m_panes[static_cast<std::size_t>(pane)]->text();
}

void StatusPanes::layoutPanes(int clientWidth) {
  m_clientWidth = clientWidth;
  const auto edges = statusPaneEdges(clientWidth);
  // The strip starts a little right of the window's left edge; pane edges are window coordinates.
  const int offset = m_strip->mapTo(window(), QPoint(0, 0)).x();
  const int height = m_strip->height();
  int left = 0;
  for (std::size_t i = 0; i < m_panes.size(); ++i) {
    const int right = i < edges.size() ? edges[i] - offset : m_strip->width();
    m_panes[i]->setGeometry(left, 0, std::max(0, right - left - 2), height);
    fitText(m_panes[i]);
    left = right;
  }
}

void StatusPanes::resizeEvent(QResizeEvent* event) {
  QStatusBar::resizeEvent(event);
  layoutPanes(window()->width());
}

}  // namespace kelmo
