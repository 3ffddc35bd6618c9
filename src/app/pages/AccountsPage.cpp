#include "app/pages/AccountsPage.h"

#include "ui_AccountsPage.h"

AccountsPage::AccountsPage(QWidget* parent)
    : StartPage(parent)
    , ui(std::make_unique<Ui::AccountsPage>())
{
    ui->setupUi(this);
}

AccountsPage::~AccountsPage() = default;
