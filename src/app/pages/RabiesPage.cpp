#include "app/pages/RabiesPage.h"

#include "ui_RabiesPage.h"

RabiesPage::RabiesPage(QWidget* parent)
    : StartPage(parent)
    , ui(std::make_unique<Ui::RabiesPage>())
{
    ui->setupUi(this);
}

RabiesPage::~RabiesPage() = default;
