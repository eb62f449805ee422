#include "services/L10n.h"

#include <QTest>

class L10nTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void format_fillsPlaceholders_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << QStringLiteral("待发队列（%d）") << QVariantList{3}
                                 << QStringLiteral("待发队列（3）");
        QTest::newRow("text") << QStringLiteral("已存 %@") << QVariantList{QStringLiteral("12:00:01")}
                              << QStringLiteral("已存 12:00:01");
        QTest::newRow("two in order") << QStringLiteral("%@ · %d") << QVariantList{QStringLiteral("a"), 1200}
                                      << QStringLiteral("a · 1200");
        QTest::newRow("literal percent")
            << QStringLiteral("100%% %d") << QVariantList{5} << QStringLiteral("100% 5");
        QTest::newRow("missing argument")
            << QStringLiteral("x %@ y") << QVariantList{} << QStringLiteral("x  y");
    }
    void format_fillsPlaceholders() {
        QFETCH(QString, format);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, expected);
        QString result;
        switch (arguments.size()) {
        case 0:
            result = L10n::fill(format, {});
            break;
        case 1:
            result = L10n::fill(format, {arguments[0]});
            break;
        default:
            result = L10n::fill(format, {arguments[0], arguments[1]});
            break;
        }
        QCOMPARE(result, expected);
    }

    void format_withoutTableEntry_usesSourceText() {
        QCOMPARE(L10n::format("待发队列（%d）", {3}), QStringLiteral("待发队列（3）"));
    }
};

QTEST_GUILESS_MAIN(L10nTest)
#include "L10nTest.moc"
