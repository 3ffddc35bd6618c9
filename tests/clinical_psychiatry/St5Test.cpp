// The ST-5 stress assessment, its scoring and its list against the sandbox server.
#include "PsychiatryFixture.h"

#include "clinical/psy_assessment_strain_list_u.h"
#include "clinical/psy_assessment_strain_u.h"
#include "data/WXDMuUtils.h"
#include "widgets/BoundEditors.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using testsupport::kHn;
using testsupport::kVn;

// St5Total adds the five positions and counts -1 (unanswered) as nothing. St5Band maps the total
// to one of four bands: 0 to 4, 5 to 7, 8 and 9, and 10 to 15. For example 3+3+2 gives 8, the
// first total of the third band.
TEST(St5Scoring, TotalsAndBands)
{
    struct Case {
        St5Answers answers;
        int total;
        const char* band;
    };
    const Case cases[] = {
        {{3, 3, 3, 3, 3}, 15, "ความเครียดมากที่สุด"}, {{2, 2, 0, 0, 0}, 4, "ความเครียดน้อย"},
        {{3, 2, 0, 0, 0}, 5, "ความเครียดปานกลาง"},   {{3, 3, 1, 0, 0}, 7, "ความเครียดปานกลาง"},
        {{3, 3, 2, 0, 0}, 8, "ความเครียดมาก"},       {{3, 3, 3, 0, 0}, 9, "ความเครียดมาก"},
        {{3, 3, 3, 1, 0}, 10, "ความเครียดมากที่สุด"}, {{1, -1, -1, -1, 0}, 1, "ความเครียดน้อย"},
        {{-1, -1, -1, -1, -1}, 0, "ความเครียดน้อย"},  {{0, 0, 0, 0, 0}, 0, "ความเครียดน้อย"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(St5Total(c.answers), c.total);
        EXPECT_EQ(St5Band(c.total), QString::fromUtf8(c.band)) << c.total;
    }
    // Totals outside 0 to 15 have no band and give an empty string.
    EXPECT_EQ(St5Band(16), "");
    EXPECT_EQ(St5Band(-1), "");
}

// Each test starts with no register, assessment or answer rows and no counter rows, so a first key
// is 1.
class St5 : public testsupport::PsychiatryTest {
protected:
    void SetUp() override
    {
        PsychiatryTest::SetUp();
        db().exec("delete from psy_register; delete from psy_assessment_strain;"
                  "delete from psy_assessment_strain_answer; delete from serial");
    }

    // A register row (id 3) with an assessment (id 20) of 1 February: answers 3, 3, 2, none, 0, total 8.
    static void storeAssessment()
    {
        // The answer rows hold choice ids 4, 4, 3, 0 and 1. Each id is the position plus one, and
        // 0 marks a question left unanswered. The counters are level with these keys, so the next
        // answer key is 206.
        db().exec("insert into psy_register (psy_register_id, hn, psy_register_regdate, psy_register_begin_year) values"
                  " (3, '000000101', '2024-01-15', 2567);"
                  "insert into psy_assessment_strain (psy_assessment_strain_id, psy_register_id,"
                  " psy_assessment_strain_date, psy_assessment_strain_staff, psy_assessment_strain_evaluate_id,"
                  " psy_assessment_strain_note) values (20, 3, '2024-02-01', 'doctor1', 8, 'นอนไม่หลับมาสองสัปดาห์');"
                  "insert into psy_assessment_strain_answer values (201, 20, 1, 4, null), (202, 20, 2, 4, null),"
                  " (203, 20, 3, 3, null), (204, 20, 4, 0, null), (205, 20, 5, 1, null);"
                  "insert into serial values ('psy_register_id', 3), ('psy_assessment_strain_id', 20),"
                  " ('psy_assessment_strain_answer_id', 205)");
    }

    // Empty keys open a new assessment. On show the window fills both keys from the counters
    // without writing a row.
    static std::unique_ptr<Tpsy_assessment_strain_f> open(const QString& registerId = {}, const QString& id = {})
    {
        auto w = std::make_unique<Tpsy_assessment_strain_f>(nullptr);
        w->fvn = kVn;
        w->fhn = kHn;
        w->fpsy_register_id = registerId;
        w->fpsy_assessment_strain_id = id;
        w->show();
        return w;
    }
    // Positions run from 0 to 3, and each scores its own number.
    static void choose(QWidget& w, int question, int position)
    {
        w.findChild<QRadioButton*>(QStringLiteral("question%1Choice%2").arg(question).arg(position))->click();
    }
    // The total is read from the spin edit with this object name. It is empty while nothing is
    // answered.
    static QString total(QWidget& w)
    {
        return w.findChild<widgets::DBSpinEdit*>("psy_assessment_strain_note")->text();
    }
    // Ordered by answer key, so the entries of one assessment follow questions 1 to 5.
    static QStringList answers()
    {
        return db().rows("select psy_assessment_strain_answer_id, psy_assessment_strain_id,"
                         " psy_assessment_strain_question_id, psy_assessment_strain_choice_id"
                         " from psy_assessment_strain_answer order by 1");
    }
};

TEST_F(St5, ANewAssessmentRegistersThePatientWhenItIsSaved)
{
    auto w = open();
    EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join('\n').toStdString();
    EXPECT_EQ(w->findChild<QLineEdit*>("hnedit")->text(), kHn);
    EXPECT_EQ(w->findChild<QLineEdit*>("vnedit")->text(), kVn);
    EXPECT_EQ(w->findChild<QLineEdit*>("ptname_full")->text(), QStringLiteral("นางสมศรี ใจงาม"));
    // Both keys are 1 because the counters were emptied.
    EXPECT_EQ(w->fpsy_register_id, "1");
    EXPECT_EQ(w->fpsy_assessment_strain_id, "1");

    // nothing answered: nothing stored, and opening wrote nothing either
    EXPECT_EQ(total(*w), "");
    // The first save has no answer, so it shows one message, keeps the window open and writes
    // neither the register nor the assessment.
    w->findChild<QPushButton*>("cxButton2")->click();
    EXPECT_EQ(prompts.messages(), QStringList{"กรุณาตอบคำถาม !"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(db().scalar("select count(*) from psy_register"), "0");

    // Positions 3, 2 and 0 add to 5, which falls in the second band. The band text fills both the
    // one-line box and the note.
    choose(*w, 1, 3);
    choose(*w, 2, 2);
    choose(*w, 5, 0);
    EXPECT_EQ(total(*w), "5");
    EXPECT_EQ(w->findChild<widgets::DBEdit*>("cxDBTextEdit1")->text(), "ความเครียดปานกลาง");
    EXPECT_EQ(w->findChild<widgets::DBMemo*>("cxDBMemo1")->toPlainText(), "ความเครียดปานกลาง");
    w->findChild<QPushButton*>("cxButton2")->click();
    EXPECT_FALSE(w->isVisible());
    // A new register takes today from the clock, the doctor code D001, the login as staff and no
    // lastupdate. The assessment's evaluate column carries the total and its note carries the
    // band.
    EXPECT_EQ(db().rows("select psy_register_id, hn, psy_register_regdate, psy_register_doctor,"
                        " psy_register_begin_year, psy_register_staff, psy_register_lastupdate from psy_register"),
              QStringList{"1|000000101|2024-03-05|D001|2567|nurse1|NULL"});
    EXPECT_EQ(db().rows("select psy_assessment_strain_id, psy_register_id, psy_assessment_strain_date,"
                        " psy_assessment_strain_staff, psy_assessment_strain_evaluate_id, psy_assessment_strain_note,"
                        " psy_register_assessment_strain_lastupdate from psy_assessment_strain"),
              QStringList{"1|1|2024-03-05|nurse1|5|ความเครียดปานกลาง|NULL"});
    // unanswered questions are stored as choice 0, answered ones as their position + 1
    EXPECT_EQ(answers(), (QStringList{"1|1|1|4", "2|1|2|3", "3|1|3|0", "4|1|4|0", "5|1|5|1"}));
}

TEST_F(St5, AnAssessmentOfTheListShowsItsAnswersAndIsSavedInPlace)
{
    storeAssessment();
    auto w = open("3", "20");
    // answer() returns the position read back from each stored choice, with -1 for the stored 0.
    for (const auto& [q, position] : {std::pair{1, 3}, {2, 3}, {3, 2}, {4, -1}, {5, 0}})
        EXPECT_EQ(w->answer(q), position) << q;
    EXPECT_EQ(total(*w), "8");
    // the total is as stored, so the remark typed under it stays
    EXPECT_EQ(w->findChild<widgets::DBMemo*>("cxDBMemo1")->toPlainText(), "นอนไม่หลับมาสองสัปดาห์");

    // Question 4 moves from unanswered to position 1, adding 1 to make 9. Question 3 then drops
    // from 2 to 0, giving 9 - 2 = 7, and the changed total replaces the remark with the band.
    choose(*w, 4, 1);
    EXPECT_EQ(total(*w), "9");
    choose(*w, 3, 0);
    EXPECT_EQ(total(*w), "7");
    EXPECT_EQ(w->findChild<widgets::DBMemo*>("cxDBMemo1")->toPlainText(), "ความเครียดปานกลาง");
    w->cxButton2Click();

    // The register keeps its date and gains a lastupdate. The assessment keeps its staff doctor1
    // rather than taking the login.
    EXPECT_EQ(db().rows("select psy_register_id, psy_register_regdate, psy_register_lastupdate from psy_register"),
              QStringList{"3|2024-01-15|2024-03-05 10:30:00"});
    // saved again, the assessment takes the day of the save
    EXPECT_EQ(db().rows("select psy_assessment_strain_id, psy_assessment_strain_date, psy_assessment_strain_staff,"
                        " psy_assessment_strain_evaluate_id, psy_assessment_strain_note,"
                        " psy_register_assessment_strain_lastupdate from psy_assessment_strain"),
              QStringList{"20|2024-03-05|doctor1|7|ความเครียดปานกลาง|2024-03-05 10:30:00"});
    // Each answer row keeps its key and only its choice changes, so the answer counter stays at
    // 205.
    EXPECT_EQ(answers(), (QStringList{"201|20|1|4", "202|20|2|4", "203|20|3|1", "204|20|4|2", "205|20|5|1"}));
    EXPECT_EQ(db().scalar("select serial_no from serial where name = 'psy_assessment_strain_answer_id'"), "205");
}

TEST_F(St5, ANoteLongerThanItsColumnIsCutWhereItWentInAndTheSaveSucceeds)
{
    auto w = open();
    choose(*w, 1, 1);
    auto* note = w->findChild<widgets::DBMemo*>("cxDBMemo1");
    note->moveCursor(QTextCursor::End);
    // The insert goes in at the end of the band text. The box keeps 250 characters in all and
    // drops the rest of the inserted text.
    note->insertPlainText(QString(10000, QChar(u'ก')));
    EXPECT_EQ(note->toPlainText().size(), 250);
    w->findChild<QPushButton*>("cxButton2")->click();
    EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join('\n').toStdString();
    // char_length counts characters, so all 250 Thai letters are stored.
    EXPECT_EQ(db().scalar("select char_length(psy_assessment_strain_note) from psy_assessment_strain"), "250");
}

TEST_F(St5, DeleteRemovesTheAssessmentAndItsAnswersOnly)
{
    storeAssessment();
    // A second assessment, 21, of the same register has one answer and must outlive the delete.
    db().exec("insert into psy_assessment_strain (psy_assessment_strain_id, psy_register_id) values (21, 3);"
              "insert into psy_assessment_strain_answer values (211, 21, 1, 2, null)");
    auto w = open("3", "20");
    // The prompt's answer is set before the press. Cancel keeps all six answers and leaves the
    // window open.
    prompts.answer(prompts::Answer::Cancel);
    w->cxButton1Click();
    EXPECT_EQ(prompts.questions(), QStringList{"กรุณายืนยันการลบข้อมูล ?"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(db().scalar("select count(*) from psy_assessment_strain_answer"), "6");

    // On Ok the window closes after deleting assessment 20 and its five answers. The register row
    // stays as stored, with lastupdate still NULL.
    prompts.answer(prompts::Answer::Ok);
    w->cxButton1Click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(db().rows("select psy_assessment_strain_id from psy_assessment_strain"), QStringList{"21"});
    EXPECT_EQ(answers(), QStringList{"211|21|1|2"});
    EXPECT_EQ(db().rows("select psy_register_id, psy_register_lastupdate from psy_register"), QStringList{"3|NULL"});
}

TEST_F(St5, ARefusedAnswerWritesNothingAndKeepsTheWindowOpen)
{
    // another program stored an answer under the key the counter gives next
    db().exec("insert into psy_assessment_strain_answer values (1, 99, 1, 1, null)");
    auto w = open();
    // With no counter rows the first answer key is 1, which is taken, so the save is refused with
    // the database's duplicate-key message.
    choose(*w, 1, 2);
    w->findChild<QPushButton*>("cxButton2")->click();
    ASSERT_EQ(prompts.errors().size(), 1);
    EXPECT_TRUE(prompts.errors().first().contains("Duplicate entry")) << prompts.errors().first().toStdString();
    EXPECT_TRUE(w->isVisible());
    // Neither the register nor the assessment remains, although both are written before the
    // answers.
    EXPECT_EQ(db().scalar("select count(*) from psy_register"), "0");
    EXPECT_EQ(db().scalar("select count(*) from psy_assessment_strain"), "0");

    // a later answer still counts, and the second press writes everything once
    db().exec("delete from psy_assessment_strain_answer");
    // Positions 2 and 3 add to 5. The answers get keys 1 to 5 again, since nothing of the refused
    // attempt remains.
    choose(*w, 2, 3);
    prompts.clear();
    w->findChild<QPushButton*>("cxButton2")->click();
    EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join('\n').toStdString();
    EXPECT_EQ(db().rows("select psy_assessment_strain_evaluate_id, psy_assessment_strain_note"
                        " from psy_assessment_strain"),
              QStringList{"5|ความเครียดปานกลาง"});
    EXPECT_EQ(answers(), (QStringList{"1|1|1|3", "2|1|2|4", "3|1|3|0", "4|1|4|0", "5|1|5|0"}));
}

// A note with a character the table cannot hold names the box to mend, in Thai, and writes nothing.
TEST_F(St5, ANoteTheTableCannotHoldNamesItsBox)
{
    auto w = open();
    choose(*w, 1, 2);
    // The text is put straight into the box. The save rejects it with one error naming the box and
    // the character, and nothing is written.
    w->findChild<QPlainTextEdit*>("cxDBMemo1")->setPlainText(QStringLiteral("เครียด 😀"));
    w->findChild<QPushButton*>("cxButton2")->click();
    ASSERT_EQ(prompts.errors().size(), 1);
    EXPECT_TRUE(prompts.errors().first().contains(
        QStringLiteral("ช่อง \"หมายเหตุ\" มีตัวอักษรที่ฐานข้อมูลเก็บไม่ได้ \"😀\" (เช่น อีโมจิ)")))
        << prompts.errors().first().toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(db().scalar("select count(*) from psy_assessment_strain"), "0");
}

// Uses the same emptied tables as the assessment tests. The list window's file opener is replaced
// by one that records the name and returns opens.
class St5List : public St5 {
protected:
    std::unique_ptr<Tpsy_assessment_strain_list_f> openList()
    {
        auto w = std::make_unique<Tpsy_assessment_strain_list_f>(nullptr);
        w->fvn = kVn;
        w->fhn = kHn;
        // Export hands the file name here instead of to the desktop, and the return value says
        // whether a program opened the file.
        w->openFile = [this](const QString& fileName) {
            opened << fileName;
            return opens;
        };
        w->show();
        return w;
    }
    // Answers the next assessment window: shows it, lets `act` work on it, and notes its keys.
    void onAssessment(std::function<void(Tpsy_assessment_strain_f&)> act = {})
    {
        // The handler is queued on the scripted prompts and answers one modal window. Showing the
        // form runs its setup, so the keys it records are the ones it will save under, and the
        // dialog's result goes back to the list.
        prompts.onModal([this, act](QDialog& window) {
            auto& form = dynamic_cast<Tpsy_assessment_strain_f&>(window);
            form.show();
            seen << form.fpsy_register_id + "/" + form.fpsy_assessment_strain_id;
            if (act)
                act(form);
            return form.result();
        });
    }
    // Columns are found by caption, so the check does not depend on column order. cellText gives
    // the shown text, with dates as day/month/year.
    static QStringList column(Tpsy_assessment_strain_list_f& w, const QString& caption)
    {
        widgets::DataSetModel* model = w.findChild<widgets::DataGrid*>("cxGrid1")->model();
        QStringList texts;
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->cellText(r, model->columnOf(caption));
        return texts;
    }

    QStringList opened;
    bool opens = true; // whether the desktop has a program for the file
    QStringList seen; // the keys an assessment window was opened with
};

TEST_F(St5List, ListsThePatientsAssessmentsAndOpensANewOneWhenNoneIsDatedToday)
{
    storeAssessment();
    auto w = openList();
    EXPECT_EQ(w->findChild<QLineEdit*>("hnedit")->text(), kHn);
    EXPECT_EQ(w->findChild<QLineEdit*>("ptname_full")->text(), QStringLiteral("นางสมศรี ใจงาม"));
    // The list numbers its rows from 1 and shows register 3's single assessment.
    EXPECT_EQ(column(*w, "ลำดับ"), QStringList{"1"});
    EXPECT_EQ(column(*w, "เลขที่"), QStringList{"3"});
    EXPECT_EQ(column(*w, "วันที่ลงทะเบียน"), QStringList{"15/01/2024"});
    EXPECT_EQ(column(*w, "hn"), QStringList{kHn});
    EXPECT_EQ(column(*w, "วันที่คัดกรอง"), QStringList{"01/02/2024"});
    EXPECT_EQ(column(*w, "ผลคะแนนรวม"), QStringList{"8"});
    EXPECT_EQ(column(*w, "เจ้าหน้าที่"), QStringList{"doctor1"});
    EXPECT_EQ(column(*w, "หมายเหตุ"), QStringList{"นอนไม่หลับมาสองสัปดาห์"});
    // Showing the list starts the timer.
    EXPECT_TRUE(w->Timer1.isActive());

    // nothing dated today (the server's day): a new assessment opens, and what it saves shows in the list
    onAssessment([](Tpsy_assessment_strain_f& form) {
        form.findChild<QRadioButton*>("question1Choice1")->click();
        form.cxButton2Click();
    });
    // The stored assessment is dated 1 February, not the server's day. So the timer's tick opens a
    // new assessment under register 3 with the next key, 21, and stops the timer. That
    // assessment's one answer, at position 1, totals 1.
    w->Timer1Timer();
    EXPECT_FALSE(w->Timer1.isActive());
    EXPECT_EQ(seen, QStringList{"3/21"});
    EXPECT_EQ(column(*w, "ผลคะแนนรวม"), (QStringList{"8", "1"}));

    // an assessment dated today: the list only
    db().exec("update psy_assessment_strain set psy_assessment_strain_date = curdate()"
              " where psy_assessment_strain_id = 21");
    w->Timer1Timer();
    EXPECT_EQ(seen.size(), 1);
    // The second tick opened no modal window, and the first tick used up the queued handler.
    EXPECT_TRUE(prompts.exhausted());
}

TEST_F(St5List, EditOpensTheCurrentRowAndTheListIsReadAgain)
{
    storeAssessment();
    auto w = openList();
    onAssessment([](Tpsy_assessment_strain_f& form) {
        // The stored 3, 3, 2, none and 0 become 3, 3, 2, none and 3, for a total of 11. That is
        // the top band, and it replaces the remark because the total changed.
        form.findChild<QRadioButton*>("question5Choice3")->click();
        form.cxButton2Click();
    });
    // Edit opens the current row's keys, 3/20, and the list is read again after the window closes.
    w->findChild<QPushButton*>("cxButton2")->click();
    EXPECT_EQ(seen, QStringList{"3/20"});
    EXPECT_EQ(column(*w, "ผลคะแนนรวม"), QStringList{"11"});
    EXPECT_EQ(column(*w, "หมายเหตุ"), QStringList{"ความเครียดมากที่สุด"});

    // a new assessment, closed with "ยกเลิก": the list is read again and shows nothing new
    onAssessment([](Tpsy_assessment_strain_f& form) { form.reject(); });
    // cxButton1 opens a new assessment under the same register with key 21. Rejected, it saves
    // nothing, and the list keeps one row.
    w->findChild<QPushButton*>("cxButton1")->click();
    EXPECT_EQ(seen, (QStringList{"3/20", "3/21"}));
    EXPECT_EQ(column(*w, "ลำดับ"), QStringList{"1"});
}

TEST_F(St5List, WithoutAssessmentsEditAndExportDoNothing)
{
    auto w = openList();
    // With an empty list, edit opens no window, and export shows nothing and opens no file.
    w->findChild<QPushButton*>("cxButton2")->click();
    w->findChild<QPushButton*>("cxButton3")->click();
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(St5List, ExportWritesTheDaysFileAndOpensIt)
{
    // The name puts the date as year, month and day joined by underscores, before the form's
    // title.
    EXPECT_EQ(Tpsy_assessment_strain_list_f::ExportFileName(QDate(2024, 3, 5)),
              QStringLiteral("2024_03_05_แบบประเมินความเครียด ST-5.xlsx"));
    storeAssessment();
    auto w = openList();
    const QString expected = GetTempDir() + QStringLiteral("2024_03_05_แบบประเมินความเครียด ST-5.xlsx");
    // The file is removed first, so the checks read what this export writes.
    QFile::remove(expected);
    w->findChild<QPushButton*>("cxButton3")->click();
    EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join('\n').toStdString();
    EXPECT_EQ(opened, QStringList{expected});
    EXPECT_TRUE(prompts.shown().isEmpty());
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A zipped file begins with the letters PK.
    EXPECT_TRUE(file.read(2) == "PK"); // a spreadsheet in the native, zipped format

    // without a program for the file the user learns where it is
    opens = false;
    // With opens false, the export shows one message holding the saved path.
    w->findChild<QPushButton*>("cxButton3")->click();
    EXPECT_EQ(prompts.messages(),
              QStringList{"ไม่พบโปรแกรมที่เปิดไฟล์ Excel ได้ จึงเปิดไฟล์ให้ไม่ได้\nไฟล์ถูกบันทึกไว้ที่ " + expected});
}
