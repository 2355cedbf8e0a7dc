/*
 * A modal three-button question. Each button ends exec() through done() with its answer constant,
 * and reject() is overridden, so every way of dismissing the dialog yields one of kAnswerFirst,
 * kAnswerSecond or kAnswerCancel.
 */
#include "gui/dialogs/cpomocnidlg.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/dialogs/dialog_service.h"

namespace kelmo {

CPomocniDlg::CPomocniDlg(QWidget* owner, const QString& caption, const QString& text, int iconId,
                         const QString& firstButton, const QString& secondButton)
    : QDialog(owner) {
  setWindowTitle(caption);
  setModal(true);

  m_icon = new QLabel(this);
  m_icon->setObjectName(QStringLiteral("1053"));
  // The icon id names a resource file. For example, kIconSaveQuestion 167 loads ":/icons/167.png"
  // at 32 pixels.
  m_icon->setPixmap(QIcon(QStringLiteral(":/icons/%1.png").arg(iconId)).pixmap(32, 32));
  m_icon->setAlignment(Qt::AlignTop | Qt::AlignLeft);

  // displayText turns "\r\n" and a lone "\r" into line breaks before the text is shown as plain
  // text.
  m_text = new QLabel(displayText(text), this);
  m_text->setObjectName(QStringLiteral("1052"));
  m_text->setTextFormat(Qt::PlainText);  // a question may quote a file's line, "<" and all
  m_text->setAlignment(Qt::AlignCenter);
  m_text->setWordWrap(true);
  m_text->setMinimumWidth(320);

  m_first = new QPushButton(firstButton, this);
  m_first->setObjectName(QStringLiteral("6"));
  // As the default button, the first button answers Enter.
  m_first->setDefault(true);
  m_second = new QPushButton(secondButton, this);
  m_second->setObjectName(QStringLiteral("7"));
  m_cancel = new QPushButton(QStringLiteral("Odustani"), this);
  m_cancel->setObjectName(QStringLiteral("2"));

  // done() with the shared constants makes exec() return 6, 7 or 2 directly, which the dialog
  // service passes on unchanged.
  connect(m_first, &QPushButton::clicked, this, [this] { done(kAnswerFirst); });
  connect(m_second, &QPushButton::clicked, this, [this] { done(kAnswerSecond); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { done(kAnswerCancel); });

  auto* top = new QHBoxLayout;
  top->addWidget(m_icon);
  // Stretch factor 1 gives the text all spare width beside the fixed icon.
  top->addWidget(m_text, 1);
  auto* buttons = new QHBoxLayout;
  // Equal stretches on both sides centre the three buttons.
  buttons->addStretch(1);
  buttons->addWidget(m_first);
  buttons->addWidget(m_second);
  buttons->addWidget(m_cancel);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addSpacing(8);
  layout->addLayout(buttons);
}

// Escape and the close box answer like "Odustani".
void CPomocniDlg::reject() { done(kAnswerCancel); }

}  // namespace kelmo
