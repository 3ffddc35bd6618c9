/*
 * Records one ST-5 stress assessment: five questions with four choices each, whose positions 0 to
 * 3 add up to a total of 0 to 15, shown together with its stress band as the note. FormShow
 * creates or opens the patient's register row and the assessment, posting both into their
 * datasets, and restores the stored answers; each change of an answer works out the total again.
 * "บันทึก" writes the register, the assessment and all five answer rows in one SaveTogether. The
 * delete button removes the assessment and its answers and never writes the register.
 */
#include "clinical/psy_assessment_strain_u.h"

#include "base/Clock.h"
#include "clinical/PsychiatryCommon.h"
#include "data/SaveTransaction.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuGlobals.h"
#include "ui/Guarded.h"

#include "ui_psy_assessment_strain_f.h"

#include <QButtonGroup>
#include <QScopedValueRollback>

#include <numeric>

namespace {

using State = dataset::ClientDataSet::State;

bool editing(const dataset::ClientDataSet& ds)
{
    // Edit or Insert: a row with changes not yet posted.
    return ds.state() == State::Edit || ds.state() == State::Insert;
}

} // namespace

// Unanswered questions come through as -1 from checkedId and count as 0; for example {2, -1, 3, 0,
// 1} gives 6.
int St5Total(const St5Answers& answers)
{
    return std::accumulate(answers.cbegin(), answers.cend(), 0, [](int sum, int p) { return sum + std::max(p, 0); });
}

// Bands by total are 0–4, 5–7, 8–9 and 10–15; any total outside 0..15 gives an empty band, which
// answersChanged takes as leaving the note alone.
QString St5Band(int total)
{
    // the window's legend puts 0 with the low band, and so does the note
    if (total >= 0 && total <= 4)
        return QStringLiteral("ความเครียดน้อย");
    if (total >= 5 && total <= 7)
        return QStringLiteral("ความเครียดปานกลาง");
    if (total >= 8 && total <= 9)
        return QStringLiteral("ความเครียดมาก");
    if (total >= 10 && total <= 15)
        return QStringLiteral("ความเครียดมากที่สุด");
    return {};
}

Tpsy_assessment_strain_f::Tpsy_assessment_strain_f(QWidget* parent)
    : ShowingDialog(parent)
    , ui(std::make_unique<Ui::Tpsy_assessment_strain_f>())
{
    ui->setupUi(this);

    QGroupBox* const boxes[] = {ui->question1Group, ui->question2Group, ui->question3Group, ui->question4Group,
                                ui->question5Group};
    // Each question's four radio buttons form an exclusive group whose ids are the positions 0..3,
    // which answer() returns and St5Total adds up.
    for (int q = 0; q < 5; ++q) {
        m_groups[q] = new QButtonGroup(this);
        for (int p = 0; p < 4; ++p)
            m_groups[q]->addButton(
                boxes[q]->findChild<QRadioButton*>(QStringLiteral("question%1Choice%2").arg(q + 1).arg(p)), p);
        // Only the checked side of a toggle counts, so switching a choice, which also unchecks the
        // old button, works out the total once; m_loading silences this while FormShow restores
        // stored answers.
        connect(m_groups[q], &QButtonGroup::idToggled, this, [this](int, bool checked) {
            if (checked && !m_loading)
                prompts::Guarded([this] { answersChanged(); });
        });
    }

    ui->cxDBDateEdit1->setDataField(&psy_assessment_strain_cds, QStringLiteral("psy_assessment_strain_date"));
    // the total follows the answers and is never typed, so that the score and its band always agree
    ui->psy_assessment_strain_note->setDataField(&psy_assessment_strain_cds,
                                                 QStringLiteral("psy_assessment_strain_evaluate_id"));
    ui->psy_assessment_strain_note->dataLink()->setReadOnly(true);
    ui->cxDBTextEdit1->setDataField(&psy_assessment_strain_cds, QStringLiteral("psy_assessment_strain_note"));
    // The note appears twice: read-only here and editable in cxDBMemo1, where a note the user
    // typed stays until the total changes.
    ui->cxDBTextEdit1->dataLink()->setReadOnly(true);
    ui->cxDBMemo1->setDataField(&psy_assessment_strain_cds, QStringLiteral("psy_assessment_strain_note"));

    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));
    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));
    connect(ui->cxButton3, &QPushButton::clicked, this, &QDialog::reject);
}

Tpsy_assessment_strain_f::~Tpsy_assessment_strain_f() = default;

std::array<dataset::ClientDataSet*, 5> Tpsy_assessment_strain_f::answerDataSets()
{
    return {&psy_assessment_strain_answer_1_cds, &psy_assessment_strain_answer_2_cds,
            &psy_assessment_strain_answer_3_cds, &psy_assessment_strain_answer_4_cds,
            &psy_assessment_strain_answer_5_cds};
}

