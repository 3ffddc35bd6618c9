#include "app/pages/IcfStatusPage.h"

#include "ui_IcfStatusPage.h"

IcfStatusPage::IcfStatusPage(QWidget* parent)
    : StartPage(parent)
    , ui(std::make_unique<Ui::IcfStatusPage>())
{
    ui->setupUi(this);
}

IcfStatusPage::~IcfStatusPage() = default;
