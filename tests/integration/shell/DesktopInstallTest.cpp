// `cmake --install` puts the executable, the desktop entry and the icon where freedesktop
// launchers look for them.

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
private Q_SLOTS:
    void install_placesExecutableDesktopEntryAndIcon()
    {
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(TOLVANE_CMAKE_COMMAND),
                      {u"--install"_s, QStringLiteral(TOLVANE_BUILD_DIR), u"--prefix"_s, prefix.path()});
        QVERIFY(install.waitForFinished(60000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());

        const QDir root(prefix.path());
        const QFileInfo binary(root.filePath(u"bin/tolvane"_s));
        QVERIFY(binary.isFile());
        QVERIFY(binary.isExecutable());

        const QString iconPath = root.filePath(u"share/icons/hicolor/scalable/apps/tolvane.svg"_s);
        QVERIFY(QFileInfo::exists(iconPath));
        QSvgRenderer icon(iconPath);
        QVERIFY(icon.isValid());
        QCOMPARE(icon.defaultSize().width(), icon.defaultSize().height());

        const QString entryPath = root.filePath(u"share/applications/tolvane.desktop"_s);
        QFile entry(entryPath);
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
        QCOMPARE(lines.value(0), u"[Desktop Entry]"_s);
        for (const QString &expected :
             {u"Type=Application"_s, u"Name=Tolvane Moments"_s, u"Name[zh_CN]=Tolvane·随笔"_s,
              u"Exec=tolvane"_s, u"Icon=tolvane"_s, u"Terminal=false"_s})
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
        QCOMPARE(QFileInfo(iconPath).completeBaseName(), u"tolvane"_s);

        // The reference checker, where it is installed (desktop-file-utils).
        const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
        if (!validator.isEmpty()) {
            QProcess validate;
            validate.setProcessChannelMode(QProcess::MergedChannels);
            validate.start(validator, {entryPath});
            QVERIFY(validate.waitForFinished(30000));
            QVERIFY2(validate.exitCode() == 0, validate.readAll().constData());
        }
    }
};

QTEST_GUILESS_MAIN(DesktopInstallTest)
#include "DesktopInstallTest.moc"
