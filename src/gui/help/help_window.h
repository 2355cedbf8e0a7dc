#pragma once

// The program's help: HTML pages in the resources (":/help/"), shown in a browser window with
// back/forward and a link to the contents.

#include <QWidget>

class QTextBrowser;

namespace kelmo {

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  static inline const QString kContents = QStringLiteral("index.html");
  static inline const QString kFunctionTopic = QStringLiteral("funkcije.html");  // field 1025
  static inline const QString kFormatTopic = QStringLiteral("format.html");      // field 1026

  HelpWindow();

  // Shows the page (a file name under ":/help/") and raises the window.
  void showPage(const QString& page);
  // The page shown, as a file name.
  QString currentPage() const;
  QTextBrowser* browser() const { return m_browser; }

 private:
  QTextBrowser* m_browser;
};

}  // namespace kelmo
