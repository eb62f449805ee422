// The README names files the app writes; these checks keep those names true.

#include "platform/AtomicFile.h"
#include "platform/Settings.h"
#include "platform/StoredSettings.h"
#include "services/DraftStore.h"
#include "services/PendingQueueStore.h"
#include "services/SentHistoryStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString readme()
{
    QFile file(qEnvironmentVariable("TOLVANE_SOURCE_DIR") + u"/README.md"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Every distinct path in the README that starts with `prefix`, up to the end of its name.
QSet<QString> mentions(const QString &text, const QString &prefix)
{
    QSet<QString> found;
    const QRegularExpression path(QRegularExpression::escape(prefix) +
                                  u"[A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]+)*"_s);
    for (const QRegularExpressionMatch &match : path.globalMatch(text))
        found.insert(match.captured());
    return found;
}

// `path` as the README writes it: under "~/<home-relative default>" instead of the XDG folder.
QString asInReadme(const QString &path, const char *xdgVariable, const QString &defaultBase)
{
    return defaultBase + QDir(qEnvironmentVariable(xdgVariable)).relativeFilePath(path);
}

// The rows of the README's table of settings: key, type, default.
QList<QStringList> settingsTable(const QString &text)
{
    QList<QStringList> rows;
    const qsizetype start = text.indexOf(u"\n### Settings\n"_s);
    if (start < 0)
        return rows;
    const qsizetype end = text.indexOf(u"\n#"_s, start + 1);
    const QRegularExpression row(u"^\\| `([^`]+)` \\| ([^|]*)\\| ([^|]*)\\|"_s,
                                 QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &match : row.globalMatch(text.mid(start, end - start)))
        rows.append({match.captured(1), match.captured(2).trimmed(), match.captured(3).trimmed()});
    return rows;
}

} // namespace

class ReadmeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // run-isolated points these at a scratch folder; without them the real ones would be used.
        QVERIFY(qEnvironmentVariableIsSet("XDG_CONFIG_HOME") && qEnvironmentVariableIsSet("XDG_DATA_HOME"));
        QVERIFY2(!readme().isEmpty(), "README.md not found (TOLVANE_SOURCE_DIR)");
    }

    void settingsFile_isTheOneTheReadmeNames()
    {
        Settings settings;
        settings.setBoolean(u"tolvane.mac.autoFlushOnConnect"_s, true);
        settings.sync();
        QVERIFY(QFile::exists(settings.fileName()));
        const QString written = asInReadme(settings.fileName(), "XDG_CONFIG_HOME", u"~/.config/"_s);

        const QSet<QString> named = mentions(readme(), u"~/.config/"_s);
        QVERIFY2(!named.isEmpty(), "the README names no settings file");
        QCOMPARE(named, QSet<QString>{written});
    }

    // Every declared setting is in the README's table as declared, and the table names no other.
    void settingsTable_isTheDeclaredList()
    {
        QList<QStringList> declared;
        for (const StoredSettings::Description &setting : StoredSettings::all()) {
            const QString type = setting.range.isEmpty() ? setting.type : setting.type + u' ' + setting.range;
            declared.append({setting.key, type, setting.defaultText});
        }
        QCOMPARE(settingsTable(readme()), declared);
        // Keys named anywhere else in the README are declared ones too.
        QSet<QString> keys;
        for (const QStringList &row : std::as_const(declared))
            keys.insert(row.first());
        const QRegularExpression key(u"tolvane\\.mac\\.[A-Za-z0-9_.]*[A-Za-z0-9_]"_s);
        for (const QRegularExpressionMatch &match : key.globalMatch(readme()))
            QVERIFY2(keys.contains(match.captured()), qPrintable(match.captured()));
    }

    void dataFiles_areTheOnesTheReadmeNames()
    {
        MomentDraft draft;
        draft.id = QUuid::createUuid();
        draft.originalText = u"海边的风"_s;
        draft.updatedAt = QDateTime::currentDateTimeUtc();
        draft.photoMetadata = DraftPhotoMetadata{};
        QVERIFY(DraftStore().save(draft, QByteArray("\xff\xd8\xff\xd9")).has_value());
        const MomentTransferPayload payload{draft.id, draft.originalText, draft.updatedAt, std::nullopt,
                                            false};
        QVERIFY(PendingQueueStore()
                    .saveAll({PendingMomentItem{payload, draft.updatedAt, std::nullopt}})
                    .has_value());
        QVERIFY(SentHistoryStore()
                    .saveAll({SentMomentRecord{draft.id, draft.originalText, draft.updatedAt, u"Lin"_s, false,
                                               false}})
                    .has_value());

        const QString folder = AtomicFile::storageDirectory();
        const QString text = readme();
        QCOMPARE(mentions(text, u"~/.local/share/"_s),
                 QSet<QString>{asInReadme(folder, "XDG_DATA_HOME", u"~/.local/share/"_s)});
        const QStringList files = QDir(folder).entryList(QDir::Files);
        QVERIFY(files.size() >= 4);
        for (const QString &name : files)
            QVERIFY2(text.contains(u'`' + name + u'`'), qPrintable(name));
    }
};

QTEST_GUILESS_MAIN(ReadmeTest)
#include "ReadmeTest.moc"
