#pragma once

#include <stop_token>

// A cancellable piece of waiting work. The coroutine keeps a copy and checks it after every wait;
// cancelling the handle makes it end without effect. Work that can stop early (a network request)
// takes the token and ends when the handle is cancelled, rather than run on unseen.
class TaskHandle
{
public:
    void cancel() const { m_source.request_stop(); }
    bool isCancelled() const { return m_source.stop_requested(); }
    std::stop_token token() const { return m_source.get_token(); }

private:
    mutable std::stop_source m_source;
};
