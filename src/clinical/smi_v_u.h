// The SMI-V screening of the current visit's patient for serious mental illness with a high risk of violence:
// one psych_smi row per visit holding the answer ("1" yes, "0" no), which the four questions share, and one
// psych_smi_detail row per ticked detail type of the questions.
#pragma once

#include "clinical/ShowingDialog.h"
#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"


#include <array>
#include <memory>

namespace Ui {
class Tsmi_v_f;
}

class Tsmi_v_f : public ShowingDialog {
    Q_OBJECT
public:
    // Loads the detail types of the four questions (FormCreate).
    explicit Tsmi_v_f(QWidget* parent = prompts::mainWindow());
    ~Tsmi_v_f() override;

    // The visit and its patient; set by the opener before the window is shown.
    QString fvn;
    QString fhn;
    // The psych_smi_id of the screening shown; set by FormShow.
    QString fpsych_smi_id;

    // The visit's screening.
    dataset::ClientDataSet psych_smi_cds;
    // The detail types of questions 1 to 4. A row's `active` holds its tick ("1" ticked) while the window is
    // open; these are never written back.
    dataset::ClientDataSet psych_smi_type_1_cds;
    dataset::ClientDataSet psych_smi_type_2_cds;
    dataset::ClientDataSet psych_smi_type_3_cds;
    dataset::ClientDataSet psych_smi_type_4_cds;
    // The detail rows of the screening.
    dataset::ClientDataSet psych_smi_detail_cds;

    void FormCreate();
    // At the first showing: the header, then the visit's screening put into edit with its stored types ticked,
    // or a new screening with a key above every stored one.
    void FormShow() override;
    // "บันทึก": when the answer is "มี", a detail row for every ticked type (a new row or a renewed note) and
    // none for an unticked one; then the screening; all in one transaction, and the window closes. A row the
    // server refuses ends the handler with its message, and nothing is written.
    void cxButton2Click();

private:
    std::array<dataset::ClientDataSet*, 4> typeDataSets();
    void tickStoredTypes();
    void showTickLists();
    void markDetails(dataset::ClientDataSet& types);
    QString screeningSql() const;
    QString detailSql() const;

    std::unique_ptr<Ui::Tsmi_v_f> ui;
};
