// Every message box, confirmation, input box, pick list and modal window of the program goes through the
// UserPrompts in force, so that tests answer them with a scripted implementation instead of a person.
// QtPrompts (the real dialogs) is in force unless a test installs another with ScopedPrompts.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QWidget;

namespace prompts {

enum class Icon { None, Information, Warning, Error, Question };

// The button sets that the program's message boxes use.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

// Which button closed a message box; Cancel also stands for the close box and Escape.
enum class Answer { Ok, Cancel, Yes, No };

class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    // A plain message box with one OK button.
    virtual void showMessage(const QString& text, Icon icon = Icon::Information, const QString& title = {}) = 0;
    // The error box that Guarded shows for an exception that ended a handler.
    virtual void showError(const QString& text) = 0;
    // A message box with a choice of buttons.
    virtual Answer ask(const QString& text, Buttons buttons, Icon icon = Icon::Question,
                       const QString& title = {}) = 0;
    // A one-line input box; nullopt when the user cancels.
    virtual std::optional<QString> inputText(const QString& title, const QString& prompt,
                                             const QString& initial = {}) = 0;
    // Shows `window` modally (its exec()) and returns its result (QDialog::Accepted or Rejected).
    // Tests take the window here, fill its controls and press its buttons instead of a person.
    virtual int execModal(QDialog& window) = 0;

    // Convenience: ask() with Yes and No, true for Yes.
    bool confirm(const QString& text, const QString& title = {});
};

// The prompts in force.
UserPrompts& userPrompts();

// Puts `prompts` in force for as long as it lives; the previous ones return when it is destroyed.
class ScopedPrompts {
public:
    explicit ScopedPrompts(UserPrompts& prompts);
    ~ScopedPrompts();
    ScopedPrompts(const ScopedPrompts&) = delete;
    ScopedPrompts& operator=(const ScopedPrompts&) = delete;

private:
    UserPrompts* m_previous;
};

// The window that dialogs are centred on and parented to (the main window once it exists).
QWidget* mainWindow();
void setMainWindow(QWidget* window);

} // namespace prompts