QString Tpsy_assessment_strain_f::registerSql() const
{
    return QStringLiteral("select * from psy_register where hn=") + SqlStr(fhn);
}

QString Tpsy_assessment_strain_f::assessmentSql() const
{
    return QStringLiteral("select * from psy_assessment_strain  where psy_register_id=") + SqlStr(fpsy_register_id)
           + QStringLiteral(" and psy_assessment_strain_id =") + SqlStr(fpsy_assessment_strain_id);
}

QString Tpsy_assessment_strain_f::answersSql() const
{
    return QStringLiteral("select * from psy_assessment_strain_answer  where psy_assessment_strain_id =")
           + SqlStr(fpsy_assessment_strain_id);
}

QString Tpsy_assessment_strain_f::answerSql(int q) const
{
    return answersSql() + QStringLiteral(" and psy_assessment_strain_question_id =%1 ").arg(q);
}

// The checked position 0..3, or -1 while the question has no answer.
int Tpsy_assessment_strain_f::answer(int q) const
{
    return m_groups[q - 1]->checkedId();
}

void Tpsy_assessment_strain_f::setAnswer(int q, int position)
{
    // A position without a button, such as -1 from a stored choice of 0, leaves the question
    // unanswered.
    if (QAbstractButton* b = m_groups[q - 1]->button(position))
        b->setChecked(true);
}

void Tpsy_assessment_strain_f::FormShow()
{
    ui->hnedit->setText(fhn);
    ui->vnedit->setText(fvn);
    ui->ptname_full->setText(PsychPatientName(fhn));

    // The register row is written with the assessment: opening the window registers nobody.
    LoadDataSet(psy_register_cds, registerSql());
    // A new register row takes its id from the serial counter, and an existing row supplies its
    // own id, so any id the opener set is replaced before the assessment is looked up.
    if (psy_register_cds.isEmpty()) {
        psy_register_cds.insert();
        fpsy_register_id = QString::number(GetSerialNumber(QStringLiteral("psy_register_id")));
        psy_register_cds.fieldByName(u"psy_register_id").setAsString(fpsy_register_id);
        psy_register_cds.fieldByName(u"psy_register_regdate").setValue(base::today());
        psy_register_cds.fieldByName(u"psy_register_doctor").setAsString(CurrentDoctorCode);
        psy_register_cds.fieldByName(u"psy_register_begin_year").setAsInteger(base::today().year() + 543);
        psy_register_cds.fieldByName(u"psy_register_staff").setAsString(CurrentLoginName);
        psy_register_cds.fieldByName(u"hn").setAsString(fhn);
    } else {
        psy_register_cds.edit();
        psy_register_cds.fieldByName(u"psy_register_lastupdate").setAsDateTime(base::now());
        fpsy_register_id = psy_register_cds.fieldByName(u"psy_register_id").asString();
    }
    psy_register_cds.post();

    LoadDataSet(psy_assessment_strain_cds, assessmentSql());
    // When the query finds no assessment, including a new one asked for by the list, a row is
    // started with a fresh serial id, today's date and the login name.
    if (psy_assessment_strain_cds.isEmpty()) {
        psy_assessment_strain_cds.insert();
        fpsy_assessment_strain_id = QString::number(GetSerialNumber(QStringLiteral("psy_assessment_strain_id")));
        psy_assessment_strain_cds.fieldByName(u"psy_assessment_strain_id").setAsString(fpsy_assessment_strain_id);
        psy_assessment_strain_cds.fieldByName(u"psy_register_id").setAsString(fpsy_register_id);
        psy_assessment_strain_cds.fieldByName(u"psy_assessment_strain_date").setValue(base::today());
        psy_assessment_strain_cds.fieldByName(u"psy_assessment_strain_staff").setAsString(CurrentLoginName);
    } else {
        psy_assessment_strain_cds.edit();
        psy_assessment_strain_cds.fieldByName(u"psy_register_assessment_strain_lastupdate").setAsDateTime(base::now());
        // an assessment saved again is dated on the day of the save
        psy_assessment_strain_cds.fieldByName(u"psy_assessment_strain_date").setValue(base::today());
        fpsy_assessment_strain_id = psy_assessment_strain_cds.fieldByName(u"psy_assessment_strain_id").asString();
    }

    // the total is worked out once all stored answers are in: when it comes out as stored, the note stays
    const auto answers = answerDataSets();
    {
        const QScopedValueRollback<bool> loading(m_loading, true);
        for (int q = 1; q <= 5; ++q) {
            // Stored choice ids 1 to 4 stand for positions 0 to 3, so one is taken off; a stored 0
            // checks nothing.
            LoadDataSet(*answers[q - 1], answerSql(q));
            if (!answers[q - 1]->isEmpty())
                setAnswer(q, answers[q - 1]->fieldByName(u"psy_assessment_strain_choice_id").asInteger() - 1);
        }
    }
    // With no stored answer the total stays as it was, empty for a new assessment, so the save
    // still asks for answers.
    if (answer(1) >= 0 || answer(2) >= 0 || answer(3) >= 0 || answer(4) >= 0 || answer(5) >= 0)
        answersChanged();
}

