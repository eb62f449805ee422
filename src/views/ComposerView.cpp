#include "views/ComposerView.h"

#include "services/L10n.h"
#include "viewmodels/ComposerViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

ComposerView::ComposerView(ComposerViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);

    auto *header = new QHBoxLayout;
    m_saveStamp = new QLabel(this);
    m_saveStamp->setTextFormat(Qt::PlainText);
    m_saveStamp->setObjectName(QStringLiteral("saveStamp"));
    QFont stampFont = m_saveStamp->font();
    stampFont.setPointSizeF(11);
    m_saveStamp->setFont(stampFont);
    QPalette stampPalette = m_saveStamp->palette();
    QColor tertiary = stampPalette.color(QPalette::WindowText);
    tertiary.setAlphaF(0.45f);
    stampPalette.setColor(QPalette::WindowText, tertiary);
    m_saveStamp->setPalette(stampPalette);

    m_clearButton = new QToolButton(this);
    m_clearButton->setObjectName(QStringLiteral("clearButton"));
    m_clearButton->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear-all"), QIcon::fromTheme(QStringLiteral("edit-clear"))));
    m_clearButton->setToolTip(L10n::tr("清空并新建随笔"));
    m_clearButton->setAutoRaise(true);
    header->addStretch(1);
    header->addWidget(m_saveStamp);
    header->addWidget(m_clearButton);
    layout->addLayout(header);

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->setPlaceholderText(L10n::tr("写点什么…"));
    m_editor->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_editor, 1);

    m_toast = new QLabel(this);
    m_toast->setObjectName(QStringLiteral("toast"));
    m_toast->setTextFormat(Qt::PlainText);
    m_toast->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_toast);

    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_editor->toPlainText();
        if (text != m_model.text())
            m_model.setText(text);
    });
    connect(m_clearButton, &QToolButton::clicked, this, [this] { m_model.clearDraft(); });
    connect(&m_model, &ComposerViewModel::textChanged, this, &ComposerView::syncEditorFromModel);
    connect(&m_model, &ComposerViewModel::lastSavedAtChanged, this, &ComposerView::updateSaveStamp);
    connect(&m_model, &ComposerViewModel::toastMessageChanged, this, &ComposerView::updateToast);
    connect(&m_model, &ComposerViewModel::contentChanged, this, &ComposerView::updateClearButton);

    syncEditorFromModel();
    updateSaveStamp();
    updateToast();
    updateClearButton();
}

void ComposerView::syncEditorFromModel()
{
    // Reloading an unchanged text would throw away the caret and the undo history.
    if (m_editor->toPlainText() != m_model.text())
        m_editor->setPlainText(m_model.text());
}

void ComposerView::updateSaveStamp()
{
    const auto savedAt = m_model.lastSavedAt();
    m_saveStamp->setVisible(savedAt.has_value());
    if (savedAt)
        m_saveStamp->setText(L10n::format("已存 %@", {savedAt->toLocalTime().toString(QStringLiteral("HH:mm:ss"))}));
}

void ComposerView::updateToast()
{
    const auto message = m_model.toastMessage();
    m_toast->setVisible(message.has_value());
    m_toast->setText(message.value_or(QString()));
}

void ComposerView::updateClearButton()
{
    m_clearButton->setEnabled(m_model.hasAnyContent());
}
