// tolvane-phone-sim: a stand-in for the phone's inbox, for trying the app and for tests.

#include "AvahiAdvertiser.h"
#include "PhoneInbox.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdio>
#include <memory>

namespace {

void printLine(FILE *stream, const QString &line)
{
    // Tests read stdout through a pipe: flush every line.
    std::fputs(line.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Used for bad options and for an inbox that cannot listen. Since it never returns, the code after
// a failed check can rely on the value being valid.
[[noreturn]] void fail(const QString &message)
{
    printLine(stderr, QStringLiteral("tolvane-phone-sim: ") + message);
    std::exit(2);
}

// Text, fractions and negative numbers end the program. 0 passes and leaves the feature off,
// because respond() acts only on values above 0.
std::chrono::milliseconds milliseconds(const QCommandLineParser &parser, const QString &option)
{
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < 0)
        fail(QStringLiteral("--%1 wants a number of milliseconds").arg(option));
    return std::chrono::milliseconds(value);
}

} // namespace

int main(int argc, char *argv[])
{
    // Must exist before the parser processes the arguments, and it is also the object through
    // which AvahiAdvertiser hands its log lines to this thread.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolvane-phone-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A simulated phone inbox. It advertises \"_tolvane-inbox._tcp\" through avahi-daemon and answers\n"
        "POST /api/v1/moments, POST /api/v1/verify and GET /api/v1/ping, one request per connection.\n"
        "The request is handled as usual unless an option below says otherwise; the options that change\n"
        "the answer act on every endpoint, or only on the one named by --only."));
    parser.addHelpOption();
    // Without a value name the option is a plain switch. A default is returned by value(), but
    // isSet() stays false until the user gives the option; the code below uses isSet() where "not
    // given" has its own meaning.
    const auto option = [&](const char *name, const char *description, const char *valueName = nullptr,
                            const char *defaultValue = nullptr) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromUtf8(description));
        if (valueName)
            o.setValueName(QString::fromLatin1(valueName));
        if (defaultValue)
            o.setDefaultValue(QString::fromUtf8(defaultValue));
        parser.addOption(o);
    };
    option("name", "The name it advertises (default: Tolvane Phone Sim).", "name", "Tolvane Phone Sim");
    option("device-id",
           "The TXT \"deviceId\" it advertises; the app remembers paired phones by it (default: "
           "tolvane-phone-sim).",
           "id", "tolvane-phone-sim");
    option("code", "The four-digit pairing code it expects (default: a random one, printed).", "digits");
    option("port", "The TCP port; 0, the default, takes any free port (printed).", "port", "0");
    option("listen", "The address to listen on (default: all).", "address");
    option(
        "folder",
        "Where received moments (<id>.json) and photos (<id>.jpg) are stored (default: ./phone-sim-inbox).",
        "dir", "phone-sim-inbox");
    option("polish-level", "The polish level the ping reports, sent as given (default: moderate).", "raw",
           "moderate");
    option("style", "The personal style the ping reports, sent as given (default: default).", "raw",
           "default");
    option("lockout", "Seconds of 429 answers after 5 wrong codes in a row (default: 30).", "seconds", "30");
    option("no-advertise", "Do not advertise through avahi-daemon (for loopback tests).");
    option("only", "Misbehave only on this endpoint: moments, verify or ping.", "endpoint");
    option("never-answer", "Handle the request but never answer; the connection stays open.");
    option("delay", "Answer this many milliseconds late.", "ms", "0");
    option("trickle", "Send the answer one byte every this many milliseconds.", "ms", "0");
    option("close-at-once", "Close the connection as soon as the request is in, without handling it.");
    option("status", "Answer with this HTTP status instead of handling the request.", "code");
    option("error", "With --status: the \"error\" text of the answer.", "text");
    option("garbage", "Answer with bytes that are not HTTP instead of handling the request.");
    option("oversized", "Handle the request, then pad the answer to this many bytes.", "bytes");
    // Ends the program itself for --help and for options it does not know.
    parser.process(app);

    PhoneInboxOptions options;
    options.name = parser.value(QStringLiteral("name"));
    options.deviceId = parser.value(QStringLiteral("device-id"));
    // A relative folder is taken from the current directory here, so the path printed at startup
    // is the full one.
    options.folder = QDir(parser.value(QStringLiteral("folder"))).absolutePath();
    options.polishLevel = parser.value(QStringLiteral("polish-level"));
    options.personalStyle = parser.value(QStringLiteral("style"));
    // A TXT entry holds at most 255 bytes, and "deviceId=" takes 9 of them, so 200 bytes fit.
    // Bytes of UTF-8 are counted, not characters.
    if (options.deviceId.isEmpty() || options.deviceId.toUtf8().size() > 200)
        fail(QStringLiteral("--device-id wants 1 to 200 bytes"));
    // A service name is one DNS label, which holds at most 63 bytes: 21 Chinese characters of
    // three bytes each just fit.
    if (options.name.isEmpty() || options.name.toUtf8().size() > 63)
        fail(QStringLiteral("--name wants 1 to 63 bytes"));

    // A random code is drawn from 0 to 9999 and filled with zeros to four digits, so 42 becomes
    // "0042".
    options.code =
        parser.isSet(QStringLiteral("code"))
            ? parser.value(QStringLiteral("code"))
            : QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000), 4, 10, QLatin1Char('0'));
    // \z matches only at the very end, where $ would also accept a newline after the digits. [0-9]
    // keeps out digits of other scripts, which would not survive the Latin-1 comparison in
    // checkCode().
    if (!QRegularExpression(QStringLiteral("\\A[0-9]{4}\\z")).match(options.code).hasMatch())
        fail(QStringLiteral("--code wants four digits"));

    bool ok = false;
    const int lockout = parser.value(QStringLiteral("lockout")).toInt(&ok);
    // 0 is accepted: the lockout is then over as soon as it begins, and the next request only
    // clears the count.
    if (!ok || lockout < 0)
        fail(QStringLiteral("--lockout wants a number of seconds"));
    options.lockout = std::chrono::seconds(lockout);

    // These are the last parts of the three paths, which is what misbehavesOn() compares with. A
    // misspelt name would match nothing and silently switch the misbehaviour off, so it is refused
    // here.
    if (parser.isSet(QStringLiteral("only"))) {
        const QString only = parser.value(QStringLiteral("only"));
        if (only != QLatin1String("moments") && only != QLatin1String("verify") &&
            only != QLatin1String("ping"))
            fail(QStringLiteral("--only wants moments, verify or ping"));
        options.only = only;
    }
    // These can be combined; respond() decides which one takes effect first.
    options.neverAnswer = parser.isSet(QStringLiteral("never-answer"));
    options.closeAtOnce = parser.isSet(QStringLiteral("close-at-once"));
    options.garbage = parser.isSet(QStringLiteral("garbage"));
    options.delay = milliseconds(parser, QStringLiteral("delay"));
    options.trickle = milliseconds(parser, QStringLiteral("trickle"));
    // The option has no default, so the status stays unset and requests are handled as usual
    // unless it is given.
    if (parser.isSet(QStringLiteral("status"))) {
        const int status = parser.value(QStringLiteral("status")).toInt(&ok);
        if (!ok || status < 100 || status > 999)
            fail(QStringLiteral("--status wants a three-digit HTTP status"));
        options.status = status;
    }
    // Has an effect only together with --status, because respond() reads it only when it builds
    // that answer.
    if (parser.isSet(QStringLiteral("error")))
        options.errorMessage = parser.value(QStringLiteral("error"));
    if (parser.isSet(QStringLiteral("oversized"))) {
        options.oversizedBytes = parser.value(QStringLiteral("oversized")).toLongLong(&ok);
        // The whole padded answer is built in memory, first as a QString of two bytes per
        // character, so the upper limit already needs about 1 GiB for the padding alone.
        if (!ok || options.oversizedBytes <= 0 || options.oversizedBytes > 512LL * 1024 * 1024)
            fail(QStringLiteral("--oversized wants a number of bytes up to 512 MiB"));
    }

    // toUShort refuses text, negative numbers and anything above 65535. 0 passes and lets the
    // system choose a free port.
    const quint16 requestedPort = parser.value(QStringLiteral("port")).toUShort(&ok);
    if (!ok)
        fail(QStringLiteral("--port wants a number from 0 to 65535"));
    // Any covers both IPv4 and IPv6. --listen replaces it and takes only a literal address, since
    // setAddress does not look up host names.
    QHostAddress address(QHostAddress::Any);
    if (parser.isSet(QStringLiteral("listen")) && !address.setAddress(parser.value(QStringLiteral("listen"))))
        fail(QStringLiteral("--listen wants an IP address"));

    // Captures nothing, so the inbox and the advertiser can each keep a copy for as long as they
    // live.
    const auto log = [](const QString &line) {
        printLine(stdout, line);
    };
    PhoneInbox inbox(options, log);
    QString error;
    // The port is open from here on, but clients get answers only once app.exec() runs the event
    // loop.
    if (!inbox.listen(address, requestedPort, &error))
        fail(error);

    // Printed only after listen() has succeeded, so the READY line gives the real port even when 0
    // was asked for, and a client that waits for that line can connect at once.
    printLine(stdout, QStringLiteral("phone \"%1\", deviceId %2").arg(options.name, options.deviceId));
    printLine(stdout, QStringLiteral("pairing code: %1").arg(options.code));
    printLine(stdout, QStringLiteral("moments go to %1").arg(options.folder));
    // The one line scripts and tests look for.
    printLine(stdout, QStringLiteral("READY port=%1 code=%2").arg(inbox.port()).arg(options.code));

    // Declared after the inbox and so destroyed before it: the service is withdrawn while the port
    // is still open.
    std::unique_ptr<AvahiAdvertiser> advertiser;
    if (!parser.isSet(QStringLiteral("no-advertise"))) {
        // Only a warning: the service is still advertised, for whoever wants to test the discovery
        // alone.
        if (address.isLoopback())
            printLine(stderr, QStringLiteral("tolvane-phone-sim: listening on loopback only; the advertised "
                                             "addresses will not answer"));
        // Takes the port from the inbox, not from the option, which may be 0.
        advertiser = std::make_unique<AvahiAdvertiser>(options.name, inbox.port(), options.deviceId, log);
        // The program goes on even if this returns false: start() has then logged the reason, and
        // the inbox can still be reached by address and port.
        advertiser->start();
    }
    return app.exec();
}
