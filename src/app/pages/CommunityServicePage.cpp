#include "app/pages/CommunityServicePage.h"

#include "ui_CommunityServicePage.h"

CommunityServicePage::CommunityServicePage(QWidget* parent)
    : StartPage(parent)
    , ui(std::make_unique<Ui::CommunityServicePage>())
{
    ui->setupUi(this);
}

CommunityServicePage::~CommunityServicePage() = default;
