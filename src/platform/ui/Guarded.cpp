#include "ui/Guarded.h"

#include "ui/UserPrompts.h"

#include <QString>

#include <exception>

namespace prompts {

bool Guarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        userPrompts().showError(QString::fromUtf8(e.what()));
    } catch (...) {
        userPrompts().showError(QStringLiteral("Unknown error"));
    }
    return false;
}

} // namespace prompts
