// The date-range question: the caller fills the two dates (or leaves them empty), shows the window modally and
// reads both dates when it closes with OK. The window has no close box; Escape cancels.
#pragma once

#include "ui/UserPrompts.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TGetDateRangeInputForm;
}
namespace widgets {
class DateEdit;
}

class TGetDateRangeInputForm : public QDialog {
    Q_OBJECT
public:
    explicit TGetDateRangeInputForm(QWidget* parent = prompts::mainWindow());
    ~TGetDateRangeInputForm() override;

    // The first and the last date of the range; dates only, no time.
    widgets::DateEdit* dxDateEdit1() const;
    widgets::DateEdit* dxDateEdit2() const;

private:
    std::unique_ptr<Ui::TGetDateRangeInputForm> ui;
};
