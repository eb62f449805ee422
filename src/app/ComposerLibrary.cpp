#include "app/ComposerLibrary.h"

#include "platform/ProgramFiles.h"

#include <QFile>

#include <dlfcn.h>

QString ComposerLibrary::location()
{
    return ProgramFiles::locate(QLatin1StringView(ComposerModule::kFileName),
                                QStringLiteral(TOLVANE_COMPOSER_LIBRARY_RELATIVE));
}

ComposerLibrary::Loaded ComposerLibrary::load()
{
    const QByteArray path = QFile::encodeName(location());
    void *handle = ::dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return {nullptr, QString::fromLocal8Bit(::dlerror())};
    using Entry = const ComposerModule::EntryPoints *(*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, ComposerModule::kEntrySymbol));
    if (!entry)
        return {nullptr, QString::fromLocal8Bit(::dlerror())};
    return {entry(), {}};
}
