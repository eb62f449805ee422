/*
 * Finds the composer library, loads it and calls its one listed function for the entry points; a
 * failed load gives null and the reason.
 */
#include "app/ComposerLibrary.h"

#include "platform/ProgramFiles.h"
#include "platform/RuntimeLibrary.h"

namespace {

// One list produces both the pointer members and the symbol names, keeping them in step.
#define COMPOSER_FUNCTIONS(X) X(tolvane_composer_entry_points)
struct ComposerApi
{
    COMPOSER_FUNCTIONS(TOLVANE_RUNTIME_POINTER)
};

} // namespace

QString ComposerLibrary::location()
{
    return ProgramFiles::locate(QLatin1StringView(ComposerModule::kFileName),
                                QStringLiteral(TOLVANE_COMPOSER_LIBRARY_RELATIVE));
}

ComposerLibrary::Loaded ComposerLibrary::load()
{
    const auto api =
        RuntimeLibrary::load<ComposerApi>(location(), {COMPOSER_FUNCTIONS(TOLVANE_RUNTIME_SYMBOL)});
    if (!api)
        return {nullptr, api.error()};
    return {api->tolvane_composer_entry_points(), {}};
}
