// The connection window: the connection values of the settings file, shown for editing and saved enciphered.
// Saved connection values serve from the next start; the running program reconnects only a closed connection.
#pragma once

#include "ui/UserPrompts.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TConnecting_F;
}

class TConnecting_F : public QDialog {
    Q_OBJECT
public:
    // The boxes show the values of the settings file named by WXDM().ulo_ini_file (a missing key gives the
    // window's default), or their initial values when there is no file.
    explicit TConnecting_F(QWidget* parent = prompts::mainWindow());
    ~TConnecting_F() override;

    // "เชื่อมต่อ": writes the settings file, reconnects (CheckConnection_ulo) and closes the window (Accepted).
    // When the file's folder cannot be written the file goes to the user's config folder, which
    // WXDM().ulo_ini_file then names, and the user is told where. A value with characters the file cannot
    // store is refused with a message, and nothing is written.
    void cxButton1Click();
    // "Close": closes the window (Rejected); nothing is written.
    void cxButton2Click();

    std::unique_ptr<Ui::TConnecting_F> ui;
};
