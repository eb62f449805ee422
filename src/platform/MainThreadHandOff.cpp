#include "platform/MainThreadHandOff.h"

#include <QMetaObject>
#include <QObject>

#include <memory>
#include <mutex>

namespace MainThreadHandOff {

namespace {

struct Parcel
{
    std::mutex mutex;
    std::function<void()> call;
};

} // namespace

void post(QObject *context, std::function<void()> call)
{
    auto parcel = std::make_shared<Parcel>();
    {
        const std::lock_guard lock(parcel->mutex);
        parcel->call = std::move(call);
    }
    QMetaObject::invokeMethod(
        context,
        [parcel] {
            std::function<void()> taken;
            {
                const std::lock_guard lock(parcel->mutex);
                taken = std::exchange(parcel->call, {});
            }
            if (taken)
                taken();
        },
        Qt::QueuedConnection);
}

} // namespace MainThreadHandOff
