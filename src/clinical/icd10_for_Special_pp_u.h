// A formula of ICD-10 codes (the rows of icd10doctor under one keyword) added to the diagnoses of one visit:
// "เลือก" lists the visit's diagnoses and appends an ovstdiag row for every code of the chosen formula that the
// visit does not have yet; "บันทึก" writes the list's changes, the appended rows and edited dates. Unlike the
// tick lists, this window writes to the database itself. The opener gives the visit.
#pragma once

#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"

#include <QDialog>

#include <memory>

namespace Ui {
class Ticd10_for_Special_pp_f;
}
namespace widgets {
class DataGrid;
class LookupComboBox;
}

class Ticd10_for_Special_pp_f : public QDialog {
    Q_OBJECT
public:
    // Loads the look-ups (FormCreate); an error there is shown and leaves the lists empty.
    explicit Ticd10_for_Special_pp_f(QWidget* parent = prompts::mainWindow());
    ~Ticd10_for_Special_pp_f() override;

    // The visit and its patient; set by the opener before the window is shown.
    QString fvn;
    QString fhn;

    dataset::ClientDataSet icd101_cds;          // active ICD-10 names, for the list's name column
    dataset::ClientDataSet icd10doctor_cds;     // one row per formula keyword
    dataset::ClientDataSet icd10doctor_x_cds;   // the codes of the chosen formula
    dataset::ClientDataSet ovstdiag_cds;        // the visit's diagnoses and the appended ones

    // "เลือกสูตร": the formula's keyword.
    widgets::LookupComboBox* cxLookupComboBox1() const;
    widgets::DataGrid* cxGrid1() const;

    void FormCreate();
    // "เลือก": the visit's diagnoses are read again (rows appended by an earlier choice and not written go),
    // then every code of the chosen formula that the list does not hold is appended once. The first appended
    // row of a visit without a principal diagnosis becomes its principal ("1"), the others are "4". No formula
    // chosen appends nothing; a visit missing from ovst is said so and appends nothing.
    void cxButton3Click();
    // "บันทึก": writes the list's changes, all or none, and closes. When the server refuses a row nothing is
    // written, the error is thrown, and the window stays open with every row pending.
    void cxButton2Click();
    // "ยกเลิก": closes; nothing is written.
    void cxButton4Click();

private:
    QString selectSql() const;
    bool listHas(QStringView field, const QString& value) const;

    std::unique_ptr<Ui::Ticd10_for_Special_pp_f> ui;
};
