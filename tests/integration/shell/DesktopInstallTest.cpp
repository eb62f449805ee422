// `cmake --install` puts the executable, the desktop entry, the icons, the AppStream metadata and
// the manual page where freedesktop launchers, software centres and man look for them, each named
// by the application id.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

class DesktopInstallTest : public QObject
{
    Q_OBJECT
    QTemporaryDir installRoot;

    // The reference checker of a file, where it is installed: its exit status and what it said.
    static void validate(const QString &program, const QStringList &arguments)
    {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) {
            qWarning("%s is not installed: not checked", qPrintable(program));
            return;
        }
        QProcess validator;
        validator.setProcessChannelMode(QProcess::MergedChannels);
        validator.start(path, arguments);
        QVERIFY(validator.waitForFinished(30000));
        QVERIFY2(validator.exitCode() == 0, validator.readAll().constData());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(installRoot.isValid());
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(TOLVANE_CMAKE_COMMAND),
                      {u"--install"_s, QStringLiteral(TOLVANE_BUILD_DIR), u"--prefix"_s, installRoot.path()});
        QVERIFY(install.waitForFinished(60000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    }

    void install_placesExecutableDesktopEntryAndIcon()
    {
        const QDir root(installRoot.path());
        const QFileInfo binary(root.filePath(u"bin/tolvane"_s));
        QVERIFY(binary.isFile());
        QVERIFY(binary.isExecutable());

        const QString iconPath =
            root.filePath(u"share/icons/hicolor/scalable/apps/app.tolvane.Tolvane.svg"_s);
        QVERIFY(QFileInfo::exists(iconPath));
        QSvgRenderer icon(iconPath);
        QVERIFY(icon.isValid());
        QCOMPARE(icon.defaultSize().width(), icon.defaultSize().height());

        const QString entryPath = root.filePath(u"share/applications/app.tolvane.Tolvane.desktop"_s);
        QFile entry(entryPath);
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
        QCOMPARE(lines.value(0), u"[Desktop Entry]"_s);
        for (const QString &expected :
             {u"Type=Application"_s, u"Name=Tolvane Moments"_s, u"Name[zh_CN]=Tolvane·随笔"_s,
              u"Exec=tolvane"_s, u"Icon=app.tolvane.Tolvane"_s, u"Terminal=false"_s})
            QVERIFY2(lines.contains(expected), qPrintable(expected));
        // The launcher shows the entry in each language the app speaks (English is the default).
        const auto carries = [](const QStringList &section, const QString &prefix) {
            return std::any_of(section.begin(), section.end(), [&](const QString &line) {
                return line.startsWith(prefix) && line.size() > prefix.size();
            });
        };
        const qsizetype actionStart = lines.indexOf(u"[Desktop Action new-moment]"_s);
        for (const QString &language : {QString(), u"[zh_CN]"_s, u"[ja]"_s, u"[ko]"_s}) {
            for (const QString &key : {u"Name"_s, u"GenericName"_s, u"Comment"_s})
                QVERIFY2(carries(lines.mid(0, actionStart), key + language + u'='),
                         qPrintable(key + language));
            QVERIFY2(carries(lines.mid(actionStart), u"Name"_s + language + u'='), qPrintable(language));
        }
        // The launcher's "new moment" action shows the composer, the running one if there is one.
        const qsizetype action = lines.indexOf(u"[Desktop Action new-moment]"_s);
        QVERIFY(lines.contains(u"Actions=new-moment;"_s));
        QVERIFY(action > 0);
        QVERIFY(lines.mid(action).contains(u"Exec=tolvane"_s));
        // Exec and Icon name what was installed beside them.
        QCOMPARE(binary.fileName(), u"tolvane"_s);
        QCOMPARE(QFileInfo(iconPath).completeBaseName(), u"app.tolvane.Tolvane"_s);

        validate(u"desktop-file-validate"_s, {entryPath});
    }

    // Rendered from the SVG at build time, one per size of the hicolor theme.
    void install_placesIconInEverySize_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
            QTest::addRow("%d", size) << size;
    }
    void install_placesIconInEverySize()
    {
#ifndef TOLVANE_HAS_PNG_ICONS
        QSKIP("rsvg-convert (librsvg2-bin) is missing: the build renders no PNG icons");
#endif
        QFETCH(int, size);
        const QString path =
            QDir(installRoot.path())
                .filePath(u"share/icons/hicolor/%1x%1/apps/app.tolvane.Tolvane.png"_s.arg(size));
        const QImage icon(path);
        QVERIFY2(!icon.isNull(), qPrintable(path));
        QCOMPARE(icon.size(), QSize(size, size));
        // The rounded square's corner is see-through, its middle is not.
        QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
        QVERIFY(icon.pixelColor(size / 2, size / 2).alpha() > 0);
    }

    // Software centres read the metadata by the id of the desktop entry it launches.
    void install_placesAppStreamMetadata()
    {
        const QDir root(installRoot.path());
        const QString path = root.filePath(u"share/metainfo/app.tolvane.Tolvane.metainfo.xml"_s);
        QFile metainfo(path);
        QVERIFY(metainfo.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(metainfo.readAll());
        QVERIFY(text.contains(u"<id>app.tolvane.Tolvane</id>"_s));
        QVERIFY(text.contains(u"<launchable type=\"desktop-id\">app.tolvane.Tolvane.desktop</launchable>"_s));
        QVERIFY(text.contains(u"<binary>tolvane</binary>"_s));
        QVERIFY(text.contains(u"<dbus type=\"user\">app.tolvane.Tolvane</dbus>"_s));
        QVERIFY(root.exists(u"share/applications/app.tolvane.Tolvane.desktop"_s));
        validate(u"appstreamcli"_s, {u"validate"_s, u"--pedantic"_s, u"--no-net"_s, path});
    }

    void install_placesManualPage()
    {
#ifndef TOLVANE_HAS_MAN_PAGE
        QSKIP("help2man is missing, or a sanitizer build: the build writes no manual page");
#endif
        const QString path = QDir(installRoot.path()).filePath(u"share/man/man1/tolvane.1.gz"_s);
        QFile page(path);
        QVERIFY(page.open(QIODevice::ReadOnly));
        // gzip without a name or time stamp (gzip -n), as Debian wants it.
        const QByteArray head = page.read(10);
        QCOMPARE(head.left(3), QByteArray("\x1f\x8b\x08"));
        QCOMPARE(head.at(3) & 0x08, 0);
        QCOMPARE(head.mid(4, 4), QByteArray(4, '\0'));
    }
};

QTEST_GUILESS_MAIN(DesktopInstallTest)
#include "DesktopInstallTest.moc"
