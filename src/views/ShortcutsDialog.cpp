/*
 * Lists groups of shortcuts in a two-column tree and sizes the window to show them. The
 * constructor turns the groups into heading items with one child row per shortcut, then measures
 * the finished tree for the window's size, so the filling has to come first. The dialog displays
 * keys but binds none. editorShortcuts() returns one more group, which the caller must put in the
 * list itself, as the constructor does not add it.
 */
#include "views/ShortcutsDialog.h"

#include "services/L10n.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

ShortcutsDialog::ShortcutsDialog(const QList<Group> &groups, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"shortcutsDialog"_s);
    setWindowTitle(L10n::tr("键盘快捷键"));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(u"shortcutList"_s);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({L10n::tr("操作"), L10n::tr("快捷键")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::StrongFocus);
    for (const Group &group : groups) {
        auto *heading = new QTreeWidgetItem(m_list, {group.title});
        // Works because the item is already in the tree; spanning is kept by the view and has no
        // effect on an item outside one.
        heading->setFirstColumnSpanned(true);
        QFont bold = heading->font(0);
        bold.setBold(true);
        heading->setFont(0, bold);
        // Enabled and nothing else: the item is drawn normally but cannot be selected, edited or
        // dragged.
        heading->setFlags(Qt::ItemIsEnabled);
        for (const Shortcut &shortcut : group.shortcuts) {
            // Some languages write Return and the keypad's Enter alike (Chinese: 回车): one is enough.
            QStringList keys;
            for (const QKeySequence &key : shortcut.keys)
                keys.append(key.toString(QKeySequence::NativeText));
            // Compares the written text, not the key codes, so it has to follow the conversion
            // above.
            keys.removeDuplicates();
            auto *row = new QTreeWidgetItem(heading, {shortcut.what, keys.join(L10n::tr("，"))});
            row->setFlags(Qt::ItemIsEnabled);
        }
        heading->setExpanded(true);
    }
    m_list->header()->setStretchLastSection(true);
    m_list->resizeColumnToContents(0);
    m_list->setColumnWidth(0, m_list->columnWidth(0) + 24);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);

    // Every row in view without scrolling where the screen allows.
    int rows = 1;
    // A heading and its shortcuts: groups of 3 and 6 give 1 + 4 + 7 = 12. The starting 1 leaves a
    // spare row, as the header is added separately below.
    for (const Group &group : groups)
        rows += 1 + int(group.shortcuts.size());
    const int rowHeight = m_list->fontMetrics().height() + 4;
    const QMargins margins = layout->contentsMargins();
    // A first column of 250 gives a width of 470; one of 200 or less gives the minimum of 420.
    resize(std::max(420, m_list->columnWidth(0) + 220),
           m_list->header()->sizeHint().height() + rows * rowHeight + 2 * m_list->frameWidth() +
               layout->spacing() + buttons->sizeHint().height() + margins.top() + margins.bottom());
}

ShortcutsDialog::Group ShortcutsDialog::editorShortcuts()
{
    return {L10n::tr("编辑"),
            {
                {L10n::tr("加粗"), {QKeySequence(Qt::CTRL | Qt::Key_B)}},
                {L10n::tr("倾斜"), {QKeySequence(Qt::CTRL | Qt::Key_I)}},
                {L10n::tr("大标题"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_2)}},
                {L10n::tr("小标题"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_3)}},
                {L10n::tr("引用"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Apostrophe)}},
                {L10n::tr("取消润色，或关闭弹出面板"), {QKeySequence(Qt::Key_Escape)}},
            }};
}
