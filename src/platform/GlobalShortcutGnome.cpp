#include "platform/GlobalShortcutGnome.h"

#include <QCoreApplication>
#include <QCoroProcess>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

const QString kSchema = u"org.gnome.settings-daemon.plugins.media-keys"_s;
const QString kBindingSchema = u"org.gnome.settings-daemon.plugins.media-keys.custom-keybinding"_s;
const QString kListKey = u"custom-keybindings"_s;
constexpr int kTimeoutMs = 10000;

struct Outcome
{
    bool ok = false;
    QString output;
    // There is no gsettings to run (not installed, or it would not start).
    bool isMissing = false;
};

QCoro::Task<Outcome> gsettings(QStringList arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const QString program = QStandardPaths::findExecutable(u"gsettings"_s);
    if (program.isEmpty())
        co_return Outcome{.ok = false, .output = QString(), .isMissing = true};
    co_await qCoro(process).start(program, arguments);
    if (process.state() == QProcess::NotRunning && process.error() == QProcess::FailedToStart)
        co_return Outcome{.ok = false, .output = QString(), .isMissing = true};
    const bool finished = co_await qCoro(process).waitForFinished(std::chrono::milliseconds(kTimeoutMs));
    if (!finished) {
        process.kill();
        // Not a blocking wait: this runs on the window's thread.
        co_await qCoro(process).waitForFinished(std::chrono::milliseconds(kTimeoutMs));
        co_return Outcome{};
    }
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    co_return Outcome{
        .ok = ok, .output = QString::fromUtf8(process.readAllStandardOutput()).trimmed(), .isMissing = false};
}

// An array of strings in GVariant's text form: "@as []" or "['/a/', '/b/']".
QStringList parseStrings(const QString &text)
{
    QStringList strings;
    static const QRegularExpression quoted(uR"re('((?:[^'\\]|\\.)*)'|"((?:[^"\\]|\\.)*)")re"_s);
    for (const QRegularExpressionMatch &match : quoted.globalMatch(text)) {
        QString value = match.captured(1).isNull() ? match.captured(2) : match.captured(1);
        static const QRegularExpression escape(uR"(\\(.))"_s);
        strings.append(value.replace(escape, u"\\1"_s));
    }
    return strings;
}

QString quote(QString text)
{
    text.replace(u'\\', u"\\\\"_s).replace(u'\'', u"\\'"_s);
    return u'\'' + text + u'\'';
}

QString formatStrings(const QStringList &strings)
{
    if (strings.isEmpty())
        return u"@as []"_s;
    QStringList quoted;
    for (const QString &string : strings)
        quoted.append(quote(string));
    return u'[' + quoted.join(u", "_s) + u']';
}

// A command line for GLib's parser: single quotes hold everything but a single quote.
QString shellQuoted(const QString &argument)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9_./+-]+$"_s);
    if (plain.match(argument).hasMatch())
        return argument;
    QString quoted = argument;
    quoted.replace(u'\'', u"'\\''"_s);
    return u'\'' + quoted + u'\'';
}

} // namespace

GlobalShortcutGnome::GlobalShortcutGnome(const QString &actionName, QObject *parent)
    : GlobalShortcut(parent)
    , m_actionName(actionName)
{}

GlobalShortcutGnome::~GlobalShortcutGnome() = default;

QString GlobalShortcutGnome::bindingPath()
{
    return u"/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/tolvane/"_s;
}

QString GlobalShortcutGnome::commandFor(const QString &binary)
{
    const QString running = QFileInfo(binary).canonicalFilePath();
    const QString found = QStandardPaths::findExecutable(u"tolvane"_s);
    if (!running.isEmpty() && !found.isEmpty() && QFileInfo(found).canonicalFilePath() == running)
        return u"tolvane"_s;
    return shellQuoted(QFileInfo(binary).absoluteFilePath());
}

void GlobalShortcutGnome::bind(QKeyCombination keys)
{
    if (!isBindable(keys)) {
        Q_EMIT failed(Failure::Unsupported);
        return;
    }
    m_wanted = keys;
    m_isDirty = true;
    if (!m_isWriting)
        writeWhileDirty();
}

void GlobalShortcutGnome::unbind()
{
    m_wanted.reset();
    m_isDirty = true;
    if (!m_isWriting)
        writeWhileDirty();
}

QCoro::Task<> GlobalShortcutGnome::writeWhileDirty()
{
    // One write at a time, the latest wish last: a quick off and on again must not interleave.
    QPointer<GlobalShortcutGnome> self(this);
    m_isWriting = true;
    while (self && m_isDirty) {
        m_isDirty = false;
        const std::optional<QKeyCombination> keys = m_wanted;
        const std::optional<Failure> failure = co_await write(keys, m_actionName);
        if (!self)
            co_return;
        if (m_isDirty)
            continue;
        if (failure)
            Q_EMIT failed(*failure);
        else if (keys)
            Q_EMIT bound();
    }
    if (self)
        m_isWriting = false;
}

QCoro::Task<std::optional<GlobalShortcut::Failure>>
GlobalShortcutGnome::write(std::optional<QKeyCombination> keys, QString actionName)
{
    // Without the schema (no GNOME settings daemon) nothing can be written.
    const QStringList getList{u"get"_s, kSchema, kListKey};
    const Outcome list = co_await gsettings(getList);
    if (!list.ok) {
        if (keys)
            co_return Failure::Unsupported;
        if (list.isMissing)
            co_return std::nullopt;
        // Only where the schema is missing is there nothing to remove: a list that could not be
        // read may still hold the shortcut.
        const QStringList listSchemas{u"list-schemas"_s};
        const Outcome schemas = co_await gsettings(listSchemas);
        if (schemas.ok && !schemas.output.split(u'\n').contains(kSchema))
            co_return std::nullopt;
        co_return Failure::Refused;
    }
    const QList<QStringList> steps = writeSteps(keys, parseStrings(list.output), actionName);
    for (const QStringList &step : steps) {
        const Outcome done = co_await gsettings(step);
        // A key that cannot be reset keeps an unlisted shortcut, which the daemon ignores.
        if (!done.ok && step.first() != u"reset"_s)
            co_return Failure::Refused;
    }
    co_return std::nullopt;
}

QList<QStringList> GlobalShortcutGnome::writeSteps(std::optional<QKeyCombination> keys, QStringList paths,
                                                   const QString &actionName)
{
    // The other custom shortcuts in the list are the user's and stay as they are.
    const QString relocated = kBindingSchema + u':' + bindingPath();
    QList<QStringList> steps;
    if (!keys) {
        if (paths.removeAll(bindingPath()) > 0)
            steps.append({u"set"_s, kSchema, kListKey, formatStrings(paths)});
        for (const QString &key : {u"name"_s, u"command"_s, u"binding"_s})
            steps.append({u"reset"_s, relocated, key});
        return steps;
    }
    // The shortcut first, then its place in the list: the daemon never sees half of it.
    steps.append({u"set"_s, relocated, u"name"_s, quote(actionName)});
    steps.append(
        {u"set"_s, relocated, u"command"_s, quote(commandFor(QCoreApplication::applicationFilePath()))});
    steps.append({u"set"_s, relocated, u"binding"_s, quote(acceleratorText(*keys))});
    if (!paths.contains(bindingPath())) {
        paths.append(bindingPath());
        steps.append({u"set"_s, kSchema, kListKey, formatStrings(paths)});
    }
    return steps;
}
