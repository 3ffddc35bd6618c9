/*
 * Keeps the prompts in force as a raw pointer in a static. ScopedPrompts swaps it in and puts the
 * old one back, so scopes nest last-in first-out; null means the QtPrompts built on first need.
 * The main window sits in a QPointer, so it reads null once that widget is destroyed.
 */
#include "ui/UserPrompts.h"

#include "ui/QtPrompts.h"

#include <QPointer>
#include <QWidget>

namespace prompts {

namespace {
UserPrompts*& current()
{
    static UserPrompts* prompts = nullptr;
    return prompts;
}
QPointer<QWidget>& mainWindowPointer()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

bool UserPrompts::confirm(const QString& text, const QString& title)
{
    return ask(text, Buttons::YesNo, Icon::Question, title) == Answer::Yes;
}

UserPrompts& userPrompts()
{
    if (!current()) {
        // Built on the first call that finds no prompts installed, and it lasts until the program
        // exits.
        static QtPrompts real;
        return real;
    }
    return *current();
}

ScopedPrompts::ScopedPrompts(UserPrompts& prompts)
    : m_previous(current())
{
    current() = &prompts;
}

ScopedPrompts::~ScopedPrompts()
{
    current() = m_previous;
}

QWidget* mainWindow()
{
    return mainWindowPointer().data();
}

void setMainWindow(QWidget* window)
{
    mainWindowPointer() = window;
}

} // namespace prompts
