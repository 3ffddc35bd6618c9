// The date-and-time range question: the caller fills the two dates, shows the window modally and reads both
// dates and both times when it closes with OK. Both times start at 00:00.
#pragma once

#include "ui/UserPrompts.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TGetDateTimeRangeInputForm;
}
namespace widgets {
class DateEdit;
class TimeEdit;
}

class TGetDateTimeRangeInputForm : public QDialog {
    Q_OBJECT
public:
    explicit TGetDateTimeRangeInputForm(QWidget* parent = prompts::mainWindow());
    ~TGetDateTimeRangeInputForm() override;

    // Start of the range.
    widgets::DateEdit* cxDateEdit1() const;
    widgets::TimeEdit* cxTimeEdit1() const;
    // End of the range.
    widgets::DateEdit* cxDateEdit2() const;
    widgets::TimeEdit* cxTimeEdit2() const;

private:
    std::unique_ptr<Ui::TGetDateTimeRangeInputForm> ui;
};
