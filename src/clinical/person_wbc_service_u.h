// The well-baby service of account 3 for an admitted newborn: the body measures of the service of the
// admission date, the vaccines given with their lots and expiry dates, and the birth record with the mother
// and the father. Every vaccine row books one charge row in opitemrece against the admission, found again by
// the row's opi_guid. The opener sets fan, fvn and fhn and shows the window modally; saving closes it.
#pragma once

#include "clinical/ShowingDialog.h"
#include "ui/UserPrompts.h"

#include <QDateTime>

#include <functional>
#include <memory>

class QLineEdit;
class SaveTransaction;
namespace dataset {
class ClientDataSet;
}
namespace Ui {
class Tperson_wbc_service_f;
}

class Tperson_wbc_service_f : public ShowingDialog {
    Q_OBJECT
public:
    // Loads the look-up lists (FormCreate); everything of the newborn waits for FormShow.
    explicit Tperson_wbc_service_f(QWidget* parent = prompts::mainWindow());
    ~Tperson_wbc_service_f() override;

    // Set by the opener before showing: the admission, its visit and the newborn's HN.
    QString fan;
    QString fvn;
    QString fhn;

    // Found by FormShow: the newborn's person, its well-baby register, the service and its date (the
    // admission's date; NULL when the admission has none).
    QString WbcPersonID;
    QString WbcRegisterID;
    QString WbcServiceID;
    QVariant WbcServiceDate;

    // The patient search run on an edit box: it leaves the chosen HN in the box and returns true, or returns
    // false with the box as it was when the user cancels. The default drops the patient search under the box.
    std::function<bool(QLineEdit*)> showPatientSearch;

    std::unique_ptr<dataset::ClientDataSet> person_cds;
    std::unique_ptr<dataset::ClientDataSet> person_labour_cds;
    std::unique_ptr<dataset::ClientDataSet> person_wbc_service_cds;
    std::unique_ptr<dataset::ClientDataSet> person_wbc_vaccine_detail_cds;
    std::unique_ptr<dataset::ClientDataSet> opitemrece_cds;
    std::unique_ptr<dataset::ClientDataSet> person_vaccine_group_lot_cds;
    std::unique_ptr<dataset::ClientDataSet> doctor_operation_cds;

    std::unique_ptr<dataset::ClientDataSet> wbc_vaccine_cds;
    std::unique_ptr<dataset::ClientDataSet> er_oper_code_cds;
    std::unique_ptr<dataset::ClientDataSet> doctor_cds;
    std::unique_ptr<dataset::ClientDataSet> person_labour_place_cds;
    std::unique_ptr<dataset::ClientDataSet> hospcode_cds;
    std::unique_ptr<dataset::ClientDataSet> person_labour_type_cds;
    std::unique_ptr<dataset::ClientDataSet> person_labour_doctor_type_cds;
    std::unique_ptr<dataset::ClientDataSet> thalassaemia_location_type_cds;
    std::unique_ptr<dataset::ClientDataSet> labor_ba_cds;
    std::unique_ptr<dataset::ClientDataSet> person_labour_birth_no_cds;

    // Finds the newborn, the service of the admission date (made when missing, with the birth measures) and its
    // vaccines; a newborn who is not in the person register leaves the window empty.
    void FormShow() override;
    // "บันทึก": writes the person, the birth record, the service, the vaccines and their charge rows in one
    // unit of work and closes. Vaccine rows without a vaccine are neither kept nor charged; a removed vaccine
    // row takes its charge with it. A failed write shows why and keeps the window open with its rows.
    void cxButton2Click();
    // "ปิด": closes without saving.
    void cxButton1Click();
    // "ค้น" beside the mother and the father: the patient search on TempHNEdit, then the parent's person id,
    // name and citizen ID from the person register. A cancelled search or an HN that is no person changes
    // nothing.
    void cxButton6Click();
    void cxButton7Click();
    // The button of a "lotno" cell: the lot window for the current vaccine row.
    void lotnoButtonClick();
    // The grid's pop-up entry "เพิ่มข้อมูล": a new vaccine row and the lot window for it.
    void N1Click();

    void person_cdsBeforePost(dataset::ClientDataSet& ds);
    void person_wbc_vaccine_detail_cdsBeforePost(dataset::ClientDataSet& ds);

protected:
    // Enter in the vaccine grid moves on to the next cell, as Tab does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindEditors();
    void bindGrids();
    void takeParent(const char* role);
    void openVaccineDetail(const QString& detailId, const QString& vaccineId);
    void dropBlankVaccineRows();
    void bookCharge(SaveTransaction& save, dataset::ClientDataSet& vaccine);
    QString serviceSql() const;
    QString vaccineSql() const;

    std::unique_ptr<Ui::Tperson_wbc_service_f> ui;
};
