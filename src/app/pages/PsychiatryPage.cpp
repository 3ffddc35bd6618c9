#include "app/pages/PsychiatryPage.h"

#include "ui_PsychiatryPage.h"

PsychiatryPage::PsychiatryPage(QWidget* parent)
    : StartPage(parent)
    , ui(std::make_unique<Ui::PsychiatryPage>())
{
    ui->setupUi(this);
}

PsychiatryPage::~PsychiatryPage() = default;
