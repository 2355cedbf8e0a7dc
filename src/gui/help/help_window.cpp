/*
 * Builds the help window: a text browser that loads HTML pages from the resources under :/help,
 * with a contents button and back and forward buttons that follow the browser's history. showPage
 * loads a page by its qrc URL and brings the window to the front. currentPage reads the file name
 * back from the browser's source.
 */
#include "gui/help/help_window.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kelmo {

HelpWindow::HelpWindow() {
  setWindowTitle(QStringLiteral("Kelmo - Pomoć"));
  m_browser = new QTextBrowser(this);
  m_browser->setObjectName(QStringLiteral("helpBrowser"));
  // The search path lets relative links inside a page resolve against the help resources. External
  // links open in the desktop's browser instead.
  m_browser->setSearchPaths({QStringLiteral(":/help")});
  m_browser->setOpenExternalLinks(true);

  auto* contents = new QPushButton(QStringLiteral("&Sadržaj"), this);
  auto* back = new QPushButton(QStringLiteral("&Natrag"), this);
  auto* forward = new QPushButton(QStringLiteral("Na&prijed"), this);
  // Both buttons start disabled because the history is empty. backwardAvailable and
  // forwardAvailable switch them on and off as the browser moves.
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(contents, &QPushButton::clicked, this, [this] { showPage(kContents); });
  connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
  connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
  connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
    setWindowTitle(QStringLiteral("Kelmo - Pomoć - ") + m_browser->documentTitle());
  });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents);
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(m_browser, 1);
  resize(760, 640);
}

void HelpWindow::showPage(const QString& page) {
  // For example, "format.html" becomes qrc:/help/format.html, and currentPage gives back
  // "format.html" from that path.
  m_browser->setSource(QUrl(QStringLiteral("qrc:/help/") + page));
  show();
  raise();
  activateWindow();
}

QString HelpWindow::currentPage() const { return QFileInfo(m_browser->source().path()).fileName(); }

}  // namespace kelmo
