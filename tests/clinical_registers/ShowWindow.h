// Shows a register window through the scripted prompts as its opener does (modally), lets the test act in it
// while it is shown, and tells whether it was still open afterwards.
#pragma once

#include "ui/ScriptedPrompts.h"

#include <QDialog>

#include <functional>

namespace registers {

inline bool showWindow(QDialog& window, prompts::ScriptedPrompts& scripted, const std::function<void()>& act)
{
    bool open = false;
    scripted.onModal([&](QDialog& d) {
        d.show();
        act();
        open = d.isVisible();
        return d.result();
    });
    prompts::userPrompts().execModal(window);
    return open;
}

} // namespace registers
