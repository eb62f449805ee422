// Whatever a peer on the LAN sends back to a delivery: the status line, headers and JSON body are
// split and read by MomentSenderService::parseResponse.
#include "services/MomentSenderService.h"

#include <QByteArray>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_reply_parser: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Raw data, no copy: the bytes end where the input ends, with no terminating zero that would
    // hide a read past them from AddressSanitizer.
    const QByteArray reply = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QUuid fallbackId(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));

    const auto result = MomentSenderService::parseResponse(reply, fallbackId);
    if (!reply.contains("\r\n\r\n") &&
        (result || result.error().kind() != MomentSendError::Kind::InvalidResponse))
        fail("a reply without the blank line after its head was read");
    if (!result) {
        const MomentSendError &error = result.error();
        switch (error.kind()) {
        case MomentSendError::Kind::RateLimited:
        case MomentSendError::Kind::BadRequest:
        case MomentSendError::Kind::ServerError:
            break;
        case MomentSendError::Kind::InvalidPairingCode:
        case MomentSendError::Kind::InvalidResponse:
            if (!error.message().isEmpty())
                fail("an error that carries no message has one");
            break;
        case MomentSendError::Kind::ConnectionFailed:
        case MomentSendError::Kind::Timeout:
            fail("reading a reply gave an error of the connection");
            break;
        case MomentSendError::Kind::NotAPhone:
            fail("a delivery's reply was taken for something other than a phone");
        }
        if (error.description().isEmpty())
            fail("an error without a description");
    }
    if (MomentSenderService::parseResponse(reply, fallbackId) != result)
        fail("the same reply read twice gave two results");
    return 0;
}
