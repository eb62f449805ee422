#include "views/ComposerCommands.h"

#include "services/L10n.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/StartAtLoginToggle.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

ComposerCommands::ComposerCommands(ComposerViewModel &viewModel, QObject *parent)
    : QObject(parent)
    , m_model(viewModel)
{
    // Command on the other platform is Control here.
    m_newMoment = makeAction(L10n::tr("清空并新建随笔"), QKeySequence(Qt::CTRL | Qt::Key_N));
    m_pickPhoto = makeAction(L10n::tr("选择配图…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    m_pastePhoto = makeAction(L10n::tr("从剪贴板粘贴配图"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    m_togglePolish =
        makeAction(L10n::tr("切换 原文 / AI 润色"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    m_repolish = makeAction(L10n::tr("重新润色"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    // Return and the keypad's Enter are the same key to the user.
    m_send = makeAction(L10n::tr("发送到Tolvane"), QKeySequence(Qt::CTRL | Qt::Key_Return));
    m_send->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});

    connect(m_newMoment, &QAction::triggered, this, [this] { m_model.clearDraft(); });
    connect(m_pickPhoto, &QAction::triggered, this, [this] { m_model.pickPhoto(); });
    connect(m_pastePhoto, &QAction::triggered, this, &ComposerCommands::pastePhoto);
    connect(m_togglePolish, &QAction::triggered, this, [this] { m_model.toggleOrPolish(); });
    connect(m_repolish, &QAction::triggered, this, [this] { m_model.repolish(); });
    connect(m_send, &QAction::triggered, this, [this] { m_model.handleSendTapped(); });

    // The desktop's key for Preferences where it names one, and Ctrl+, as GNOME and KDE apps have it.
    QList<QKeySequence> preferencesKeys = QKeySequence::keyBindings(QKeySequence::Preferences);
    if (!preferencesKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Comma)))
        preferencesKeys.append(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_preferences = new QAction(L10n::tr("偏好设置…"), this);
    m_preferences->setShortcuts(preferencesKeys);
    m_preferences->setMenuRole(QAction::PreferencesRole);
    connect(m_preferences, &QAction::triggered, this, [this] { m_model.requestPreferences(); });

    m_shortcuts = new QAction(L10n::tr("键盘快捷键"), this);
    m_shortcuts->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Question));
    connect(m_shortcuts, &QAction::triggered, this, &ComposerCommands::shortcutsRequested);
    m_about = new QAction(L10n::tr("关于 Tolvane"), this);
    m_about->setMenuRole(QAction::AboutRole);
    connect(m_about, &QAction::triggered, this, &ComposerCommands::aboutRequested);

    m_startAtLogin = new QAction(L10n::tr("登录时启动"), this);
    m_startAtLogin->setCheckable(true);
    m_startAtLogin->setVisible(m_model.preferences()->canStartAtLogin());
    if (const QString note = StartAtLoginToggle::withoutTrayNote(); !note.isEmpty()) {
        m_startAtLogin->setToolTip(note);
        m_startAtLogin->setStatusTip(note);
    }
    connect(m_startAtLogin, &QAction::triggered, this, &ComposerCommands::toggleStartAtLogin);
    connect(m_model.preferences(), &ComposerPreferences::startsAtLoginChanged, this,
            &ComposerCommands::showStartAtLogin);
    showStartAtLogin();

    m_globalShortcut = new QAction(this);
    m_globalShortcut->setCheckable(true);
    connect(m_globalShortcut, &QAction::triggered, this, &ComposerCommands::toggleGlobalShortcut);
    for (auto signal :
         {&ComposerPreferences::globalShortcutChanged, &ComposerPreferences::hasGlobalShortcutChanged})
        connect(m_model.preferences(), signal, this, &ComposerCommands::showGlobalShortcut);
    showGlobalShortcut();

    connect(m_model.polishing(), &Polishing::isPolishingChanged, this,
            &ComposerCommands::updateEnabledStates);
    connect(m_model.draft(), &ComposerDraft::originalTextChanged, this,
            &ComposerCommands::updateEnabledStates);
    connect(m_model.delivery(), &Delivery::canSendChanged, this, &ComposerCommands::updateEnabledStates);
    updateEnabledStates();
}

ComposerCommands::~ComposerCommands() = default;

QAction *ComposerCommands::makeAction(const QString &text, const QKeySequence &shortcut)
{
    auto *action = new QAction(text, this);
    action->setShortcut(shortcut);
    return action;
}

QList<QAction *> ComposerCommands::actions() const
{
    return {m_newMoment, m_pickPhoto, m_pastePhoto,  m_togglePolish,
            m_repolish,  m_send,      m_preferences, m_shortcuts};
}

QList<ShortcutsDialog::Group> ComposerCommands::shortcutGroups(const QList<QAction *> &windowActions) const
{
    const auto shortcut = [](const QAction *action) {
        QString what = action->text();
        if (what.endsWith(QChar(0x2026)))
            what.chop(1);
        return ShortcutsDialog::Shortcut{what, action->shortcuts()};
    };
    ShortcutsDialog::Group file{L10n::tr("文件"), {shortcut(m_newMoment), shortcut(m_preferences)}};
    for (const QAction *action : windowActions)
        file.shortcuts.append(shortcut(action));
    // Anywhere on the desktop, while it is on.
    if (const ComposerPreferences *preferences = m_model.preferences();
        preferences->hasGlobalShortcut() && preferences->globalShortcutEnabled())
        file.shortcuts.append({L10n::tr("全局快捷键"), {preferences->globalShortcutKeys()}});
    return {
        file,
        {L10n::tr("随笔"),
         {shortcut(m_pickPhoto), shortcut(m_pastePhoto), shortcut(m_togglePolish), shortcut(m_repolish),
          shortcut(m_send)}},
        ShortcutsDialog::editorShortcuts(),
        {L10n::tr("帮助"), {shortcut(m_shortcuts)}},
    };
}

void ComposerCommands::populate(QMenuBar *menuBar)
{
    m_fileMenu = menuBar->addMenu(L10n::tr("文件"));
    m_fileMenu->addAction(m_newMoment);
    m_fileMenu->addSeparator();
    // What the user sets once, together.
    m_fileMenu->addAction(m_preferences);
    m_fileMenu->addAction(m_startAtLogin);
    // Only the start at login entry has a tooltip of its own (what it does without a tray).
    m_fileMenu->setToolTipsVisible(true);
    m_fileMenu->addAction(m_globalShortcut);
    // The desktop's own settings may have changed the entry since the menu was last open.
    connect(m_fileMenu, &QMenu::aboutToShow, this, [this] { m_model.refreshStartsAtLogin(); });

    m_momentMenu = menuBar->addMenu(L10n::tr("随笔"));
    m_momentMenu->addAction(m_pickPhoto);
    m_momentMenu->addAction(m_pastePhoto);
    m_momentMenu->addSeparator();
    m_momentMenu->addAction(m_togglePolish);
    m_momentMenu->addAction(m_repolish);
    m_momentMenu->addAction(m_send);

    m_helpMenu = menuBar->addMenu(L10n::tr("帮助"));
    m_helpMenu->addAction(m_shortcuts);
    m_helpMenu->addSeparator();
    m_helpMenu->addAction(m_about);
}

void ComposerCommands::updateEnabledStates()
{
    const bool polishing = m_model.polishing()->isPolishing();
    m_togglePolish->setEnabled(!polishing);
    // The shown text may be a rewrite; there is nothing to rewrite again while the original is blank.
    m_repolish->setEnabled(!polishing && !m_model.draft()->originalText().trimmed().isEmpty());
    m_send->setEnabled(m_model.delivery()->canSend());
}

void ComposerCommands::pastePhoto()
{
    // A clipboard image that fails to decode has already told the user why; "no image" would be wrong.
    bool toasted = false;
    const QMetaObject::Connection watch =
        connect(m_model.toast(), &ComposerToast::messageChanged, this, [&toasted] { toasted = true; });
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const bool attached = m_model.pastePhotoFromClipboard(clipboard ? clipboard->mimeData() : nullptr);
    disconnect(watch);
    if (!attached && !toasted)
        m_model.showToast(L10n::tr("剪贴板中未检测到图片"));
}

void ComposerCommands::toggleStartAtLogin(bool checked)
{
    m_model.setStartsAtLogin(checked);
    // A failed write changes nothing in the model, but the click has already flipped the check.
    showStartAtLogin();
}

void ComposerCommands::showStartAtLogin()
{
    m_startAtLogin->setChecked(m_model.preferences()->startsAtLogin());
}

void ComposerCommands::toggleGlobalShortcut(bool checked)
{
    m_model.setGlobalShortcutEnabled(checked);
    showGlobalShortcut();
}

void ComposerCommands::showGlobalShortcut()
{
    const ComposerPreferences *preferences = m_model.preferences();
    // The combination in the shortcut column (after the tab), not as the action's own shortcut:
    // the desktop delivers it, and inside the window it must not toggle the item.
    m_globalShortcut->setText(L10n::tr("全局快捷键") + u'\t' +
                              preferences->globalShortcutKeys().toString(QKeySequence::NativeText));
    m_globalShortcut->setChecked(preferences->globalShortcutEnabled());
    // As the start-at-login item: not offered where it cannot work (Preferences says what to do).
    m_globalShortcut->setVisible(preferences->hasGlobalShortcut());
}
