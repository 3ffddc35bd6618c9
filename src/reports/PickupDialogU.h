// The pick list of one entry: the caller fills the entries, shows the window modally and, when it closes with
// OK, reads the chosen text (empty when the user pressed OK without choosing).
#pragma once

#include "ui/UserPrompts.h"

#include <QDialog>

#include <memory>

class QComboBox;
namespace Ui {
class TPickupDialog;
}

class TPickupDialog : public QDialog {
    Q_OBJECT
public:
    explicit TPickupDialog(QWidget* parent = prompts::mainWindow());
    ~TPickupDialog() override;

    // Puts `entries` in the list and leaves none chosen.
    void setEntries(const QStringList& entries);

    // The list; its current text is the answer.
    QComboBox* dxPickEdit1() const;

private:
    std::unique_ptr<Ui::TPickupDialog> ui;
};
