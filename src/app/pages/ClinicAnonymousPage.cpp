#include "app/pages/ClinicAnonymousPage.h"

#include "ui_ClinicAnonymousPage.h"

ClinicAnonymousPage::ClinicAnonymousPage(QWidget* parent)
    : StartPage(parent)
    , ui(std::make_unique<Ui::ClinicAnonymousPage>())
{
    ui->setupUi(this);
}

ClinicAnonymousPage::~ClinicAnonymousPage() = default;
