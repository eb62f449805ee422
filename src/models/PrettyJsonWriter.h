#pragma once

#include <QByteArray>
#include <QJsonValue>

// The draft file's layout: one member per line, two-space indentation, " : " between key and value,
// keys sorted at every level. QJsonDocument's indented form uses four spaces and "key": value, so
// the draft file gets this small writer of its own.
namespace PrettyJsonWriter {
QByteArray write(const QJsonValue &value);
}
