#pragma once

#include <functional>

class QObject;

// Hands a call, with everything it captured, from a writer or pool thread to `context`'s thread
// (the main thread), where it runs from the event loop; dropped unrun when `context` goes first.
// The call changes hands under one std::mutex: Qt's own queue orders the two threads with a QMutex
// inside the library, where ThreadSanitizer cannot see it, so what a worker made (an error text, a
// decoded image) would look unordered on the main thread.
namespace MainThreadHandOff {

void post(QObject *context, std::function<void()> call);

} // namespace MainThreadHandOff
