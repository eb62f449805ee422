/*
 * Runs XdgAutostart against real files in a temporary folder and checks where the login entry
 * goes, what it says, how it is read back and when the feature counts as available. init() picks a
 * new, still missing m_dir for each test row, and autostart() builds a new object over that path
 * on each call, so what one call wrote is read back through another object. Tests that need a
 * read-only folder skip when the system cannot provide one.
 */
#include "platform/XdgAutostart.h"

#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The checks return from this helper alone: a failed step marks the test as failed, but the caller
// runs on. Empty permissions leave the file with those it was created with.
void writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions = {})
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    if (permissions)
        QVERIFY(file.setPermissions(permissions));
}

// A file that cannot be opened gives an empty list, the same as an empty file. Blank lines are
// dropped, so an index counts the lines with text.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The localizable keys of a desktop entry's main group, as "Key[locale]=value" lines.
QStringList namesOf(const QStringList &lines)
{
    QStringList names;
    for (const QString &line : lines) {
        // The main group's own header passes; the next header ends the scan, so a Name inside an
        // action group is not collected.
        if (line.startsWith(u'[') && line != u"[Desktop Entry]"_s)
            break;
        // A prefix test takes the plain key and its translations alike, Name= as well as
        // Name[de]=, in file order.
        if (line.startsWith(u"Name"_s) || line.startsWith(u"Comment"_s))
            names.append(line);
    }
    return names;
}

const QFile::Permissions kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

} // namespace

class XdgAutostartTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_root;
    QString m_dir;
    // The second path decides whether we seem to be in a sandbox: init() removes that file, and
    // the isAvailable() test writes it for its Flatpak row.
    XdgAutostart autostart() const { return XdgAutostart(m_dir, m_root.filePath(u"flatpak-info"_s)); }
    QString entryPath() const { return QDir(m_dir).filePath(u"app.tolvane.Tolvane.desktop"_s); }

