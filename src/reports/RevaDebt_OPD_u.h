// The outpatient receivables window: a date range and a treatment right to choose, a grid of detail rows with
// the count of its rows, and the grid's export to a spreadsheet file. The window has no query for its rows in
// this version: the grid stays empty, and "แสดงข้อมูล" and "พิมพ์รายงาน" say so instead of showing an empty
// report as if there were no receivables.
#pragma once

#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TRevaDebt_OPD_F;
}

class TRevaDebt_OPD_F : public QDialog {
    Q_OBJECT
public:
    // Loads the treatment rights (FormCreate); a failed query reaches the opener.
    explicit TRevaDebt_OPD_F(QWidget* parent = prompts::mainWindow());
    ~TRevaDebt_OPD_F() override;

    // The treatment rights that pttype_select lists (every column of pttype).
    dataset::ClientDataSet pttype_cds;
    // The rows of the report; nothing fills it, and the grid is bound to no dataset.
    dataset::ClientDataSet load_reva_Debt_cds;
    // Opens an exported file in the program the desktop gives its kind; false when it could not be opened.
    std::function<bool(const QString& fileName)> openFile;

    // The name of the export file in the program's temporary folder.
    static QString ExportFileName();
    // The message of "แสดงข้อมูล" and "พิมพ์รายงาน".
    static QString NotAvailableMessage();

    // "แสดงข้อมูล" and "พิมพ์รายงาน": the wait box while the grid is disabled, then the message.
    void cxButton2Click();
    void cxButton3Click();
    // "ส่งออก Excel": every row of the grid into ExportFileName() (replacing it), which is then opened.
    void cxButton4Click();
    // "Close".
    void cxButton1Click();

private:
    void runWithWaitBox();

    std::unique_ptr<Ui::TRevaDebt_OPD_F> ui;
};
