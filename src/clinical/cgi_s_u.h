// The CGI-S assessment of the current visit: one cgi row per visit with the severity of illness (1 to 7), the
// specialised clinic, and the visit's diagnoses as they stood when the row was made. The window writes only
// that row; the opener gives the visit.
#pragma once

#include "clinical/ShowingDialog.h"
#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"


#include <memory>

namespace Ui {
class Tcgi_s_f;
}

class Tcgi_s_f : public ShowingDialog {
    Q_OBJECT
public:
    explicit Tcgi_s_f(QWidget* parent = prompts::mainWindow());
    ~Tcgi_s_f() override;

    // The visit and its patient; set by the opener before the window is shown.
    QString fvn;
    QString fhn;

    // The visit's cgi rows; the window works on the first.
    dataset::ClientDataSet cgi_cds;

    // At the first showing: the header, then the visit's row put into edit with a new update time, or a new row
    // with a key above every stored one and the visit's date, patient and diagnoses.
    void FormShow() override;
    // "บันทึก": writes the row and closes. A row the server refuses ends the handler with its message; the
    // window stays open and keeps the row.
    void cxButton2Click();
    // "ลบรายการ": after "Confirm delete !" (OK), deletes the stored row (a new one is dropped) and closes.
    void cxButton3Click();

private:
    QString selectSql() const;

    std::unique_ptr<Ui::Tcgi_s_f> ui;
};
