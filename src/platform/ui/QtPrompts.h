// The real prompts: Qt message boxes and input dialogs over the main window.
#pragma once

#include "ui/UserPrompts.h"

namespace prompts {

class QtPrompts : public UserPrompts {
public:
    void showMessage(const QString& text, Icon icon, const QString& title) override;
    void showError(const QString& text) override;
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& initial) override;
    int execModal(QDialog& window) override;
};

} // namespace prompts
