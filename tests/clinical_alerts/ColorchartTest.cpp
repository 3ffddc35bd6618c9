// The two cardiovascular-risk alerts against the sandbox server: visit bands looked up in the colour chart,
// the kidney function from the latest creatinine result and its ovst_gfr row, and the risk percentages of the
// HIS's stored function, for which the fixture puts in a stand-in: ThaiCVRiskCal gives the total cholesterol
// divided by 10 (NULL when the cholesterol is NULL), so each visit's risk is chosen by its cholesterol.
#include "clinical/Ucolorchart.h"
#include "clinical/Ucolorchart_2.h"
#include "support/DataModuleTest.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

#include "ui_Fcolorchart.h"
#include "ui_Fcolorchart_2.h"

#include <gtest/gtest.h>

using testsupport::DataModuleTest;

namespace {

// The texts of one field down the rows of a dataset ("NULL" for NULL).
QStringList column(dataset::ClientDataSet& ds, const char* field)
{
    QStringList out;
    const int f = ds.fieldIndex(QString::fromLatin1(field));
    // Reads each row by its index, and writes a NULL cell as the word NULL so it stays apart from
    // an empty text; the 2026-02-10 visit, which has no lab order, shows NULL in the cholesterol
    // column.
    for (int row = 0; row < ds.rowCount(); ++row)
        out << (ds.rowIsNull(row, f) ? QStringLiteral("NULL") : ds.rowText(row, f));
    return out;
}

} // namespace

