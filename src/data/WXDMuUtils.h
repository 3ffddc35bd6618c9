// The small routines every unit shares that need no database: window helpers, text and identity-number
// helpers, the date formatting of the program's date patterns, and the operating-system services (temporary
// folder, processes, files, network probe). The look-ups in the HIS's tables live with the data module.
#pragma once

#include "ui/UserPrompts.h"

#include <QApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <optional>

// ---- Windows --------------------------------------------------------------------------------------------------

// The first open window of class Form (or of a class derived from it), or nullptr. Windows that are hidden but
// not yet freed count as open.
template <typename Form>
Form* FindFormByClass()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<Form*>(window))
            return form;
    return nullptr;
}

// Shows the first open window of class Form whose caption is `caption` (any one when `caption` is empty), or a
// new one, captioned `caption` when that is not empty; a minimised window is restored. Returns without waiting.
// A new window belongs to the main window and is freed when it is closed.
template <typename Form>
Form* ShowFormByClass(const QString& caption = {})
{
    Form* form = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* candidate = dynamic_cast<Form*>(window);
        if (candidate && (caption.isEmpty() || candidate->windowTitle() == caption)) {
            form = candidate;
            break;
        }
    }
    if (!form) {
        form = new Form(prompts::mainWindow());
        form->setWindowFlag(Qt::Window, true); // a child widget class still opens as a window of its own
        form->setAttribute(Qt::WA_DeleteOnClose);
        if (!caption.isEmpty())
            form->setWindowTitle(caption);
    }
    if (form->isMinimized())
        form->showNormal();
    form->show();
    form->raise();
    return form;
}

// The pick list: `entries` in TPickupDialog, shown modally. The chosen text when it closes with OK (empty when
// nothing was chosen), otherwise an empty text.
QString PickFromList(const QStringList& entries);

// The patient search window, centred on the main window and shown modally: the HN the user confirmed with OK
// (blanks cut) when it has HNLength characters, otherwise an empty text.
QString SearchPatientModal();

// ---- Text -----------------------------------------------------------------------------------------------------

// `s` with "0" put in front until it has `length` characters; a longer `s` is returned unchanged.
QString PadLeftZeros(const QString& s, int length);

// `text` cut at each `delimiter`, left to right; when `maxParts` is above 0 the last part takes the whole rest.
// An empty part between two delimiters counts; a delimiter at the very end adds no empty part. An empty `text`
// or a negative `maxParts` gives no parts; an empty `delimiter` gives `text` alone.
QStringList SplitText(const QString& delimiter, const QString& text, int maxParts = 0);

// "Y" for true, "N" for false.
QString BoolToYN(bool b);

// Field `index` (from 1) of a ":"-separated text, a leading ":" dropped. A single blank when `s` is empty,
// `index` is not within 1 to 10 or not below the length of `s`, or `s` holds fewer than `index` - 1 colons;
// fields the text does not reach are a single blank too. Fields past the tenth are never looked at.
QString FieldOfColonList(const QString& s, int index);

// `s` made safe inside a quoted SQL text: a backslash before every backslash, single quote and double quote.
QString EscapeSQLText(const QString& s);

// A 13-character text laid out 1-4-5-2-1 with "-"; a 17-character text unchanged; anything else empty.
QString FormatCitizenID(const QString& s);
// A 13-character text laid out 2-4-6-1 with "-"; a 17-character text unchanged; anything else empty.
QString FormatCardNumber(const QString& s);
// True when the first 13 characters of `s` are digits and the thirteenth is the citizen-ID check digit of the
// first twelve. Characters after the thirteenth are not looked at.
bool IsValidCitizenID(const QString& s);

// A new GUID: "{", 8-4-4-4-12 upper-case hexadecimal digits, "}".
QString GetNewGUID();

// ---- Dates ----------------------------------------------------------------------------------------------------

// `value` laid out by `pattern` in the program's date-pattern letters ("mm" month, "nn" minutes, "e" era year;
// see text/DateFormat.h) with the date-format settings in force: Thai names and the Buddhist era.
QString FormatDateTimeEx(const QString& pattern, const QDateTime& value);

// ---- Operating system -----------------------------------------------------------------------------------------

// The program's private temporary folder, ending with "/": a folder of this user's alone (mode 0700) under the
// system's temporary folder, made when missing. When the name is taken by something that is not this user's
// own folder, a fresh private folder is made instead. Throws std::runtime_error when no folder can be made.
QString GetTempDir();

// The layouts that SwitchKeyboardLayout chooses between.
enum class KeyboardLayout { Thai, English };
// Asks for the Thai layout when the upper-cased `language` is "THAI", for the English one otherwise. Linux gives
// a program no say over the keyboard layout, so the request is only recorded (RequestedKeyboardLayout).
void SwitchKeyboardLayout(const QString& language);
// The layout last asked for; nullopt before the first request.
std::optional<KeyboardLayout> RequestedKeyboardLayout();

// True unless the system reports no network, and a public web site answers over https within a few seconds.
bool IsInternetConnected();
// Whether a server answers a HEAD request for `address` (any HTTP status) within `timeoutMs`. Runs the event
// loop, without user input, while it waits.
bool IsAddressReachable(const QUrl& address, int timeoutMs);

// The computer's name. Throws std::runtime_error("Computer name not detected") when the system gives none.
QString GetLocalComputerName();

// Starts `fileName` with `parameters` (split as a shell would) in `directory`: a program is run, a document is
// opened in the program the desktop associates with it. `verb` is "open" or empty; any other verb is refused.
// `showCmd` has no meaning on Linux. Returns the process id, or nullopt when nothing could be started.
std::optional<qint64> StartProcess(const QString& verb, const QString& fileName, const QString& parameters,
                                   const QString& directory, int showCmd = 1);

// Opens a document in the program the desktop gives its kind. False when the desktop names no program for
// that kind, or none could be started: the opener itself starts without one and then fails unseen.
bool OpenDocument(const QString& fileName);
// Tells the user that an exported file could not be opened, and where it lies.
void ShowExportNotOpened(const QString& fileName);

// Deletes the files of the folder of `mask` whose names match its last part by Windows rules (see
// MatchesFileMask); folders are skipped. False when nothing matches; otherwise the outcome of the last
// deletion, the first failure ending the walk; true when only folders matched.
bool DeleteFilesByMask(const QString& mask);
// Whether a file name matches a mask by Windows rules: letter case does not count, "*" is any run of
// characters, "?" one character but none at a dot or at the end, "*." stops at the last dot, a "." before "*"
// or "?" or at the end also matches the end of a name without one (so "*.*" matches every name).
bool MatchesFileMask(const QString& name, const QString& mask);
