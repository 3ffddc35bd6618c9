// The special prevention tick lists against the demo hospital: what each tab lists, which ticked types become
// pp_special rows of the visit once the main window's "บันทึก ทั้งหมด" has run, and the elderly window's boxes.
#include "TickListFixture.h"

#include "clinical/Special_pp_edit_2_u.h"
#include "clinical/Special_pp_edit_3_u.h"
#include "clinical/Special_pp_edit_4_u.h"
#include "clinical/Special_pp_edit_5_u.h"
#include "clinical/Special_pp_edit_6_u.h"
#include "clinical/Special_pp_edit_u.h"
#include "clinical/icd10_for_Special_pp_u.h"
#include "clinical/ovst_community_service_edit_2_u.h"
#include "clinical/ovst_community_service_edit_u.h"
#include "dataset/Error.h"

#include "support/ExpectThrow.h"

#include <QCheckBox>
#include <QPushButton>

using testsupport::kVisit;
using testsupport::TickListTest;

namespace {

// The type ids of the visit's pp_special rows, in ascending order.
QStringList visitTypes(testsupport::TestDatabase& db)
{
    return db.rows("select pp_special_type_id from pp_special where vn='691212091530' order by pp_special_type_id");
}

} // namespace

// Each case builds a fresh window from its factory and shows it, then checks three things on the
// chosen tab: the listed type ids, the footer count under the code field, and that no row starts
// ticked.
TEST_F(TickListTest, EachTabListsTheTypesOfItsSelect)
{
    struct Case {
        const char* name;
        // A factory rather than a window, so each case gets its own window with no ticks carried
        // over from an earlier case.
        std::function<std::unique_ptr<TickListWindow>()> make;
        int tab;
        QList<int> types;
    };
    // This one screening factory serves the four screening cases, each reading a different tab of
    // its own new window.
    const auto screening = [] { return std::make_unique<TSpecial_pp_edit_f>(); };
    const Case cases[] = {
        // codes compared as text: 1B00491, 1B410 and 1B3 fall outside the ranges beside them
        {"screening, tab 1", screening, 1, {1, 2, 4, 101, 103, 104, 105}},
        {"screening, tab 19", screening, 19, {103, 104, 105, 128, 129, 130}},
        {"screening, tab 22", screening, 22, {137, 138, 139, 140, 142}},
        {"screening, tab without types", screening, 5, {}},
        {"elderly, tab 13", [] { return std::make_unique<TSpecial_pp_edit_2_f>(); }, 13, {108, 111, 113, 120, 122}},
        {"child development, tab 5", [] { return std::make_unique<TSpecial_pp_edit_4_f>(); }, 5, {131}},
        {"smoking, tab 1", [] { return std::make_unique<TSpecial_pp_edit_3_f>(); }, 1, {123, 124}},
        {"smoking, tab 5", [] { return std::make_unique<TSpecial_pp_edit_3_f>(); }, 5, {127, 138}},
        {"behaviour advice, tab 1", [] { return std::make_unique<TSpecial_pp_edit_6_f>(); }, 1,
         {137, 138, 139, 140, 141}},
        {"community, tab 3 by a word of the name", [] { return std::make_unique<Tovst_community_service_edit_f>(); }, 3,
         {1}},
        {"community, tab 12", [] { return std::make_unique<Tovst_community_service_edit_f>(); }, 12, {109, 110}},
        {"community, tab 13", [] { return std::make_unique<Tovst_community_service_edit_f>(); }, 13, {110}},
        // 1C3, whatever begins with 1C3, and 1C4 itself
        {"behaviour change", [] { return std::make_unique<Tovst_community_service_edit_2_f>(); }, 1, {112, 113, 114}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TickListWindow> window = c.make();
        window->FormShow();
        // The case "tab without types" expects an empty list here and a footer of "0", since
        // QString::number(0) is "0".
        EXPECT_EQ(typesOn(*window, c.tab), c.types);
        // The footer must agree with the list. For example, tab 22 of the screening window lists
        // five types, so its footer reads "5".
        EXPECT_EQ(window->grid(c.tab)->footerText(window->tables().codeField), QString::number(c.types.size()));
        for (int row = 0; row < window->list(c.tab).rowCount(); ++row)
            EXPECT_EQ(checkState(*window, c.tab, row), Qt::Unchecked);
    }
    // Showing any of these windows and reading their tabs raises no message, warning or dialog
    // across all the cases.
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// Every tick-list window's title says in Thai which services it records.
TEST_F(TickListTest, EachWindowIsTitledByTheServicesItRecords)
{
    const std::pair<std::function<std::unique_ptr<TickListWindow>()>, QString> windows[] = {
        {[] { return std::make_unique<TSpecial_pp_edit_f>(); }, "บันทึกข้อมูลส่งเสริมสุขภาพป้องกันโรค"},
        {[] { return std::make_unique<TSpecial_pp_edit_2_f>(); }, "บันทึกข้อมูลส่งเสริมสุขภาพป้องกันโรค (ผู้สูงอายุ)"},
        {[] { return std::make_unique<TSpecial_pp_edit_3_f>(); }, "บันทึกข้อมูลส่งเสริมสุขภาพป้องกันโรค (การสูบบุหรี่)"},
        {[] { return std::make_unique<TSpecial_pp_edit_4_f>(); }, "บันทึกข้อมูลส่งเสริมสุขภาพป้องกันโรค (พัฒนาการเด็ก)"},
        {[] { return std::make_unique<TSpecial_pp_edit_5_f>(); }, "บันทึกข้อมูลส่งเสริมสุขภาพป้องกันโรค (คัดกรองสุรา)"},
        {[] { return std::make_unique<TSpecial_pp_edit_6_f>(); }, "บันทึกข้อมูลส่งเสริมสุขภาพป้องกันโรค (NCDs Remission)"},
    };
    // Each window is created only to read its title, and the unique_ptr temporary destroys it at
    // the end of the statement.
    for (const auto& [make, title] : windows)
        EXPECT_EQ(make()->windowTitle(), title);
}

// The walk of "บันทึก": a type the visit has, stored or waiting in the main window, is not added again.
TEST_F(TickListTest, TickedTypesTheVisitLacksAreAddedOnce)
{
    using Window = std::function<void(TickListWindow&)>;
    // The steps drive one or more windows. The types are the ids expected in the table after
    // บันทึก ทั้งหมด, as text in ascending order. The errors count is the number of error prompts
    // expected, which is 0 unless a case sets it.
    struct Case {
        const char* name;
        std::function<void()> steps;
        QStringList types;
        int errors = 0;
    };
    // Each helper opens one tick-list window through its button on the SpecialPPPage, runs the
    // case's code inside it while it is modal, and expects the window to close as accepted.
    const auto screening = [this](const Window& use) {
        EXPECT_EQ(openSpecial(&SpecialPPPage::cxButton4Click, use), QDialog::Accepted);
    };
    const auto elderly = [this](const Window& use) {
        EXPECT_EQ(openSpecial(&SpecialPPPage::cxButton7Click, use), QDialog::Accepted);
    };
    const auto smoking = [this](const Window& use) {
        EXPECT_EQ(openSpecial(&SpecialPPPage::cxButton11Click, use), QDialog::Accepted);
    };
    const auto behaviourAdvice = [this](const Window& use) {
        EXPECT_EQ(openSpecial(&SpecialPPPage::cxButton19Click, use), QDialog::Accepted);
    };
    // Writes a type-1 row straight into the table with id 900. The loop's check before saving
    // skips id 900, so this row never counts as written by a window.
    const auto storeType1 = [this] {
        db().exec("insert into pp_special (pp_special_id, vn, hn, pp_special_type_id, doctor) "
                  "values (900, '691212091530', '000012345', 1, '0002')");
    };
    const Case cases[] = {
        {"nothing ticked", [&] { screening([](TickListWindow& w) { save(w); }); }, {}},
        {"ticked on several tabs",
         [&] {
             // Ticks on three tabs give types 101, 3 and 137. All three become rows, and the
             // expected list is sorted by type id.
             screening([](TickListWindow& w) {
                 tick(w, 1, 101);
                 tick(w, 3, 3);
                 tick(w, 22, 137);
                 save(w);
             });
         },
         {"3", "101", "137"}},
        {"already stored",
         [&] {
             storeType1();
             // The stored row is written before startMain, so the main window loads it with the
             // visit. Ticking 1 again therefore adds only type 2.
             startMain();
             screening([](TickListWindow& w) {
                 tick(w, 1, 1);
                 tick(w, 1, 2);
                 save(w);
             });
         },
         {"1", "2"}},
        {"stored by another computer after the visit was loaded",
         [&] {
             // The loop has already started the main window, so this stored row was never loaded
             // there. Even so, the tick of type 1 leaves a single type-1 row after saving.
             storeType1();
             screening([](TickListWindow& w) {
                 tick(w, 1, 1);
                 save(w);
             });
         },
         {"1"}},
        {"stored, and deleted in the main window before the tick",
         [&] {
             storeType1();
             startMain();
             // Deleting the loaded type-1 row in the main window means the later tick of type 1 is
             // added anew. The visit still ends with one row of that type.
             start->pp_special_cds.first();
             start->pp_special_cds.deleteRecord();
             screening([](TickListWindow& w) {
                 tick(w, 1, 1);
                 save(w);
             });
         },
         {"1"}},
        {"waiting in the main window from an earlier showing",
         [&] {
             screening([](TickListWindow& w) {
                 tick(w, 1, 2);
                 save(w);
             });
             // Type 2 is already waiting in the main window from the first showing, so this second
             // showing adds only type 4.
             screening([](TickListWindow& w) {
                 tick(w, 1, 2);
                 tick(w, 1, 4);
                 save(w);
             });
         },
         {"2", "4"}},
        {"ticked on two tabs", [&] { screening([](TickListWindow& w) {
             tick(w, 1, 103);
             // Type 103 is listed on both tab 1 and tab 19 of the screening window, and ticking it
             // on both yields one row.
             tick(w, 19, 103);
             save(w);
         }); },
         {"103"}},
        {"ticked, then unticked", [&] { screening([](TickListWindow& w) {
             tick(w, 1, 4);
             // The trailing false unticks the box again, leaving nothing to add.
             tick(w, 1, 4, false);
             save(w);
         }); },
         {}},
        {"select all on two tabs that share types",
         [&] {
             elderly([](TickListWindow& w) {
                 auto& window = dynamic_cast<TSpecial_pp_edit_2_f&>(w);
                 // Selecting all on both tabs adds each shared type once, so the expected list
                 // holds no duplicates.
                 window.CheckAll()->setChecked(true);
                 window.CheckAll_12()->setChecked(true);
                 save(w);
             });
         },
         {"3", "6", "112", "114", "115", "116", "117", "118", "119", "121", "124", "134"}},
        {"select all, then clear", [&] { elderly([](TickListWindow& w) {
             auto& window = dynamic_cast<TSpecial_pp_edit_2_f&>(w);
             window.CheckAll()->setChecked(true);
             // Clearing after select all leaves no ticked type, so nothing is added.
             window.UnCheck()->setChecked(true);
             save(w);
         }); },
         {}},
        {"the smoking and the advice windows share a type",
         [&] {
             // Type 138 is listed on smoking tab 5 and on advice tab 1. The advice window finds it
             // already waiting and adds only 141.
             smoking([](TickListWindow& w) {
                 tick(w, 1, 124);
                 tick(w, 5, 138);
                 save(w);
             });
             behaviourAdvice([](TickListWindow& w) {
                 tick(w, 1, 138);
                 tick(w, 1, 141);
                 save(w);
             });
         },
         {"124", "138", "141"}},
        {"pressed again after an error",
         [&] {
             // the second row's post fails once, as a counter would
             auto rule = start->pp_special_cds.beforePost;
             // The counter lives in a shared_ptr so the count survives copies of the
             // std::function. Only the second insert post throws; every other post goes on to the
             // original rule.
             auto posts = std::make_shared<int>(0);
             start->pp_special_cds.beforePost = [rule, posts](dataset::ClientDataSet& ds) {
                 if (ds.state() == dataset::ClientDataSet::State::Insert && ++*posts == 2)
                     throw dataset::Error("counter failed");
                 rule(ds);
             };
             screening([](TickListWindow& w) {
                 tick(w, 1, 1);
                 tick(w, 1, 2);
                 save(w);
                 EXPECT_NE(w.result(), QDialog::Accepted); // the window stays open with its ticks
                 // The second press posts the remaining tick without failing, so both types are
                 // stored. Exactly one error prompt is expected.
                 save(w);
             });
         },
         {"1", "2"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty visit, a freshly started main window and an empty prompt
        // record, so earlier cases leave nothing behind.
        db().exec("delete from pp_special where vn='691212091530'");
        startMain();
        prompts.clear();
        c.steps();
        EXPECT_EQ(db().scalar("select count(*) from pp_special where pp_special_id <> 900 and vn='691212091530'"), "0")
            << "nothing is written before บันทึก ทั้งหมด";
        // Only here are the pending rows written. The check above proves no window wrote to the
        // table by itself.
        saveAll();
        EXPECT_EQ(visitTypes(db()), c.types);
        EXPECT_EQ(prompts.errors().size(), c.errors) << prompts.errors().join('\n').toStdString();
    }
}

TEST_F(TickListTest, AddedRowsTakeTheVisitAndThePagesBoxes)
{
    // The page's two boxes are set before the window opens. Their values "0003" and 2 reappear
    // below as the doctor and service place type columns of the added row.
    start->specialPPPage()->cxLookupComboBox1()->setEditValue(QStringLiteral("0003"));
    start->specialPPPage()->cxLookupComboBox2()->setEditValue(2);
    openSpecial(&SpecialPPPage::cxButton17Click, [](TickListWindow& w) {
        EXPECT_EQ(w.objectName(), "Special_pp_edit_5_f");
        tick(w, 1, 134);
        save(w);
    });
    // the rows wait on the page until "บันทึก ทั้งหมด"
    EXPECT_EQ(start->pp_special_cds.recordCount(), 1);
    saveAll();
    // db().rows joins each row's columns with '|', in the order of the select list.
    EXPECT_EQ(db().rows("select vn, hn, dest_hospcode, doctor, pp_special_service_place_type_id, pp_special_type_id,"
                        " entry_datetime from pp_special where vn='691212091530'"),
              QStringList{"691212091530|000012345|99901|0003|2|134|2026-12-12 10:30:00"});
    // Each modal dialog is recorded in the prompts as "modal:" followed by its object name, and
    // this one was the last thing shown.
    EXPECT_TRUE(prompts.shown().endsWith("modal:Special_pp_edit_5_f"));
}

TEST_F(TickListTest, ElderlySelectAllAndClearBoxes)
{
    openSpecial(&SpecialPPPage::cxButton7Click, [](TickListWindow& w) {
        auto& window = dynamic_cast<TSpecial_pp_edit_2_f&>(w);
        const int rows = w.list(12).rowCount();
        // Without rows on tab 12, the state comparisons below would pass on empty lists.
        ASSERT_GT(rows, 0);
        const auto states = [&] {
            QList<Qt::CheckState> all;
            for (int row = 0; row < rows; ++row)
                all << checkState(w, 12, row);
            return all;
        };
        window.CheckAll_12()->setChecked(true);
        EXPECT_EQ(states(), QList<Qt::CheckState>(rows, Qt::Checked));
        // The clear box marks every row PartiallyChecked rather than Unchecked, and it unticks the
        // select-all box. The two boxes exclude each other.
        window.UnCheck_12()->setChecked(true);
        EXPECT_FALSE(window.CheckAll_12()->isChecked());
        EXPECT_EQ(states(), QList<Qt::CheckState>(rows, Qt::PartiallyChecked));
        window.CheckAll_12()->setChecked(true);
        EXPECT_FALSE(window.UnCheck_12()->isChecked());
        // a box unticked by hand leaves the rows as they are
        window.CheckAll_12()->setChecked(false);
        EXPECT_EQ(states(), QList<Qt::CheckState>(rows, Qt::Checked));
        // the other tabs are not touched
        for (int row = 0; row < w.list(11).rowCount(); ++row)
            EXPECT_EQ(checkState(w, 11, row), Qt::Unchecked);
        // Rejecting closes the window without บันทึก.
        w.reject();
    });
    EXPECT_EQ(start->pp_special_cds.recordCount(), 0) << "closing without บันทึก adds nothing";
}

TEST_F(TickListTest, ElderlyFormulaButtonOpensTheFormulaWindowOnTheVisit)
{
    openSpecial(&SpecialPPPage::cxButton7Click, [this](TickListWindow& w) {
        tick(w, 1, 118);
        // Scripts the answer for the next modal dialog. It checks that the formula window is
        // opened for this visit and patient with its doctor list loaded, then closes it as
        // rejected.
        prompts.onModal([](QDialog& dialog) {
            auto& formula = dynamic_cast<Ticd10_for_Special_pp_f&>(dialog);
            EXPECT_EQ(formula.fvn, kVisit);
            EXPECT_EQ(formula.fhn, testsupport::kPatient);
            EXPECT_GT(formula.icd10doctor_cds.recordCount(), 0);
            return QDialog::Rejected;
        });
        dynamic_cast<TSpecial_pp_edit_2_f&>(w).cxButton1Click();
        // The tick on 118 survives the formula window being opened and closed.
        EXPECT_EQ(checkState(w, 1, rowOf(w, 1, 118)), Qt::Checked);
        save(w);
    });
    // The scripted modal answer was used, which proves the button opened the formula window.
    EXPECT_TRUE(prompts.exhausted());
    saveAll();
    EXPECT_EQ(visitTypes(db()), QStringList{"118"});
}

// A form whose pages and lists disagree is refused when the window is built, in release builds as well: the
// walk over the tabs would otherwise read past the lists or a missing grid.
TEST(TickListForm, PagesListsAndGridsMustAgree)
{
    // A minimal tick-list window. Its records are a scratch dataset and new rows get no values, so
    // build exercises only the checks in setUpTickLists. Scratch is mutable because records() is
    // const.
    class Window : public TickListWindow {
    public:
        Window() : TickListWindow(nullptr) { setObjectName("Special_pp_edit_f"); }
        void build(TickListPages* pages, const QStringList& selects)
        {
            setUpTickLists(SpecialPPTickList::Tables, pages, selects, "list%1", "check", 20, &save);
        }
        dataset::ClientDataSet& records() const override { return scratch; }
        void fillNewRow(dataset::ClientDataSet&) const override {}
        mutable dataset::ClientDataSet scratch;
        QPushButton save;
    };
    // Builds a tab control with withGrid tabs that each hold a DataGrid, followed by withoutGrid
    // tabs that hold none.
    const auto pages = [](QWidget* parent, int withGrid, int withoutGrid) {
        auto* control = new TickListPages(parent);
        for (int i = 0; i < withGrid; ++i) {
            auto* page = new QWidget;
            new widgets::DataGrid(page);
            control->addTab(page, QString::number(i));
        }
        for (int i = 0; i < withoutGrid; ++i)
            control->addTab(new QWidget, QStringLiteral("empty"));
        return control;
    };
    Window window;
    // The message starts with the window's object name and gives the page count against the number
    // of selects.
    EXPECT_THROW_MSG(window.build(pages(&window, 2, 0), {"select 1", "select 2", "select 3"}), std::logic_error,
                     "Special_pp_edit_f: the form has 2 pages for 3 lists");
    EXPECT_THROW_MSG(window.build(pages(&window, 3, 0), {"select 1", "select 2"}), std::logic_error,
                     "Special_pp_edit_f: the form has 3 pages for 2 lists");
    // Pages are counted from 1 here, so "page 2" is the second, gridless tab.
    EXPECT_THROW_MSG(window.build(pages(&window, 1, 1), {"select 1", "select 2"}), std::logic_error,
                     "Special_pp_edit_f: page 2 of the form has no grid");
    // After three refused builds, the same window accepts a matching set and has two tabs.
    window.build(pages(&window, 2, 0), {"select 1", "select 2"});
    EXPECT_EQ(window.tabCount(), 2);
}
