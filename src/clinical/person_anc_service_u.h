// One postnatal care visit of a woman in the account-2 register (person_anc), as a row of person_anc_preg_care,
// tied to an outpatient visit of the patient when the care was given at this unit: a visit of the care date
// that the user picks, or one that the window creates with a new VN and the principal diagnosis "Z392".
// The opener sets FPersonID and FPersonANCID (and FPersonANCPregCareID to edit a stored row) and shows the
// window modally; saving and deleting close it.
#pragma once

#include "clinical/ShowingDialog.h"
#include "ui/UserPrompts.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

namespace dataset {
class ClientDataSet;
}
namespace Ui {
class Tperson_anc_service_f;
}

class Tperson_anc_service_f : public ShowingDialog {
    Q_OBJECT
public:
    // Loads the list of care places (FormCreate).
    explicit Tperson_anc_service_f(QWidget* parent = prompts::mainWindow());
    ~Tperson_anc_service_f() override;

    // Set by the opener before showing.
    int FPersonID = 0;
    int FPersonANCID = 0;
    // The care row; 0 makes a new one (a counter number is taken when the window is shown).
    int FPersonANCPregCareID = 0;

    // The visit picker: the VN the user chose among the patient's visits (`date` is the care date), or nullopt
    // when the user cancelled. The default shows TVNSelectForm.
    using VisitPicker = std::function<std::optional<QString>(const QString& hn, const QDate& date)>;
    VisitPicker selectVisit;

    std::unique_ptr<dataset::ClientDataSet> cds;
    std::unique_ptr<dataset::ClientDataSet> LocationCDs;
    std::unique_ptr<dataset::ClientDataSet> lcds;

    // Loads the care row, or starts a new one with the care date today and the next care number.
    void FormShow() override;
    // "บันทึก": checks the date and time, links or creates the visit, and writes the visit, its diagnosis and
    // the care row together; closes. The messages of a refused save are shown; a failed write keeps the
    // window open with its rows.
    void cxButton2Click();
    // "ลบรายการ": deletes the care row (a row never saved is only dropped) and closes.
    void cxButton3Click();
    // "ปิด": closes without saving.
    void cxButton1Click();

    void cdsNewRecord(dataset::ClientDataSet& ds);
    void cdsBeforePost(dataset::ClientDataSet& ds);

private:
    struct Visit {
        QString vn;
        QDateTime time;
    };
    // The visit of the care row (steps of choosing or making one); nullopt when the save ends with a message.
    std::optional<Visit> chooseVisit(const QString& hn, const QDate& careDate, const QTime& careTime);
    // Writes the care row, and with a visit the visit's rows, in one unit of work; closes when written.
    void writeCare(const QString& hn, const std::optional<Visit>& visit);
    // Shows `text` and closes the window without saving.
    void refuse(const QString& text);

    // the items of the Albumin and Sugar drop-downs, each standing for itself
    std::unique_ptr<dataset::ClientDataSet> m_levels;
    std::unique_ptr<Ui::Tperson_anc_service_f> ui;
};
