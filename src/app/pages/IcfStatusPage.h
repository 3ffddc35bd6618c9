// The page "การประเมินสภาวะสุขภาพ": the visit's health-condition assessment (ICF), one row of ovst_icf in the
// main window's ovst_icf_cds, loaded when the page is shown and written by "บันทึก ทั้งหมด" once a condition is
// chosen. "ลบข้อมูล" deletes the stored row at once.
#pragma once

#include "app/pages/StartPage.h"
#include "app/pages/VisitRecord.h"

#include <memory>

class Tstart_f;
namespace Ui {
class IcfStatusPage;
}
namespace widgets {
class DBLookupComboBox;
}

class IcfStatusPage : public StartPage {
    Q_OBJECT
public:
    explicit IcfStatusPage(Tstart_f& main, QWidget* parent = nullptr);
    ~IcfStatusPage() override;

    // "รหัสสภาวะสุขภาพ" (ovst_icf_type_id); while it is empty "บันทึก ทั้งหมด" leaves the page alone.
    widgets::DBLookupComboBox* cxDBLookupComboBox2() const;
    // "ระดับของสภาวะสุขภาพ" (ovst_icf_level_type_id).
    widgets::DBLookupComboBox* cxDBLookupComboBox3() const;

    // The SELECT of the visit's ovst_icf rows.
    QString selectText() const { return VisitRowsSelect(m_assessment.table()); }

    // The page is shown: the visit's row, or a new one (VisitAssessment::show).
    void cxTabSheet4Show();
    // "ลบข้อมูล" (VisitAssessment::remove).
    void cxButton9Click();

    void pageShown() override { cxTabSheet4Show(); }

private:
    std::unique_ptr<Ui::IcfStatusPage> ui;
    VisitAssessment m_assessment;
};
