/*
 * Builds the date-range window: OK accepts, the other button rejects, and the two accessors hand
 * the caller the form's date editors to fill before showing and read after.
 */
#include "reports/GetDateRangeInputU.h"

#include "ui_GetDateRangeInput.h"

TGetDateRangeInputForm::TGetDateRangeInputForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TGetDateRangeInputForm>())
{
    ui->setupUi(this);
    // The window is held at the size its layout asks for, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(ui->SeSkinButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->SeSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
    ui->SeSkinButton1->setFocus();
}

TGetDateRangeInputForm::~TGetDateRangeInputForm() = default;

widgets::DateEdit* TGetDateRangeInputForm::dxDateEdit1() const
{
    return ui->dxDateEdit1;
}

widgets::DateEdit* TGetDateRangeInputForm::dxDateEdit2() const
{
    return ui->dxDateEdit2;
}
