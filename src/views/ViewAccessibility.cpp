/*
 * Gives Qt's accessibility layer custom interfaces for four widget classes. install() registers
 * makeInterface, which Qt then calls with a class name and an object when it needs an interface.
 * Buttons get one that reads its state from the live button and turns actions into clicks, while
 * the switcher and the toast need only a different role. The code entry adds virtual children for
 * its boxes: they are made on first request, kept in Qt's registry under ids, and removed by the
 * entry's destructor.
 */
#include "views/ViewAccessibility.h"

#include "services/L10n.h"
#include "views/PairingCodeInputView.h"
#include "views/PlainButton.h"
#include "views/PolishModeSwitcher.h"
#include "views/ToastBanner.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPointer>

#include <array>

namespace {

class CodeBoxAccessible;

// The code entry: its hidden field (which holds the focus and the typing) and then one element
// per box, which only the painting knew of.
class CodeEntryAccessible : public QAccessibleWidget
{
public:
    explicit CodeEntryAccessible(PairingCodeInputView *view);
    ~CodeEntryAccessible() override;

    PairingCodeInputView *view() const { return static_cast<PairingCodeInputView *>(widget()); }

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    // Returns the interface of one box, creating and registering it at the first call. The index
    // counts boxes only and must lie in 0 to kDigitCount - 1.
    QAccessibleInterface *box(int index) const;

    // Id 0 marks a box nobody has asked for yet. The array is mutable because the const child()
    // fills it on demand.
    mutable std::array<QAccessible::Id, PairingCodeInputView::kDigitCount> m_boxIds{};
};

class CodeBoxAccessible : public QAccessibleInterface
{
public:
    CodeBoxAccessible(PairingCodeInputView *view, int index)
        : m_view(view)
        , m_index(index)
    {}

    // The guarded pointer turns null when the view is destroyed, so a box interface still held at
    // that point reports itself invalid instead of reaching into a dead widget.
    bool isValid() const override { return !m_view.isNull(); }
    // A box has no QObject behind it, so Qt cannot find its interface through an object; the id
    // handed out at registration is what identifies it.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_view)
            return {};
        switch (t) {
        case QAccessible::Name:
            // The stored index starts at zero and the spoken one at one: index 0 is read as digit
            // 1.
            return L10n::format("第 %@ 位数字（共 %@ 位）", {m_index + 1, PairingCodeInputView::kDigitCount});
        case QAccessible::Description:
        case QAccessible::Value:
            return m_view->digitAt(m_index);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!m_view)
            return {};
        // boxGeometry is in the view's own coordinates, while an accessible rectangle has to be in
        // screen coordinates, so the corner is mapped and the size kept.
        const QRect box = m_view->boxGeometry(m_index);
        return QRect(m_view->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        if (!m_view || !m_view->isVisible())
            state.invisible = true;
        if (m_view && !m_view->isEnabled())
            state.disabled = true;
        return state;
    }

private:
    QPointer<PairingCodeInputView> m_view;
    int m_index = 0;
};

CodeEntryAccessible::CodeEntryAccessible(PairingCodeInputView *view)
    : QAccessibleWidget(view, QAccessible::Grouping)
{}

// No QObject's destruction would clear the registered boxes, so each one that was created is
// deleted here by its id.
CodeEntryAccessible::~CodeEntryAccessible()
{
    for (const QAccessible::Id id : m_boxIds) {
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    }
}

QAccessibleInterface *CodeEntryAccessible::box(int index) const
{
    QAccessible::Id &id = m_boxIds.at(size_t(index));
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(new CodeBoxAccessible(view(), index));
    return QAccessible::accessibleInterface(id);
}

// Real child widgets come first and the boxes after them; child() and indexOfChild() must keep to
// the same numbering. With one child widget, index 0 is that widget and index 1 the first box.
int CodeEntryAccessible::childCount() const
{
    return QAccessibleWidget::childCount() + PairingCodeInputView::kDigitCount;
}

QAccessibleInterface *CodeEntryAccessible::child(int index) const
{
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets)
        return QAccessibleWidget::child(index);
    if (index - widgets < PairingCodeInputView::kDigitCount)
        return box(index - widgets);
    return nullptr;
}

int CodeEntryAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const int widgets = QAccessibleWidget::childCount();
    // Compares only with boxes that already exist, so a lookup creates none. Whatever matches no
    // box goes to the base class.
    for (int i = 0; i < PairingCodeInputView::kDigitCount; ++i) {
        if (m_boxIds.at(size_t(i)) != 0 && QAccessible::accessibleInterface(m_boxIds.at(size_t(i))) == child)
            return widgets + i;
    }
    return QAccessibleWidget::indexOfChild(child);
}

// A checkable PlainButton shows the view model's state, and only a click asks the model for a
// change. Qt's own button interface toggles it instead, which would change what is drawn and tell
// no one: here the toggle action clicks. Everything else reads as Qt's button interface does.
class PlainButtonAccessible : public QAccessibleWidget
{
public:
    explicit PlainButtonAccessible(PlainButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
        // Qt reports the objects connected to this signal as controlled by the button. A checkable
        // button names toggled, so the relation follows its checked state.
        addControllingSignal(button->isCheckable() ? QStringLiteral("toggled(bool)")
                                                   : QStringLiteral("clicked()"));
    }

    QAccessible::Role role() const override
    {
        // An auto-exclusive button is one choice among its siblings and is therefore read as a
        // radio button; other checkable ones are check boxes.
        if (button()->isCheckable())
            return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = button()->isCheckable();
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        QString text;
        // An accessible name set on the widget wins over the label. Text kinds not handled here,
        // and any that come out empty, fall through to the base class.
        if (t == QAccessible::Accelerator)
            text = QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        else if (t == QAccessible::Name)
            text = widget()->accessibleName().isEmpty() ? withoutMnemonic(button()->text())
                                                        : widget()->accessibleName();
        return text.isEmpty() ? QAccessibleWidget::text(t) : text;
    }

    QStringList actionNames() const override
    {
        // An enabled button offers either toggle or press, not both, followed by the base class's
        // actions. A disabled one lists just the latter.
        QStringList names;
        if (widget()->isEnabled())
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (!widget()->isEnabled())
            return;
        // animateClick shows the button held down for a moment before it releases, whereas click()
        // acts at once.
        if (actionName == pressAction())
            button()->animateClick();
        else if (actionName == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == pressAction())
            return {button()->shortcut().toString()};
        return {};
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }

    // "&Send" reads "Send"; "&&" is one ampersand.
    static QString withoutMnemonic(const QString &text)
    {
        QString stripped;
        stripped.reserve(text.size());
        // An ampersand is skipped and the character after it copied unseen, so the second of a
        // pair survives: "Save && &Quit" becomes "Save & Quit". A lone ampersand at the very end
        // has nothing to mark and is kept.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == u'&' && i + 1 < text.size())
                ++i;
            stripped += text.at(i);
        }
        return stripped;
    }
};

// Qt tries the object's own class name first and then those of its base classes, so a subclass is
// matched too. The static casts rely on that name match. A null result lets Qt go on to its other
// factories.
QAccessibleInterface *makeInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("PlainButton"))
        return new PlainButtonAccessible(static_cast<PlainButton *>(object));
    if (className == QLatin1String("PolishModeSwitcher")) {
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    }
    // A notification is read out as it shows, and the bridge says when it shows.
    if (className == QLatin1String("ToastBanner"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    if (className == QLatin1String("PairingCodeInputView"))
        return new CodeEntryAccessible(static_cast<PairingCodeInputView *>(object));
    return nullptr;
}

} // namespace

namespace ViewAccessibility {

void install()
{
    // The initialiser of a function-local static runs on the first call only, even when threads
    // race, so the factory is registered once however many widgets call this.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ViewAccessibility
