#include "script/StackSegments.h"

#include "script/ScriptError.h"

#include <array>
#include <exception>

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>

#if defined(__SANITIZE_ADDRESS__)
#define SCRIPT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCRIPT_ASAN 1
#endif
#endif
#ifdef SCRIPT_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace script::detail {

constinit thread_local std::uintptr_t t_stackFloor = UINTPTR_MAX;

namespace {

// The room left below the floor: one routine's statements nest up to the parser's limit, and under
// AddressSanitizer 200 nested expressions alone take 400 KB.
constexpr std::size_t kReserve = 1024 * 1024;
constexpr std::size_t kSegmentSize = 8 * 1024 * 1024; // pages are only taken as deep calls reach them
constexpr std::size_t kGuardSize = 64 * 1024;         // no access: a segment overrun faults instead of writing on
constexpr int kMaxSegments = 64;                      // per thread; script call depth is limited long before
constexpr std::size_t kSpareSegments = 2;             // kept for the next deep call, so that a recursion going
                                                      // up and down at a segment's edge maps no memory each time

// A thread on a stack it does not know (another library's fiber) uses this much of it before changing to ours.
constexpr std::size_t kUnknownStackUse = 64 * 1024;

struct ThreadSegments {
    std::array<char*, kSpareSegments> spare{}; // a fixed list: giving a segment back allocates nothing
    std::size_t spareCount = 0;
    int inUse = 0;

    ~ThreadSegments()
    {
        for (std::size_t i = 0; i < spareCount; ++i)
            munmap(spare[i], kGuardSize + kSegmentSize);
    }
};

thread_local ThreadSegments t_segments;

// One switch into a segment: what to run there, how to come back and what it threw.
struct Switch {
    void (*fn)(void*);
    void* data;
    ucontext_t caller;
    ucontext_t callee;
    std::exception_ptr error;
    const void* callerBottom = nullptr; // for AddressSanitizer, which must be told of every change of stack
    std::size_t callerSize = 0;
};

thread_local Switch* t_entering = nullptr;

// Only the sanitizer needs telling where the stack is; without it these do nothing.
void startSwitch([[maybe_unused]] void** fakeStack, [[maybe_unused]] const void* bottom,
                 [[maybe_unused]] std::size_t size)
{
#ifdef SCRIPT_ASAN
    __sanitizer_start_switch_fiber(fakeStack, bottom, size);
#endif
}

void finishSwitch([[maybe_unused]] void* fakeStack, [[maybe_unused]] const void** bottom,
                  [[maybe_unused]] std::size_t* size)
{
#ifdef SCRIPT_ASAN
    __sanitizer_finish_switch_fiber(fakeStack, bottom, size);
#endif
}

// The first function of a segment; when it returns, the context goes back to the caller (uc_link).
void enterSegment()
{
    Switch* s = t_entering;
    finishSwitch(nullptr, &s->callerBottom, &s->callerSize);
    try {
        s->fn(s->data);
    } catch (...) {
        s->error = std::current_exception(); // an exception cannot unwind past the segment's first frame
    }
    startSwitch(nullptr, s->callerBottom, s->callerSize); // this stack is left for good: no fake stack to keep
}

// Apart, so that no variable of the caller lives across getcontext(), which returns twice.
[[gnu::noinline]] void prepareContext(Switch& s, char* bottom)
{
    getcontext(&s.callee);
    s.callee.uc_stack.ss_sp = bottom;
    s.callee.uc_stack.ss_size = kSegmentSize;
    s.callee.uc_link = &s.caller;
    makecontext(&s.callee, enterSegment, 0);
}

char* takeSegment()
{
    ThreadSegments& segments = t_segments;
    if (segments.spareCount > 0)
        return segments.spare[--segments.spareCount];
    void* mapping = mmap(nullptr, kGuardSize + kSegmentSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED)
        throw ScriptError(QStringLiteral("Stack overflow: no memory for deeper calls"),
                          QStringLiteral("EStackOverflow"));
    mprotect(mapping, kGuardSize, PROT_NONE); // stacks grow downwards, into the guard
    return static_cast<char*>(mapping);
}

void giveBack(char* mapping)
{
    ThreadSegments& segments = t_segments;
    if (segments.spareCount < kSpareSegments)
        segments.spare[segments.spareCount++] = mapping;
    else
        munmap(mapping, kGuardSize + kSegmentSize);
}

} // namespace

bool stackIsReallyLow()
{
    if (t_stackFloor == UINTPTR_MAX) {
        const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        std::uintptr_t low = 0;
        std::size_t size = 0;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* address = nullptr;
            if (pthread_attr_getstack(&attr, &address, &size) == 0)
                low = reinterpret_cast<std::uintptr_t>(address);
            pthread_attr_destroy(&attr);
        }
        if (here > low && here - low <= size)
            t_stackFloor = low + kReserve;
        else
            t_stackFloor = here > kUnknownStackUse ? here - kUnknownStackUse : 0;
    }
    return stackIsLow();
}

void runInNewSegment(void (*fn)(void*), void* data)
{
    ThreadSegments& segments = t_segments;
    if (segments.inUse >= kMaxSegments)
        throw ScriptError(QStringLiteral("Stack overflow: calls nested too deep"), QStringLiteral("EStackOverflow"));
    char* mapping = takeSegment();
    char* bottom = mapping + kGuardSize;
    Switch s{fn, data, {}, {}, {}};
    prepareContext(s, bottom);

    const std::uintptr_t floor = t_stackFloor;
    t_stackFloor = reinterpret_cast<std::uintptr_t>(bottom) + kReserve;
    ++segments.inUse;
    t_entering = &s;
    void* fakeStack = nullptr;
    startSwitch(&fakeStack, bottom, kSegmentSize);
    swapcontext(&s.caller, &s.callee);
    finishSwitch(fakeStack, nullptr, nullptr);
    --segments.inUse;
    t_stackFloor = floor;
    giveBack(mapping);
    if (s.error)
        std::rethrow_exception(s.error);
}

} // namespace script::detail
