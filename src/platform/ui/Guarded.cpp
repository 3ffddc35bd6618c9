/*
 * Runs event handlers inside a try block and shows what they throw through
 * userPrompts().showError(). The wording can be replaced by a function held in a static shared by
 * the whole program.
 */
#include "ui/Guarded.h"

#include "ui/UserPrompts.h"

#include <exception>

namespace prompts {

namespace {

std::function<QString(const std::exception&)>& errorText()
{
    // Stays empty until setErrorText installs a function.
    static std::function<QString(const std::exception&)> text;
    return text;
}

} // namespace

void setErrorText(std::function<QString(const std::exception&)> text)
{
    errorText() = std::move(text);
}

bool Guarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        // Uses the installed wording when one is set, and otherwise reads what() as UTF-8.
        userPrompts().showError(errorText() ? errorText()(e) : QString::fromUtf8(e.what()));
    } catch (...) {
        // Anything that is not a std::exception gets a fixed text.
        userPrompts().showError(QStringLiteral("Unknown error"));
    }
    return false;
}

} // namespace prompts
