/*
 * Shows the prompts as Qt dialogs parented to mainWindow(). The program's Icon and Buttons values
 * map to Qt's, an empty title becomes the application's display name, and each box runs modally
 * until it is closed.
 */
#include "ui/QtPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace prompts {

namespace {

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    }
    // Reached only for a value outside the enum, which then shows no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // An out-of-range set falls back to a single OK button.
    return QMessageBox::Ok;
}

QString titleOr(const QString& title)
{
    // Empty titles fall back to the application display name, which is also what the error box
    // always shows.
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

} // namespace

void QtPrompts::showMessage(const QString& text, Icon icon, const QString& title)
{
    QMessageBox box(toQt(icon), titleOr(title), text, QMessageBox::Ok, mainWindow());
    box.exec();
}

void QtPrompts::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, titleOr({}), text, QMessageBox::Ok, mainWindow());
    box.exec();
}

Answer QtPrompts::ask(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    QMessageBox box(toQt(icon), titleOr(title), text, toQt(buttons), mainWindow());
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Any other result of exec(), Cancel included, is reported as Cancel.
    default: return Answer::Cancel;
    }
}

std::optional<QString> QtPrompts::inputText(const QString& title, const QString& prompt, const QString& initial)
{
    bool ok = false;
    // `ok` stays false when the dialog is cancelled; OK with an empty field gives an empty string,
    // not nullopt.
    const QString text = QInputDialog::getText(mainWindow(), title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

int QtPrompts::execModal(QDialog& window)
{
    return window.exec();
}

} // namespace prompts
