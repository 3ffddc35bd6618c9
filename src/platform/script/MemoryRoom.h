// How much memory a script may take. Linux hands out memory it does not have and ends the program that touches
// it, so a large request is measured against the memory the system has free before anything is allocated, and
// refused as memory that has run out: a ScriptError of class EOutOfMemory, which the script may catch.
#pragma once

#include "script/ScriptError.h"

#include <QtGlobal>

namespace script {

// The most items an array, or characters a string, may hold (an array of them is four gigabytes); more is refused
// as memory that has run out.
constexpr qint64 kMostItems = qint64(1) << 27;

// The error of memory that has run out, wherever it ran out.
ScriptError outOfMemoryError();
[[noreturn]] inline void throwOutOfMemory()
{
    throw outOfMemoryError();
}

// Throws EOutOfMemory when `bytes` more would not fit in the memory the system has free (a request may take three
// quarters of it). Requests below a megabyte are not measured.
void ensureRoom(qint64 bytes);

// The same for `count` items (or characters) of `itemBytes` each; more than kMostItems never fit.
void ensureRoomForItems(qint64 count, qint64 itemBytes);

// While it lives, the system is taken to have no more than `bytes` free: tests run out of memory with it without
// taking the machine's.
class MemoryCeiling {
public:
    explicit MemoryCeiling(qint64 bytes);
    ~MemoryCeiling();
    MemoryCeiling(const MemoryCeiling&) = delete;
    MemoryCeiling& operator=(const MemoryCeiling&) = delete;

private:
    qint64 m_previous;
};

} // namespace script
