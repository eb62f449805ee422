#include "platform/RuntimeLibrary.h"

#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace {

QMutex loadedMutex;

// Every library loaded so far, by soname. Never freed: QLibrary would unload nothing anyway, and
// its destructor must not run after Qt's own library registry is gone at exit.
QHash<QString, QLibrary *> &loaded()
{
    static auto *libraries = new QHash<QString, QLibrary *>;
    return *libraries;
}

} // namespace

std::expected<QLibrary *, QString> RuntimeLibrary::open(const QString &soname)
{
    const QMutexLocker locker(&loadedMutex);
    if (QLibrary *library = loaded().value(soname))
        return library;
    // A library that failed to load is tried again next time: the user may have installed it.
    auto library = std::make_unique<QLibrary>(soname);
    if (!library->load())
        return std::unexpected(QStringLiteral("%1: %2").arg(soname, library->errorString()));
    return loaded().insert(soname, library.release()).value();
}

QFunctionPointer RuntimeLibrary::resolve(QLibrary *library, const QString &soname, const char *name,
                                         QString &error)
{
    const QFunctionPointer function = library->resolve(name);
    // Qt's errorString() says nothing useful here.
    if (function == nullptr)
        error = QStringLiteral("%1: no symbol %2").arg(soname, QString::fromLatin1(name));
    return function;
}
