// The inpatient activity sheet and its settings against the sandbox server, with a second database on it as
// the image server.
#include "base/Clock.h"
#include "clinical/ipt_oper_order_edit_u.h"
#include "clinical/ipt_oper_setting_u.h"
#include "support/DataModuleTest.h"
#include "ui/Guarded.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

#include "ui_ipt_oper_order_edit_f.h"
#include "ui_ipt_oper_setting_f.h"

#include <gtest/gtest.h>

using testsupport::DataModuleTest;
using testsupport::TestDatabase;

class IptOper : public DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        // Three wards are added once for the whole suite. Ward 03 never gets an activity in SetUp,
        // so the empty-sheet test uses it.
        db().exec(QStringLiteral("insert into ward (ward, name, ward_active) values ('01', 'หอผู้ป่วยในชาย', 'Y'),"
                                 " ('02', 'หอผู้ป่วยในหญิง', 'Y'), ('03', 'ห้องพิเศษ', 'Y')"));
        // The image database lives beside the main one on the same server. It stays for the whole
        // suite and is released only in TearDownTestSuite.
        s_image = std::make_unique<TestDatabase>(QStringLiteral("clinical_alerts_image"), false);
        s_image->execFile(QStringLiteral("db/image_server.sql"));
        // The image connection copies the main connection's options and changes only the database
        // name. It therefore reaches the same server with the same login.
        mysql::ConnectOptions options = module().WXDBConnection.options();
        options.database = s_image->name();
        module().ImageServerConnection.open(options);
    }
    static void TearDownTestSuite()
    {
        // Teardown runs in the reverse order of setup: close the image connection, then release
        // its database, then run the base class teardown.
        module().ImageServerConnection.close();
        s_image.reset();
        DataModuleTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        // Each test starts from four activities: A1 to A3 for ward 01 and B1 for ward 02. It also
        // starts with no sheet heads or lines, so rows left by an earlier test cannot make a sheet
        // look already made.
        image().exec(QStringLiteral(
            "delete from ipt_oper_code_wx; delete from ipt_oper_head_wx; delete from ipt_oper_order_wx;"
            "insert into ipt_oper_code_wx (ipt_oper_code, name, price, ward) values"
            " ('A1', 'ทำแผล', 50, '01'), ('A2', 'ให้ออกซิเจน', 0, '01'), ('A3', 'ดูดเสมหะ', 30, '01'),"
            " ('B1', 'ฉีดยา', 20, '02')"));
        // The serial counters are emptied as well, so expected keys such as head 1 do not depend
        // on the tests that ran before.
        db().exec(QStringLiteral("delete from serial"));
    }
    // This is valid only between SetUpTestSuite and TearDownTestSuite, because it dereferences the
    // suite-wide pointer.
    static TestDatabase& image() { return *s_image; }

    // A window on the ward and day of the fixture, its sheet prepared.
    std::unique_ptr<Tipt_oper_order_edit_f> preparedSheet(const char* ward = "01")
    {
        auto w = std::make_unique<Tipt_oper_order_edit_f>();
        w->FormShow();
        // The sheet date is the day of the fixture clock, 2026-12-12.
        w->ui->ipt_oper_head_date->setDate(QDate(2026, 12, 12));
        w->ui->ward_lookup->setEditValue(QString::fromLatin1(ward));
        // An error raised while preparing is caught here and recorded in prompts. Tests that
        // expect a failure then read prompts.errors() instead of letting the exception end the
        // test.
        prompts::Guarded([&] { w->cxButton3Click(); });   // as the button runs it
        return w;
    }

    // Lines created or left untouched carry this time, 07:45, as their last_modify.
    base::ClockOverride clock{QDateTime(QDate(2026, 12, 12), QTime(7, 45))};
    prompts::ScriptedPrompts prompts;
    // The scope installs the scripted prompts for the life of each test. It is declared after
    // prompts, so it is destroyed first and never outlives them.
    prompts::ScopedPrompts scope{prompts};

