/*
 * Holds an optional replacement clock in one function-local static; now() uses the system's local
 * time while it is empty.
 */
#include "base/Clock.h"

namespace base {

namespace {
std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> current;
    return current;
}
} // namespace

QDateTime now()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

ClockOverride::ClockOverride(QDateTime fixed)
    : ClockOverride(std::function<QDateTime()>([fixed] { return fixed; }))
{
}

// The current clock is saved before the new one is set, so nested overrides restore in reverse
// order.
ClockOverride::ClockOverride(std::function<QDateTime()> clock)
    : m_previous(std::move(source()))
{
    source() = std::move(clock);
}

ClockOverride::~ClockOverride()
{
    source() = std::move(m_previous);
}

} // namespace base
