// Guarded shows what a handler throws and stops it there; scripted prompts answer in order and record all.
#include "ui/Guarded.h"
#include "ui/ScriptedPrompts.h"

#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace prompts;

TEST(Guarded, ShowsTheMessageAndEndsTheHandler)
{
    ScriptedPrompts scripted;
    ScopedPrompts scope(scripted);
    bool after = false;
    // Guarded returns false when the callable throws. The statement after the throw never runs,
    // and the exception's text is recorded as an error prompt.
    EXPECT_FALSE(Guarded([&] {
        throw std::runtime_error("Connect Error CheckConnection : hos !!!");
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(scripted.errors(), QStringList{"Connect Error CheckConnection : hos !!!"});
    // With nothing thrown, Guarded returns true and records nothing.
    EXPECT_TRUE(Guarded([] {}));
}

TEST(Guarded, WrapsASignalHandler)
{
    ScriptedPrompts scripted;
    ScopedPrompts scope(scripted);
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, &button,
                     guard([] { throw std::runtime_error("ไม่พบ visit number  !"); }));
    button.click();
    EXPECT_EQ(scripted.errors(), QStringList{"ไม่พบ visit number  !"});
}

TEST(ScriptedPrompts, AnswersInOrderAndRefusesUnscriptedPrompts)
{
    ScriptedPrompts scripted;
    ScopedPrompts scope(scripted);
    // The answers are used in call order: confirm takes Yes, inputText takes "abc", and execModal
    // runs the callback, whose return value becomes the dialog's result.
    scripted.answer(Answer::Yes).answerInput(QStringLiteral("abc")).onModal([](QDialog& d) {
        d.setWindowTitle(QStringLiteral("seen"));
        return int(QDialog::Accepted);
    });

    EXPECT_TRUE(userPrompts().confirm(QStringLiteral("Please confirm delete data ?")));
    EXPECT_EQ(userPrompts().inputText(QStringLiteral("t"), QStringLiteral("p")), QStringLiteral("abc"));
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("PickupDialog"));
    EXPECT_EQ(userPrompts().execModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("seen"));
    EXPECT_TRUE(scripted.exhausted());
    // shown records the confirm text, the input's prompt "p" rather than its title "t", and
    // "modal:" followed by the dialog's object name.
    EXPECT_EQ(scripted.shown(),
              (QStringList{"Please confirm delete data ?", "p", "modal:PickupDialog"}));

    // Once the script is used up, any further prompt throws std::logic_error instead of answering.
    EXPECT_THROW(userPrompts().confirm(QStringLiteral("again?")), std::logic_error);
}
