// Every text of the composer's windows, popovers, menus and dialogs fits where it is shown, in each
// interface language and at one and two device pixels per point.

#include "InterfaceTour.h"
#include "support/CjkText.h"
#include "support/RowInChild.h"
#include "support/XvfbTesting.h"
#include "views/ElidedLabel.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

// Names a widget in a fault message by its object name, or by its class when it has none, followed
// by the text, as in QLabel «Send».
QString describe(const QWidget *widget, const QString &text)
{
    const QString name = widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName();
    return name + u" «"_s + text + u"»"_s;
}

// The text as the reader sees it. Markup is turned into plain text first, or tags such as <b>
// would be measured as if they took up room. AutoText labels are judged by the same Qt test the
// label itself uses.
QString shownText(const QLabel *label)
{
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
}

// Drops the & that marks a shortcut key but keeps a literal one, written &&. "Save && &Send"
// becomes "Save & Send".
QString withoutMnemonics(QString text)
{
    // The doubled ones are parked as a control character first; removing every & straight away
    // would lose them too.
    text.replace(u"&&"_s, QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

// Whether a break next to this character could split a word. The punctuation listed joins the
// parts of names, paths and commands, so it counts as part of the word.
bool isWordCharacter(QChar c)
{
    // CJK text breaks between any two characters; other text at spaces only.
    return !isCjk(c) && (c.isLetterOrNumber() || u"-_./:"_s.contains(c));
}

// Where a wrapped text breaks inside a word. Prose may break after a hyphen ("4-" / "digit"); a
// text meant to be selected and copied (a command to run) breaks at spaces only ("avahi-" /
// "daemon" would be pasted as two words).
QString brokenWord(const QString &text, const QFont &font, int width, bool copied)
{
    // Lays the text out again on its own, because a QLabel does not tell where it broke its lines.
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks between words where it can and inside a word only when that word is wider than the
    // line, so a break inside a word means the width is too small.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QString found;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it has to be set before the next line
        // is created.
        line.setLineWidth(width);
        const int start = line.textStart();
        // The first line has no break before it. Once a break is found the loop still runs on to
        // finish the layout, but the first find is kept.
        if (start == 0 || !found.isEmpty())
            continue;
        const QChar before = text.at(start - 1);
        const bool hyphenBreak = before == QLatin1Char('-') && !copied;
        // Both sides of the break must be word characters. For "avahi-daemon" broken after the
        // hyphen, start is 6: copied text reports it, prose lets it pass.
        if (isWordCharacter(before) && isWordCharacter(text.at(start)) && !hyphenBreak)
            found = text.mid(std::max(0, start - 8), 16);
    }
    layout.endLayout();
    return found;
}

// Looks at all ancestors, not just the parent, since scrolled content usually sits in a viewport
// and further containers.
bool insideScrollArea(const QWidget *widget)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(w))
            return true;
    }
    return false;
}

// The room a button's style leaves its text.
int textRoom(const QAbstractButton *button)
{
    // The style works from this option rather than from the button, so the text, icon and flatness
    // that affect its answer are copied in by hand.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // Stays the answer for buttons that are none of the three kinds below.
    QRect room = button->contentsRect();
    if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        option.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The contents rectangle covers icon and text together, so the icon and a 4 px gap come
        // off: 200 px with a 16 px icon leaves 180 for the text.
        if (!button->icon().isNull())
            room.setWidth(room.width() - button->iconSize().width() - 4);
    } else if (qobject_cast<const QCheckBox *>(button)) {
        room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    } else if (qobject_cast<const QRadioButton *>(button)) {
        room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    }
    return room.width();
}

// Adds a message for each way the label's text does not fit. Wrapped labels are judged by height
// and by where they break, the others by plain width and height.
void checkLabel(const QLabel *label, QStringList &faults)
{
    const QString text = shownText(label);
    // An ElidedLabel is left out here because it is meant to cut its text; misfits() still checks
    // its position.
    if (text.isEmpty() || qobject_cast<const ElidedLabel *>(label))
        return;
    const int margin = label->margin();
    // QLabel's own margin is not part of the contents margins, so it is taken off separately on
    // all four sides.
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const QFontMetrics fm = label->fontMetrics();
    if (label->wordWrap()) {
        // heightForWidth() allows for the margins itself and takes the full width; brokenWord()
        // below knows only the text and takes the inner width.
        if (label->heightForWidth(label->width()) > label->height())
            faults << describe(label, text) +
                          u": needs %1 px of height, has %2"_s.arg(label->heightForWidth(label->width()))
                              .arg(label->height());
        // Text that can be selected with the mouse is taken as meant for copying, which makes a
        // break after a hyphen a fault too.
        const bool copied = label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
        const QString broken = brokenWord(text, label->font(), room.width(), copied);
        if (!broken.isEmpty())
            faults << describe(label, text) + u": breaks a word at «%1»"_s.arg(broken);
        return;
    }
    // Measures all lines of a text with line breaks: the widest line and the total height.
    const QSize needed = fm.size(0, text);
    if (needed.width() > room.width() || needed.height() > room.height())
        faults << describe(label, text) + u": needs %1×%2 px, has %3×%4"_s.arg(needed.width())
                                              .arg(needed.height())
                                              .arg(room.width())
                                              .arg(room.height());
}

