/*
 * Measures a memory request against what the system reports as available, lowered to a ceiling
 * when a MemoryCeiling is alive, and throws the out-of-memory ScriptError when the request is too
 * large. Requests under a megabyte skip the measurement. Item counts above kMostItems are refused
 * before anything is measured.
 */
#include "script/MemoryRoom.h"

#include "script/ScriptError.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace script {

namespace {

// 2^20 bytes. A smaller request returns at once, without reading the system's figures.
constexpr qint64 kUnmeasured = qint64(1) << 20;

// This value is shared by every thread. A nested MemoryCeiling puts back the outer one's value
// when it ends.
std::atomic<qint64> g_ceiling{-1}; // -1: none

// MemAvailable of /proc/meminfo: free memory and the caches the system can give back. A read takes microseconds.
qint64 systemAvailable()
{
    const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char text[1024];
        // A single read of at most 1023 bytes, which leaves room for the terminator that strstr
        // needs.
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (n > 0) {
            text[n] = '\0';
            if (const char* line = std::strstr(text, "MemAvailable:"))
                return std::atoll(line + 13) * 1024;
        }
    }
    // When /proc/meminfo or its MemAvailable line is missing, free RAM plus buffers from sysinfo,
    // scaled by mem_unit, is used. If sysinfo also fails, the result is the largest qint64, and no
    // request is refused.
    struct sysinfo info {};
    if (sysinfo(&info) == 0)
        return qint64(info.freeram + info.bufferram) * info.mem_unit;
    return std::numeric_limits<qint64>::max();
}

} // namespace

ScriptError outOfMemoryError()
{
    return ScriptError(QStringLiteral("Out of memory"), QStringLiteral("EOutOfMemory"));
}

void ensureRoom(qint64 bytes)
{
    if (bytes < kUnmeasured)
        return;
    qint64 available = systemAvailable();
    if (const qint64 ceiling = g_ceiling.load(std::memory_order_relaxed); ceiling >= 0)
        available = std::min(available, ceiling);
    // Example: with 8 GiB available, the limit is 6 GiB, so a 7 GiB request throws. Dividing
    // before multiplying keeps this from overflowing when available is the largest qint64.
    if (bytes > available / 4 * 3)
        throwOutOfMemory();
}

void ensureRoomForItems(qint64 count, qint64 itemBytes)
{
    if (count > kMostItems)
        throwOutOfMemory();
    if (count > 0)
        ensureRoom(count * itemBytes); // itemBytes are far below 2^36: no overflow
}

MemoryCeiling::MemoryCeiling(qint64 bytes) : m_previous(g_ceiling.exchange(bytes))
{
}

MemoryCeiling::~MemoryCeiling()
{
    g_ceiling.store(m_previous);
}

} // namespace script
