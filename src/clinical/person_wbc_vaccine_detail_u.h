// The lot of one vaccine row of the well-baby window: the active lots of the vaccine's group are offered, and
// choosing one copies the lot's expiry date into the row. The window works on the well-baby window's vaccine
// rows and lot list; the well-baby window opens it for one modal showing.
#pragma once

#include "clinical/ShowingDialog.h"

#include <memory>

class Tperson_wbc_service_f;
namespace Ui {
class Tperson_wbc_vaccine_detail_f;
}

class Tperson_wbc_vaccine_detail_f : public ShowingDialog {
    Q_OBJECT
public:
    Tperson_wbc_vaccine_detail_f(Tperson_wbc_service_f& owner, QWidget* parent);
    ~Tperson_wbc_vaccine_detail_f() override;

    // Set by the opener: the vaccine row and its vaccine (both empty for a row without a vaccine).
    QString fperson_wbc_vaccine_detail_id;
    QString fwbc_vaccine_id;

    // Shows the vaccine's name and loads the active lots of its group.
    void FormShow() override;
    // A lot was chosen: its expiry date goes into the row (NULL when the lot has none).
    void vaccine_lotnoChange();
    // "บันทึก": posts the row and closes. "ปิด": closes, the row stays pending for the next save.
    void cxButton2Click();
    void cxButton1Click();
    // "ลบรายการ": takes the current lot off the list for the rest of the showing.
    void cxButton3Click();

private:
    QString vaccineGroup() const;

    Tperson_wbc_service_f& m_owner;
    std::unique_ptr<Ui::Tperson_wbc_vaccine_detail_f> ui;
};