// Adds a message when the button's text is larger than its room. The shortcut marks come out
// first, since they take up no width on screen.
void checkButton(const QAbstractButton *button, QStringList &faults)
{
    const QString text = withoutMnemonics(button->text());
    if (text.isEmpty())
        return;
    // A button that wraps its label asks for the height that needs.
    if (button->hasHeightForWidth()) {
        if (button->heightForWidth(button->width()) > button->height())
            faults << describe(button, text) +
                          u": needs %1 px of height, has %2"_s.arg(button->heightForWidth(button->width()))
                              .arg(button->height());
        return;
    }
    const int needed = button->fontMetrics().horizontalAdvance(text);
    const int room = textRoom(button);
    if (needed > room)
        faults << describe(button, text) + u": needs %1 px, has %2"_s.arg(needed).arg(room);
}

// Only labels and buttons with a text count. Everything misfits() collects therefore has a "text"
// property, which its messages read.
bool showsText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return !label->text().isEmpty();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return !button->text().isEmpty();
    return false;
}

// Texts that do not fit, overlap another or stick out of what holds them.
QStringList misfits(QWidget *shown)
{
    QStringList faults;
    QList<QWidget *> texts;
    for (QWidget *widget : shown->findChildren<QWidget *>()) {
        // Asks about visibility relative to the shown widget, so hidden pages and rows are left
        // out even if the widget itself is not on screen.
        if (!widget->isVisibleTo(shown) || !showsText(widget))
            continue;
        texts << widget;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            checkLabel(label, faults);
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            checkButton(button, faults);
        const QWidget *parent = widget->parentWidget();
        // geometry() is in the parent's coordinates and so compares with the parent's rect().
        // Inside a scroll area, lying outside the visible part is normal.
        if (!insideScrollArea(widget) && !parent->rect().contains(widget->geometry()))
            faults << describe(widget, widget->property("text").toString()) + u": cut off by its container"_s;
    }
    // Starting j after i compares each pair once and no widget with itself.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const QWidget *a = texts.at(i);
            const QWidget *b = texts.at(j);
            // Geometries compare only under the same parent. Widgets that merely touch pass: one
            // at x 0 and 50 wide ends at pixel 49, and the next may start at 50.
            if (a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()))
                faults << describe(a, a->property("text").toString()) + u" runs into "_s +
                              describe(b, b->property("text").toString());
        }
    }
    return faults;
}

// The scale this process was started with; an unset variable counts as 1.
qreal currentScale()
{
    return qEnvironmentVariable("QT_SCALE_FACTOR", u"1"_s).toDouble();
}

} // namespace

class TextFitTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Four languages at two scales make eight rows, named like zh@1 and zh@2. The row name also
    // picks the row out when it runs in a child process.
    void everyText_fitsWhereItIsShown_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qreal>("scale");
        for (const QString &language : {u"zh"_s, u"en"_s, u"ja"_s, u"ko"_s}) {
            for (const qreal scale : {1.0, 2.0})
                QTest::addRow("%s@%g", qPrintable(language), scale) << language << scale;
        }
    }

    void everyText_fitsWhereItIsShown()
    {
        QFETCH(QString, language);
        QFETCH(qreal, scale);
        // The child gets the row's scale in its environment, so it finds the two equal here, goes
        // on to the checks and starts no further process.
        if (!qFuzzyCompare(currentScale(), scale)) {
            // The scale is the application's from its start: this row runs in a process of its own,
            // on a display of as many points as the usual one (xvfb-run's last argument is its
            // screen).
            QStringList command = XvfbTesting::xvfbRunCommand();
            if (command.isEmpty())
                QSKIP("xvfb-run is not installed");
            // At scale 2 the screen is 2560x1600 pixels, which is again 1280x800 points, so
            // windows have the same room at both scales.
            command.last() =
                u"-screen 0 %1x%2x24 -nolisten tcp"_s.arg(int(1280 * scale)).arg(int(800 * scale));
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(u"QT_SCALE_FACTOR"_s, QString::number(scale));
            if (const auto failure = runRowInChild(environment, command))
                QFAIL(failure->constData());
            // The child has done the checking, so the parent's row ends here with the child's
            // result.
            return;
        }
        // Comes before the tour, so the widgets it shows take their texts in this language.
        QVERIFY(installInterfaceLanguage(language));
        QStringList faults;
        // The tour hands over each widget with a description, which goes in front of every fault
        // so the message says where it was seen.
        InterfaceTour::run([&faults](QWidget *shown, const QString &what) {
            for (const QString &fault : misfits(shown))
                faults << what + u": "_s + fault;
        });
        // Faults are gathered over the whole tour and reported together, one per line, instead of
        // stopping at the first.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

TOLVANE_XVFB_TEST_MAIN(TextFitTest)
#include "TextFitTest.moc"
