#include "device/ThreadToken.h"

#include <atomic>

ThreadToken::Value ThreadToken::Current() noexcept
{
    static std::atomic<Value> next { kNone + 1 };
    // Given on a thread's first call; a plain integer, so nothing is made or freed with the thread.
    thread_local const Value mine = next.fetch_add(1, std::memory_order_relaxed);
    return mine;
}
