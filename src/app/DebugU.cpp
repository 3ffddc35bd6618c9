/*
 * Builds the debug window from its designed layout; ShowDebugText appends each line to the memo of
 * whichever window ShowFormByClass returns.
 */
#include "app/DebugU.h"

#include "ui_DebugForm.h"

#include "data/WXDMuUtils.h"

TDebugForm::TDebugForm(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TDebugForm>())
{
    ui->setupUi(this);
}

TDebugForm::~TDebugForm() = default;

QPlainTextEdit* TDebugForm::DebugMemo() const
{
    return ui->DebugMemo;
}

void ShowDebugText(const QString& Text)
{
    ShowFormByClass<TDebugForm>()->DebugMemo()->appendPlainText(Text);
}
