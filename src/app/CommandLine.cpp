/*
 * Turns the program's arguments into one LaunchRequest or the reason there is none. decode()
 * yields the texts with their validity flags, configure() registers the options, and interpret()
 * needs both: it answers help and version first, then separates opening files from send and the
 * plain modes. Each Outcome is returned as soon as one field is set, so the first problem found is
 * the one reported. No file or standard input is read here; the request only records what to read.
 */
#include "app/CommandLine.h"

#include "platform/InstanceLock.h"
#include "platform/InstanceProtocol.h"
#include "services/L10n.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>

namespace {

const QString kBackground = QStringLiteral("background");
const QString kQuit = QStringLiteral("quit");
const QString kPhoto = QStringLiteral("photo");
const QString kCard = QStringLiteral("card");
const QString kSend = QStringLiteral("send");
const QString kStandardInput = QStringLiteral("-");

} // namespace

namespace CommandLine {

namespace {

// Whether `value` came from an argument that was not UTF-8: the text, the photo path and the
// files are compared with them.
bool cameInvalid(const Arguments &arguments, const QString &value)
{
    // Starts at 1 to skip the program's own name.
    for (qsizetype i = 1; i < arguments.values.size(); ++i) {
        const QString &argument = arguments.values.at(i);
        // The second test catches a value joined to its option: for `--photo=x.jpg` the parser
        // hands back `x.jpg`, while the flag belongs to the whole argument.
        if (arguments.invalid.value(i) && (argument == value || argument.endsWith(u'=' + value)))
            return true;
    }
    return false;
}

Outcome openFiles(const QCommandLineParser &parser, const Arguments &arguments, const QStringList &files)
{
    Outcome outcome;
    if (parser.isSet(kBackground) || parser.isSet(kQuit)) {
        outcome.usageError = L10n::tr("打开文件时不能同时使用 --background 或 --quit");
        return outcome;
    }
    if (parser.isSet(kPhoto) || parser.isSet(kCard)) {
        outcome.usageError = L10n::tr("--photo 与 --card 只用于 send");
        return outcome;
    }
    if (files.size() > InstanceProtocol::kMaximumFileCount) {
        outcome.usageError = tooManyFiles();
        return outcome;
    }
    LaunchRequest request;
    request.mode = LaunchRequest::Mode::Open;
    for (const QString &file : files) {
        if (cameInvalid(arguments, file)) {
            outcome.refusal = L10n::tr("文件路径不是有效的 UTF-8 编码");
            return outcome;
        }
        // The composer may run in another folder than this start.
        request.files.append(QDir::cleanPath(QDir::current().absoluteFilePath(file)));
    }
    outcome.request = request;
    return outcome;
}

} // namespace

Arguments decode(int argc, char *argv[])
{
    Arguments arguments;
    for (int i = 0; i < argc; ++i) {
        // A new decoder for each argument keeps one bad argument from marking the next. Stateless
        // makes a sequence cut off at the end an error instead of waiting for more bytes.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        arguments.values.append(decoder.decode(QByteArrayView(argv[i])));
        // Read after the append, because decoding only runs when the result is turned into a
        // QString.
        arguments.invalid.append(decoder.hasError());
    }
    return arguments;
}

void configure(QCommandLineParser &parser)
{
    parser.setApplicationDescription(L10n::tr("Tolvane·随笔：写下此刻，发送到身旁的手机。\n"
                                              "  tolvane send [--photo 文件] [--card] [文字]"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({kBackground, L10n::tr("在托盘中启动，不打开窗口；已在运行时什么也不做。")});
    parser.addOption({kQuit, L10n::tr("让正在运行的 Tolvane 保存并退出。")});
    // The extra string names a value, which is what makes --photo take one; the other options are
    // plain switches.
    parser.addOption({kPhoto, L10n::tr("send：附上这张照片。"), L10n::tr("文件")});
    parser.addOption({kCard, L10n::tr("send：在手机的名片下展示。")});
    // Positional arguments declared here only shape the help text. The parser does not enforce
    // them, so interpret() checks them itself.
    parser.addPositionalArgument(kSend, L10n::tr("发送一条随笔；文字缺省或为 - 时从标准输入读取。"),
                                 QStringLiteral("[send [TEXT]]"));
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 L10n::tr("打开图片或纯文本文件：图片作为配图，文字插入光标处，不会发送。"),
                                 QStringLiteral("[FILE…]"));
}

Outcome interpret(QCommandLineParser &parser, const Arguments &arguments)
{
    Outcome outcome;
    // parse() reports errors instead of ending the process as process() would. An unknown option
    // therefore wins over --help on the same line.
    if (!parser.parse(arguments.values)) {
        outcome.usageError = parser.errorText();
        return outcome;
    }
    if (parser.isSet(QStringLiteral("help-all"))) {
        outcome.showAllHelp = true;
        return outcome;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        outcome.showHelp = true;
        return outcome;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        outcome.showVersion = true;
        return outcome;
    }

    const QStringList positional = parser.positionalArguments();
    // Only the first word can be the command: `a.txt send` opens two files, and a file called send
    // can be opened as `./send`.
    const bool isSend = !positional.isEmpty() && positional.first() == kSend;
    if (!positional.isEmpty() && !isSend) {
        // A word that names no file and looks like none is a mistyped command, not a file.
        const QString &first = positional.first();
        // `sned` is refused unless such a file exists, while `notes.txt` passes even when missing.
        // Only the first word is tested.
        if (!first.contains(u'/') && !first.contains(u'.') && !QFileInfo::exists(first)) {
            outcome.usageError = L10n::format("未知的命令：%@", {first});
            return outcome;
        }
        return openFiles(parser, arguments, positional);
    }
    if (positional.size() > 2) {
        outcome.usageError = L10n::tr("send 只接受一段文字（含空格时请加引号）");
        return outcome;
    }
    // File starts have already returned, so these three are the modes left that can clash.
    const int modes = int(isSend) + int(parser.isSet(kBackground)) + int(parser.isSet(kQuit));
    if (modes > 1) {
        outcome.usageError = L10n::tr("send、--background 与 --quit 只能选一个");
        return outcome;
    }
    if (!isSend && (parser.isSet(kPhoto) || parser.isSet(kCard))) {
        outcome.usageError = L10n::tr("--photo 与 --card 只用于 send");
        return outcome;
    }

    LaunchRequest request;
    if (parser.isSet(kBackground))
        request.mode = LaunchRequest::Mode::Background;
    else if (parser.isSet(kQuit))
        request.mode = LaunchRequest::Mode::Quit;
    // With neither switch set, the mode is still the default, Show.
    if (!isSend) {
        outcome.request = request;
        return outcome;
    }

    request.mode = LaunchRequest::Mode::Send;
    request.isProfessionalInterest = parser.isSet(kCard);
    // An explicit empty text, `send ""`, stays an empty text and does not fall back to standard
    // input.
    if (positional.size() == 2 && positional.at(1) != kStandardInput) {
        request.text = positional.at(1);
        if (cameInvalid(arguments, request.text)) {
            outcome.refusal = L10n::tr("文字不是有效的 UTF-8 编码");
            return outcome;
        }
    } else {
        request.readsStandardInput = true;
    }
    if (parser.isSet(kPhoto)) {
        const QString photo = parser.value(kPhoto);
        // `--photo=` gets here with an empty value, which would otherwise resolve to the working
        // folder itself.
        if (photo.isEmpty()) {
            outcome.usageError = L10n::tr("--photo 需要一个文件");
            return outcome;
        }
        if (cameInvalid(arguments, photo)) {
            outcome.refusal = L10n::tr("照片路径不是有效的 UTF-8 编码");
            return outcome;
        }
        request.photoPath = QDir::cleanPath(QDir::current().absoluteFilePath(photo));
    }
    outcome.request = request;
    return outcome;
}

} // namespace CommandLine

void CommandLine::printLine(FILE *stream, const QString &line)
{
    // Encoded by hand so the bytes are UTF-8 whatever the locale.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QString CommandLine::lockFailure(const InstanceLock &lock)
{
    // The message names the folder holding the lock file, not the lock file.
    return L10n::format(
        "无法使用数据文件夹 %@：%@",
        {QDir::toNativeSeparators(QFileInfo(lock.path()).absolutePath()), lock.errorString()});
}

QString CommandLine::tooManyFiles()
{
    return L10n::format("一次最多打开 %@ 个文件", {QString::number(InstanceProtocol::kMaximumFileCount)});
}
