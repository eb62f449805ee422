// A second service that advertises the paired phone's deviceId is not that phone: it gets no code,
// no moment and no queue, and its refusals cannot make the app forget the real phone.
#include "support/LiveComposerRig.h"
#include "support/PhoneSimProcess.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kPhoneId = QStringLiteral("real-phone-id");
const QString kCode = QStringLiteral("4826");

// Records every request it gets and answers each with one fixed status.
class CopyInbox : public QObject
{
public:
    CopyInbox()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    const QByteArray bytes = socket->readAll();
                    m_received += bytes;
                    if (!bytes.contains("\r\n\r\n") || socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    socket->write("HTTP/1.1 " + QByteArray::number(status) +
                                  " X\r\nContent-Length: 2\r\n\r\n{}");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::AnyIPv4);
    }
    quint16 port() const { return m_server.serverPort(); }
    const QByteArray &received() const { return m_received; }

    int status = 404;

private:
    QTcpServer m_server;
    QByteArray m_received;
};

} // namespace

class LookAlikePhoneTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QProcess> publishCopy(const CopyInbox &inbox)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::MergedChannels);
        // Sorts before the real phone's name.
        process->start(QStringLiteral("avahi-publish"),
                       {QStringLiteral("-s"), QStringLiteral("AAA Copy"),
                        QStringLiteral("_tolvane-inbox._tcp"), QString::number(inbox.port()),
                        QStringLiteral("deviceId=") + kPhoneId});
        return process;
    }

    static void withdraw(QProcess &process)
    {
        process.terminate();
        process.waitForFinished(5000);
    }

private Q_SLOTS:
    void copyOfTheTrustedId_getsNothing_andCannotUnpairTheRealPhone()
    {
        if (!PhoneSimProcess::isAvailable())
            QSKIP("the simulated phone was not built");
        QTemporaryDir root;
        const QString simFolder = root.filePath(QStringLiteral("inbox"));
        auto sim =
            std::make_unique<PhoneSimProcess>(QStringLiteral("Real Phone"), kPhoneId, kCode, simFolder);
        QVERIFY(sim->start());

        LiveComposerRig rig(root.path());
        ComposerViewModel &model = rig.model();
        auto listed = [&](quint16 port) -> std::optional<DiscoveredDevice> {
            for (const DiscoveredDevice &d : model.pairing()->discoveredDevices())
                if (d.id == kPhoneId && d.endpoint.port == port)
                    return d;
            return std::nullopt;
        };
        QTRY_VERIFY_WITH_TIMEOUT(listed(sim->port()).has_value(), 30000);
        model.requestPairDevice(*listed(sim->port()));
        model.setPairingCode(kCode);
        model.confirmPairingCode();
        QTRY_VERIFY_WITH_TIMEOUT(!model.pairing()->isVerifyingPairingCode(), 10000);
        QVERIFY(rig.trusted.isTrusted(kPhoneId));

        // A copy appears next to the paired phone: the next moment still goes to the real one.
        CopyInbox copy;
        auto copyAd = publishCopy(copy);
        QTRY_VERIFY_WITH_TIMEOUT(listed(copy.port()).has_value(), 30000);
        model.setText(QStringLiteral("for my phone only"));
        const QString momentId = JsonForms::uuidText(model.draft()->draftId());
        model.handleSendTapped();
        QTRY_VERIFY_WITH_TIMEOUT(!model.delivery()->isSending(), 15000);
        QCOMPARE(sim->storedIds(), QStringList{momentId.toUpper()});
        QVERIFY2(!copy.received().contains("X-Tolvane-Pin"), copy.received().constData());

        // The real phone leaves; a moment waits; the copy comes back alone and answers 404.
        withdraw(*copyAd);
        sim->stop();
        QTRY_VERIFY_WITH_TIMEOUT(model.pairing()->discoveredDevices().isEmpty(), 30000);
        model.setText(QStringLiteral("queued while away"));
        model.handleSendTapped();
        QCOMPARE(model.delivery()->pendingQueue().size(), 1);
        copyAd = publishCopy(copy);
        QTRY_VERIFY_WITH_TIMEOUT(listed(copy.port()).has_value(), 30000);
        // Long enough for an automatic connection and the flush 0.5 s after it.
        QTest::qWait(2500);
        QVERIFY2(copy.received().isEmpty(), copy.received().constData());
        QCOMPARE(model.pairing()->selectedDeviceId(), std::nullopt);
        QCOMPARE(model.delivery()->pendingQueue().size(), 1);

        // It now refuses every code: the real phone stays trusted.
        copy.status = 401;
        model.refreshDiscovery();
        QTRY_VERIFY_WITH_TIMEOUT(listed(copy.port()).has_value(), 30000);
        QTest::qWait(2500);
        QVERIFY2(copy.received().isEmpty(), copy.received().constData());
        QVERIFY(rig.trusted.isTrusted(kPhoneId));

        // The real phone returns under its own name and host: reconnected, and the queue goes out.
        withdraw(*copyAd);
        sim = std::make_unique<PhoneSimProcess>(QStringLiteral("Real Phone"), kPhoneId, kCode, simFolder);
        QVERIFY(sim->start());
        QTRY_VERIFY_WITH_TIMEOUT(model.delivery()->pendingQueue().isEmpty(), 40000);
        QCOMPARE(sim->storedIds().size(), 1);
    }
};

QTEST_GUILESS_MAIN(LookAlikePhoneTest)
#include "LookAlikePhoneTest.moc"
