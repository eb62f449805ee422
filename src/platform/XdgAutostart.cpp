#include "platform/XdgAutostart.h"

#include "platform/AtomicFile.h"
#include "platform/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

const QString kProgramName = QStringLiteral("tolvane");
const QString kBackgroundOption = QStringLiteral("--background");
const QString kIconName = DesktopEntry::kName;
const QString kEntryGroup = QStringLiteral("[Desktop Entry]");
constexpr qint64 kEntryBound = qint64{64} * 1024;

// As the launcher entry has them, so the session's list of startup programs names us alike.
const char *const kNames =
    "Name=Tolvane Moments\n"
    "Name[zh_CN]=Tolvane·随笔\n"
    "Name[ja]=Tolvane メモ\n"
    "Name[ko]=Tolvane 메모\n"
    "Comment=Write short moments and send them to your phone over the local network\n"
    "Comment[zh_CN]=记录此刻的生活感悟，经局域网直推到身旁的 iPhone\n"
    "Comment[ja]=いまの気持ちを書き留めて、ローカルネットワークでそばの iPhone に送ります\n"
    "Comment[ko]=지금의 생각을 적어 로컬 네트워크로 곁의 iPhone에 보냅니다\n";

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// One argument of an Exec line: quoted when it holds a character the format reserves, with the
// four characters that stay special inside quotes escaped; a literal % is always doubled.
QString execArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool needsQuotes =
        std::any_of(argument.begin(), argument.end(), [](QChar c) { return reserved.contains(c); });
    QString result;
    for (const QChar c : argument) {
        if (c == u'%')
            result += QStringLiteral("%%");
        else if (needsQuotes && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            result += QLatin1Char('\\') + c;
        else
            result += c;
    }
    return needsQuotes ? QLatin1Char('"') + result + QLatin1Char('"') : result;
}

// A value of type string: backslashes and control characters are escaped in the file itself.
QString escapedValue(const QString &value)
{
    QString result;
    for (const QChar c : value) {
        if (c == u'\\')
            result += QStringLiteral("\\\\");
        else if (c == u'\n')
            result += QStringLiteral("\\n");
        else if (c == u'\t')
            result += QStringLiteral("\\t");
        else if (c == u'\r')
            result += QStringLiteral("\\r");
        else
            result += c;
    }
    return result;
}

// Whether a file or folder can be made at `path`: the nearest existing folder on the way there
// takes writes. A file in the way, or a read-only folder or file system, says no.
bool canWriteAt(const QString &path)
{
    QString existing = QDir::cleanPath(path);
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            return false;
        existing = parent;
    }
    return QFileInfo(existing).isDir() && ::access(QFile::encodeName(existing).constData(), W_OK | X_OK) == 0;
}

} // namespace

const QStringList XdgAutostart::kSessionPath{QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"),
                                             QStringLiteral("/bin")};

XdgAutostart XdgAutostart::forCurrentUser()
{
    // XDG_CONFIG_HOME must be an absolute path; a relative value is invalid and ignored.
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty() || QDir::isRelativePath(configHome))
        configHome = QDir::home().filePath(QStringLiteral(".config"));
    return XdgAutostart(QDir(configHome).filePath(QStringLiteral("autostart")),
                        QStringLiteral("/.flatpak-info"));
}

XdgAutostart::XdgAutostart(QString directory, QString sandboxMarker)
    : m_directory(std::move(directory))
    , m_sandboxMarker(std::move(sandboxMarker))
{}

QString XdgAutostart::filePath() const
{
    return QDir(m_directory).filePath(QLatin1String(kFileName));
}

bool XdgAutostart::isAvailable() const
{
    if (!m_sandboxMarker.isEmpty() && QFileInfo::exists(m_sandboxMarker))
        return false;
    return canWriteAt(m_directory);
}

bool XdgAutostart::isEnabled() const
{
    const AtomicFile::ReadResult read = AtomicFile::read(filePath(), kEntryBound);
    if (read.status != AtomicFile::ReadResult::Status::Read)
        return false;
    bool inEntry = false;
    for (const QString &rawLine : QString::fromUtf8(read.bytes).split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == kEntryGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inEntry || line.startsWith(u'#') || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Hidden=true is how the format deletes an entry; the second is GNOME's off switch.
        if (key == u"Hidden" && value.compare(u"true", Qt::CaseInsensitive) == 0)
            return false;
        if (key == u"X-GNOME-Autostart-enabled" && value.compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

std::expected<void, QString> XdgAutostart::enable(const QString &command) const
{
    // An ordinary shared folder, not our private storage: made with the usual modes.
    if (!QDir().mkpath(m_directory))
        return std::unexpected(QStringLiteral("cannot create %1").arg(m_directory));
    return AtomicFile::write(filePath(), entry(command));
}

std::expected<void, QString> XdgAutostart::disable() const
{
    if (::unlink(QFile::encodeName(filePath()).constData()) != 0 && errno != ENOENT)
        return std::unexpected(systemError(errno));
    return {};
}

QByteArray XdgAutostart::entry(const QString &command)
{
    QByteArray bytes = kEntryGroup.toUtf8() + "\nType=Application\n";
    bytes += kNames;
    bytes += "Exec=" + escapedValue(command).toUtf8() + '\n';
    bytes += "Icon=" + kIconName.toUtf8() + '\n';
    bytes += "Terminal=false\n"
             "X-GNOME-Autostart-enabled=true\n";
    return bytes;
}

QString XdgAutostart::launchCommand(const QString &binary, const QStringList &searchPath)
{
    // The bare name keeps working when a package moves the program (an upgrade, another
    // prefix). But the PATH of this process may hold folders (~/.local/bin, a build tree) that
    // the session at login does not have, so only the folders every session searches count.
    const QString running = QFileInfo(binary).canonicalFilePath();
    const QString found = QStandardPaths::findExecutable(kProgramName, searchPath);
    if (!running.isEmpty() && !found.isEmpty() && QFileInfo(found).canonicalFilePath() == running)
        return kProgramName + u' ' + kBackgroundOption;
    return execArgument(QFileInfo(binary).absoluteFilePath()) + u' ' + kBackgroundOption;
}

QString XdgAutostart::runningBinary()
{
    QString appImage = qEnvironmentVariable("APPIMAGE");
    if (!appImage.isEmpty() && QFileInfo(appImage).isFile())
        return appImage;
    return QCoreApplication::applicationFilePath();
}