// All tests of this fixture share one database filled once per suite, so a test that changes rows
// puts them back itself (a weight, a renamed table) or starts by deleting what it counts
// (ovst_gfr).
class Colorchart : public DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        // With this ThaiCVRiskCal a visit's risk is its total cholesterol divided by 10, so 400
        // gives 40 and 99.9 gives 9.99. Creatinine has two lab item codes, 10 and 11, and both are
        // used by the orders below.
        db().exec(QStringLiteral(R"SQL(
CREATE FUNCTION ThaiCVRiskCal(p_age INT, p_sex INT, p_dm INT, p_smoking INT, p_sbp DOUBLE, p_tc DOUBLE,
  p_hdl DOUBLE, p_ldl DOUBLE, p_waist DOUBLE, p_height DOUBLE) RETURNS DOUBLE DETERMINISTIC NO SQL
  RETURN p_tc / 10;
insert into sys_var (sys_name, sys_value) values ('dm_clinic_code', '001'), ('ht_clinic_code', '002'),
  ('lab_link_cr', 'Creatinine'), ('lab_link_tc', 'Cholesterol');
insert into patient (hn, pname, fname, lname, sex) values ('000000001', 'นาย', 'บุญมี', 'ทองคำ', '1'),
  ('000000002', 'นาง', 'สมหญิง', 'ใจดี', '2'), ('000000003', 'นาง', 'มาลัย', 'ศรีวงศ์', '2');
insert into clinicmember (clinicmember_id, hn, clinic) values (1, '000000001', '001'), (2, '000000001', '002'),
  (3, '000000002', '013');
insert into lab_items (lab_items_code, lab_items_name) values (10, 'Creatinine'), (11, 'Creatinine'),
  (20, 'Cholesterol'), (30, 'HbA1c');
insert into colorchart_items (ch_id, ch_name, ch_color) values (1, 'ต่ำ', 65280), (2, 'ปานกลาง', 65535),
  (3, 'สูง', 4227327), (4, 'สูงมาก', 255), (5, 'สูงอันตราย', 67457);
-- the decoys hold the same bands with the other clinic membership, and come first in the index
insert into colorchart (colorchart_id, has, chronic, sex, age, smoke, bp, cholesterol, color) values
  (1, 'Y', 'N', '1', 60, 'N', 120, 160, 1), (2, 'Y', 'Y', '1', 60, 'N', 120, 160, 3),
  (3, 'N', 'Y', '1', 40, 'Y', 140, 160, 2), (4, 'Y', 'Y', '1', 70, 'N', 180, 320, 5),
  (5, 'Y', 'Y', '2', 60, 'N', 120, 160, 4), (6, 'Y', 'N', '2', 60, 'N', 120, 160, 1),
  (7, 'Y', 'Y', '1', 50, 'N', 160, 240, 4);
insert into vn_stat (vn, hn, vstdate, sex, age_y) values
  ('681201080000', '000000001', '2025-12-01', '1', 68), ('690110080000', '000000001', '2026-01-10', '1', 69),
  ('690210080000', '000000001', '2026-02-10', '1', 39), ('690310080000', '000000001', '2026-03-10', '1', 70),
  ('690410080000', '000000001', '2026-04-10', '1', 70), ('690510080000', '000000001', '2026-05-10', '1', 50),
  ('690610080000', '000000001', '2026-06-10', '1', 50), ('690620080000', '000000001', '2026-06-20', '1', 60),
  ('690110090000', '000000002', '2026-01-10', '2', 69);
insert into opdscreen (vn, hn, bw, bps, bpd, smoking_type_id) values
  ('681201080000', '000000001', 72, 130, 80, 1), ('690110080000', '000000001', 72, 139, 85, 1),
  ('690210080000', '000000001', 71, 140, 90, 2), ('690310080000', '000000001', 71, 180, 100, 1),
  ('690410080000', '000000001', 0, 0, 0, 1), ('690510080000', '000000001', 70, 160, 95, 1),
  ('690610080000', '000000001', 70, 120, 80, 1), ('690110090000', '000000002', 55, 139, 85, 1);
insert into ovstdiag (ovst_diag_id, vn, hn, icd10, vstdate) values
  (1, '690110080000', '000000001', 'E119', '2026-01-10'), (2, '690110080000', '000000001', 'I10', '2026-01-10');
insert into lab_head (lab_order_number, vn, hn, order_date, order_time) values
  (1, '690110080000', '000000001', '2026-01-10', '08:00:00'),
  (2, '690510080000', '000000001', '2026-05-10', '09:00:00'),
  (3, '690610080000', '000000001', '2026-06-10', '10:00:00'),
  (4, '690310080000', '000000001', '2026-03-10', '08:30:00'),
  (5, '690110090000', '000000002', '2026-01-10', '08:00:00'),
  (6, '690110090000', '000000002', '2026-01-11', '08:00:00');
insert into lab_order (lab_order_number, lab_items_code, lab_order_result) values
  (1, 10, '0.8'), (1, 20, '199'), (2, 11, '1.0Repeat'), (2, 20, '240'), (3, 10, ''), (3, 20, '200'),
  (4, 20, '320'), (4, 30, '6.5'), (5, 10, '0.9'), (5, 20, '199'), (6, 10, '<0.5');
)SQL"));
    }
    // Each test starts with no recorded prompts, which the error and shown checks rely on.
    void SetUp() override { prompts.clear(); }

    prompts::ScriptedPrompts prompts;
    // Declared after prompts because members are built in declaration order and scope is given
    // prompts; it is also destroyed before prompts.
    prompts::ScopedPrompts scope{prompts};
};

TEST_F(Colorchart, FiveNewestVisitsWithTheLevelOfTheirBands)
{
    TFcolorchart w;
    w.fvn = QStringLiteral("690620080000");
    w.fhn = QStringLiteral("000000001");
    // FormShow is called only after fvn and fhn are set; without fvn nothing is loaded, as the
    // no-visit test shows.
    w.FormShow();
    EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join('\n').toStdString();
    EXPECT_EQ(w.ui->Label18->text(), QStringLiteral("นายบุญมี ทองคำ"));

    // newest first; the visit without a systolic pressure is skipped and the sixth visit falls off
    EXPECT_EQ(column(w.CDcolor, "vstdate"),
              QStringList({"2026-06-10", "2026-05-10", "2026-03-10", "2026-02-10", "2026-01-10"}));
    // 2026-01-10: age 69 -> 60, systolic 139 -> 120, cholesterol 199 -> 160, and a clinic member: the member's
    // row of the chart, not the decoy; 2026-02-10: age 39 -> 40, no cholesterol (band 160, has "N"), smoker;
    // 2026-03-10: 70, 180 and 320 at the top bands; 2026-05-10: 50, 160, 240; 2026-06-10: no such row
    EXPECT_EQ(column(w.CDcolor, "color"),
              QStringList({"NULL", "สูงมาก", "สูงอันตราย", "ปานกลาง", "สูง"}));
    // Only the 2026-02-10 screening has smoking_type_id 2, the one smoker among these five visits.
    EXPECT_EQ(column(w.CDcolor, "smokes"), QStringList({"N", "N", "N", "Y", "N"}));
    // Patient 000000001 is a member of clinics 001 and 002, the dm_clinic_code and ht_clinic_code
    // in sys_var, so every visit reads DM,HT.
    EXPECT_EQ(column(w.CDcolor, "ncd"), QStringList(5, QStringLiteral("DM,HT")));
    // The last row is the oldest visit, 2026-01-10, with bps 139 and bpd 85.
    EXPECT_EQ(column(w.CDcolor, "bp").last(), QStringLiteral("139/85"));
    // Each value comes from the code 20 result of that visit's lab order: orders 3, 2, 4 and 1;
    // 2026-02-10 has no order.
    EXPECT_EQ(column(w.CDcolor, "cholesterol"), QStringList({"200", "240", "320", "NULL", "199"}));

    widgets::DataSetModel* model = w.ui->cxGrid1DBTableView1->model();
    EXPECT_EQ(model->headerData(model->columnOf(QStringLiteral("color")), Qt::Horizontal).toString(),
              QStringLiteral("ผลการประเมิน"));
    // Row 4 is 2026-01-10, where the member's chart row 2 gives colour item 3.
    EXPECT_EQ(model->cellText(4, model->columnOf(QStringLiteral("color"))), QStringLiteral("สูง"));
}

