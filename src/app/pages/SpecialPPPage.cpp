#include "app/pages/SpecialPPPage.h"

#include "ui_SpecialPPPage.h"

#include "widgets/DateEdit.h"

SpecialPPPage::SpecialPPPage(QWidget* parent)
    : StartPage(parent)
    , ui(std::make_unique<Ui::SpecialPPPage>())
{
    ui->setupUi(this);
    ui->cxDateEdit1->setKind(widgets::DateEdit::Kind::DateTime);
}

SpecialPPPage::~SpecialPPPage() = default;

widgets::DateEdit* SpecialPPPage::cxDateEdit1() const
{
    return ui->cxDateEdit1;
}
