// The settings of the inpatient activity sheets: the list of nursing activities of every ward (code, name,
// price, ward) on the image server, edited in the grid.
#pragma once

#include "clinical/ShowingDialog.h"
#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"


#include <memory>

namespace Ui {
class Tipt_oper_setting_f;
}

class Tipt_oper_setting_f : public ShowingDialog {
    Q_OBJECT
public:
    explicit Tipt_oper_setting_f(QWidget* parent = prompts::mainWindow());
    ~Tipt_oper_setting_f() override;

    // Loads the wards (HIS database) and the activities (image server). Runs when the window is shown.
    void FormShow() override;
    // "บันทึก": writes the added, changed and deleted activities, tells "Save Success .." and closes. Rows the
    // image server refuses are shown instead, and the window stays open with them.
    void cxButton5Click();
    // "ปิดหน้าจอ": closes without saving.
    void cxButton6Click();

    dataset::ClientDataSet ipt_oper_code_cds;
    dataset::ClientDataSet ward_cds;
    std::unique_ptr<Ui::Tipt_oper_setting_f> ui;

private:
    void load();
};