private Q_SLOTS:
    void initTestCase()
    {
        // Where this cannot be had, the tests that need it skip with the reason.
        QString whyNot;
        ReadOnlyFolder::prepare(&whyNot);
    }

    void init()
    {
        // Neither config nor autostart exists yet, nor does the folder above them, which is named
        // by 32 hex digits. Tests that need a folder make it themselves.
        m_dir = m_root.filePath(QUuid::createUuid().toString(QUuid::Id128) + u"/config/autostart"_s);
        // This file sits in the shared m_root, so without the removal the sandbox row would make
        // later tests see a sandbox too.
        QFile::remove(m_root.filePath(u"flatpak-info"_s));
    }

    void folder_followsXdgConfigHome_data()
    {
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << QByteArray("/srv/me/conf") << u"/srv/me/conf/autostart"_s;
        QTest::newRow("unset") << QByteArray() << QDir::homePath() + u"/.config/autostart"_s;
        // The base directory rules: a relative value is ignored.
        QTest::newRow("relative") << QByteArray("conf") << QDir::homePath() + u"/.config/autostart"_s;
    }
    void folder_followsXdgConfigHome()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QString, expected);
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        // An empty value in the row means the variable is taken out of the environment, not set to
        // an empty string.
        if (configHome.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configHome);
        const XdgAutostart current = XdgAutostart::forCurrentUser();
        // Put back before the comparisons, because a failed QCOMPARE returns at once. The object
        // therefore has to settle its folder when it is made, not when directory() is called.
        qputenv("XDG_CONFIG_HOME", saved);
        QCOMPARE(current.directory(), expected);
        QCOMPARE(current.filePath(), expected + u"/app.tolvane.Tolvane.desktop"_s);
    }

    // The Exec line is written as the desktop entry format wants it and the reference checker
    // accepts the whole entry; each binary is one the bare name would not find.
    void enable_writesAnEntryTheCheckerAccepts_data()
    {
        QTest::addColumn<QString>("binary");
        // The exact line as it stands in the file, after both layers of escaping. In the specials
        // row the one backslash in the path becomes two inside the quotes and four in the file,
        // which the C++ literal spells with eight.
        QTest::addColumn<QString>("execLine");
        QTest::newRow("plain") << u"/opt/tolvane/bin/tolvane"_s
                               << u"Exec=/opt/tolvane/bin/tolvane --background"_s;
        QTest::newRow("space") << u"/home/me/My Apps/tolvane"_s
                               << u"Exec=\"/home/me/My Apps/tolvane\" --background"_s;
        // Inside quotes " ` $ \ take a backslash, and the file escapes that backslash again.
        QTest::newRow("specials") << u"/tmp/a\"b$c\\d`e/tolvane"_s
                                  << u"Exec=\"/tmp/a\\\\\"b\\\\$c\\\\\\\\d\\\\`e/tolvane\" --background"_s;
        // A percent sign opens a field code in Exec, so a literal one is doubled; it needs no
        // quotes.
        QTest::newRow("percent") << u"/tmp/100%/tolvane"_s << u"Exec=/tmp/100%%/tolvane --background"_s;
        QTest::newRow("AppImage") << u"/home/me/Tolvane-x86_64.AppImage"_s
                                  << u"Exec=/home/me/Tolvane-x86_64.AppImage --background"_s;
    }
    void enable_writesAnEntryTheCheckerAccepts()
    {
        QFETCH(QString, binary);
        QFETCH(QString, execLine);
        // empty-bin is never created, so the search for the bare name finds nothing and the
        // command keeps the full path, quoted and escaped where the row calls for it.
        const QString command = XdgAutostart::launchCommand(binary, {m_root.filePath(u"empty-bin"_s)});
        const auto written = autostart().enable(command);
        QVERIFY2(written, qPrintable(written.error()));

        const QStringList lines = linesOf(entryPath());
        QCOMPARE(lines.value(0), u"[Desktop Entry]"_s);
        for (const QString &expected : {u"Type=Application"_s, execLine, u"Icon=app.tolvane.Tolvane"_s,
                                        u"X-GNOME-Autostart-enabled=true"_s, u"Name=Tolvane Moments"_s})
            QVERIFY2(lines.contains(expected), qPrintable(expected + u" in\n"_s + lines.join(u'\n')));
        QVERIFY(autostart().isEnabled());

        const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (desktop-file-utils)");
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {entryPath()});
        QVERIFY(validate.waitForFinished(30000));
        const QByteArray output = validate.readAll();
        // Warnings count as well: stderr is merged into the output, and any text fails the row
        // even with exit code 0.
        QVERIFY2(validate.exitCode() == 0 && output.trimmed().isEmpty(), output.constData());
    }

    // The session lists us under the same names, in the same languages, as the launcher does.
    void entry_namesUsAsTheLauncherEntryDoes()
    {
        const QDir resources(qEnvironmentVariable("TOLVANE_SOURCE_DIR") + u"/src/resources"_s);
        const QStringList launchers = resources.entryList({u"*.desktop"_s}, QDir::Files);
        // Exactly one launcher entry is expected; the check also keeps first() below from running
        // on an empty list.
        QCOMPARE(launchers.size(), 1);
        const QStringList launcher = namesOf(linesOf(resources.filePath(launchers.first())));
        // Sets a floor, so that two empty lists cannot pass as equal.
        QVERIFY(launcher.size() >= 8);
        const QStringList ours =
            namesOf(QString::fromUtf8(XdgAutostart::entry(u"tolvane --background"_s)).split(u'\n'));
        QCOMPARE(ours, launcher);
    }

    void launchCommand_usesTheBareNameOnlyForThisBinaryOnTheSessionPath_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("bare");
        QTest::newRow("this binary on the path") << u"same"_s << true;
        QTest::newRow("a link to it on the path") << u"link"_s << true;
        QTest::newRow("another tolvane on the path") << u"other"_s << false;
        QTest::newRow("none on the path") << u"none"_s << false;
    }
    void launchCommand_usesTheBareNameOnlyForThisBinaryOnTheSessionPath()
    {
        QFETCH(QString, layout);
        QFETCH(bool, bare);
        const QString base = m_root.filePath(QUuid::createUuid().toString(QUuid::Id128));
        const QString bin = base + u"/bin"_s;
        QVERIFY(QDir().mkpath(bin));
        QString binary = bin + u"/tolvane"_s;
        // Only in the "same" row is the binary the one in bin; the others move it to build, out of
        // the search path.
        if (layout == u"link"_s || layout == u"other"_s || layout == u"none"_s) {
            binary = base + u"/build/tolvane"_s;
            writeFile(binary, "#!/bin/sh\n", kExecutable);
        }
        // Both scripts hold the same bytes, so in the "other" row the contents cannot tell the two
        // programs apart.
        if (layout == u"same"_s || layout == u"other"_s)
            writeFile(bin + u"/tolvane"_s, "#!/bin/sh\n", kExecutable);
        if (layout == u"link"_s)
            QVERIFY(QFile::link(binary, bin + u"/tolvane"_s));

        // The first folder is never created, so the search has to pass over it and go on to bin.
        const QString command = XdgAutostart::launchCommand(binary, {base + u"/empty"_s, bin});
        QCOMPARE(command, bare ? u"tolvane --background"_s : binary + u" --background"_s);
    }

    void isEnabled_readsTheEntry_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("ours") << XdgAutostart::entry(u"tolvane --background"_s) << true;
        QTest::newRow("hidden") << QByteArray(
                                       "[Desktop Entry]\nType=Application\nExec=tolvane\nHidden=true\n")
                                << false;
        QTest::newRow("switched off in GNOME")
            << QByteArray("[Desktop Entry]\nExec=tolvane\nX-GNOME-Autostart-enabled=false\n") << false;
        QTest::newRow("spaces around =")
            << QByteArray("[Desktop Entry]\nExec=tolvane\nHidden = true\n") << false;
        QTest::newRow("hidden in another group")
            << QByteArray("[Desktop Entry]\nExec=tolvane\n[Desktop Action x]\nHidden=true\n") << true;
        QTest::newRow("hidden only in a comment") << QByteArray("[Desktop Entry]\n#Hidden=true\n") << true;
        QTest::newRow("Hidden=false") << QByteArray("[Desktop Entry]\nHidden=false\n") << true;
    }
    void isEnabled_readsTheEntry()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, enabled);
        if (!content.isEmpty())
            writeFile(entryPath(), content);
        QCOMPARE(autostart().isEnabled(), enabled);
    }

    void isEnabled_aFolderInPlaceOfTheEntryIsNotAnEntry()
    {
        // mkpath makes a folder under the entry's own file name, so a plain existence test would
        // take it for an entry.
        QVERIFY(QDir().mkpath(entryPath()));
        QVERIFY(!autostart().isEnabled());
    }

    void disable_removesTheEntry()
    {
        QVERIFY(autostart().enable(u"tolvane --background"_s));
        QVERIFY(QFileInfo::exists(entryPath()));
        QVERIFY(autostart().disable());
        QVERIFY(!QFileInfo::exists(entryPath()));
        QVERIFY(!autostart().isEnabled());
        // Nothing there is nothing to do.
        QVERIFY(autostart().disable());
    }

    void isAvailable_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("available");
        QTest::newRow("no folder yet") << u"missing"_s << true;
        QTest::newRow("folder there") << u"present"_s << true;
        QTest::newRow("Flatpak sandbox") << u"sandbox"_s << false;
        QTest::newRow("a file where the config folder goes") << u"file in the way"_s << false;
        QTest::newRow("read-only folder") << u"read-only"_s << false;
        QTest::newRow("read-only config folder, no autostart yet") << u"read-only parent"_s << false;
    }
    void isAvailable()
    {
        QFETCH(QString, situation);
        QFETCH(bool, available);
        const QString config = QFileInfo(m_dir).path();
        if (situation == u"present"_s || situation == u"read-only"_s)
            QVERIFY(QDir().mkpath(m_dir));
        if (situation == u"read-only parent"_s)
            QVERIFY(QDir().mkpath(config));
        if (situation == u"sandbox"_s)
            writeFile(m_root.filePath(u"flatpak-info"_s), "[Application]\nname=app.tolvane.Tolvane\n");
        // writeFile makes the folders above and then a plain file named config, so autostart
        // cannot be created below it.
        if (situation == u"file in the way"_s)
            writeFile(config, "not a folder");
        ReadOnlyFolder folder(situation == u"read-only"_s ? m_dir : config);
        if (situation.startsWith(u"read-only"_s)) {
            QString whyNot;
            if (!folder.makeReadOnly(&whyNot))
                QSKIP(qPrintable(whyNot));
        }
        QCOMPARE(autostart().isAvailable(), available);
    }

    // A folder that goes read-only while the app runs: the write fails, says why, and leaves
    // what was there.
    void readOnlyFolder_failsWithAReasonAndKeepsTheState()
    {
        QVERIFY(QDir().mkpath(m_dir));
        ReadOnlyFolder folder(m_dir);
        QString whyNot;
        if (!folder.makeReadOnly(&whyNot))
            QSKIP(qPrintable(whyNot));
        const auto written = autostart().enable(u"tolvane --background"_s);
        QVERIFY(!written);
        QVERIFY(!written.error().isEmpty());
        QVERIFY(!QFileInfo::exists(entryPath()));
        folder.makeWritable();

        QVERIFY(autostart().enable(u"tolvane --background"_s));
        // Deleting a file needs write access to its folder, not to the file, so this is what makes
        // disable() fail.
        QVERIFY(folder.makeReadOnly(&whyNot));
        const auto removed = autostart().disable();
        QVERIFY(!removed);
        QVERIFY(!removed.error().isEmpty());
        QVERIFY(autostart().isEnabled());
    }

    void enable_makesTheMissingFolders()
    {
        // Three levels are missing here, the hex-named folder, config and autostart, and enable()
        // has to create them all.
        QVERIFY(!QFileInfo::exists(QFileInfo(m_dir).path()));
        QVERIFY(autostart().enable(u"tolvane --background"_s));
        QVERIFY(QFileInfo(m_dir).isDir());
        QVERIFY(autostart().isEnabled());
    }
};

QTEST_GUILESS_MAIN(XdgAutostartTest)
#include "XdgAutostartTest.moc"
