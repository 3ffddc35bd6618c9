// The one clock of the program. Everything that stamps or compares the current time asks now(), so that tests
// can set the time and get the same rows, counters and file names on every run.
#pragma once

#include <QDateTime>

#include <functional>

namespace base {

// The current local date and time (or the test's time while a ClockOverride is alive).
QDateTime now();
QDate today();

// Sets the clock for as long as it lives; the previous clock returns when it is destroyed.
class ClockOverride {
public:
    explicit ClockOverride(QDateTime fixed);
    explicit ClockOverride(std::function<QDateTime()> source);
    ~ClockOverride();
    ClockOverride(const ClockOverride&) = delete;
    ClockOverride& operator=(const ClockOverride&) = delete;

private:
    std::function<QDateTime()> m_previous;
};

} // namespace base
