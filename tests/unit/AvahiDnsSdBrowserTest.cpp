#include "platform/AvahiDnsSdBrowser.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// What a browser does when the Avahi client library cannot be loaded. Browsing against a real
// avahi-daemon is in tests/integration/discovery.
class AvahiDnsSdBrowserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingLibrary_failsAndSaysWhich()
    {
        const QString absent = QStringLiteral("libavahi-client-absent.so.3");
        AvahiDnsSdBrowser browser(QStringLiteral("_tolvane._tcp"));
        browser.setLibrary(absent);
        QSignalSpy states(&browser, &DnsSdBrowser::stateChanged);
        QSignalSpy troubles(&browser, &DnsSdBrowser::troubleChanged);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^cannot load the Avahi client library: ") +
                                                QRegularExpression::escape(absent) + QStringLiteral(": ")));
        browser.start();
        QVERIFY(states.wait());
        QCOMPARE(states.size(), 1);
        QCOMPARE(states.first().first().value<DnsSdBrowser::State>(), DnsSdBrowser::State::Failed);
        // The reason came first, with the library's name for the diagnosis to show.
        QCOMPARE(troubles.size(), 1);
        QCOMPARE(troubles.first().at(0).value<DnsSdBrowser::Trouble>(),
                 DnsSdBrowser::Trouble::ResponderRefused);
        QVERIFY(troubles.first().at(1).toString().startsWith(absent));

        // Nothing of Avahi exists to stop or free.
        browser.setKeptInstanceNames({QStringLiteral("phone")});
        browser.cancel();
        QVERIFY(states.wait());
        QCOMPARE(states.last().first().value<DnsSdBrowser::State>(), DnsSdBrowser::State::Cancelled);
    }
};

QTEST_GUILESS_MAIN(AvahiDnsSdBrowserTest)
#include "AvahiDnsSdBrowserTest.moc"