private:
    // Shared by every test of the suite; created in SetUpTestSuite and reset in TearDownTestSuite.
    static inline std::unique_ptr<TestDatabase> s_image;
};

TEST_F(IptOper, SheetIsMadeOnceWithOneLinePerActivityOfTheWard)
{
    auto w = preparedSheet();
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.shown().join('\n').toStdString();
    // The first preparation makes head 1 for ward 01 on that day. The head's hos_guid is 38
    // characters long, and each activity of the ward gets one line with total 0.
    EXPECT_EQ(w->headKey(), 1);
    EXPECT_EQ(image().rows(QStringLiteral("select ipt_oper_head_id, ward, ipt_oper_head_date, ipt_oper_head_detail,"
                                          " length(hos_guid) from ipt_oper_head_wx")),
              QStringList{QStringLiteral("1|01|2026-12-12||38")});
    EXPECT_EQ(image().rows(QStringLiteral("select ipt_oper_order_id, ipt_oper_head_id, ipt_oper_code, ipt_oper_date,"
                                          " ward, ipt_oper_name, total from ipt_oper_order_wx order by 1")),
              QStringList({QStringLiteral("1|1|A1|2026-12-12|01|ทำแผล|0"),
                           QStringLiteral("2|1|A2|2026-12-12|01|ให้ออกซิเจน|0"),
                           QStringLiteral("3|1|A3|2026-12-12|01|ดูดเสมหะ|0")}));
    EXPECT_EQ(w->ipt_oper_order_cds.rowCount(), 3);
    // After preparing, the lines' dataset is left in Edit state, so counts can be typed straight
    // into the grid.
    EXPECT_EQ(w->ipt_oper_order_cds.state(), dataset::ClientDataSet::State::Edit);

    // prepared again, after an activity joined the ward: the same sheet, without the new activity
    image().exec(QStringLiteral("insert into ipt_oper_code_wx values ('A4', 'วัดสัญญาณชีพ', 0, '01')"));
    // Preparing the same ward and day again reuses head 1 and adds no line for A4. Lines are made
    // only together with a new head.
    auto again = preparedSheet();
    EXPECT_EQ(again->headKey(), 1);
    EXPECT_EQ(image().scalar(QStringLiteral("select count(*) from ipt_oper_head_wx")), QStringLiteral("1"));
    EXPECT_EQ(image().scalar(QStringLiteral("select group_concat(ipt_oper_code order by 1) from ipt_oper_order_wx")),
              QStringLiteral("A1,A2,A3"));
    EXPECT_EQ(again->ipt_oper_order_cds.rowCount(), 3);
}

TEST_F(IptOper, CountsAreSavedWithTheirTotals)
{
    auto w = preparedSheet();
    widgets::DataSetModel* model = w->ui->cxGrid1DBTableView1->model();
    const auto enter = [&](int row, const char* field, const char* value) {
        EXPECT_TRUE(model->setData(model->index(row, model->columnOf(QString::fromLatin1(field))),
                                   QString::fromLatin1(value)))
            << row << field;
    };
    // Row 0 is A1 and row 2 is A3. A1 gets count_1 3 and count_3 2, so its saved total is 3 + 2 =
    // 5.
    enter(0, "count_1", "3");
    enter(0, "count_3", "2");
    enter(2, "count_2", "4");
    EXPECT_EQ(w->ui->cxGrid1DBTableView1->footerText(QStringLiteral("total")), QStringLiteral("5"));
    // The total column is computed, so the grid does not let it be edited.
    EXPECT_FALSE(model->flags(model->index(0, model->columnOf(QStringLiteral("total")))) & Qt::ItemIsEditable);
    EXPECT_EQ(model->data(model->index(0, 0), Qt::BackgroundRole), QVariant(QColor(166, 202, 240)));
    EXPECT_EQ(model->data(model->index(0, model->columnOf(QStringLiteral("count_1"))), Qt::BackgroundRole), QVariant());

    // From here on the clock reads 15:10. Only A3, the row edited last, is expected to carry that
    // time as last_modify; A1 and A2 keep 07:45.
    const base::ClockOverride later(QDateTime(QDate(2026, 12, 12), QTime(15, 10)));
    w->cxButton2Click();
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("บันทึกเสร็จแล้ว ! ")});
    // A successful save shows one message and accepts the dialog.
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(image().rows(QStringLiteral("select ipt_oper_code, ifnull(count_1, '-'), ifnull(count_2, '-'),"
                                          " ifnull(count_3, '-'), total, last_modify from ipt_oper_order_wx"
                                          " order by 1")),
              QStringList({QStringLiteral("A1|3|-|2|5|2026-12-12 07:45:00"),
                           QStringLiteral("A2|-|-|-|0|2026-12-12 07:45:00"),
                           QStringLiteral("A3|-|4|-|4|2026-12-12 15:10:00")}));
}