TEST_F(Colorchart, NonMemberGetsTheChartRowOfNonMembers)
{
    TFcolorchart w;
    w.fvn = QStringLiteral("690110090000");
    w.fhn = QStringLiteral("000000002");
    w.FormShow();
    // Age 69, systolic 139 and cholesterol 199 fall in the same bands as patient 1's 2026-01-10
    // visit, but a member of clinic 013 only gets chart row 6 (chronic N, item 1), not row 5 (item
    // 4).
    EXPECT_EQ(column(w.CDcolor, "color"), QStringList{QStringLiteral("ต่ำ")});
    // Clinic 013 is neither the DM nor the HT clinic, so no chronic disease is listed.
    EXPECT_EQ(column(w.CDcolor, "ncd"), QStringList{QStringLiteral("NULL")});
}

TEST_F(Colorchart, KidneyFunctionFromTheLatestResultThatIsNotEmpty)
{
    // Starts with no stored kidney rows, so the single row checked below is the one this form
    // wrote.
    db().exec(QStringLiteral("delete from ovst_gfr"));
    TFcolorchart w;
    w.fvn = QStringLiteral("690620080000");
    w.fhn = QStringLiteral("000000001");
    w.FormShow();
    EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join('\n').toStdString();

    // The newest result (2026-06-10) is empty; the one before it was ordered under the second creatinine code
    // and carries "Repeat". Male, age 60 at this visit, weight 70 from the latest screening with a weight.
    EXPECT_EQ(w.ui->Panel12->text(), QStringLiteral("รายงานผลค่า GFR วันที่ 10/05/2569"));
    EXPECT_EQ(w.ui->L1->text(), QStringLiteral("1"));
    // (140 - 60) × 70 / (72 × 1.0) = 5600 / 72 = 77.78, which uses the 1.0 read from "1.0Repeat".
    EXPECT_EQ(w.ui->L2->text(), QStringLiteral("77.78 (Stage 2) (ค่าปกติ 90-140)"));
    EXPECT_EQ(w.ui->L3->text(), QStringLiteral("81.44 (ml/min/1.73 m2) (Stage 2 ไตผิดปรกติ GFR ลดลงเล็กน้อย)"));
    EXPECT_EQ(w.ui->L4->text(), QStringLiteral("84.6 (ml/min/1.73 m2) (Stage 2 ไตผิดปรกติ GFR ลดลงเล็กน้อย)"));
    EXPECT_EQ(w.ui->L5->text(), QStringLiteral("81.01 (ml/min/1.73 m2) (Stage 2)"));
    // One row per visit, keyed on the current vn, with the weight and the three computed values.
    EXPECT_EQ(db().rows(QStringLiteral("select * from ovst_gfr")),
              QStringList{QStringLiteral("690620080000|70|1|81.44|84.6|81.01|by Quillarest")});

    // opened again after a new weight: the same row, rewritten
    db().exec(QStringLiteral("update opdscreen set bw = 75 where vn = '690610080000'"));
    TFcolorchart again;
    again.fvn = w.fvn;
    again.fhn = w.fhn;
    again.FormShow();
    // Still one row, now with weight 75, while the value stored in ckd_epi stays 81.44 because it
    // does not change with the weight.
    EXPECT_EQ(db().rows(QStringLiteral("select vn, bw, ckd_epi from ovst_gfr")),
              QStringList{QStringLiteral("690620080000|75|81.44")});
    // 80 × 75 / 72 = 83.33, the same formula with the new weight.
    EXPECT_EQ(again.ui->L2->text(), QStringLiteral("83.33 (Stage 2) (ค่าปกติ 90-140)"));
    // Puts the weight back for the later tests that share this database.
    db().exec(QStringLiteral("update opdscreen set bw = 70 where vn = '690610080000'"));
}

