#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>

class QTreeWidget;

// Help > Keyboard Shortcuts: every shortcut of the app with what it does, in the user's language,
// the keys as this desktop writes them.
class ShortcutsDialog : public QDialog
{
    Q_OBJECT
public:
    struct Shortcut
    {
        QString what;
        QList<QKeySequence> keys;
    };
    struct Group
    {
        QString title;
        QList<Shortcut> shortcuts;
    };

    explicit ShortcutsDialog(const QList<Group> &groups, QWidget *parent = nullptr);

    // The editor's own keys (formatting), which no menu item carries.
    static Group editorShortcuts();

    QTreeWidget *list() const { return m_list; }

private:
    QTreeWidget *m_list = nullptr;
};
