// The SMI-V screening window against the sandbox server.
#include "PsychiatryFixture.h"

#include "clinical/smi_v_u.h"
#include "widgets/BoundEditors.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using testsupport::kHn;
using testsupport::kVn;

// Every test opens the window for the fixture's one visit. The suite adds the screening types
// once, and each test starts with no screening, no detail and no counter row, so it sets the keys
// it needs itself.
class SmiV : public testsupport::PsychiatryTest {
protected:
    // These rows are added once for the whole suite, after the shared patient and visit. The first
    // test expects two types in lists 1, 2 and 4 and one in list 3, each list in id order.
    static void SetUpTestSuite()
    {
        PsychiatryTest::SetUpTestSuite();
        // question 1's types carry "5"; a type marked "1" belongs to no question
        db().exec("insert into psych_smi_type (psych_smi_type_id, psych_smi_type_name, active) values"
                  " (11, 'ผูกคอ', '5'), (12, 'กินยาเกินขนาด', '5'), (21, 'ทำร้ายร่างกายผู้อื่น', '2'),"
                  " (22, 'ทำลายทรัพย์สิน', '2'), (31, 'หลงผิดว่าจะถูกทำร้าย', '3'), (41, 'ฆ่า', '4'),"
                  " (42, 'วางเพลิง', '4'), (99, 'ไม่ใช้แล้ว', '1')");
    }
    void SetUp() override
    {
        PsychiatryTest::SetUp();
        // With the serial table emptied, a counter that has no row gives 1 as its first key, and
        // the refused-detail test depends on that.
        db().exec("delete from psych_smi; delete from psych_smi_detail; delete from serial");
    }

    // The keys are set before show because the window loads the visit, the header and any stored
    // screening when it is shown. The caller owns the window, and assigning a new one to the same
    // pointer destroys the old one.
    std::unique_ptr<Tsmi_v_f> open()
    {
        auto w = std::make_unique<Tsmi_v_f>(nullptr);
        w->fvn = kVn;
        w->fhn = kHn;
        w->show();
        return w;
    }
    static widgets::DataGrid* grid(QWidget& w, int question)
    {
        return w.findChild<widgets::DataGrid*>(QStringLiteral("cxGrid%1").arg(question));
    }
    static void answer(QWidget& w, int question, const char* caption)
    {
        auto* group = w.findChild<widgets::DBRadioGroup*>(QStringLiteral("cxDBRadioGroup%1").arg(question));
        // Button 0 stands for "มี" and button 1 for any other caption, so "ไม่มี" clicks the
        // second button.
        group->button(QString::fromUtf8(caption) == QStringLiteral("มี") ? 0 : 1)->click();
    }
    // The type ids ticked in a question's list.
    static QStringList ticked(QWidget& w, int question)
    {
        // Walks the model's rows and takes the type id of each row whose column-0 check box is
        // set, so the ids come out in the list's row order.
        widgets::DataSetModel* model = grid(w, question)->model();
        QStringList ids;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->checkState(r, 0) == Qt::Checked)
                ids << model->dataSet()->rowText(r, model->dataSet()->fieldIndex(u"psych_smi_type_id"));
        return ids;
    }
    static void tick(QWidget& w, int question, int row, bool on)
    {
        widgets::DataSetModel* model = grid(w, question)->model();
        // Sets the check state through the model, as a tick in the grid would. The ASSERT only
        // leaves this helper, so a refused tick fails the test while the caller goes on.
        ASSERT_TRUE(model->setData(model->index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
    }
    static QStringList details()
    {
        // Ordered by type id, so expectations read in type order. In the shown expectations the
        // note column carries the save time, with hours, minutes and seconds unpadded.
        return db().rows("select psych_smi_detail_id, psych_smi_id, psych_smi_type_id, psych_smi_note"
                         " from psych_smi_detail order by psych_smi_type_id");
    }
};

TEST_F(SmiV, EachQuestionListsItsTypesAndTheListsFollowTheSharedAnswer)
{
    auto w = open();
    const QStringList expected[] = {{"ผูกคอ", "กินยาเกินขนาด"}, {"ทำร้ายร่างกายผู้อื่น", "ทำลายทรัพย์สิน"},
                                    {"หลงผิดว่าจะถูกทำร้าย"}, {"ฆ่า", "วางเพลิง"}};
    // Before any answer, each list holds only its own question's types by name, under the headers
    // "Check" and "หัวข้อ", with nothing ticked and the grid hidden.
    for (int q = 1; q <= 4; ++q) {
        widgets::DataSetModel* model = grid(*w, q)->model();
        QStringList names;
        for (int r = 0; r < model->rowCount(); ++r)
            names << model->cellText(r, 1);
        EXPECT_EQ(names, expected[q - 1]) << q;
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Check");
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "หัวข้อ");
        EXPECT_TRUE(ticked(*w, q).isEmpty());
        EXPECT_TRUE(grid(*w, q)->isHidden());
    }

    // Answering one question "มี" sets every group to index 0 and shows all four lists, so the
    // four groups share one answer.
    answer(*w, 3, "มี");
    for (int q = 1; q <= 4; ++q) {
        EXPECT_FALSE(grid(*w, q)->isHidden()) << q;
        EXPECT_EQ(w->findChild<widgets::DBRadioGroup*>(QStringLiteral("cxDBRadioGroup%1").arg(q))->itemIndex(), 0);
    }
    // An answer of "ไม่มี" given in a different question hides every list again.
    answer(*w, 1, "ไม่มี");
    for (int q = 1; q <= 4; ++q)
        EXPECT_TRUE(grid(*w, q)->isHidden()) << q;
}

