// The special prevention services for the elderly: 13 tabs, select-all and clear boxes on tabs 11 to 13, and
// the ICD-10 formula window for the visit's diagnoses.
// A tick-list window (TickList.h): "บันทึก" adds the ticked types to the main window's rows of the visit.
#pragma once

#include "clinical/TickList.h"

#include <memory>

namespace Ui {
class TSpecial_pp_edit_2_f;
}
class QCheckBox;

class TSpecial_pp_edit_2_f : public SpecialPPTickList {
    Q_OBJECT
public:
    explicit TSpecial_pp_edit_2_f(QWidget* parent = prompts::mainWindow());
    ~TSpecial_pp_edit_2_f() override;

    QCheckBox* CheckAll() const;
    QCheckBox* UnCheck() const;
    QCheckBox* CheckAll_12() const;
    QCheckBox* UnCheck_12() const;
    QCheckBox* CheckAll_13() const;
    QCheckBox* UnCheck_13() const;

    // "เลือกทั้งหมด" of tabs 11, 12 and 13 ticked: the tab's "ไม่เลือก" is unticked and every row of the tab is
    // ticked. Unticked: nothing happens.
    void CheckAllPropertiesChange();
    void CheckAll_12PropertiesChange();
    void cxCheckBox2PropertiesChange();
    // "ไม่เลือก" of tabs 11, 12 and 13 ticked: the tab's "เลือกทั้งหมด" is unticked and every row is greyed (not
    // ticked). Unticked: nothing happens.
    void UnCheckPropertiesChange();
    void UnCheck_12PropertiesChange();
    void UnCheck_13PropertiesChange();
    // "บันทึก ICD10 (สูตร)": the ICD-10 formula window for the current visit; the ticks stay as they are.
    void cxButton1Click();

private:
    // The box pair of one tab: the box that changed, its partner, and whether it is the select-all box.
    void boxChanged(int tab, QCheckBox* box, QCheckBox* partner, bool selectAll);

    std::unique_ptr<Ui::TSpecial_pp_edit_2_f> ui;
};
