/*
 * Shows the byte lines held by a TextLines in a fixed-pitch, scrolled viewport, with the vertical
 * bar counting whole lines and the horizontal bar counting whole character columns. setLines and
 * resizeEvent both recompute the bar ranges through the text_view metrics. setLines also resets
 * both positions to zero. Scrolling shifts the pixels already drawn by whole character cells.
 * paintEvent then redraws only the lines that meet the exposed rectangle, each cut to the visible
 * columns, decoded from CP1250 and coloured by its first four bytes. Keys are mapped onto scroll
 * bar actions, and the context menu only emits copyRequested.
 */
#include "gui/results/text_view_area.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "core/common/cp1250.h"
#include "gui/results/text_lines.h"
#include "gui/results/text_view_metrics.h"

namespace kelmo {

namespace {

// The bytes are first converted from CP1250 to UTF-8, because QString::fromStdString reads its
// input as UTF-8.
QString decode(const std::string& bytes) { return QString::fromStdString(cp1250ToUtf8(bytes)); }

}  // namespace

// substr(0, 4) on a shorter line returns the whole line, so "#PA" or an empty line can never match
// and is drawn black.
QColor textViewLineColour(std::string_view line) {
  if (line.substr(0, 4) == "#PAR") return QColor(0, 0, 255);
  if (line.substr(0, 4) == "#ANA") return QColor(255, 0, 0);
  return QColor(0, 0, 0);
}

TextViewArea::TextViewArea(QWidget* parent) : QAbstractScrollArea(parent) {
  // A fixed-pitch font: every column is one character width wide, so the horizontal arithmetic
  // in whole columns holds for every line.
  const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  setFont(font);
  viewport()->setFont(font);
  const QFontMetrics metrics(font);
  // Keeping both metrics at least 1 protects the divisions in paintEvent and in the metrics
  // helpers.
  m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
  m_lineHeight = std::max(1, metrics.lineSpacing());

  QPalette colours = viewport()->palette();
  colours.setColor(QPalette::Base, Qt::white);
  viewport()->setPalette(colours);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);

  verticalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setTracking(true);
  horizontalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setPageStep(text_view::kHorizontalPage);
  // With tracking off, the value changes only when the thumb is released, so a horizontal drag
  // causes one scroll and repaint rather than many.
  horizontalScrollBar()->setTracking(false);
  setFocusPolicy(Qt::StrongFocus);
}

void TextViewArea::setLines(const TextLines* lines) {
  m_lines = lines;
  // Both positions go to zero before the ranges are recomputed, so new lines always open at the
  // top left.
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  updateRanges();
  viewport()->update();
}

int TextViewArea::verticalPosition() const { return verticalScrollBar()->value(); }
int TextViewArea::horizontalPosition() const { return horizontalScrollBar()->value(); }

void TextViewArea::updateRanges() {
  // With no lines, count and width are zero. For example, verticalMaximum(0, 300, 15) clamps 2 -
  // 20 to 0.
  const std::int64_t lineCount = m_lines ? m_lines->lineCount() : 0;
  const std::int64_t textWidth = m_lines ? m_lines->longestLength() * m_charWidth : 0;
  const QSize client = viewport()->size();
  // Setting a range clamps the position to it; scrollContentsBy() follows.
  verticalScrollBar()->setPageStep(text_view::verticalPage(client.height(), m_lineHeight));
  // Example: 100 lines in a 300 px client with 15 px lines gives 20 lines per page and a maximum
  // of 100 + 2 - 20 = 82.
  verticalScrollBar()->setRange(
      0, text_view::verticalMaximum(lineCount, client.height(), m_lineHeight));
  horizontalScrollBar()->setRange(
      0, text_view::horizontalMaximum(textWidth, client.width(), m_charWidth));
}

void TextViewArea::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateRanges();
}

void TextViewArea::scrollContentsBy(int dx, int dy) {
  // dx and dy arrive in scroll bar units (columns and lines) and are scaled here to pixels.
  viewport()->scroll(dx * m_charWidth, dy * m_lineHeight);
}

void TextViewArea::paintEvent(QPaintEvent* event) {
  if (!m_lines) return;
  QPainter painter(viewport());
  const QRect area = event->rect();
  const int top = verticalPosition();
  const int left = horizontalPosition();
  const auto lines = text_view::linesToPaint(m_lines->lineCount(), top, area.top(),
                                             area.top() + area.height(), m_lineHeight);
  // Only the columns in sight: the one in the left margin and those across the client area.
  const std::int64_t firstColumn = std::max(0, left - 1);
  // The two extra columns are the left margin column and a partly visible column at the right
  // edge.
  const std::int64_t columns = viewport()->width() / m_charWidth + 2;
  // At left 0 the text starts one character width in. At left 5, column 4 starts at x 0.
  const int x = m_charWidth * static_cast<int>(1 - left + firstColumn);
  const int ascent = painter.fontMetrics().ascent();
  for (std::int64_t i = lines.first; i < lines.last; ++i) {
    const int y = m_lineHeight * static_cast<int>(1 - top + i);
    // The colour always comes from the line's first four bytes, whatever the horizontal position.
    painter.setPen(textViewLineColour(m_lines->text(i, 0, 4)));
    // CP1250 is a single-byte encoding, so slicing by byte is the same as slicing by column.
    painter.drawText(x, y + ascent, decode(m_lines->text(i, firstColumn, columns)));
  }
}

void TextViewArea::keyPressEvent(QKeyEvent* event) {
  QScrollBar* vertical = verticalScrollBar();
  QScrollBar* horizontal = horizontalScrollBar();
  switch (event->key()) {
    case Qt::Key_Home:
      vertical->triggerAction(QAbstractSlider::SliderToMinimum);
      break;
    case Qt::Key_End:
      vertical->triggerAction(QAbstractSlider::SliderToMaximum);
      break;
    case Qt::Key_PageUp:
      vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
      break;
    case Qt::Key_PageDown:
      vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
      break;
    case Qt::Key_Up:
      vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
      break;
    case Qt::Key_Down:
      vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      break;
    // Left and Right step by the horizontal page of eight columns, not by one.
    case Qt::Key_Left:
      horizontal->triggerAction(QAbstractSlider::SliderPageStepSub);
      break;
    case Qt::Key_Right:
      horizontal->triggerAction(QAbstractSlider::SliderPageStepAdd);
      break;
    default:
      // Unhandled keys go to the base class and return early, so they are not accepted here.
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  event->accept();
}

void TextViewArea::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(QStringLiteral("Kopiraj"));
  copy->setObjectName(QStringLiteral("100"));
  connect(copy, &QAction::triggered, this, &TextViewArea::copyRequested);
  // exec blocks until the menu closes. Choosing the action emits copyRequested through the
  // connection above.
  menu.exec(event->globalPos());
}

}  // namespace kelmo
