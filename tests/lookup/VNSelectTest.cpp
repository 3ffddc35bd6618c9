// The visit picker against the sandbox server, shown through the scripted prompts as its callers show it: the
// list, newest first, with the patient's name; OK only for a visit of today while the option is ticked; Cancel;
// a patient without visits; an HN that needs escaping; a failing query reaching the caller.
#include "lookup/VNSelectU.h"

#include "base/Clock.h"
#include "mysql/Error.h"
#include "support/DataModuleTest.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using testsupport::DataModuleTest;

namespace {

// Fixture for the visit picker: the rows below are loaded once for the whole suite, and each test
// gets its own fixed clock and its own scripted prompts, so nothing a test shows or answers
// carries over to the next.
class VisitPicker : public DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        // Patient 000012345 has four visits: two on the clock's day (08:00 and 09:30), one the day
        // before at 14:00, and one a month earlier whose spclty '99' has no spclty row. Only the
        // 09:30 visit and the month-earlier one have a vn_stat row. Patient 000012346 has no
        // visits, and the HN holding a quote has a single visit on the clock's day.
        db().exec(QStringLiteral(
            "insert into pttype (pttype, name) values ('89', 'บัตรทอง ในเขต'), ('10', 'ชำระเงินเอง');"
            "insert into spclty (spclty, name) values ('01', 'อายุรกรรม'), ('10', 'ส่งเสริมสุขภาพ');"
            "insert into patient (hn, pname, fname, lname) values ('000012345', 'นาง', 'สมหญิง', 'ใจดี'),"
            " ('000012346', 'นาย', 'บุญมี', 'ทองคำ'), ('O''Neil', 'Ms.', 'Ann', 'O''Neil');"
            "insert into ovst (vn, hn, vstdate, vsttime, pttype, pttypeno, spclty) values"
            " ('691211140000', '000012345', '2026-12-11', '14:00:00', '10', NULL, '01'),"
            " ('691212080000', '000012345', '2026-12-12', '08:00:00', '89', '1400100012345', '10'),"
            " ('691212093000', '000012345', '2026-12-12', '09:30:00', '89', '1400100012345', '01'),"
            " ('691110083012', '000012345', '2026-11-10', '08:30:12', '89', '1400100012345', '99'),"
            " ('691212100000', 'O''Neil', '2026-12-12', '10:00:00', '10', NULL, '01');"
            "insert into vn_stat (vn, hn, remain_money) values ('691212093000', '000012345', 150),"
            " ('691110083012', '000012345', 0)"));
    }
    // Shows the picker as a caller does; the person's part is `act`, done on the shown window.
    int show(TVNSelectForm& form, const std::function<void(TVNSelectForm&)>& act)
    {
        // execModal runs this handler in place of an event loop: the dialog is shown so isVisible
        // and clicks behave as on screen, `act` plays the person, and the dialog's result becomes
        // execModal's return value.
        scripted.onModal([&](QDialog& d) {
            d.show();
            act(form);
            return d.result();
        });
        // Returns the dialog's result code, QDialog::Accepted or QDialog::Rejected in the tests
        // below.
        return prompts::userPrompts().execModal(form);
    }

    // Collects the displayed text of one grid column, top row first, so the tests compare the
    // formatting the person sees (dates, two-decimal amounts, empty cells) rather than raw field
    // values.
    QStringList column(TVNSelectForm& form, const QString& name)
    {
        const widgets::DataSetModel& model = *form.dxDBGrid1()->model();
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.cellText(r, model.columnOf(name));
        return out;
    }

    // "Now" is fixed at 11:00 on the day of the two morning visits, so those two rows are the
    // visits of today and the 14:00 one is yesterday's, whenever the suite runs.
    base::ClockOverride clock{QDateTime(QDate(2026, 12, 12), QTime(11, 0))};
    prompts::ScriptedPrompts scripted;
    // Installs `scripted` as the prompts every dialog and message goes through for the fixture's
    // life; it is declared after `scripted` so it is built from it and destroyed before it.
    prompts::ScopedPrompts scope{scripted};
};

} // namespace

