// The wait box: a borderless box with a moving bar and "Loading....", on top of every window and centred on the
// screen, shown while a window works. It has no behaviour of its own; windows show it with ShowFormByClass and
// close it when they are done.
#pragma once

#include "ui/UserPrompts.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TWaitStatusForm;
}

class TWaitStatusForm : public QDialog {
    Q_OBJECT
public:
    explicit TWaitStatusForm(QWidget* parent = prompts::mainWindow());
    ~TWaitStatusForm() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TWaitStatusForm> ui;
};
