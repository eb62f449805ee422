/*
 * Redirects the process's standard output into a temporary file and puts a message handler in
 * place that prints the store category there as well. The constructor keeps a duplicate of the old
 * descriptor, and the destructor uses it to switch back.
 */
#include "support/StdoutCapture.h"

#include "services/StoreFiles.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

QtMessageHandler previousHandler = nullptr;

// The stores' lines, bare, into the captured output; everything else as before.
void storeLinesToStdout(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && std::strcmp(context.category, lcStore().categoryName()) == 0) {
        const QByteArray utf8 = message.toUtf8();
        std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

StdoutCapture::StdoutCapture()
{
    if (!m_file.open())
        return;
    // Text still buffered belongs to the old output and would otherwise land in the file.
    std::fflush(stdout);
    m_savedStdout = ::dup(STDOUT_FILENO);
    ::dup2(m_file.handle(), STDOUT_FILENO);
    // A nested capture finds the handler in place already.
    const QtMessageHandler was = qInstallMessageHandler(storeLinesToStdout);
    // Only the outermost capture records and later restores the handler. Recording our own as the
    // previous one would make it call itself without end.
    if (was != storeLinesToStdout) {
        previousHandler = was;
        m_installedHandler = true;
    }
}

StdoutCapture::~StdoutCapture()
{
    if (m_installedHandler)
        qInstallMessageHandler(previousHandler);
    if (m_savedStdout < 0)
        return;
    std::fflush(stdout);
    ::dup2(m_savedStdout, STDOUT_FILENO);
    ::close(m_savedStdout);
}

QStringList StdoutCapture::lines()
{
    std::fflush(stdout);
    // The file and the redirected output share one offset; reading to the end leaves it where the
    // next write has to go.
    m_file.seek(0);
    const QString text = QString::fromUtf8(m_file.readAll());
    QStringList result = text.split(u'\n');
    // "a\nb\n" splits into "a", "b" and an empty part, which is no line.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}
