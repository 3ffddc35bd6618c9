// The ICD-10 formula window and the code list against the demo hospital: which diagnoses a formula adds to
// the visit, what "บันทึก" writes, and what it does when the server refuses a row.
#include "TickListFixture.h"

#include "clinical/icd10_for_Special_pp_u.h"
#include "clinical/pp_special_code_u.h"

#include <QLineEdit>

using testsupport::kPatient;
using testsupport::kVisit;
using testsupport::TickListTest;

namespace {

// The visit's diagnoses as stored: code, type, three-character code, patient, date, time, hospital, staff.
QStringList visitDiagnoses(testsupport::TestDatabase& db)
{
    // Rows come in ovst_diag_id order, so the expected lists follow the order the rows were stored
    // in; row builds the same pipe-joined form.
    return db.rows("select icd10, diagtype, icd103, hn, vstdate, vsttime, hcode, doctor from ovstdiag "
                   "where vn='691212091530' order by ovst_diag_id");
}

// The expected stored row for a code: its first three characters as icd103, then the demo patient,
// the visit date and time, and the hospital 99901 and staff 0001 that the fixture's start-up sets.
QString row(const QString& code, const QString& type)
{
    return code + "|" + type + "|" + code.left(3) + "|000012345|2026-12-12|09:15:30|99901|0001";
}

class FormulaWindow : public TickListTest {
protected:
    // Makes the window directly instead of through a main-window button, with the visit and
    // patient filled in by hand; each call gives a new window.
    std::unique_ptr<Ticd10_for_Special_pp_f> openFormula()
    {
        auto window = std::make_unique<Ticd10_for_Special_pp_f>();
        window->fvn = kVisit;
        window->fhn = kPatient;
        return window;
    }
    // Sets the look-up to a formula's keyword and presses the button that lists that formula's
    // codes in ovstdiag_cds; as the last case shows, a later choice replaces the list.
    static void choose(Ticd10_for_Special_pp_f& window, const QString& keyword)
    {
        window.cxLookupComboBox1()->setEditValue(keyword);
        prompts::Guarded([&window] { window.cxButton3Click(); });
    }
};

} // namespace