TEST_F(Colorchart, ResultThatIsNoNumberShowsAndStoresNothing)
{
    db().exec(QStringLiteral("delete from ovst_gfr"));
    TFcolorchart w;
    w.fvn = QStringLiteral("690110090000");
    w.fhn = QStringLiteral("000000002");
    // Patient 000000002's newest creatinine result, order 6 on 2026-01-11, is "<0.5"; it is not
    // empty, so it is chosen over the 0.9 of order 5, and since it is not a number nothing follows
    // from it.
    w.FormShow();
    EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join('\n').toStdString();
    EXPECT_EQ(w.ui->Panel12->text(), QStringLiteral("รายงานผลค่า GFR วันที่ "));
    for (QLabel* label : {w.ui->L1, w.ui->L2, w.ui->L3, w.ui->L4, w.ui->L5})
        EXPECT_EQ(label->text(), QStringLiteral("-"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ovst_gfr")), QStringLiteral("0"));
}

TEST_F(Colorchart, WithoutVisitNothingIsLoaded)
{
    TFcolorchart w;
    w.fhn = QStringLiteral("000000001");
    w.FormShow();
    // With no visit number neither dataset is opened, and the name label keeps its placeholder.
    EXPECT_FALSE(w.CDcolor.active());
    EXPECT_EQ(w.ui->Label18->text(), QStringLiteral("--"));

    TFcolorchart_2 w2;
    w2.fhn = QStringLiteral("000000001");
    w2.FormShow();
    EXPECT_FALSE(w2.CVRisk.active());
    // Not even an error prompt is shown when the visit is missing.
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(Colorchart, DatabaseErrorIsShownAndEndsTheLoading)
{
    // Makes the form's query on lab_items fail.
    db().exec(QStringLiteral("rename table lab_items to lab_items_gone"));
    TFcolorchart w;
    w.fvn = QStringLiteral("690620080000");
    w.fhn = QStringLiteral("000000001");
    w.FormShow();
    // The table is renamed back before any assertion, so a failing ASSERT cannot leave it missing
    // for the tests after this one.
    db().exec(QStringLiteral("rename table lab_items_gone to lab_items"));
    // Exactly one error: the first failure stops the loading, so no later query adds another
    // prompt.
    ASSERT_EQ(prompts.errors().size(), 1);
    EXPECT_TRUE(prompts.errors().first().contains(QStringLiteral("lab_items")))
        << prompts.errors().first().toStdString();
    EXPECT_EQ(w.ui->Label18->text(), QStringLiteral("--"));
}

// A suite of its own that first runs Colorchart's setup and then adds patient 000000003, a woman
// of 61 with five visits, four of them screened.
class Colorchart2 : public Colorchart {
protected:
    static void SetUpTestSuite()
    {
        Colorchart::SetUpTestSuite();
        db().exec(QStringLiteral(R"SQL(
insert into vn_stat (vn, hn, vstdate, sex, age_y) values
  ('690101100000', '000000003', '2026-01-01', '2', 61), ('690201100000', '000000003', '2026-02-01', '2', 61),
  ('690301100000', '000000003', '2026-03-01', '2', 61), ('690401100000', '000000003', '2026-04-01', '2', 61),
  ('690501100000', '000000003', '2026-05-01', '2', 61);
insert into opdscreen (vn, hn, bps, waist, height, smoking_type_id, tc, hdl, ldl) values
  ('690101100000', '000000003', 130, 80, 155, 1, 99.9, 45, 120.456),
  ('690201100000', '000000003', 130, 80, 155, 3, 100, NULL, NULL),
  ('690301100000', '000000003', 130, 80, 155, 1, 200, 45, 120),
  ('690401100000', '000000003', 130, 80, 155, 2, 400, 45, 120);
insert into ovstdiag (ovst_diag_id, vn, hn, icd10, vstdate) values
  (10, '690301100000', '000000003', 'E112', '2026-03-01'), (11, '690401100000', '000000003', 'E1499', '2026-04-01');
)SQL"));
    }
};

TEST_F(Colorchart2, RiskOfTheStoredFunctionInTheColourOfItsLevel)
{
    TFcolorchart_2 w;
    w.fvn = QStringLiteral("690501100000");
    w.fhn = QStringLiteral("000000003");
    w.FormShow();
    EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join('\n').toStdString();
    EXPECT_EQ(w.ui->Label18->text(), QStringLiteral("นางมาลัย ศรีวงศ์"));

    EXPECT_EQ(column(w.CVRisk, "vstdate"),
              QStringList({"2026-05-01", "2026-04-01", "2026-03-01", "2026-02-01", "2026-01-01"}));
    // 2026-05-01 has no screening and so no risk; the others are tc / 10 (400, 200, 100, 99.9).
    EXPECT_EQ(column(w.CVRisk, "risk"), QStringList({"NULL", "40", "20", "10", "9.99"}));
    // a diabetes diagnosis counts from the day after it was first made; smokers are types 2 and 3
    EXPECT_EQ(column(w.CVRisk, "ncd"), QStringList({"Y", "Y", "N", "N", "N"}));
    EXPECT_EQ(column(w.CVRisk, "smoke"), QStringList({"N", "Y", "N", "Y", "N"}));
    // LDL 120.456 is rounded to two decimals, and HDL 45 is padded to 45.00.
    EXPECT_EQ(column(w.CVRisk, "lab")[4], QStringLiteral("Chol: 99.90, LDL: 120.46, HDL: 45.00"));
    // The NULL HDL and LDL of 2026-02-01 show as "-".
    EXPECT_EQ(column(w.CVRisk, "lab")[3], QStringLiteral("Chol: 100.00, LDL: -, HDL: -"));

    // the visit without screening has no risk and so no colour, not the colour of the lowest level
    widgets::DataSetModel* model = w.ui->cxGridDBTableView1->model();
    const int colour = model->columnOf(QStringLiteral("สี"));
    ASSERT_GE(colour, 0);
    const QVariant expected[] = {QVariant(), QColor(129, 7, 1), QColor(255, 128, 64), QColor(255, 255, 0),
                                 QColor(0, 255, 0)};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(model->data(model->index(row, colour), Qt::BackgroundRole), expected[row]) << row;
    // The colour column carries only its background, with no text.
    EXPECT_EQ(model->cellText(1, colour), QString());
    // The grid's cells are read-only, age among them.
    EXPECT_FALSE(model->flags(model->index(1, model->columnOf(QStringLiteral("age")))) & Qt::ItemIsEditable);
}

TEST_F(Colorchart, ShownAgainTheKidneyReportKeepsItsHeadingAndWritesNothingAgain)
{
    db().exec(QStringLiteral("delete from ovst_gfr"));
    TFcolorchart w;
    w.fvn = QStringLiteral("690620080000");
    w.fhn = QStringLiteral("000000001");
    // Uses show() rather than FormShow(), so the window's own first show loads the form and writes
    // the single ovst_gfr row.
    w.show();
    const QString heading = w.ui->Panel12->text();
    EXPECT_EQ(heading, QStringLiteral("รายงานผลค่า GFR วันที่ 10/05/2569"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ovst_gfr")), QStringLiteral("1"));

    // restored from minimised: the window system shows it again
    db().exec(QStringLiteral("delete from ovst_gfr"));
    // Hiding and showing again must not load again: the heading stays and the deleted row is not
    // written back.
    w.hide();
    w.show();
    EXPECT_EQ(w.ui->Panel12->text(), heading);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ovst_gfr")), QStringLiteral("0"));
}
