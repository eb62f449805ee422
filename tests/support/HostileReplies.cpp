/*
 * Builds broken, oversized or unexpected HTTP replies, either as plain bytes or as scripts for a
 * ScriptedPeer to play. The byte builders give the same output for the same arguments, so a
 * failing test can be repeated.
 */
#include "support/HostileReplies.h"

#include <QRandomGenerator>

using namespace std::chrono_literals;
using Script = ScriptedPeer::Script;

namespace HostileReplies {

QByteArray head(const QByteArray &statusLine)
{
    // There is no Content-Length, so the body lasts until the connection closes and the client
    // cannot learn its size in advance.
    return statusLine + "\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
}

QByteArray garbage(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    // A random run holding a blank line is all but impossible; make sure anyway.
    bytes.replace("\r\n\r\n", "\r\n\r ");
    return bytes;
}

QByteArray deepArrays(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

QByteArray deepObjects(int depth)
{
    QByteArray json;
    // Widened before multiplying so that a large depth cannot overflow int. Depth 2 gives
    // {"a":{"a":1}}, 13 bytes, within the 15 reserved.
    json.reserve(qsizetype(depth) * 7 + 1);
    for (int i = 0; i < depth; ++i)
        json += "{\"a\":";
    json += '1';
    json += QByteArray(depth, '}');
    return json;
}

Script oneByteASecond()
{
    return Script::answering(ScriptedPeer::httpReply(200, "{}")).trickling(1s);
}

Script hundredMegabytes()
{
    // The string opened here is not closed by the head or the text after it.
    return Script::answering(head("HTTP/1.1 200 OK") + "{\"padding\":\"").flooding(100'000'000);
}

Script closingInTheHead()
{
    return Script::answering("HTTP/1.1 200 OK\r\nContent-Ty");
}

Script lfLineEnds()
{
    return Script::answering("HTTP/1.1 200 OK\nContent-Type: application/json\nContent-Length: 2\n\n{}");
}

Script longStatusLine()
{
    // Only the status line is odd; ordinary headers and a valid JSON body follow it.
    return Script::answering(head(QByteArray(10'000, 'H')) + "{}");
}

QList<WebService> webServices()
{
    const auto json = [](int status, const char *reason, const QByteArray &body) {
        return LoopbackHttpServer::reply(status, body, reason);
    };
    // The lengths written by hand must match their bodies: the HTML is 15 + 6 + 7 = 28 bytes.
    return {
        {"404 to everything, JSON", json(404, "Not Found", R"({"status":"error","error":"not found"})")},
        {"200 with HTML", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 28\r\n\r\n"
                          "<!doctype html><html></html>"},
        {"200 JSON without the phone's fields", json(200, "OK", R"({"status":"ok","version":"2.1"})")},
        {"500", json(500, "Internal Server Error", R"({"error":"oops"})")},
        {"301 redirect",
         "HTTP/1.1 301 Moved Permanently\r\nLocation: https://example.org/\r\nContent-Length: 0\r\n\r\n"},
    };
}

} // namespace HostileReplies
