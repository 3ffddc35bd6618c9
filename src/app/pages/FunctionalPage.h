// The page "การตรวจประเมินความบกพร่องทางสุขภาพ": the visit's functional-impairment assessment, one row of
// ovst_functional in the main window's ovst_functional_cds, loaded when the page is shown and written by
// "บันทึก ทั้งหมด" once a method is chosen. "ลบข้อมูล" deletes the stored row at once.
#pragma once

#include "app/pages/StartPage.h"
#include "app/pages/VisitRecord.h"

#include <memory>

class Tstart_f;
namespace Ui {
class FunctionalPage;
}
namespace widgets {
class DBLookupComboBox;
class DBSpinEdit;
}

class FunctionalPage : public StartPage {
    Q_OBJECT
public:
    explicit FunctionalPage(Tstart_f& main, QWidget* parent = nullptr);
    ~FunctionalPage() override;

    // "วิธีประเมิน" (ovst_functional_type_id); while it is empty "บันทึก ทั้งหมด" leaves the page alone.
    widgets::DBLookupComboBox* cxDBLookupComboBox4() const;
    // "คะแนน" (ovst_functional_score).
    widgets::DBSpinEdit* cxDBSpinEdit1() const;
    // "ภาวะพึ่งพิงผู้สูงอายุ" (ovst_functional_dependent_type_id).
    widgets::DBLookupComboBox* cxDBLookupComboBox5() const;

    // The SELECT of the visit's ovst_functional rows.
    QString selectText() const { return VisitRowsSelect(m_assessment.table()); }

    // The page is shown: the visit's row, or a new one (VisitAssessment::show).
    void cxTabSheet5Show();
    // "ลบข้อมูล" (VisitAssessment::remove).
    void cxButton15Click();

    void pageShown() override { cxTabSheet5Show(); }

private:
    std::unique_ptr<Ui::FunctionalPage> ui;
    VisitAssessment m_assessment;
};