TEST_F(SmiV, ANewScreeningStoresTheVisitAndOneDetailPerTickedType)
{
    // This clock replaces the fixture's half past ten for this test, so the save's lastupdate and
    // the detail notes read 08:05:09.
    base::ClockOverride morning(QDateTime(QDate(2024, 3, 5), QTime(8, 5, 9)));
    // The window's key is expected to be 41, past the stored row 40 even though the counter holds
    // 12. Details continue from their own counter, so 100 becomes 101 and 102.
    db().exec("insert into psych_smi (psych_smi_id, vn) values (40, '999');"
              "insert into serial values ('psych_smi_id', 12), ('psych_smi_detail_id', 100)");
    auto w = open();
    EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join('\n').toStdString();
    EXPECT_EQ(w->fpsych_smi_id, "41");
    // The header joins title, first name and last name with the age in years taken from vn_stat,
    // 53.
    EXPECT_EQ(w->findChild<QLabel*>("headerLabel")->text(), QStringLiteral("ชื่อ - สกุล นางสมศรี ใจงาม อายุ : 53"));
    EXPECT_TRUE(w->findChild<QPushButton*>("cxButton3")->isEnabled());

    // Only question 2 is answered, yet ticks in lists 1 and 3 are saved: type 11 and type 31 are
    // the first rows of those lists.
    answer(*w, 2, "มี");
    tick(*w, 1, 0, true);
    tick(*w, 3, 0, true);
    w->findChild<QPushButton*>("cxButton2")->click();
    EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join('\n').toStdString();
    EXPECT_FALSE(w->isVisible());
    // Date and time come from the visit at 10:10:10. Doctor and staff both come from the login
    // name rather than the doctor code, and active is 1 for an answer of "มี".
    EXPECT_EQ(db().rows("select psych_smi_id, hn, vn, psych_smi_date, psych_smi_time, psych_smi_doctor, staff,"
                        " lastupdate, psych_smi_active from psych_smi where vn = '670305101010'"),
              QStringList{"41|000000101|670305101010|2024-03-05|10:10:10|nurse1|nurse1|2024-03-05 08:05:09|1"});
    // the untouched types still hold their question numbers: not ticked, and nothing to delete for them
    EXPECT_EQ(details(), (QStringList{"101|41|11|2024-03-05 8:5:9", "102|41|31|2024-03-05 8:5:9"}));
}

