/*
 * Opens a read-only view of an output file, either the whole file or one run's result lines, and
 * copies its lines to the clipboard. Construction builds and sizes the window. create(), which
 * exec() calls first, loads the lines into m_lines and hands them to the TextViewArea, which
 * paints from them and asks for a copy through copyRequested.
 */
#include "gui/results/crezdlg.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QVBoxLayout>

#include "core/common/cp1250.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/results/text_view_area.h"

namespace kelmo {

namespace {

// The wait cursor for as long as the lines are read.
struct WaitCursor {
  // Restored in the destructor, so the cursor comes back even when loading throws.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CRezDlg::CRezDlg(DialogService& dialogs, QWidget* parent, const QString& fileName)
    : CRezDlg(dialogs, parent, fileName, fileName, -1, -1) {}

CRezDlg::CRezDlg(DialogService& dialogs, QWidget* parent, const QString& fileName,
                 const QString& title, std::int64_t startPosition, std::int32_t lineCount)
    : QDialog(parent),
      m_dialogs(dialogs),
      m_fileName(fileName),
      m_startPosition(startPosition),
      m_lineCount(lineCount),
      m_area(new TextViewArea(this)) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_area);
  connect(m_area, &TextViewArea::copyRequested, this, &CRezDlg::copyToClipboard);
  // 355 x 252 dialog units of the window's font.
  const QFontMetrics metrics(font());
  // A horizontal dialog unit is a quarter of the average character width, and a vertical one an
  // eighth of the line height: with 8 and 16 pixels the window is 710 by 504.
  resize(355 * metrics.averageCharWidth() / 4, 252 * metrics.height() / 8);
}

bool CRezDlg::create() {
  if (m_created) return true;
  if (m_fileName.isEmpty()) return false;
  TextLines::Load loaded;
  {
    WaitCursor wait;
    // encodeName gives the bytes the file system expects for the name.
    const std::string path = QFile::encodeName(m_fileName).toStdString();
    loaded = m_startPosition == -1 && m_lineCount == -1
                 ? m_lines.loadWholeFile(path)
                 : m_lines.loadRecord(path, m_startPosition, m_lineCount);
  }
  switch (loaded) {
    case TextLines::Load::Ok:
      break;
    case TextLines::Load::CannotRead:
      m_dialogs.message(this, QString::fromUtf8(kViewCannotRead), MessageIcon::Warning);
      return false;
    case TextLines::Load::NoMemory:
      m_dialogs.message(parentWidget(), QString::fromUtf8(kViewNoMemory), MessageIcon::Warning);
      return false;
  }
  // The area keeps a pointer to m_lines, which lives as long as the dialog.
  m_area->setLines(&m_lines);
  m_area->setFocus();
  m_created = true;
  return true;
}

int CRezDlg::exec() {
  if (!create()) return QDialog::Rejected;
  return QDialog::exec();
}

QString CRezDlg::clipboardText() const {
  std::string bytes;
  // totalBytes already counts two bytes per line for CR LF, so the string is allocated once.
  bytes.reserve(static_cast<std::size_t>(m_lines.totalBytes()));
  for (std::int64_t i = 0; i < m_lines.lineCount(); ++i) {
    bytes += m_lines.text(i);
    bytes += "\r\n";
  }
  return QString::fromStdString(cp1250ToUtf8(bytes));
}

void CRezDlg::copyToClipboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  QString text;
  try {
    text = clipboardText();
  } catch (const std::bad_alloc&) {
    // A text that cannot be built is reported in the same way as a clipboard that refused it.
    clipboard = nullptr;
  }
  if (clipboard) clipboard->setText(text);
  // The clipboard reports no failure of its own; reading the text back shows whether it took it.
  if (!clipboard || clipboard->text() != text) {
    m_dialogs.message(this, QString::fromUtf8(kClipboardFailed), MessageIcon::Warning);
    return;
  }
  m_dialogs.message(this, QString::fromUtf8(kClipboardDone), MessageIcon::Information);
}

}  // namespace kelmo
