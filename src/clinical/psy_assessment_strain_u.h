// The ST-5 stress assessment of a patient: five questions answered 0 to 3, their total (0 to 15) and its stress
// band, kept under the patient's row of the psychiatric register. The list window opens it for a new assessment
// or for one of the list.
#pragma once

#include "clinical/ShowingDialog.h"
#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"


#include <array>
#include <memory>

class QButtonGroup;
namespace Ui {
class Tpsy_assessment_strain_f;
}

// The positions chosen in the five questions, -1 for a question left unanswered.
using St5Answers = std::array<int, 5>;
// The sum of the chosen positions; unanswered questions add nothing.
int St5Total(const St5Answers& answers);
// The stress band of a total: 0 to 4 "ความเครียดน้อย", 5 to 7 "ความเครียดปานกลาง", 8 to 9 "ความเครียดมาก",
// 10 to 15 "ความเครียดมากที่สุด"; empty for any other number.
QString St5Band(int total);

class Tpsy_assessment_strain_f : public ShowingDialog {
    Q_OBJECT
public:
    explicit Tpsy_assessment_strain_f(QWidget* parent = prompts::mainWindow());
    ~Tpsy_assessment_strain_f() override;

    // Set by the opener: the visit and its patient, and for an assessment of the list its register row and its
    // own key. FormShow sets the two keys of a new assessment.
    QString fvn;
    QString fhn;
    QString fpsy_register_id;
    QString fpsy_assessment_strain_id;
    // The total of the answers as last computed.
    int fchoice = 0;

    dataset::ClientDataSet psy_register_cds;
    dataset::ClientDataSet psy_assessment_strain_cds;
    // The stored answer of questions 1 to 5, one dataset each.
    dataset::ClientDataSet psy_assessment_strain_answer_1_cds;
    dataset::ClientDataSet psy_assessment_strain_answer_2_cds;
    dataset::ClientDataSet psy_assessment_strain_answer_3_cds;
    dataset::ClientDataSet psy_assessment_strain_answer_4_cds;
    dataset::ClientDataSet psy_assessment_strain_answer_5_cds;

    // At the first showing: the patient's register row (a new one when the patient has none), the assessment
    // (a new one, or the stored one dated today) and its stored answers. Nothing is written before a save.
    void FormShow() override;
    // "ลบข้อมูล": after "กรุณายืนยันการลบข้อมูล ?" (OK), deletes the stored assessment and its answers and closes;
    // the register row stays.
    void cxButton1Click();
    // "บันทึก": "กรุณาตอบคำถาม !" while no question is answered; otherwise writes the register row, the
    // assessment with its total and the five answers in one transaction, and closes. A row the server refuses
    // ends the handler with its message, and nothing is written.
    void cxButton2Click();

    // The position chosen in question q (1 to 5), -1 for none.
    int answer(int q) const;

private:
    std::array<dataset::ClientDataSet*, 5> answerDataSets();
    void setAnswer(int q, int position);
    void answersChanged();
    QString registerSql() const;
    QString assessmentSql() const;
    QString answerSql(int q) const;
    QString answersSql() const;

    std::unique_ptr<Ui::Tpsy_assessment_strain_f> ui;
    std::array<QButtonGroup*, 5> m_groups{};
    bool m_loading = false;
};
