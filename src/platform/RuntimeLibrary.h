#pragma once

#include <QString>
#include <QtGlobal>

#include <expected>
#include <initializer_list>

class QLibrary;

// A shared library the composer does not link but loads by its soname (or its path) the first
// time it needs it, so that starting the program does not pay for mapping and relocating it and
// everything it pulls in. Once loaded, a library stays loaded until the process ends: the function pointers
// taken from it never dangle. Symbols of the library's own dependencies resolve through it too.
//
// The functions a user needs are one list, written once, that declares the pointers and fills them:
//
//     #define FOO_FUNCTIONS(X) X(foo_open) X(foo_close)
//     struct FooApi { FOO_FUNCTIONS(TOLVANE_RUNTIME_POINTER) };
//     auto foo = RuntimeLibrary::load<FooApi>(soname, {FOO_FUNCTIONS(TOLVANE_RUNTIME_SYMBOL)});
//     foo->foo_open(...);
class RuntimeLibrary
{
public:
    // One function to take from the library, and where in the API to keep it.
    template <typename Api> struct Symbol
    {
        const char *name;
        void (*keep)(Api &api, QFunctionPointer function);
    };

    // Loads the library unless this process has already, then resolves every symbol: all of them
    // or nothing. The error names the library and says why.
    template <typename Api>
    static std::expected<Api, QString> load(const QString &soname,
                                            std::initializer_list<Symbol<Api>> symbols);

private:
    static std::expected<QLibrary *, QString> open(const QString &soname);
    static QFunctionPointer resolve(QLibrary *library, const QString &soname, const char *name,
                                    QString &error);
};

template <typename Api>
std::expected<Api, QString> RuntimeLibrary::load(const QString &soname,
                                                 std::initializer_list<Symbol<Api>> symbols)
{
    const std::expected<QLibrary *, QString> library = open(soname);
    if (!library)
        return std::unexpected(library.error());
    Api api;
    QString error;
    for (const Symbol<Api> &symbol : symbols) {
        const QFunctionPointer function = resolve(*library, soname, symbol.name, error);
        if (function == nullptr)
            return std::unexpected(error);
        symbol.keep(api, function);
    }
    return api;
}

// A pointer named and typed after the function it holds.
#define TOLVANE_RUNTIME_POINTER(name)                                                                        \
    decltype(&::name) name = nullptr; // NOLINT(bugprone-macro-parentheses): declares `name`
// The entry of RuntimeLibrary::load() that fills it.
#define TOLVANE_RUNTIME_SYMBOL(name)                                                                         \
    {#name, [](auto &api, QFunctionPointer function) {                                                       \
         api.name = reinterpret_cast<decltype(&::name)>(function);                                           \
     }},
