// Runs an event handler and shows what it throws, as the window system's error box would: the exception ends the
// handler, the user sees its message, and nothing crosses the Qt event loop.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace prompts {

// Runs `handler`; an exception it throws is shown through userPrompts().showError() and swallowed.
// Returns false when the handler ended with an exception.
bool Guarded(const std::function<void()>& handler);

// Puts in force how Guarded words an exception (the program tells database errors in its users' language);
// an empty function restores the default, the exception's what().
void setErrorText(std::function<QString(const std::exception&)> text);

// Wraps a handler for connect(): connect(button, &QPushButton::clicked, this, guard([this] { ... }));
template <typename Handler>
auto guard(Handler handler)
{
    return [handler = std::move(handler)](auto&&...) { Guarded(handler); };
}

} // namespace prompts
