// The declared settings read the forms the INI file holds, and see what a person edits in it.

#include "platform/SettingValue.h"

#include "platform/Settings.h"
#include "platform/StoredSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What a person or a script would write, replacing the file.
void writeByHand(const QString &path, const QByteArray &lines)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\n" + lines);
}

} // namespace

class SettingValueTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_root;
    int m_count = 0;
    QString freshPath() { return m_root.filePath(u"settings-%1.ini"_s.arg(++m_count)); }

private Q_SLOTS:
    void stored_readsTheFormsOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("timeoutSeconds");
        QTest::addColumn<bool>("autoFlush");
        // Out of range, not a number or another word: the default, as if absent.
        QTest::newRow("written by the app") << QByteArray("tolvane.mac.localModel.timeoutSeconds=30\n"
                                                          "tolvane.mac.autoFlushOnConnect=false\n")
                                            << 30 << false;
        QTest::newRow("spaces around a number")
            << QByteArray("tolvane.mac.localModel.timeoutSeconds=\" 45 \"\n") << 45 << true;
        QTest::newRow("zero seconds")
            << QByteArray("tolvane.mac.localModel.timeoutSeconds=0\n") << 120 << true;
        QTest::newRow("over a day") << QByteArray("tolvane.mac.localModel.timeoutSeconds=90000\n") << 120
                                    << true;
        QTest::newRow("words") << QByteArray("tolvane.mac.localModel.timeoutSeconds=soon\n"
                                             "tolvane.mac.autoFlushOnConnect=no\n")
                               << 120 << true;
    }

    void stored_readsTheFormsOfTheFile()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, timeoutSeconds);
        QFETCH(bool, autoFlush);
        const QString path = freshPath();
        writeByHand(path, line);
        const Settings settings(path);
        QCOMPARE(StoredSettings::localModelTimeoutSeconds.value(settings), timeoutSeconds);
        QCOMPARE(StoredSettings::autoFlushOnConnect.value(settings), autoFlush);
    }

    // Each type written by the declaration comes back the same, in the form earlier versions wrote.
    void setValue_writesTheFormEarlierVersionsRead()
    {
        const QString path = freshPath();
        {
            Settings settings(path);
            StoredSettings::localModelTimeoutSeconds.setValue(settings, 75);
            StoredSettings::autoFlushOnConnect.setValue(settings, false);
            StoredSettings::manualPhones.setValue(settings, R"(["192.168.1.8:8421"])");
            settings.sync();
        }
        const QSettings raw(path, QSettings::IniFormat);
        QCOMPARE(raw.value(u"tolvane.mac.localModel.timeoutSeconds"_s).toString(), u"75"_s);
        QCOMPARE(raw.value(u"tolvane.mac.autoFlushOnConnect"_s).toString(), u"false"_s);
        QCOMPARE(raw.value(u"tolvane.mac.manualPhones.v1"_s).toByteArray(),
                 QByteArray(R"(["192.168.1.8:8421"])"));
        const Settings again(path);
        QCOMPARE(StoredSettings::localModelTimeoutSeconds.value(again), 75);
        QCOMPARE(StoredSettings::manualPhones.stored(again), QByteArray(R"(["192.168.1.8:8421"])"));
    }

    // A value edited in the file while the app runs is what the app reads next, and the app's
    // next write of another key does not put the older value back.
    void editWhileRunning_isReadAndNotOverwritten()
    {
        const QString path = freshPath();
        Settings settings(path);
        StoredSettings::autoFlushOnConnect.setValue(settings, true);
        settings.sync();
        QVERIFY(StoredSettings::autoFlushOnConnect.value(settings));

        writeByHand(path, "tolvane.mac.autoFlushOnConnect=false\n"
                          "tolvane.mac.localModel.name=qwen2.5:3b\n");
        QCOMPARE(StoredSettings::autoFlushOnConnect.value(settings), false);
        QCOMPARE(StoredSettings::localModelName.stored(settings), u"qwen2.5:3b"_s);

        StoredSettings::clientId.setValue(settings, u"7d7c5a34-8d1e-4f0b-9a57-0b6a3c2e9f10"_s);
        settings.sync();
        const QSettings raw(path, QSettings::IniFormat);
        QCOMPARE(raw.value(u"tolvane.mac.autoFlushOnConnect"_s).toString(), u"false"_s);
        QCOMPARE(raw.value(u"tolvane.mac.localModel.name"_s).toString(), u"qwen2.5:3b"_s);
        QCOMPARE(raw.value(u"tolvane.mac.clientId"_s).toString(), u"7d7c5a34-8d1e-4f0b-9a57-0b6a3c2e9f10"_s);
    }
};

QTEST_GUILESS_MAIN(SettingValueTest)
#include "SettingValueTest.moc"