TEST_F(IptOper, NothingIsMadeWithoutDateOrWard)
{
    struct Case {
        const char* name;
        std::optional<QDate> date;
        const char* ward;
    };
    const Case cases[] = {
        {"no date", std::nullopt, "01"},
        {"no ward", QDate(2026, 12, 12), ""},
    };
    // Either missing value gives the same message and leaves the window with no head key. No
    // exception escapes here, since the call is not guarded.
    for (const Case& c : cases) {
        prompts.clear();
        Tipt_oper_order_edit_f w;
        w.FormShow();
        w.ui->ipt_oper_head_date->setDate(c.date);
        w.ui->ward_lookup->setEditValue(QString::fromLatin1(c.ward));
        w.cxButton3Click();
        EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("กรุณาเลือก วันที่ และ หอผู้ป่วยใน")}) << c.name;
        EXPECT_FALSE(w.headKey().has_value()) << c.name;
    }
    // Neither case wrote a head row.
    EXPECT_EQ(image().scalar(QStringLiteral("select count(*) from ipt_oper_head_wx")), QStringLiteral("0"));
}

TEST_F(IptOper, SavingWithoutSheetOrOnAnEmptySheetWritesNothing)
{
    Tipt_oper_order_edit_f unprepared;
    // Saving a window that was never prepared still reports success and writes nothing.
    unprepared.cxButton2Click();
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("บันทึกเสร็จแล้ว ! ")});

    // a ward without activities: a head, no lines, and no keyless line from the save
    prompts.clear();
    // Ward 03 has no activities, so the sheet gets a head but no lines. The save must not add a
    // line without a key.
    auto w = preparedSheet("03");
    EXPECT_EQ(w->ipt_oper_order_cds.rowCount(), 0);
    w->cxButton2Click();
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("บันทึกเสร็จแล้ว ! ")});
    EXPECT_EQ(image().scalar(QStringLiteral("select count(*) from ipt_oper_head_wx where ward = '03'")),
              QStringLiteral("1"));
    EXPECT_EQ(image().scalar(QStringLiteral("select count(*) from ipt_oper_order_wx")), QStringLiteral("0"));
}

TEST_F(IptOper, RefusedCountsAreShownAndKeptUntilTheyGoIn)
{
    auto w = preparedSheet();
    widgets::DataSetModel* model = w->ui->cxGrid1DBTableView1->model();
    ASSERT_TRUE(model->setData(model->index(1, model->columnOf(QStringLiteral("count_2"))), QStringLiteral("6")));
    // With the table renamed away, the save fails on the server.
    image().exec(QStringLiteral("rename table ipt_oper_order_wx to ipt_oper_order_away"));
    prompts::Guarded([&] { w->cxButton2Click(); });
    image().exec(QStringLiteral("rename table ipt_oper_order_away to ipt_oper_order_wx"));
    EXPECT_EQ(prompts.errors().size(), 1);
    EXPECT_TRUE(prompts.messages().isEmpty());
    // The failed save shows one error and no success message. It leaves the dialog without a
    // result, so it stays open.
    EXPECT_EQ(w->result(), 0);

    // The typed count was kept in the dataset. Once the table is back, a second save writes A2's
    // total as 6.
    w->cxButton2Click();
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("บันทึกเสร็จแล้ว ! ")});
    EXPECT_EQ(image().scalar(QStringLiteral("select total from ipt_oper_order_wx where ipt_oper_code = 'A2'")),
              QStringLiteral("6"));
}

