// Dialog routines of the standard library. Every box goes through the program's UserPrompts, so tests answer
// them with scripted prompts.
#include "script/Library.h"

#include "script/ScriptError.h"

#include "ui/UserPrompts.h"

namespace script {

namespace {

// The numbers of the message types, buttons and results of MessageDlg (as the library's constants give them).
enum : qint64 { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
// Only these four button numbers are looked at. They must equal the mb constants in Library.cpp (0
// to 3), and any other button is ignored.
enum : qint64 { mbYes, mbNo, mbOK, mbCancel };
// These match the mr constants in Library.cpp, so scripts can compare the result with mrYes and
// the others.
enum : qint64 { mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

prompts::Icon iconOf(qint64 type)
{
    switch (type) {
    case mtWarning: return prompts::Icon::Warning;
    case mtError: return prompts::Icon::Error;
    case mtInformation: return prompts::Icon::Information;
    case mtConfirmation: return prompts::Icon::Question;
    // mtCustom and any unknown type show no icon.
    default: return prompts::Icon::None;
    }
}

// The button set closest to the buttons asked for: the prompts offer OK, OK/Cancel, Yes/No and Yes/No/Cancel.
prompts::Buttons buttonsOf(const ValueList& wanted)
{
    // Any Yes or No asks a Yes/No question. mbAbortRetryIgnore (4, 5, 6) matches none of the flags
    // and falls back to OK, while [mbOK, mbCancel] gives OK/Cancel.
    bool yes = false, cancel = false, no = false;
    for (const Value& b : wanted) {
        const qint64 button = b.toInt();
        yes = yes || button == mbYes;
        no = no || button == mbNo;
        cancel = cancel || button == mbCancel;
    }
    if (yes || no)
        return cancel ? prompts::Buttons::YesNoCancel : prompts::Buttons::YesNo;
    return cancel ? prompts::Buttons::OkCancel : prompts::Buttons::Ok;
}

qint64 resultOf(prompts::Answer answer)
{
    switch (answer) {
    case prompts::Answer::Ok: return mrOk;
    case prompts::Answer::Cancel: return mrCancel;
    case prompts::Answer::Yes: return mrYes;
    case prompts::Answer::No: return mrNo;
    }
    // Reached only for an answer value outside the four cases.
    return mrCancel;
}

Value messageDialog(CallArgs& a, const QString& title)
{
    const QString text = a.string(0);
    const qint64 type = a.integer(1);
    const prompts::Buttons buttons = buttonsOf(a.list(2));
    // An OK-only box is shown as a message rather than a question, and its result is always mrOk.
    if (buttons == prompts::Buttons::Ok) {
        prompts::userPrompts().showMessage(text, iconOf(type), title);
        return mrOk;
    }
    return resultOf(prompts::userPrompts().ask(text, buttons, iconOf(type), title));
}

const LibraryEntry kDialogs[] = {
    {"ShowMessage", 1, 1, 0,
     +[](CallArgs& a) -> Value {
         prompts::userPrompts().showMessage(a[0].displayText(), prompts::Icon::None);
         return {};
     }},
    {"MessageDlg", 3, 4, 0, +[](CallArgs& a) -> Value { return messageDialog(a, QString()); }},
    {"MessageDlgPos", 3, 6, 0, +[](CallArgs& a) -> Value { return messageDialog(a, QString()); }},
    {"InputBox", 3, 3, 0,
     +[](CallArgs& a) -> Value {
         const QString initial = a.string(2);
         // A cancelled box gives back the initial text.
         return prompts::userPrompts().inputText(a.string(0), a.string(1), initial).value_or(initial);
     }},
    {"InputQuery", 3, 3, 0b100,
     +[](CallArgs& a) -> Value {
         // Mask 0b100 makes the third argument a var parameter: it supplies the default and is
         // overwritten only when the user answers.
         std::optional<QString> text = prompts::userPrompts().inputText(a.string(0), a.string(1), a.string(2));
         if (!text)
             return false;
         a.out(2) = *text;
         return true;
     }},
    {"Beep", 0, 0, 0, +[](CallArgs&) -> Value { return {}; }},
};

} // namespace

std::span<const LibraryEntry> dialogRoutines()
{
    return kDialogs;
}

} // namespace script
