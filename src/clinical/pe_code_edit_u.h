// The list of the HIS's PE-code texts (pe_code: a numbered examination text, optionally a doctor's own), from
// which a new text is added or the chosen one edited in the PE-code editor. The list is read again after the
// editor closes.
#pragma once

#include "clinical/ShowingDialog.h"
#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"


#include <memory>

namespace Ui {
class Tpe_code_edit_f;
}

class Tpe_code_edit_f : public ShowingDialog {
    Q_OBJECT
public:
    // Loads the doctor list (FormCreate); an error there is shown and leaves the list empty.
    explicit Tpe_code_edit_f(QWidget* parent = prompts::mainWindow());
    ~Tpe_code_edit_f() override;

    // Loads every text, the newest code first. Runs when the window is shown.
    void FormShow() override;
    // "เพิ่ม pe ใหม่": the editor for a new code. Other programs write pe_code too, so the counter "pe_code" is
    // first raised to the largest code in the table: a new code is never one that exists.
    void cxButton1Click();
    // "แก้ไข pe": the editor for the chosen text; nothing when the list is empty.
    void cxButton2Click();
    // "Close".
    void cxButton3Click();

    dataset::ClientDataSet pe_code_cds;
    dataset::ClientDataSet doctor_cds;
    std::unique_ptr<Ui::Tpe_code_edit_f> ui;

private:
    void load();
    void openEditor(const QString& code);
};
