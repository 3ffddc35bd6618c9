// The CGI-S assessment window against the sandbox server.
#include "PsychiatryFixture.h"

#include "clinical/cgi_s_u.h"
#include "widgets/BoundEditors.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using testsupport::kHn;
using testsupport::kVn;

namespace {

// The columns are listed in a fixed order, so a cgi row can be compared as one "|"-joined line.
const char* const kRowColumns = "id, hcode, vdate, vn, hn, sex, dob, pdx, dx0, dx1, dx2, dx3, cgis_score, clinic, "
                                "`user`, dupdate";

} // namespace

class CgiS : public testsupport::PsychiatryTest {
protected:
    void SetUp() override
    {
        PsychiatryTest::SetUp();
        db().exec("delete from cgi; delete from serial");
    }

    // The window opened on the fixture's visit.
    std::unique_ptr<Tcgi_s_f> open()
    {
        // fvn and fhn must be set before show(), because the tests read the loaded row right after
        // it returns.
        auto w = std::make_unique<Tcgi_s_f>(nullptr);
        w->fvn = kVn;
        w->fhn = kHn;
        w->show();
        return w;
    }
    static widgets::DBRadioGroup* group(QWidget& w, const char* name)
    {
        return w.findChild<widgets::DBRadioGroup*>(name);
    }
    static QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(name); }
};

TEST_F(CgiS, ANewRowTakesAKeyAboveEveryStoredOneAndTheVisitsValues)
{
    struct Case {
        const char* name;
        const char* stored;      // cgi rows of other visits
        const char* counter;     // serial rows
        int key;
    };
    // The new key is one above the larger of the highest stored id and the counter, with a missing
    // or null counter counted as 0. For example, stored 7 and counter 3 give 8, counter 20 gives
    // 21, and nothing at all gives 1. The counter is then set to the key.
    const Case cases[] = {
        {"counter behind the table", "(7, '11111', '999')", "('cgi_id', 3)", 8},
        {"counter missing", "(7, '11111', '999')", nullptr, 8},
        {"counter null", "(7, '11111', '999')", "('cgi_id', null)", 8},
        {"empty table", nullptr, "('cgi_id', 10)", 11},
        {"counter ahead of the table", "(7, '11111', '999')", "('cgi_id', 20)", 21},
        {"nothing at all", nullptr, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("delete from cgi; delete from serial");
        if (c.stored)
            db().exec(QStringLiteral("insert into cgi (id, hcode, vn) values %1").arg(QString::fromUtf8(c.stored)));
        if (c.counter)
            db().exec(QStringLiteral("insert into serial values %1").arg(QString::fromUtf8(c.counter)));

        auto w = open();
        EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join('\n').toStdString();
        EXPECT_EQ(w->cgi_cds.fieldByName(u"id").asInteger(), c.key);
        EXPECT_EQ(db().scalar("select serial_no from serial where name = 'cgi_id'"), QString::number(c.key));
        EXPECT_TRUE(button(*w, "cxButton3")->isEnabled());
        EXPECT_EQ(w->findChild<QLabel*>("headerLabel")->text(), QStringLiteral("ชื่อ - สกุล นางสมศรี ใจงาม อายุ : 53"));
        EXPECT_EQ(w->findChild<widgets::DBEdit*>("dx1Edit")->text(), "I10");

        // A radio button's index plus 1 is the stored score, so button 4 stores 5. In the second
        // group, index 1 stores clinic '2'.
        group(*w, "cxDBRadioGroup1")->button(4)->click();
        group(*w, "cxDBRadioGroup2")->button(1)->click();
        button(*w, "cxButton2")->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->result(), QDialog::Accepted);
        // The row takes the visit's values (hcode, date, hn, sex, birth date and four diagnoses),
        // the current user, and the fixture clock's time as dupdate.
        EXPECT_EQ(db().rows(QStringLiteral("select %1 from cgi where vn = '%2'").arg(kRowColumns, kVn)),
                  QStringList{QString::number(c.key)
                              + "|11111|2024-03-05|670305101010|000000101|2|1970-05-06|F320|F411|I10|E119|NULL|5|2|"
                                "nurse1|2024-03-05 10:30:00"});
    }
}

TEST_F(CgiS, NothingChosenStoresNoScoreAndNoClinic)
{
    auto w = open();
    // With no score chosen, itemIndex is −1. The save then stores NULL for both score and clinic.
    EXPECT_EQ(group(*w, "cxDBRadioGroup1")->itemIndex(), -1);
    w->cxButton2Click();
    EXPECT_EQ(db().rows("select id, cgis_score, clinic from cgi"), QStringList{"1|NULL|NULL"});
}

