// The rabies exposure report of one visit: where and how the patient was exposed, the animal, and the care
// before the visit. One head row per visit (wx_opdscreen_rabies_36) and eight body-position rows
// (wx_opdscreen_rabies_36_detail), both the program's own tables, made by the start-up when missing.
// The opener sets fvn and fhn and shows the window modally; saving closes it.
#pragma once

#include "clinical/ShowingDialog.h"
#include "ui/UserPrompts.h"


#include <memory>

namespace dataset {
class ClientDataSet;
}
namespace Ui {
class Trabies_36_f;
}

class Trabies_36_f : public ShowingDialog {
    Q_OBJECT
public:
    explicit Trabies_36_f(QWidget* parent = prompts::mainWindow());
    ~Trabies_36_f() override;

    // Set by the opener before showing.
    QString fvn;
    QString fhn;
    // The key of the head row; 0 until FormShow has made or found it.
    int fwx_opdscreen_rabies_36_id = 0;

    std::unique_ptr<dataset::ClientDataSet> patient_show_cds;
    std::unique_ptr<dataset::ClientDataSet> position_cds;
    std::unique_ptr<dataset::ClientDataSet> wx_opdscreen_rabies_36_cds;
    std::unique_ptr<dataset::ClientDataSet> wx_opdscreen_rabies_36_detail_cds;
    std::unique_ptr<dataset::ClientDataSet> wx_opdscreen_rabies_36_print_cds;

    // Loads the patient, the position list, the head row and the eight position rows; a visit without a
    // report gets a new head row and eight new rows, written only by a save. Runs when the window is shown.
    void FormShow() override;
    // "บันทึก": writes the head and the position rows together, loads the print rows when the print box is
    // ticked and prints them, and closes. A failed save shows why and keeps the window open with its rows.
    void cxButton2Click();
    // "ปิด": closes without saving.
    void cxButton1Click();
    // An edited position row gets the time of the change.
    void wx_opdscreen_rabies_36_detail_cdsBeforePost(dataset::ClientDataSet& ds);

    // The file that remembers the print box between runs.
    static QString formStoragePath();

private:
    void bindEditors();
    void printReport();

    std::unique_ptr<Ui::Trabies_36_f> ui;
};
