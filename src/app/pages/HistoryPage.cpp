#include "app/pages/HistoryPage.h"

#include "ui_HistoryPage.h"

HistoryPage::HistoryPage(QWidget* parent)
    : StartPage(parent)
    , ui(std::make_unique<Ui::HistoryPage>())
{
    ui->setupUi(this);
}

HistoryPage::~HistoryPage() = default;