void Tpsy_assessment_strain_f::answersChanged()
{
    // fchoice is kept even when no assessment is open, and the save writes it into the row again.
    fchoice = St5Total({answer(1), answer(2), answer(3), answer(4), answer(5)});
    if (!psy_assessment_strain_cds.active())
        return;
    psy_assessment_strain_cds.edit(); // again after a save the server refused
    const dataset::Field total = psy_assessment_strain_cds.fieldByName(u"psy_assessment_strain_evaluate_id");
    // A null total counts as changed, so the first answer always writes the total and its band.
    if (!total.isNull() && total.asInteger() == fchoice)
        return; // an unchanged total leaves the note as it is
    total.setAsInteger(fchoice);
    const QString band = St5Band(fchoice);
    if (!band.isEmpty())
        psy_assessment_strain_cds.fieldByName(u"psy_assessment_strain_note").setAsString(band);
}

void Tpsy_assessment_strain_f::cxButton2Click()
{
    // This box shows the total, which stays empty until some answer is given, so the check asks
    // for answers rather than for a note.
    if (ui->psy_assessment_strain_note->text().isEmpty()) {
        prompts::userPrompts().showMessage(QStringLiteral("กรุณาตอบคำถาม !"));
        return;
    }
    // The total is set from fchoice again before posting, so the saved score matches the checked
    // answers.
    if (editing(psy_assessment_strain_cds)) {
        psy_assessment_strain_cds.fieldByName(u"psy_assessment_strain_evaluate_id").setAsInteger(fchoice);
        psy_assessment_strain_cds.post();
    }
    // Each dataset goes with the query it was read by: the register first, then the assessment,
    // then the answers in question order.
    QVector<PendingSave> saves{{&psy_register_cds, registerSql()}, {&psy_assessment_strain_cds, assessmentSql()}};
    const auto answers = answerDataSets();
    // Every question gets a row, whether it was answered or not.
    for (int q = 1; q <= 5; ++q) {
        dataset::ClientDataSet& ds = *answers[q - 1];
        if (!ds.isEmpty()) {
            ds.edit();
        } else {
            // the number first: a server away leaves no new row behind, and the next press starts it again
            int key = 0;
            SaveTransaction::prepare(
                [&key] { key = GetSerialNumber(QStringLiteral("psy_assessment_strain_answer_id")); });
            ds.append();
            ds.fieldByName(u"psy_assessment_strain_answer_id").setAsInteger(key);
            ds.fieldByName(u"psy_assessment_strain_id").setAsString(fpsy_assessment_strain_id);
            ds.fieldByName(u"psy_assessment_strain_question_id").setAsInteger(q);
        }
        ds.fieldByName(u"psy_assessment_strain_choice_id").setAsInteger(answer(q) + 1); // 0: left unanswered
        ds.post();
        saves.append({&ds, answerSql(q)});
    }
    SaveTogether(saves);
    accept();
}

void Tpsy_assessment_strain_f::cxButton1Click()
{
    if (prompts::userPrompts().ask(QStringLiteral("กรุณายืนยันการลบข้อมูล ?"), prompts::Buttons::OkCancel)
        != prompts::Answer::Ok)
        return;
    // Pending changes are dropped first; for an assessment that FormShow inserted and that was
    // never saved, cancelling removes the row, which leaves the dataset empty and skips the delete
    // below.
    if (editing(psy_assessment_strain_cds))
        psy_assessment_strain_cds.cancel();
    if (!psy_assessment_strain_cds.isEmpty())
        psy_assessment_strain_cds.deleteRecord();
    // All answer rows of the assessment are read afresh, whatever question they belong to, and
    // each one is deleted.
    dataset::ClientDataSet answers;
    LoadDataSet(answers, answersSql());
    while (!answers.isEmpty())
        answers.deleteRecord();
    // the answers before their assessment, so that none is ever left without it
    SaveTogether({{&answers, answersSql()}, {&psy_assessment_strain_cds, assessmentSql()}});
    // The register row that FormShow posted is not in this save, so deleting never creates or
    // updates it.
    accept();
}
