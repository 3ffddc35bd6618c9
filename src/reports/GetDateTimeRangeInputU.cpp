/*
 * Builds the date-and-time range window: OK accepts, the other button rejects, and the accessors
 * hand the caller the date and time editors for each end of the range.
 */
#include "reports/GetDateTimeRangeInputU.h"

#include "ui_GetDateTimeRangeInput.h"

TGetDateTimeRangeInputForm::TGetDateTimeRangeInputForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TGetDateTimeRangeInputForm>())
{
    ui->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Both times show hours and minutes only and start at 00:00 instead of empty, so after OK the
    // caller reads a time unless the user cleared it.
    for (widgets::TimeEdit* time : {ui->cxTimeEdit1, ui->cxTimeEdit2}) {
        time->setDisplayFormat(QStringLiteral("HH:mm"));
        time->setTime(QTime(0, 0));
    }
    connect(ui->cxButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cxButton2, &QPushButton::clicked, this, &QDialog::reject);
}

TGetDateTimeRangeInputForm::~TGetDateTimeRangeInputForm() = default;

widgets::DateEdit* TGetDateTimeRangeInputForm::cxDateEdit1() const
{
    return ui->cxDateEdit1;
}

widgets::TimeEdit* TGetDateTimeRangeInputForm::cxTimeEdit1() const
{
    return ui->cxTimeEdit1;
}

widgets::DateEdit* TGetDateTimeRangeInputForm::cxDateEdit2() const
{
    return ui->cxDateEdit2;
}

widgets::TimeEdit* TGetDateTimeRangeInputForm::cxTimeEdit2() const
{
    return ui->cxTimeEdit2;
}
