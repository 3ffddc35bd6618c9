/*
 * Binds two lookup editors to ovst_icf_type_id and ovst_icf_level_type_id of the main window's
 * ovst_icf_cds. A VisitAssessment over that dataset and the table ovst_icf loads, starts and
 * deletes the visit's row. The page starts disabled, and each showing takes its enabled state from
 * VisitAssessment::show.
 */
#include "app/pages/IcfStatusPage.h"

#include "ui_IcfStatusPage.h"

#include "app/start_u.h"
#include "ui/Guarded.h"
#include "widgets/LookupComboBox.h"

IcfStatusPage::IcfStatusPage(Tstart_f& main, QWidget* parent)
    : StartPage(parent)
    , ui(std::make_unique<Ui::IcfStatusPage>())
    , m_assessment(main, main.ovst_icf_cds, QStringLiteral("ovst_icf"))
{
    ui->setupUi(this);
    ui->cxDBLookupComboBox2->setListSource(&main.ovst_icf_type_cds, QStringLiteral("ovst_icf_type_id"),
                                           QStringLiteral("ovst_icf_type_name"));
    ui->cxDBLookupComboBox2->setDataField(&main.ovst_icf_cds, QStringLiteral("ovst_icf_type_id"));
    ui->cxDBLookupComboBox3->setListSource(&main.ovst_icf_level_type_cds, QStringLiteral("ovst_icf_level_type_id"),
                                           QStringLiteral("ovst_icf_level_type_name"));
    ui->cxDBLookupComboBox3->setDataField(&main.ovst_icf_cds, QStringLiteral("ovst_icf_level_type_id"));
    connect(ui->cxButton9, &QPushButton::clicked, this, prompts::guard([this] { cxButton9Click(); }));
    setEnabled(false);
}

IcfStatusPage::~IcfStatusPage() = default;

widgets::DBLookupComboBox* IcfStatusPage::cxDBLookupComboBox2() const
{
    return ui->cxDBLookupComboBox2;
}

widgets::DBLookupComboBox* IcfStatusPage::cxDBLookupComboBox3() const
{
    return ui->cxDBLookupComboBox3;
}

void IcfStatusPage::cxTabSheet4Show()
{
    // A false from show disables the page again, even when an earlier showing had enabled it.
    setEnabled(m_assessment.show());
}

void IcfStatusPage::cxButton9Click()
{
    m_assessment.remove();
}