TEST_F(CgiS, ASecondOpeningEditsTheStoredRowAndKeepsItsDiagnoses)
{
    db().exec(QStringLiteral("insert into cgi (%1) values (4, '11111', '2024-03-05', '%2', '%3', '2', '1970-05-06',"
                             " 'OLD', 'F411', NULL, NULL, NULL, 3, '2', 'doctor1', '2024-03-05 09:00:00');"
                             "insert into serial values ('cgi_id', 1)")
                  .arg(kRowColumns, kVn, kHn));
    auto w = open();
    // Stored score 3 shows as index 2, and clinic '2' shows as index 1.
    EXPECT_EQ(group(*w, "cxDBRadioGroup1")->itemIndex(), 2);
    EXPECT_EQ(group(*w, "cxDBRadioGroup2")->itemIndex(), 1);
    EXPECT_EQ(w->findChild<widgets::DBEdit*>("pdxEdit")->text(), "OLD");

    group(*w, "cxDBRadioGroup1")->button(6)->click();
    w->cxButton2Click();
    // The stored row keeps key 4, its diagnoses (dx1 stays NULL instead of the visit's I10) and
    // its user. Only the score (button 6, so 7) and dupdate change.
    EXPECT_EQ(db().rows(QStringLiteral("select %1 from cgi").arg(kRowColumns)),
              QStringList{"4|11111|2024-03-05|670305101010|000000101|2|1970-05-06|OLD|F411|NULL|NULL|NULL|7|2|doctor1|"
                          "2024-03-05 10:30:00"});
    EXPECT_EQ(db().scalar("select serial_no from serial where name = 'cgi_id'"), "1"); // no key was taken
}

TEST_F(CgiS, DeleteAsksThenRemovesTheStoredRowOnly)
{
    struct Case {
        const char* name;
        bool stored;
        prompts::Answer answer;
        const char* rowsAfter;
        bool closed;
    };
    const Case cases[] = {
        {"stored row, OK", true, prompts::Answer::Ok, "0", true},
        {"stored row, Cancel", true, prompts::Answer::Cancel, "1", false},
        {"new row, OK", false, prompts::Answer::Ok, "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("delete from cgi");
        if (c.stored)
            db().exec(QStringLiteral("insert into cgi (id, hcode, vn) values (4, '11111', '%1')").arg(kVn));
        auto w = open();
        // A pending change is made first, so deleting must also discard it.
        group(*w, "cxDBRadioGroup1")->button(0)->click(); // a pending change goes with the row
        prompts.clear();
        prompts.answer(c.answer);
        button(*w, "cxButton3")->click();
        EXPECT_EQ(prompts.questions(), QStringList{"Confirm delete !"});
        // OK removes a stored row and closes the window. For a new row, OK closes the window
        // without writing anything, and Cancel keeps both the row and the window.
        EXPECT_EQ(db().scalar("select count(*) from cgi"), c.rowsAfter);
        EXPECT_EQ(w->isVisible(), !c.closed);
    }
}

TEST_F(CgiS, ASaveTheServerRefusesIsShownAndKeepsTheWindowAndTheRow)
{
    auto w = open();
    group(*w, "cxDBRadioGroup1")->button(3)->click();
    // another computer stored a row under the same key meanwhile
    db().exec(QStringLiteral("insert into cgi (id, hcode, vn) values (1, '11111', '999')"));

    button(*w, "cxButton2")->click();
    ASSERT_EQ(prompts.errors().size(), 1);
    EXPECT_TRUE(prompts.errors().first().contains("Duplicate entry")) << prompts.errors().first().toStdString();
    EXPECT_TRUE(w->isVisible());
    // The refused save keeps the window open and the pending change in the dataset.
    EXPECT_EQ(w->cgi_cds.changeCount(), 1);

    // once the other row is gone, the same row is written by a second press
    db().exec("delete from cgi where vn = '999'");
    prompts.clear();
    button(*w, "cxButton2")->click();
    EXPECT_TRUE(prompts.errors().isEmpty());
    // The second press writes the same pending row: key 1 with score 4, from button 3.
    EXPECT_EQ(db().rows("select id, cgis_score from cgi"), QStringList{"1|4"});
    EXPECT_FALSE(w->isVisible());
}
