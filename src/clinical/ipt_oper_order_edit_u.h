// The inpatient activity sheet: for a chosen day and ward, one head row and one line per nursing activity of
// the ward, on which the nurses count how often each activity was done in the night, morning and afternoon
// shifts. Sheets live on the image server; their keys come from the HIS's named counters. A sheet is made
// once per ward and day and shown again afterwards.
#pragma once

#include "clinical/ShowingDialog.h"
#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"


#include <memory>
#include <optional>

namespace Ui {
class Tipt_oper_order_edit_f;
}

class Tipt_oper_order_edit_f : public ShowingDialog {
    Q_OBJECT
public:
    explicit Tipt_oper_order_edit_f(QWidget* parent = prompts::mainWindow());
    ~Tipt_oper_order_edit_f() override;

    // Loads the ward list. Runs when the window is shown.
    void FormShow() override;
    // "บันทึกรายละเอียดกิจกรรม": finds or makes the sheet of the chosen date and ward (head and lines) and
    // shows its lines, the first one put into edit. Without a date or a ward nothing is made and the user is
    // told. A new sheet is written whole: when the image server refuses its head or a line, nothing of it is
    // stored, the refusal is shown and the next preparing starts the sheet again.
    void cxButton3Click();
    // "บันทึก": writes the changed counts, tells "บันทึกเสร็จแล้ว ! " and closes. Counts the image server
    // refuses are shown instead, and the window stays open with them.
    void cxButton2Click();
    // "ยกเลิก": closes without saving.
    void cxButton1Click();
    // "ตั้งค่า": the activity settings, modally.
    void cxButton4Click();
    // Every posted line: total = the three counts (an empty count is 0), and the time of the change.
    void ipt_oper_order_cdsBeforePost(dataset::ClientDataSet& ds);

    // The head of the sheet last prepared; nullopt before the first.
    std::optional<int> headKey() const { return m_headKey; }

    dataset::ClientDataSet ipt_oper_head_cds;
    dataset::ClientDataSet ipt_oper_code_cds;
    dataset::ClientDataSet ipt_oper_order_cds;
    dataset::ClientDataSet ward_cds;
    std::unique_ptr<Ui::Tipt_oper_order_edit_f> ui;

private:
    // Puts one new line per activity of the ward into ipt_oper_order_cds, posted and not yet written.
    void addLines(int headKey, const QDate& date, const QString& ward);

    std::optional<int> m_headKey;
};
