#include "platform/MainThreadHandOff.h"

#include <QMetaObject>
#include <QObject>

#include <memory>
#include <mutex>

namespace MainThreadHandOff {

namespace {

struct Parcel
{
    std::function<void()> call;
};

// One lock for every parcel, made before any thread: a lock made by the posting thread would
// itself be memory that thread wrote, and the main thread's first use of it would look unordered
// with that write (ThreadSanitizer reported it now and then).
std::mutex parcelMutex;

} // namespace

void post(QObject *context, std::function<void()> call)
{
    auto parcel = std::make_shared<Parcel>();
    {
        const std::lock_guard lock(parcelMutex);
        parcel->call = std::move(call);
    }
    QMetaObject::invokeMethod(
        context,
        [parcel] {
            std::function<void()> taken;
            {
                const std::lock_guard lock(parcelMutex);
                taken = std::exchange(parcel->call, {});
            }
            if (taken)
                taken();
        },
        Qt::QueuedConnection);
}

} // namespace MainThreadHandOff