TEST_F(VisitPicker, ListsThePatientsVisitsNewestFirstWithNameNumbersAndTodayInBlue)
{
    TVNSelectForm form;
    // Constructing the form points the global VNSelectForm at it.
    EXPECT_EQ(VNSelectForm, &form);
    form.fHN_ = QStringLiteral("000012345");
    show(form, [&](TVNSelectForm& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Select Visit Number"));
        EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(f.VisitInDayCheck()->isChecked());
        // The name box joins the title and first name directly and puts two blanks before the last
        // name; the HN box shows fHN_ as given.
        EXPECT_EQ(f.SeSkinEdit1()->text(), QStringLiteral("นางสมหญิง  ใจดี"));
        EXPECT_EQ(f.SeSkinEdit2()->text(), QStringLiteral("000012345"));
        // SeSkinButton1 is Cancel, so the dialog closes and the grid is read after show returns.
        f.SeSkinButton1()->click();
    });

    // the same day by time, latest first
    EXPECT_EQ(column(form, "ลำดับ"), (QStringList{"1", "2", "3", "4"}));
    // Rows run by date descending and, within a day, by time descending: 09:30 comes before 08:00,
    // then the day before at 14:00, then the month-earlier visit; dates read day/month/year.
    EXPECT_EQ(column(form, "วันที่"), (QStringList{"12/12/2026", "12/12/2026", "11/12/2026", "10/11/2026"}));
    EXPECT_EQ(column(form, "vsttime"), (QStringList{"09:30:00", "08:00:00", "14:00:00", "08:30:12"}));
    EXPECT_EQ(column(form, "pttypename"), (QStringList{"บัตรทอง ในเขต", "บัตรทอง ในเขต", "ชำระเงินเอง", "บัตรทอง ในเขต"}));
    // The visit whose spclty has no match is still listed, with an empty department cell rather
    // than being dropped.
    EXPECT_EQ(column(form, "แผนก"), (QStringList{"อายุรกรรม", "ส่งเสริมสุขภาพ", "อายุรกรรม", ""})); // no such spclty
    // Amounts show two decimals; a visit without a vn_stat row shows an empty cell, while a stored
    // 0 shows 0.00.
    EXPECT_EQ(column(form, "ค้างชำระ"), (QStringList{"150.00", "", "", "0.00"}));
    // The footer of the first column counts the listed visits.
    EXPECT_EQ(form.dxDBGrid1()->footerText(QStringLiteral("ลำดับ")), QStringLiteral("4"));
    EXPECT_EQ(form.Vcds.fieldByName(u"vn").asString(), QStringLiteral("691212093000")); // the newest is current

    const widgets::DataSetModel& model = *form.dxDBGrid1()->model();
    const int date = model.columnOf(QStringLiteral("วันที่"));
    // Only the date cell of a visit of today is painted blue: row 0 has it, while row 2
    // (yesterday) and the cell beside row 0's date have no background at all.
    EXPECT_EQ(model.index(0, date).data(Qt::BackgroundRole), QVariant(QColor(0, 0, 255)));
    EXPECT_FALSE(model.index(2, date).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model.index(0, date + 1).data(Qt::BackgroundRole).isValid());
}

// Each case uses a fresh form; when OK is refused the form is still open, so the case then presses
// Cancel to let show return.
TEST_F(VisitPicker, OkConfirmsOnlyAVisitOfTodayWhileTheOptionIsTicked)
{
    struct Case {
        const char* name;
        int row;
        bool ticked;
        QString vn;       // empty: refused, the window stays open
    };
    // Rows follow the newest-first order: 1 is today's 08:00 visit, 2 yesterday's, 3 the
    // month-earlier one. Unticking the option lets OK take a visit of any day.
    const Case cases[] = {
        {"today, ticked", 1, true, "691212080000"},
        {"yesterday, ticked", 2, true, ""},
        {"yesterday, unticked", 2, false, "691211140000"},
        {"last month, unticked", 3, false, "691110083012"},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left in the scripted prompts, so messages() holds only
        // this case's.
        scripted.clear();
        TVNSelectForm form;
        form.fHN_ = QStringLiteral("000012345");
        bool stillOpen = false;
        const int result = show(form, [&](TVNSelectForm& f) {
            // Moving the grid's current index moves the data set's record too; recNo is 1-based,
            // hence row + 1 below.
            f.dxDBGrid1()->view()->setCurrentIndex(f.dxDBGrid1()->model()->index(c.row, 1));
            f.VisitInDayCheck()->setChecked(c.ticked);
            f.SeSkinButton2()->click();
            // Read straight after OK: an accepted form has hidden itself, a refused one is still
            // visible.
            stillOpen = f.isVisible();
            if (stillOpen)
                f.SeSkinButton1()->click();
        });
        EXPECT_EQ(form.Vcds.recNo(), c.row + 1) << c.name;
        if (c.vn.isEmpty()) {
            EXPECT_TRUE(stillOpen) << c.name;
            EXPECT_EQ(scripted.messages(), QStringList{"Invalid vn selected"}) << c.name;
            // A refused OK followed by Cancel ends Rejected, with exactly one message.
            EXPECT_EQ(result, QDialog::Rejected) << c.name;
        } else {
            EXPECT_FALSE(stillOpen) << c.name;
            EXPECT_EQ(result, QDialog::Accepted) << c.name;
            EXPECT_EQ(form.fVN_, c.vn) << c.name;
            EXPECT_TRUE(scripted.messages().isEmpty()) << c.name;
        }
    }
}

