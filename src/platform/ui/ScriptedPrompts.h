// Prompts for tests: answers come from a queue the test fills, and everything shown is recorded.
// A prompt with no answer queued fails loudly (std::logic_error) instead of waiting for a person.
#pragma once

#include "ui/UserPrompts.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <variant>

namespace prompts {

class ScriptedPrompts : public UserPrompts {
public:
    // What a test does with a modal window: fill it, press its buttons; returns the window's result.
    using ModalHandler = std::function<int(QDialog&)>;

    ScriptedPrompts& answer(Answer a);
    ScriptedPrompts& answerInput(std::optional<QString> text);
    ScriptedPrompts& onModal(ModalHandler handler);

    // Every text shown, in order: messages and errors as they stand, questions too, and for modal windows
    // "modal:" + the window's object name.
    const QStringList& shown() const { return m_shown; }
    QStringList messages() const { return m_messages; }
    QStringList errors() const { return m_errors; }
    QStringList questions() const { return m_questions; }
    // True when every queued answer was used.
    bool exhausted() const { return m_queue.empty(); }
    void clear();

    void showMessage(const QString& text, Icon icon, const QString& title) override;
    void showError(const QString& text) override;
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& initial) override;
    int execModal(QDialog& window) override;

private:
    using Reply = std::variant<Answer, std::optional<QString>, ModalHandler>;
    template <typename T>
    T take(const QString& what);

    std::deque<Reply> m_queue;
    QStringList m_shown, m_messages, m_errors, m_questions;
};

} // namespace prompts
