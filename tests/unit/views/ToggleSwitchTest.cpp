/*
 * Checks the switch's height against its width: a label given half its preferred width has to wrap
 * and grow taller, one given its full width has to stay on one line.
 */
#include "views/ToggleSwitch.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

class ToggleSwitchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A label wider than the column it sits in wraps, and the column makes room for every line.
    void longLabel_wrapsInANarrowColumn()
    {
        QWidget column;
        auto *layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *toggle = new ToggleSwitch(u"Send automatically when the phone comes online"_s, &column);
        layout->addWidget(toggle);
        const int oneLine = toggle->sizeHint().height();
        const int narrow = toggle->sizeHint().width() / 2;
        column.setFixedWidth(narrow);
        // A plain resize does not ask for the height a width needs, so the height is worked out
        // and passed in.
        column.resize(narrow, column.heightForWidth(narrow));
        // The column is never shown, so the layout is applied by hand before sizes are read.
        layout->activate();

        QVERIFY(toggle->heightForWidth(narrow) > oneLine);
        QCOMPARE(toggle->width(), narrow);
        QVERIFY(toggle->height() >= toggle->heightForWidth(narrow));
    }

    void shortLabel_staysOnOneLine()
    {
        ToggleSwitch toggle(u"Auto"_s);
        QCOMPARE(toggle.heightForWidth(toggle.sizeHint().width()), toggle.sizeHint().height());
    }
};

QTEST_MAIN(ToggleSwitchTest)
#include "ToggleSwitchTest.moc"
