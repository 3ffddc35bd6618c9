// The page "แบบบันทึกการให้การปรึกษาคลินิกนิรนาม": the visit's record of the anonymous counselling clinic, one
// row of wx_opdscreen_clinic_anonymous kept on the page itself. The page loads it when shown (or starts a new
// one), saves it with its own "บันทึก" and may print the counselling form; "ลบข้อมูล" deletes it. A new record
// takes its key and its case number only when it is saved, so looking at the page uses up no number.
#pragma once

#include "app/pages/StartPage.h"
#include "dataset/ClientDataSet.h"

#include <QDateTime>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class Tstart_f;
namespace Ui {
class ClinicAnonymousPage;
}

// The counselling case number: the fiscal year (the calendar year of `at`, the next one from October on), "/"
// and `number` in decimal.
QString ClinicCaseNumber(const QDateTime& at, int number);

class ClinicAnonymousPage : public StartPage {
    Q_OBJECT
public:
    explicit ClinicAnonymousPage(Tstart_f& main, QWidget* parent = nullptr);
    ~ClinicAnonymousPage() override;

    QComboBox* printerComboBox() const;
    QCheckBox* check_print() const;
    QLineEdit* ptname_text() const;
    QPushButton* cxButton1() const;
    QPushButton* cxButton6() const;

    // The SELECT of the visit's record; saves write back through it.
    QString selectText() const;

    // The page is shown: the printer names, the staff logged in to the HIS, and the visit's record put into
    // edit, or a new one with the visit, today's date and time and the user as counsellor. Either way the
    // record takes the visit's HN, and the patient's name is shown. A record with changes not yet saved is kept
    // as it is. Without a visit the page takes no input.
    void cxTabSheet3Show();
    // "บันทึก": writes the record. A refused row is shown and stays pending; nothing is printed and the window
    // stays. Otherwise prints "FORM-clinic_anonymous" for the record's VN when check_print is ticked, and closes
    // the main window when Auto_close is ticked, unless another page still holds rows not yet written.
    void cxButton6Click();
    // Writes the record in a unit of work of its own. False when it was refused (shown): the record stays
    // pending. A new record is refused when another computer stored the visit's record meanwhile.
    bool saveRecord();
    // "ลบข้อมูล": after "Please confirm delete data ?" is answered Yes, deletes the stored record at once (a new
    // one is only dropped) and starts a new one. A refused deletion is shown and stays pending.
    void cxButton1Click();

    // BeforePost: a record is kept only for a visit; a new one takes its key from the counter
    // "wx_opdscreen_clinic_anonymous_id" and, unless one was typed, its case number from the counter
    // "wx_opdscreen_clinic_anonymous_code_cn".
    void wx_opdscreen_clinic_anonymous_cdsBeforePost(dataset::ClientDataSet& ds);

    void pageShown() override { cxTabSheet3Show(); }

    dataset::ClientDataSet wx_opdscreen_clinic_anonymous_cds;
    dataset::ClientDataSet opduser_cds;

private:
    Tstart_f& m_main;
    std::unique_ptr<Ui::ClinicAnonymousPage> ui;
};