TEST_F(IptOper, ASheetWithARefusedLineIsNotStoredAndIsMadeWholeTheNextTime)
{
    // The trigger refuses only the insert of A2's line. It is dropped right after the first
    // preparation, so later preparations are not affected.
    image().exec(QStringLiteral(
        "create trigger refuse_a2 before insert on ipt_oper_order_wx for each row "
        "if new.ipt_oper_code = 'A2' then signal sqlstate '45000' set message_text = 'line refused'; end if"));
    auto w = preparedSheet();
    image().exec(QStringLiteral("drop trigger refuse_a2"));
    ASSERT_EQ(prompts.errors().size(), 1);
    EXPECT_TRUE(prompts.errors().first().contains(QStringLiteral("line refused")));
    // One refused line undoes the whole preparation: no head key, no head row and no lines for A1
    // or A3.
    EXPECT_FALSE(w->headKey().has_value());
    EXPECT_EQ(image().scalar(QStringLiteral("select count(*) from ipt_oper_head_wx")), QStringLiteral("0"));
    EXPECT_EQ(image().scalar(QStringLiteral("select count(*) from ipt_oper_order_wx")), QStringLiteral("0"));
    w->cxButton2Click(); // nothing of the refused sheet is written by the save either
    EXPECT_EQ(image().scalar(QStringLiteral("select count(*) from ipt_oper_order_wx")), QStringLiteral("0"));

    // Nothing was stored by the refused attempt, so preparing again makes a new head with all
    // three lines.
    auto again = preparedSheet();
    ASSERT_TRUE(again->headKey().has_value());
    EXPECT_EQ(image().scalar(QStringLiteral("select count(*) from ipt_oper_head_wx")), QStringLiteral("1"));
    EXPECT_EQ(image().scalar(QStringLiteral("select group_concat(ipt_oper_code order by 1) from ipt_oper_order_wx"
                                            " where ipt_oper_head_id = %1").arg(*again->headKey())),
              QStringLiteral("A1,A2,A3"));
}

TEST_F(IptOper, UnreachableImageServerFailsThePreparingWithItsMessage)
{
    mysql::ConnectOptions options = module().WXDBConnection.options();
    options.database = QStringLiteral("no_such_image_database");
    // The failed open leaves the image connection unusable for the following preparation.
    EXPECT_THROW(module().ImageServerConnection.open(options), mysql::Error);
    auto w = preparedSheet();
    options.database = image().name();
    // The working connection is restored before the ASSERT below. An early return from that ASSERT
    // therefore still leaves teardown a working connection.
    module().ImageServerConnection.open(options);
    ASSERT_EQ(prompts.errors().size(), 1);
    EXPECT_TRUE(prompts.errors().first().contains(QStringLiteral("no_such_image_database")));
    EXPECT_FALSE(w->headKey().has_value());
}

