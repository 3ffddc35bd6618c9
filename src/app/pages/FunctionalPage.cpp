/*
 * Binds the three editors of the functional-impairment page to fields of the main window's
 * ovst_functional_cds. Loading, starting a new row and deletion are left to a VisitAssessment
 * built over that dataset and the table name ovst_functional. The page starts disabled, and each
 * showing enables it only when VisitAssessment::show returns true, so the editors work on whatever
 * row that call left current.
 */
#include "app/pages/FunctionalPage.h"

#include "ui_FunctionalPage.h"

#include "app/start_u.h"
#include "ui/Guarded.h"
#include "widgets/BoundEditors.h"
#include "widgets/LookupComboBox.h"

FunctionalPage::FunctionalPage(Tstart_f& main, QWidget* parent)
    : StartPage(parent)
    , ui(std::make_unique<Ui::FunctionalPage>())
    , m_assessment(main, main.ovst_functional_cds, QStringLiteral("ovst_functional"))
{
    ui->setupUi(this);
    ui->cxDBLookupComboBox4->setListSource(&main.ovst_functional_type_cds, QStringLiteral("ovst_functional_type_id"),
                                           QStringLiteral("ovst_functional_type_name"));
    // Each lookup box first gets its list (the stored codes and the names shown), then the field
    // it edits in ovst_functional_cds.
    ui->cxDBLookupComboBox4->setDataField(&main.ovst_functional_cds, QStringLiteral("ovst_functional_type_id"));
    ui->cxDBSpinEdit1->setDataField(&main.ovst_functional_cds, QStringLiteral("ovst_functional_score"));
    ui->cxDBLookupComboBox5->setListSource(&main.ovst_functional_dependent_type_cds,
                                           QStringLiteral("ovst_functional_dependent_type_id"),
                                           QStringLiteral("ovst_functional_dependent_type_name"));
    ui->cxDBLookupComboBox5->setDataField(&main.ovst_functional_cds,
                                          QStringLiteral("ovst_functional_dependent_type_id"));
    connect(ui->cxButton15, &QPushButton::clicked, this, prompts::guard([this] { cxButton15Click(); }));
    setEnabled(false);
}

FunctionalPage::~FunctionalPage() = default;

widgets::DBLookupComboBox* FunctionalPage::cxDBLookupComboBox4() const
{
    return ui->cxDBLookupComboBox4;
}

widgets::DBSpinEdit* FunctionalPage::cxDBSpinEdit1() const
{
    return ui->cxDBSpinEdit1;
}

widgets::DBLookupComboBox* FunctionalPage::cxDBLookupComboBox5() const
{
    return ui->cxDBLookupComboBox5;
}

void FunctionalPage::cxTabSheet5Show()
{
    // The enabled state is set again on every showing, so a false from show disables a page that
    // an earlier showing had enabled.
    setEnabled(m_assessment.show());
}

void FunctionalPage::cxButton15Click()
{
    m_assessment.remove();
}