// Cancel empties fVN_ even when the caller had put a value there, yet the data set stays open with
// all four visits and keeps row 3, the month-earlier visit, as current.
TEST_F(VisitPicker, CancelEmptiesTheVisitButKeepsTheListAndItsCurrentRow)
{
    TVNSelectForm form;
    form.fHN_ = QStringLiteral("000012345");
    form.fVN_ = QStringLiteral("left over");
    const int result = show(form, [](TVNSelectForm& f) {
        f.dxDBGrid1()->view()->setCurrentIndex(f.dxDBGrid1()->model()->index(3, 1));
        f.SeSkinButton1()->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(form.fVN_, QString());
    EXPECT_EQ(form.Vcds.recordCount(), 4);
    EXPECT_EQ(form.Vcds.fieldByName(u"vstdate").asDate(), QDate(2026, 11, 10));
}

// Without visits the grid is empty, so OK is refused with the same message whether or not the
// option is ticked, and only Cancel closes.
TEST_F(VisitPicker, APatientWithoutVisitsCanConfirmNothing)
{
    for (bool ticked : {true, false}) {
        scripted.clear();
        TVNSelectForm form;
        form.fHN_ = QStringLiteral("000012346");
        const int result = show(form, [&](TVNSelectForm& f) {
            EXPECT_EQ(f.SeSkinEdit1()->text(), QStringLiteral("นายบุญมี  ทองคำ"));
            f.VisitInDayCheck()->setChecked(ticked);
            f.SeSkinButton2()->click();
            EXPECT_TRUE(f.isVisible());
            f.SeSkinButton1()->click();
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(scripted.messages(), QStringList{"Invalid vn selected"}) << ticked;
        EXPECT_EQ(form.dxDBGrid1()->footerText(QStringLiteral("ลำดับ")), QStringLiteral("0"));
    }
}

// The HN with a quote finds its single visit, which is today's, so OK with the option ticked by
// default accepts it and no error is shown.
TEST_F(VisitPicker, AnHnWithAQuoteIsSearchedForAsItStands)
{
    TVNSelectForm form;
    form.fHN_ = QStringLiteral("O'Neil");
    const int result = show(form, [](TVNSelectForm& f) { f.SeSkinButton2()->click(); });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(form.fVN_, QStringLiteral("691212100000"));
    EXPECT_EQ(form.SeSkinEdit1()->text(), QStringLiteral("Ms.Ann  O'Neil"));
    EXPECT_TRUE(scripted.errors().isEmpty());
}

TEST_F(VisitPicker, AFailingQueryReachesTheCallerBeforeAnythingIsShown)
{
    // Renaming vn_stat makes the picker's query fail.
    db().exec(QStringLiteral("rename table vn_stat to vn_stat_away"));
    TVNSelectForm form;
    form.fHN_ = QStringLiteral("000012345");
    // The query runs inside exec before the window appears, so the error propagates out of exec
    // and the form is never shown.
    EXPECT_THROW(form.exec(), mysql::Error);
    EXPECT_FALSE(form.isVisible());

    // shown without exec (as the scripted prompts do), the error is shown and the list stays empty
    show(form, [](TVNSelectForm& f) { f.SeSkinButton1()->click(); });
    // Through the scripted prompts the form is shown without exec; the error then goes to the
    // prompts once and names the missing table.
    ASSERT_EQ(scripted.errors().size(), 1);
    EXPECT_TRUE(scripted.errors()[0].contains(QStringLiteral("vn_stat"))) << scripted.errors()[0].toStdString();
    // The tables are shared by the whole suite, so vn_stat gets its name back for the tests that
    // follow.
    db().exec(QStringLiteral("rename table vn_stat_away to vn_stat"));
}
