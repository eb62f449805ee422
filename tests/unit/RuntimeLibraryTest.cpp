/*
 * Checks how a struct of C function pointers is filled from a shared library at run time. Each
 * list of names is expanded twice, once into the struct's members and once into the symbols to
 * look up, so the two cannot drift apart. When a library or a symbol is missing, the caller gets
 * an error text in place of the struct.
 */
#include "platform/RuntimeLibrary.h"

#include <QTest>

#include <cmath>
#include <cstring>

// Declared for its type only: no library has it.
extern "C" int tolvane_absent_function(void);

namespace {

// cos is libm's own; strlen is libc's, which libm depends on.
#define MATH_FUNCTIONS(X) X(cos) X(strlen)
// The absent name stands between two that resolve, so neither the first nor the last lookup
// decides the outcome.
#define MATH_AND_ABSENT_FUNCTIONS(X) X(cos) X(tolvane_absent_function) X(strlen)

struct MathApi
{
    MATH_FUNCTIONS(TOLVANE_RUNTIME_POINTER)
};

struct MathAndAbsentApi
{
    MATH_AND_ABSENT_FUNCTIONS(TOLVANE_RUNTIME_POINTER)
};

const QString kMath = QStringLiteral("libm.so.6");

} // namespace

class RuntimeLibraryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void load_resolvesOwnAndDependencySymbols()
    {
        const auto math = RuntimeLibrary::load<MathApi>(kMath, {MATH_FUNCTIONS(TOLVANE_RUNTIME_SYMBOL)});
        // QFAIL shows the loader's reason, which a plain QVERIFY would leave out.
        if (!math)
            QFAIL(qPrintable(math.error()));
        QCOMPARE(math->cos(0.0), 1.0);
        QCOMPARE(math->strlen("four"), std::size_t(4));
        // Loaded once: a second load finds the same functions.
        const auto again = RuntimeLibrary::load<MathApi>(kMath, {MATH_FUNCTIONS(TOLVANE_RUNTIME_SYMBOL)});
        QVERIFY(again);
        QVERIFY(again->cos == math->cos);
    }

    void load_missingSymbol_givesNothingAndNamesIt()
    {
        const auto math = RuntimeLibrary::load<MathAndAbsentApi>(
            kMath, {MATH_AND_ABSENT_FUNCTIONS(TOLVANE_RUNTIME_SYMBOL)});
        QVERIFY(!math);
        QVERIFY2(math.error().contains(kMath), qPrintable(math.error()));
        QVERIFY2(math.error().contains(QStringLiteral("tolvane_absent_function")), qPrintable(math.error()));
    }

    void load_missingLibrary_givesNothingAndNamesIt()
    {
        const QString absent = QStringLiteral("libtolvane-absent.so.7");
        // The second round shows that a failed load is reported with the same prefix when it is
        // repeated.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto api = RuntimeLibrary::load<MathApi>(absent, {MATH_FUNCTIONS(TOLVANE_RUNTIME_SYMBOL)});
            QVERIFY(!api);
            QVERIFY2(api.error().startsWith(absent + QStringLiteral(": ")), qPrintable(api.error()));
        }
    }
};

QTEST_GUILESS_MAIN(RuntimeLibraryTest)
#include "RuntimeLibraryTest.moc"
