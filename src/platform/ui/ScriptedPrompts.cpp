/*
 * Prompts for tests. answer, answerInput and onModal push replies onto one queue in the order the
 * code under test will ask; ask, inputText and execModal each pop the front reply and require it
 * to be of their kind. showMessage and showError need no reply and only record. Every prompt adds
 * its text to m_shown and to one list for its kind.
 */
#include "ui/ScriptedPrompts.h"

#include <QDialog>

#include <stdexcept>

namespace prompts {

ScriptedPrompts& ScriptedPrompts::answer(Answer a)
{
    // Returns *this so that a test can chain its replies.
    m_queue.emplace_back(a);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::answerInput(std::optional<QString> text)
{
    m_queue.emplace_back(std::move(text));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::onModal(ModalHandler handler)
{
    m_queue.emplace_back(std::move(handler));
    return *this;
}

void ScriptedPrompts::clear()
{
    m_queue.clear();
    m_shown.clear();
    m_messages.clear();
    m_errors.clear();
    m_questions.clear();
}

template <typename T>
T ScriptedPrompts::take(const QString& what)
{
    // A reply of the wrong kind at the front throws and stays queued, so replies must follow the
    // order of the prompts.
    if (m_queue.empty() || !std::holds_alternative<T>(m_queue.front()))
        throw std::logic_error("ScriptedPrompts: no scripted answer for " + what.toStdString());
    T reply = std::get<T>(std::move(m_queue.front()));
    m_queue.pop_front();
    return reply;
}

void ScriptedPrompts::showMessage(const QString& text, Icon, const QString&)
{
    m_shown << text;
    m_messages << text;
}

void ScriptedPrompts::showError(const QString& text)
{
    m_shown << text;
    m_errors << text;
}

Answer ScriptedPrompts::ask(const QString& text, Buttons, Icon, const QString&)
{
    // The question is recorded before the reply is taken, so a failed take still shows up in
    // shown().
    m_shown << text;
    m_questions << text;
    return take<Answer>(QStringLiteral("the question \"%1\"").arg(text));
}

std::optional<QString> ScriptedPrompts::inputText(const QString& title, const QString& prompt, const QString&)
{
    // The prompt is what gets recorded; the title names the box in the error.
    m_shown << prompt;
    m_questions << prompt;
    return take<std::optional<QString>>(QStringLiteral("the input box \"%1\"").arg(title));
}

int ScriptedPrompts::execModal(QDialog& window)
{
    m_shown << QStringLiteral("modal:") + window.objectName();
    auto handler = take<ModalHandler>(QStringLiteral("the modal window \"%1\"").arg(window.objectName()));
    // The handler's return value becomes the dialog result that the caller sees.
    return handler(window);
}

} // namespace prompts
