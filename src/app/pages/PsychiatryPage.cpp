/*
 * Holds three buttons, each connected through prompts::guard to a handler that passes one window
 * opener of startWindowOpeners() to OpenForCurrentVisit. The page keeps no data and no visit state
 * of its own, so it needs no main-window reference.
 */
#include "app/pages/PsychiatryPage.h"

#include "ui_PsychiatryPage.h"

#include "app/StartWindows.h"
#include "ui/Guarded.h"

PsychiatryPage::PsychiatryPage(QWidget* parent)
    : StartPage(parent)
    , ui(std::make_unique<Ui::PsychiatryPage>())
{
    ui->setupUi(this);
    connect(ui->cxButton22, &QPushButton::clicked, this, prompts::guard([this] { cxButton22Click(); }));
    connect(ui->cxButton23, &QPushButton::clicked, this, prompts::guard([this] { cxButton23Click(); }));
    connect(ui->cxButton26, &QPushButton::clicked, this, prompts::guard([this] { cxButton26Click(); }));
}

PsychiatryPage::~PsychiatryPage() = default;

QPushButton* PsychiatryPage::cxButton22() const
{
    return ui->cxButton22;
}

QPushButton* PsychiatryPage::cxButton23() const
{
    return ui->cxButton23;
}

QPushButton* PsychiatryPage::cxButton26() const
{
    return ui->cxButton26;
}

void PsychiatryPage::cxButton22Click()
{
    // The opener is read at each click, so the window opened is whatever startWindowOpeners()
    // holds at that moment.
    OpenForCurrentVisit(startWindowOpeners().cgi_s_f);
}

void PsychiatryPage::cxButton23Click()
{
    OpenForCurrentVisit(startWindowOpeners().smi_v_f);
}

void PsychiatryPage::cxButton26Click()
{
    OpenForCurrentVisit(startWindowOpeners().psy_assessment_strain_list_f);
}
