#include "app/pages/FunctionalPage.h"

#include "ui_FunctionalPage.h"

FunctionalPage::FunctionalPage(QWidget* parent)
    : StartPage(parent)
    , ui(std::make_unique<Ui::FunctionalPage>())
{
    ui->setupUi(this);
}

FunctionalPage::~FunctionalPage() = default;