TEST_F(SmiV, AStoredScreeningOpensWithItsTypesTickedAndSavesTheTicksAsShown)
{
    // Stored screening 7 has details for types 11, 22 and 41. The counters are level with the
    // stored keys, so any new key would be 8 or 61.
    db().exec("insert into psych_smi (psych_smi_id, hn, vn, psych_smi_active, lastupdate) values"
              " (7, '000000101', '670305101010', '1', '2024-03-01 09:00:00');"
              "insert into psych_smi_detail values (50, 7, 11, 'old', null), (51, 7, 22, 'old', null),"
              " (52, 7, 41, 'old', null);"
              "insert into serial values ('psych_smi_id', 7), ('psych_smi_detail_id', 60)");
    auto w = open();
    // ticked as soon as the window shows: a save at once keeps every stored detail
    EXPECT_EQ(ticked(*w, 1), QStringList{"11"});
    EXPECT_EQ(ticked(*w, 2), QStringList{"22"});
    EXPECT_TRUE(ticked(*w, 3).isEmpty());
    EXPECT_EQ(ticked(*w, 4), QStringList{"41"});
    EXPECT_FALSE(grid(*w, 1)->isHidden());

    // Saving without a change keeps the detail keys 50 to 52 and rewrites each note with the
    // clock's time. The screening keeps key 7.
    w->cxButton2Click();
    EXPECT_EQ(details(), (QStringList{"50|7|11|2024-03-05 10:30:0", "51|7|22|2024-03-05 10:30:0",
                                      "52|7|41|2024-03-05 10:30:0"}));
    EXPECT_EQ(db().scalar("select lastupdate from psych_smi"), "2024-03-05 10:30:00");
    EXPECT_EQ(db().scalar("select serial_no from serial where name = 'psych_smi_id'"), "7"); // no key taken

    // unticking deletes the type's detail; ticking it again later makes a new one with a new key
    w = open();
    // Row 0 of list 1 is type 11 and row 1 is type 12, so this swap deletes detail 50 and adds 61
    // from the counter.
    tick(*w, 1, 0, false);
    tick(*w, 1, 1, true);
    w->cxButton2Click();
    EXPECT_EQ(details(), (QStringList{"61|7|12|2024-03-05 10:30:0", "51|7|22|2024-03-05 10:30:0",
                                      "52|7|41|2024-03-05 10:30:0"}));
    w = open();
    // Ticking type 11 again takes key 62, not its old 50.
    tick(*w, 1, 0, true);
    w->cxButton2Click();
    EXPECT_EQ(db().scalar("select psych_smi_detail_id from psych_smi_detail where psych_smi_type_id = 11"), "62");
}

TEST_F(SmiV, AnsweringNoKeepsTheStoredDetails)
{
    db().exec("insert into psych_smi (psych_smi_id, hn, vn, psych_smi_active) values"
              " (7, '000000101', '670305101010', '1');"
              "insert into psych_smi_detail values (50, 7, 11, 'old', null)");
    auto w = open();
    // Answering "ไม่มี" on question 4 changes the shared answer, so the save stores active 0.
    answer(*w, 4, "ไม่มี");
    tick(*w, 1, 0, false); // not looked at: no list is walked for "ไม่มี"
    w->cxButton2Click();
    EXPECT_EQ(db().scalar("select psych_smi_active from psych_smi"), "0");
    // The detail of type 11 keeps its old note, so the save did not rewrite it either.
    EXPECT_EQ(details(), QStringList{"50|7|11|old"});
}

TEST_F(SmiV, ARefusedDetailWritesNothingAndKeepsTheWindowOpen)
{
    // the detail counter has fallen behind a row another program wrote
    db().exec("insert into psych_smi_detail values (1, 99, 21, 'other', null)");
    // With no serial row the detail counter gives key 1, which the other program's row already
    // holds, so the insert is refused.
    auto w = open();
    answer(*w, 1, "มี");
    // Row 1 of list 2 is type 22.
    tick(*w, 2, 1, true);
    w->findChild<QPushButton*>("cxButton2")->click();
    ASSERT_EQ(prompts.errors().size(), 1);
    EXPECT_TRUE(prompts.errors().first().contains("Duplicate entry")) << prompts.errors().first().toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(db().scalar("select count(*) from psych_smi"), "0"); // the screening went back with its detail

    // With the clash cleared, the same window saves again. Because the first attempt left nothing
    // behind, both the screening and the detail get key 1.
    db().exec("delete from psych_smi_detail");
    prompts.clear();
    w->findChild<QPushButton*>("cxButton2")->click();
    EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join('\n').toStdString();
    EXPECT_EQ(db().scalar("select count(*) from psych_smi"), "1");
    EXPECT_EQ(details(), QStringList{"1|1|22|2024-03-05 10:30:0"});
}
