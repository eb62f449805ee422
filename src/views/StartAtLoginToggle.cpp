/*
 * Ties a check box to the start-at-login preference, which stays the only source of truth. A click
 * is passed to the model, and the box is then set from what the preferences report, whether or not
 * the write worked. Failures arrive by a signal of their own and fill a label that is otherwise
 * hidden. Each showing clears that label and has the model refresh its state.
 */
#include "views/StartAtLoginToggle.h"

#include "services/L10n.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/ViewStyle.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace {

constexpr qreal kCaptionPt = 10;
constexpr int kSpacing = 4;

} // namespace

StartAtLoginToggle::StartAtLoginToggle(ComposerViewModel &viewModel, QWidget *parent)
    : QWidget(parent)
    , m_model(viewModel)
{
    setObjectName(QStringLiteral("startAtLogin"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);

    m_checkBox = new QCheckBox(L10n::tr("登录时启动"), this);
    m_checkBox->setObjectName(QStringLiteral("startAtLoginCheckBox"));
    m_checkBox->setCursor(Qt::PointingHandCursor);
    m_checkBox->setFont(ViewStyle::font(m_checkBox->font(), kCaptionPt, QFont::Normal));
    layout->addWidget(m_checkBox);

    m_failure = new QLabel(this);
    m_failure->setObjectName(QStringLiteral("startAtLoginFailure"));
    // The reason comes from the system and names a path: never markup.
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setWordWrap(true);
    m_failure->setFont(ViewStyle::font(m_failure->font(), kCaptionPt, QFont::Normal));
    m_failure->hide();
    layout->addWidget(m_failure);

    m_withoutTray = new QLabel(withoutTrayNote(), this);
    m_withoutTray->setObjectName(QStringLiteral("startAtLoginWithoutTray"));
    m_withoutTray->setTextFormat(Qt::PlainText);
    m_withoutTray->setWordWrap(true);
    m_withoutTray->setFont(ViewStyle::font(m_withoutTray->font(), kCaptionPt, QFont::Normal));
    // The note is looked up once, at construction; an empty text means there is a tray and the
    // line takes no room.
    m_withoutTray->setVisible(!m_withoutTray->text().isEmpty());
    layout->addWidget(m_withoutTray);

    // clicked, not toggled: setChecked() in showState() does not emit it, so showing the state
    // never writes it back.
    connect(m_checkBox, &QCheckBox::clicked, this, &StartAtLoginToggle::toggle);
    connect(m_model.preferences(), &ComposerPreferences::startsAtLoginChanged, this,
            &StartAtLoginToggle::showState);
    connect(m_model.preferences(), &ComposerPreferences::startsAtLoginFailed, this,
            &StartAtLoginToggle::showFailure);

    applyStyle();
    showState();
    // Hidden explicitly, so showing the parent does not bring it back.
    if (!m_model.preferences()->canStartAtLogin())
        hide();
}

QString StartAtLoginToggle::withoutTrayNote()
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return {};
    return L10n::tr("此桌面没有系统托盘：登录后 Tolvane 会在后台运行，并发出一条通知说明如何打开；"
                    "没有通知服务时则直接显示编辑窗口。");
}

void StartAtLoginToggle::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the panel opens: the desktop's own settings may have changed the entry, and an
    // old failure is no news any more.
    m_failure->hide();
    m_failure->clear();
    m_model.refreshStartsAtLogin();
    // Called directly as well, so the box is right even when the refresh brings no change signal.
    showState();
}

void StartAtLoginToggle::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change can arrive before the constructor has made the labels.
    if (event->type() == QEvent::PaletteChange && m_failure)
        applyStyle();
}

void StartAtLoginToggle::toggle(bool checked)
{
    // Hidden before the write, since a failure reported during the call shows the label again; the
    // other order would hide the new message.
    m_failure->hide();
    m_model.setStartsAtLogin(checked);
    // A failed write changes nothing in the model, but the click has already flipped the box.
    showState();
}

void StartAtLoginToggle::showState()
{
    m_checkBox->setChecked(m_model.preferences()->startsAtLogin());
}

void StartAtLoginToggle::showFailure(const QString &message)
{
    m_failure->setText(message);
    // Must come before adjustSize(), because a hidden label does not count in the layout's height.
    m_failure->show();
    // As a popup the panel follows its content's height.
    if (QWidget *panel = window(); panel && panel->isWindow() && panel->isVisible())
        panel->adjustSize();
}

void StartAtLoginToggle::applyStyle()
{
    // These colours are computed from the palette of the moment, so they have to be set again
    // after each palette change.
    ViewStyle::setColor(m_failure, QPalette::WindowText, ViewStyle::red(this->palette()));
    if (m_withoutTray) {
        ViewStyle::setColor(m_withoutTray, QPalette::WindowText, ViewStyle::secondary(this->palette()));
    }
}
