#pragma once

// The painted, scrolled client area of the text results view. It draws only the lines that meet
// the area being repainted and only the character columns in sight, reading their bytes from
// the TextLines on demand; scrolling moves the pixels already drawn and repaints what it
// uncovers. The vertical bar follows its thumb while it is dragged; the horizontal bar moves only
// when its thumb is released.

#include <QAbstractScrollArea>
#include <QColor>
#include <string_view>

namespace kelmo {

class TextLines;

// The colour of a line: "#PAR" blue, "#ANA" red, every other line black.
QColor textViewLineColour(std::string_view line);

class TextViewArea : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TextViewArea(QWidget* parent = nullptr);

  // The lines to show (not owned; they must outlive the area or be replaced first).
  void setLines(const TextLines* lines);

  int charWidth() const { return m_charWidth; }
  int lineHeight() const { return m_lineHeight; }
  int verticalPosition() const;
  int horizontalPosition() const;

 signals:
  void copyRequested();  // "Kopiraj" chosen in the right-click menu

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void updateRanges();

  const TextLines* m_lines = nullptr;
  int m_charWidth = 1;
  int m_lineHeight = 1;
};

}  // namespace kelmo
