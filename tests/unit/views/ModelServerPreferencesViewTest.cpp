/*
 * Checks that what a user does in the model server settings reaches both the stored settings and
 * the requests sent to the server. Each case builds a fake server, then a composer given a list of
 * addresses to try, then the view on the composer's model, so the view is destroyed before the
 * model it works on. Input goes in as key events and clicks, and results are read from
 * composer.rig.settings and from the last chat request the fake server received. What depends on a
 * server reply is polled with the QTRY macros, while stored settings are compared at once.
 */
#include "views/ModelServerPreferencesView.h"

#include "platform/StoredSettings.h"
#include "support/FakeModelServer.h"
#include "support/LiveModelComposer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class ModelServerPreferencesViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Choosing a model in the list is what the next polish asks for, with no restart.
    void choosingAModel_isWhatTheNextPolishUses()
    {
        FakeModelServer server;
        server.setModels({u"llama3.2:latest"_s, u"qwen3:8b"_s, u"nomic-embed-text:latest"_s});
        // The dead address comes first, so the list can fill only if the search goes on past a
        // server that does not answer.
        LiveModelComposer composer({FakeModelServer::deadUrl(), server.baseUrl()});
        ModelServerPreferencesView view(*composer.model);
        view.show();
        QVERIFY(view.automaticButton()->isChecked());

        QComboBox *box = view.modelBox();
        // Three models and the default entry make 4 rows. They appear only after the server has
        // replied, hence the polling.
        QTRY_COMPARE(box->count(), 4);
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(box->itemText(0), u"服务器的第一个对话模型"_s);
        // Listed, but it cannot polish: it cannot be chosen.
        const auto *items = qobject_cast<QStandardItemModel *>(box->model());
        // Row 3 is nomic-embed-text:latest, since the default entry at row 0 moves each of the
        // server's models down by one.
        QVERIFY(!items->item(3)->isEnabled());
        QVERIFY(view.addressesLabel()->text().contains(server.baseUrl().toString()));

        box->setFocus();
        // Two steps from row 0: llama3.2:latest at row 1, then qwen3:8b at row 2.
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentText(), u"qwen3:8b"_s);
        QCOMPARE(StoredSettings::localModelName.value(composer.rig.settings), u"qwen3:8b"_s);

        composer.model->setText(u"今天很好"_s);
        composer.model->selectMode(PolishMode::Polished);
        QTRY_VERIFY(!composer.model->polishing()->isPolishing());
        QCOMPARE(server.lastChatRequest().value(u"model"_s).toString(), u"qwen3:8b"_s);

        // Back to the default entry: the setting is empty again and the first chat model polishes.
        QTest::keyClick(box, Qt::Key_Home);
        // stored() gives nullopt when no entry exists, so this tells a removed setting from one
        // that holds a name.
        QCOMPARE(StoredSettings::localModelName.stored(composer.rig.settings), std::nullopt);
        // Text and mode have not changed since the last polish, so the second request is asked for
        // explicitly.
        composer.model->repolish();
        QTRY_VERIFY(!composer.model->polishing()->isPolishing());
        QCOMPARE(server.lastChatRequest().value(u"model"_s).toString(), u"llama3.2:latest"_s);
    }

    void typedAddress_isCheckedAndTakenAtOnce()
    {
        FakeModelServer server;
        LiveModelComposer composer({FakeModelServer::deadUrl()});
        ModelServerPreferencesView view(*composer.model);
        view.show();
        // With only a dead address to try, the search ends without a server, a known state for the
        // typed address to change.
        QTRY_COMPARE(view.summaryLabel()->text(), u"没有模型服务回应"_s);

        view.manualButton()->click();
        QLineEdit *field = view.addressField();
        QVERIFY(field->isEnabled());
        QTest::keyClicks(field, u"localhost:8080"_s);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(view.addressError()->isVisibleTo(&view));
        QVERIFY(view.addressError()->text().contains(u"http://"_s));
        QVERIFY(!StoredSettings::localModelEndpoint.isStored(composer.rig.settings));

        field->clear();
        QTest::keyClicks(field, server.baseUrl().toString());
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!view.addressError()->isVisibleTo(&view));
        QCOMPARE(StoredSettings::localModelEndpoint.value(composer.rig.settings),
                 server.baseUrl().toString());
        // The address is stored on Return, but the summary names the server only once it has
        // replied, so this check waits.
        QTRY_VERIFY(view.summaryLabel()->text().contains(server.baseUrl().toString()));

        // Automatic again: the typed address stays in the field for later.
        view.automaticButton()->click();
        // Going back to automatic removes the entry, while the field's text does not depend on the
        // setting.
        QVERIFY(!StoredSettings::localModelEndpoint.isStored(composer.rig.settings));
        QCOMPARE(field->text(), server.baseUrl().toString());
    }

    void timeLimitAndTest_areTheUsersToSet()
    {
        FakeModelServer server;
        LiveModelComposer composer({server.baseUrl()});
        ModelServerPreferencesView view(*composer.model);
        view.show();

        QSpinBox *limit = view.timeoutBox();
        QCOMPARE(limit->value(), StoredSettings::localModelTimeoutSeconds.defaultValue());
        // The box has to offer exactly the range the setting declares. bounds() is dereferenced,
        // so this setting must have one.
        QCOMPARE(limit->minimum(), StoredSettings::localModelTimeoutSeconds.bounds()->first);
        QCOMPARE(limit->maximum(), StoredSettings::localModelTimeoutSeconds.bounds()->second);
        // Selecting the old number makes the typed 1 replace it; otherwise the digit would be
        // added to those already there.
        limit->selectAll();
        QTest::keyClicks(limit, u"1"_s);
        QTest::keyClick(limit, Qt::Key_Return);
        QCOMPARE(StoredSettings::localModelTimeoutSeconds.stored(composer.rig.settings), 1);

        view.testButton()->click();
        // Only the start is compared, as the time taken differs from run to run.
        QTRY_VERIFY(view.testResultLabel()->text().startsWith(u"模型已作答，用时 "_s));
        server.setChatNeverAnswer(true);
        view.testButton()->click();
        // The message quotes the 1 second stored above, which shows that the test request uses the
        // user's limit. The wait of 10000 ms leaves ample room beyond it on a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(view.testResultLabel()->text(), u"本机语言模型在 1 秒内没有回应"_s, 10000);
    }
};

QTEST_MAIN(ModelServerPreferencesViewTest)
#include "ModelServerPreferencesViewTest.moc"
