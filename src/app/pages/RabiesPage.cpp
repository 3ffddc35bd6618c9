/*
 * A one-button page: showing it runs the same click handler the button uses when CurrentVN is set,
 * so both paths open the rabies report through OpenForCurrentVisit.
 */
#include "app/pages/RabiesPage.h"

#include "ui_RabiesPage.h"

#include "app/StartWindows.h"
#include "data/WXDMuGlobals.h"
#include "ui/Guarded.h"

RabiesPage::RabiesPage(QWidget* parent)
    : StartPage(parent)
    , ui(std::make_unique<Ui::RabiesPage>())
{
    ui->setupUi(this);
    connect(ui->cxButton21, &QPushButton::clicked, this, prompts::guard([this] { cxButton21Click(); }));
}

RabiesPage::~RabiesPage() = default;

QPushButton* RabiesPage::cxButton21() const
{
    return ui->cxButton21;
}

void RabiesPage::cxTabSheet7Show()
{
    if (!CurrentVN.isEmpty())
        cxButton21Click();
}

void RabiesPage::cxButton21Click()
{
    OpenForCurrentVisit(startWindowOpeners().rabies_36_f);
}
