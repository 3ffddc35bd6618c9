// The community service windows against the demo hospital: the rows they add to the main window's community
// rows, as stored by "บันทึก ทั้งหมด", and the staff box that decides whether those rows are stored at all.
#include "TickListFixture.h"

#include "clinical/ovst_community_service_edit_u.h"

using testsupport::TickListTest;

namespace {

const QString invalidStaff = QStringLiteral("invalid เจ้าหน้าที่ !");

QStringList visitRows(testsupport::TestDatabase& db)
{
    return db.rows("select ovst_community_service_type_id, doctor, entry_datetime from ovst_community_service "
                   "where vn='691212091530' order by ovst_community_service_type_id");
}

} // namespace

TEST_F(TickListTest, CommunityRowsAreAddedOnceWithTheStaffOfThePage)
{
    // stored before the visit was loaded; ticking it again changes nothing
    db().exec("insert into ovst_community_service (ovst_community_service_id, vn, ovst_community_service_type_id,"
              " doctor, entry_datetime) values (700, '691212091530', 5, '0001', '2026-12-12 09:20:00')");
    startMain();
    start->communityServicePage()->cxLookupComboBox4()->setEditValue(QStringLiteral("0002"));
    start->specialPPPage()->cxDateEdit1()->setDateTime(QDateTime(QDate(2026, 12, 12), QTime(11, 5, 0)));

    EXPECT_EQ(openCommunity(&CommunityServicePage::cxButton13Click,
                            [](TickListWindow& w) {
                                EXPECT_EQ(w.objectName(), "ovst_community_service_edit_f");
                                tick(w, 1, 2);
                                tick(w, 14, 5);
                                // a school health type on both school tabs
                                tick(w, 12, 110);
                                tick(w, 13, 110);
                                save(w);
                            }),
              QDialog::Accepted);
    // again, with a type that waits in the main window since the first showing
    EXPECT_EQ(openCommunity(&CommunityServicePage::cxButton20Click,
                            [](TickListWindow& w) {
                                EXPECT_EQ(w.objectName(), "ovst_community_service_edit_2_f");
                                tick(w, 1, 114);
                                save(w);
                            }),
              QDialog::Accepted);
    EXPECT_EQ(openCommunity(&CommunityServicePage::cxButton13Click,
                            [](TickListWindow& w) {
                                tick(w, 1, 2);
                                save(w);
                            }),
              QDialog::Accepted);
    EXPECT_EQ(start->pp_special_cds.changeCount(), 0) << "the special prevention rows are not touched";
    EXPECT_EQ(visitRows(db()), QStringList{"5|0001|2026-12-12 09:20:00"}) << "nothing is written before บันทึก ทั้งหมด";

    saveAll();
    // new rows: the staff of the community page, the service date of the SPECIAL PP page; the stored row
    // is left as it was
    EXPECT_EQ(visitRows(db()), (QStringList{"2|0002|2026-12-12 11:05:00", "5|0001|2026-12-12 09:20:00",
                                            "110|0002|2026-12-12 11:05:00", "114|0002|2026-12-12 11:05:00"}));
    EXPECT_EQ(db().scalar("select ovst_community_service_id from ovst_community_service where "
                          "ovst_community_service_type_id = 5"),
              "700");
    EXPECT_TRUE(prompts.errors().isEmpty()) << prompts.errors().join('\n').toStdString();
}

TEST_F(TickListTest, WithoutStaffTheCommunityWindowsAddNothing)
{
    start->communityServicePage()->cxLookupComboBox4()->setEditValue(QVariant());

    // the button says why and opens nothing
    start->communityServicePage()->cxButton13Click();
    start->communityServicePage()->cxButton20Click();
    EXPECT_EQ(prompts.shown(), (QStringList{invalidStaff, invalidStaff}));

    // a window already open keeps its ticks and adds nothing
    Tovst_community_service_edit_f window;
    window.FormShow();
    tick(window, 1, 2);
    save(window);
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.messages().size(), 3);
    EXPECT_EQ(checkState(window, 1, rowOf(window, 1, 2)), Qt::Checked);
    EXPECT_EQ(start->ovst_community_service_cds.recordCount(), 0);
}
