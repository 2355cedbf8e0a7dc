#pragma once

// The seven panes of the main window's status bar. Their right edges are fixed fractions of the
// window's client width: 0.1, 0.2, 0.3, 0.4, 0.55 and 0.76; the last pane takes the rest.

#include <QStatusBar>
#include <array>

class QLabel;

namespace kelmo {

inline constexpr int kStatusPaneCount = 7;

// Right edges of panes 0 to 5 for a client width cx.
std::array<int, kStatusPaneCount - 1> statusPaneEdges(int cx);

class StatusPanes : public QStatusBar {
  Q_OBJECT

 public:
  explicit StatusPanes(QWidget* parent);

  void setPaneText(int pane, const QString& text);
  QString paneText(int pane) const;
  QLabel* pane(int index) const { return m_panes[static_cast<std::size_t>(index)]; }

  // Places the panes for the given client width.
  void layoutPanes(int clientWidth);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitText(QLabel* label) const;

  QWidget* m_strip;
  std::array<QLabel*, kStatusPaneCount> m_panes{};
  int m_clientWidth = 0;
};

}  // namespace kelmo