TEST_F(IptOper, SettingsEditTheActivitiesOfEveryWard)
{
    // This handler stands in for the settings window that cxButton4Click opens modally. Its return
    // value becomes that window's result.
    prompts.onModal([this](QDialog& window) {
        auto& settings = dynamic_cast<Tipt_oper_setting_f&>(window);
        settings.FormShow();
        dataset::ClientDataSet& ds = settings.ipt_oper_code_cds;
        // The settings list every activity of every ward, four in all. Row 3 is B1, whose ward
        // column shows the ward's name instead of the code 02.
        EXPECT_EQ(ds.recordCount(), 4);
        widgets::DataSetModel* model = settings.ui->cxGrid1DBTableView1->model();
        EXPECT_EQ(model->cellText(3, model->columnOf(QStringLiteral("ward"))), QStringLiteral("หอผู้ป่วยในหญิง"));

        EXPECT_TRUE(ds.locate(QStringLiteral("ipt_oper_code"), {QStringLiteral("A2")}));
        ds.edit();
        ds.fieldByName(u"price").setAsFloat(15.5);
        ds.post();
        EXPECT_TRUE(ds.locate(QStringLiteral("ipt_oper_code"), {QStringLiteral("A3")}));
        // Three pending edits are made: A2's price changes, A3 is deleted, and an activity with no
        // code is appended for ward 02.
        ds.deleteRecord();
        ds.append();
        ds.fieldByName(u"name").setAsString(QStringLiteral("ให้เลือด"));
        ds.fieldByName(u"ward").setAsString(QStringLiteral("02"));
        ds.post();

        // the new activity has no ID: refused, shown, and nothing of it is lost
        prompts::Guarded([&] { settings.cxButton5Click(); });
        // The save is refused because the new row has no code. It leaves the window open with
        // every pending edit kept.
        EXPECT_EQ(settings.result(), 0);
        ds.last();
        ds.edit();
        ds.fieldByName(u"ipt_oper_code").setAsString(QStringLiteral("B2"));
        ds.fieldByName(u"name").setAsString(QStringLiteral("ให้เลือด 🩸"));
        ds.post();
        // a character the table cannot hold is named with the grid's column
        prompts::Guarded([&] { settings.cxButton5Click(); });
        EXPECT_EQ(settings.result(), 0);
        // The error names the column by the grid's caption and quotes the character the table
        // cannot hold.
        EXPECT_EQ(prompts.errors().last(),
                  QStringLiteral("ช่อง \"ชื่อกิจกรรมพยาบาล\" มีตัวอักษรที่ฐานข้อมูลเก็บไม่ได้ \"🩸\" (เช่น อีโมจิ) "
                                 "กรุณาลบตัวอักษรนั้นออกแล้วบันทึกอีกครั้ง"));
        ds.edit();
        ds.fieldByName(u"name").setAsString(QStringLiteral("ให้เลือด"));
        ds.post();
        // The third save goes through with all edits: A3 is gone and B2 has no price, so it is
        // stored as NULL.
        settings.cxButton5Click();
        return settings.result();
    });
    Tipt_oper_order_edit_f w;
    w.cxButton4Click();
    // Two errors come from the two refused saves, and one success message comes from the save that
    // went through.
    EXPECT_EQ(prompts.errors().size(), 2);
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Save Success ..")});
    EXPECT_EQ(image().rows(QStringLiteral("select ipt_oper_code, name, price, ward from ipt_oper_code_wx order by 1")),
              QStringList({QStringLiteral("A1|ทำแผล|50|01"), QStringLiteral("A2|ให้ออกซิเจน|15.5|01"),
                           QStringLiteral("B1|ฉีดยา|20|02"), QStringLiteral("B2|ให้เลือด|NULL|02")}));
}

TEST_F(IptOper, ShownAgainTheSettingsKeepTheirUnsavedEdits)
{
    Tipt_oper_setting_f settings;
    settings.show();
    dataset::ClientDataSet& ds = settings.ipt_oper_code_cds;
    ASSERT_TRUE(ds.locate(QStringLiteral("ipt_oper_code"), {QStringLiteral("A2")}));
    ds.edit();
    ds.fieldByName(u"price").setAsFloat(15.5);
    ds.post();
    // Hiding and showing again must not reload the dataset. Otherwise the unsaved change to A2
    // would be lost, and changeCount would no longer be 1.
    settings.hide(); // restored from minimised: the window system shows it again
    settings.show();
    EXPECT_EQ(ds.changeCount(), 1);
    settings.cxButton5Click();
    EXPECT_EQ(image().scalar(QStringLiteral("select price from ipt_oper_code_wx where ipt_oper_code = 'A2'")),
              QStringLiteral("15.5"));
}
