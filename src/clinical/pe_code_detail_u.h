// The editor of one PE-code text: its examination text ("CC") and, optionally, the doctor it belongs to.
// The opener sets fcode; a code without a row becomes a new text. Saving or deleting closes the editor; a
// save or delete that the database refuses is shown and the editor stays open with the text.
#pragma once

#include "clinical/ShowingDialog.h"
#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"


#include <memory>

namespace Ui {
class Tpe_code_detail_f;
}

class Tpe_code_detail_f : public ShowingDialog {
    Q_OBJECT
public:
    explicit Tpe_code_detail_f(QWidget* parent = prompts::mainWindow());
    ~Tpe_code_detail_f() override;

    QString fcode;   // the code of the text

    // Loads the doctors and the text of fcode (a new row when there is none), stamping hos_guid with the
    // time of opening. Runs when the window is shown.
    void FormShow() override;
    // "บันทึก": saves the text and closes.
    void cxButton1Click();
    // "ลบรายการ": asks "ยืนยันการลบ !!"; on OK deletes the stored text (a new one is only dropped). Closes
    // after either answer.
    void cxButton2Click();
    // "Close": closes without saving.
    void cxButton3Click();

    dataset::ClientDataSet pe_code_cds;
    dataset::ClientDataSet doctor_cds;
    std::unique_ptr<Ui::Tpe_code_detail_f> ui;

private:
    void load();
};