TEST_F(FormulaWindow, AFormulaAddsEachCodeTheVisitLacksOnce)
{
    // The extra formulas are codes under an empty keyword, a keyword that lists Z131 twice, and a
    // keyword holding a quote, escaped for SQL. Deleting first keeps the inserts from piling up on
    // the suite's single database.
    db().exec("delete from icd10doctor where keyword in ('', 'ซ้ำ', 'สูตร \\'พิเศษ\\'');"
              "insert into icd10doctor (keyword, icdcode) values ('', 'I10'), ('ซ้ำ', 'Z131'), ('ซ้ำ', 'Z133'),"
              " ('ซ้ำ', 'Z131'), ('สูตร \\'พิเศษ\\'', 'Z138')");
    struct Case {
        const char* name;
        const char* stored;                 // the visit's diagnoses besides the demo's principal Z000
        QStringList keywords;               // chosen one after the other, then "บันทึก"
        QStringList expected;
    };
    // Type 1 marks the principal diagnosis and 4 every other one. A code is added only when the
    // visit lacks it, and a visit with no principal diagnosis gets type 1 on the first code added.
    const Case cases[] = {
        {"new codes after a principal diagnosis", "", {"คัดกรองเบาหวานความดัน"},
         {row("Z000", "1"), row("Z131", "4"), row("Z136", "4")}},
        {"without a principal diagnosis the first added code becomes it", "delete from ovstdiag where vn='691212091530'",
         {"คัดกรองเบาหวานความดัน"}, {row("Z131", "1"), row("Z136", "4")}},
        {"a code the visit has already",
         "insert into ovstdiag (ovst_diag_id, vn, icd10, hn, vstdate, vsttime, diagtype, icd103, hcode, doctor)"
         " values (50, '691212091530', 'Z136', '000012345', '2026-12-12', '09:15:30', '4', 'Z13', '99901', '0001')",
         {"คัดกรองเบาหวานความดัน"}, {row("Z000", "1"), row("Z131", "4"), row("Z136", "4")}},
        {"a code listed twice in the formula", "", {"ซ้ำ"}, {row("Z000", "1"), row("Z131", "4"), row("Z133", "4")}},
        {"no formula chosen, though codes stand under an empty keyword", "", {""}, {row("Z000", "1")}},
        {"a keyword with a quote", "", {"สูตร 'พิเศษ'"}, {row("Z000", "1"), row("Z138", "4")}},
        {"a second choice drops the rows of the first", "", {"ตรวจสุขภาพ", "คัดกรองผู้สูงอายุ"},
         {row("Z000", "1"), row("Z136", "4"), row("Z133", "4"), row("Z138", "4")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the demo's single Z000 principal: rows with higher ids are
        // deleted, and insert ignore puts row 1 back only where a case has deleted it.
        db().exec("delete from ovstdiag where ovst_diag_id > 1;"
                  "insert ignore into ovstdiag (ovst_diag_id, vn, icd10, hn, vstdate, vsttime, diagtype, icd103, hcode,"
                  " doctor) values (1, '691212091530', 'Z000', '000012345', '2026-12-12', '09:15:30', '1', 'Z00',"
                  " '99901', '0001')");
        if (*c.stored)
            db().exec(c.stored);
        auto window = openFormula();
        for (const QString& keyword : c.keywords)
            choose(*window, keyword);
        prompts::Guarded([&window] { window->cxButton2Click(); });
        EXPECT_EQ(window->result(), QDialog::Accepted);
        EXPECT_EQ(visitDiagnoses(db()), c.expected);
    }
    // No case shows anything, not for a code listed twice and not for an empty keyword.
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.shown().join('\n').toStdString();
    // the look-up lists only named formulas, one entry each
    EXPECT_EQ(openFormula()->cxLookupComboBox1()->count(),
              db().scalar("select count(distinct keyword) from icd10doctor where keyword <> ''")->toInt());
}

TEST_F(FormulaWindow, SaveWritesAnEditedDateAndKeepsRefusedRows)
{
    auto window = openFormula();
    choose(*window, "ตรวจสุขภาพ"); // the visit has Z000 already: the list shows it alone
    // The list holds only the stored Z000 row, so saving it changes that row instead of adding
    // one.
    ASSERT_EQ(window->ovstdiag_cds.recordCount(), 1);
    QAbstractItemModel* model = window->cxGrid1()->model();
    // Column 6 is the visit date and can be edited; column 1 cannot.
    const QModelIndex date = model->index(0, 6);
    EXPECT_TRUE(model->flags(date) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->setData(date, QDate(2026, 12, 11), Qt::EditRole));
    window->cxButton2Click();
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(db().scalar("select vstdate from ovstdiag where ovst_diag_id = 1"), "2026-12-11");
    // Puts the date back so the rows compared below match row().
    db().exec("update ovstdiag set vstdate = '2026-12-12' where ovst_diag_id = 1");

    // the counter behind a stored key: the first new row is refused; nothing is written, the refusal is
    // shown, and both rows stay for another try
    db().exec("insert into ovstdiag (ovst_diag_id, vn, icd10) values (40, '691110083012', 'I10');"
              "update serial set serial_no = 39 where name = 'ovst_diag_id'");
    window = openFormula();
    choose(*window, "ตรวจสุขภาพ");
    choose(*window, "คัดกรองเบาหวานความดัน");
    prompts::Guarded([&window] { window->cxButton2Click(); });
    EXPECT_NE(window->result(), QDialog::Accepted);
    ASSERT_EQ(prompts.errors().size(), 1);
    // Both rows stay pending, and the database still holds only Z000, so neither row was written.
    EXPECT_EQ(window->ovstdiag_cds.changeCount(), 2);
    EXPECT_EQ(visitDiagnoses(db()), QStringList{row("Z000", "1")});
    db().exec("delete from ovstdiag where ovst_diag_id = 40");
    // With the clashing row gone, the same window saves both pending rows on the second try.
    prompts::Guarded([&window] { window->cxButton2Click(); });
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(visitDiagnoses(db()), (QStringList{row("Z000", "1"), row("Z131", "4"), row("Z136", "4")}));
}

TEST_F(FormulaWindow, CancelAndAVisitMissingFromTheVisitsWriteNothing)
{
    auto window = openFormula();
    choose(*window, "คัดกรองเบาหวานความดัน");
    EXPECT_EQ(window->ovstdiag_cds.recordCount(), 3);
    // Cancel closes with Rejected; the check at the end shows that none of the three listed codes
    // was stored.
    window->cxButton4Click();
    EXPECT_EQ(window->result(), QDialog::Rejected);

    window = openFormula();
    // A visit number the visits lack: choosing a formula lists nothing and shows one message
    // naming the visit.
    window->fvn = QStringLiteral("691212999999");
    choose(*window, "คัดกรองเบาหวานความดัน");
    EXPECT_EQ(window->ovstdiag_cds.recordCount(), 0);
    EXPECT_EQ(prompts.messages(), QStringList{"invalid visit 691212999999 !"});
    EXPECT_EQ(visitDiagnoses(db()), QStringList{row("Z000", "1")});
}

// The code list opens inactive. A search for 1B52 still fills it with the whole pp_special_code
// table, ordered by code then name, and the code column's footer shows the row count.
TEST_F(TickListTest, CodeListShowsTheWholeTableOnSearch)
{
    Tpp_special_code_f window;
    EXPECT_FALSE(window.pp_special_code_cds.active()) << "the list starts empty";
    window.findChild<QLineEdit*>("pp_special_code_search")->setText("1B52");
    window.cxButton4Click();
    const QStringList codes = db().rows("select code from pp_special_code order by code, name");
    ASSERT_EQ(window.pp_special_code_cds.recordCount(), codes.size());
    EXPECT_EQ(window.pp_special_code_cds.fieldByName(u"code").asString(), codes.first());
    EXPECT_EQ(window.cxGrid1()->footerText("code"), QString::number(codes.size()));
    // cxButton1 closes the list with Rejected.
    window.cxButton1Click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
}
