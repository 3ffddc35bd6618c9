// Native stack for deep script calls. Each script call takes some of the thread's stack (several times more under
// the sanitizers), so when the stack runs low a call goes on in a stack segment of its own and comes back with
// its result or its exception. Segments are made here, kept for the next deep call and freed with the thread; a
// thread needs no set-up. Only the interpreter includes this.
#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>

namespace script::detail {

// The address below which the native stack has no room for one more script call: the statements of a routine
// and what they call between two script calls (the library, the host, Qt). Unknown (the highest address) until
// the thread's first call.
extern constinit thread_local std::uintptr_t t_stackFloor;

// The frame's address, not a local's: under AddressSanitizer a local may live in a heap-allocated fake frame.
[[gnu::always_inline]] inline bool stackIsLow()
{
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < t_stackFloor;
}

// Answers stackIsLow() for a thread whose floor is still unknown (finding it first).
bool stackIsReallyLow();

// Runs fn(data) in a new stack segment; what it throws is thrown again here. Throws ScriptError (EStackOverflow)
// when the thread already runs in as many segments as it may have.
void runInNewSegment(void (*fn)(void*), void* data);

template <typename F>
auto inNewSegment(F&& f) -> decltype(f())
{
    using Result = decltype(f());
    struct Call {
        F& f;
        std::optional<Result> result;
    } call{f, std::nullopt};
    runInNewSegment([](void* data) {
        Call& c = *static_cast<Call*>(data);
        c.result.emplace(c.f());
    }, &call);
    return std::move(*call.result);
}

} // namespace script::detail
