/*
 * Implements the tick-list windows. Each page of a TickListPages tab widget holds a grid bound to
 * a ClientDataSet, and that dataset is filled by the page's SELECT each time the window is shown
 * by the program. On save, every ticked type the visit does not yet hold becomes a new row in the
 * main window's record dataset. The subclasses supply the table and field names, the target
 * dataset and how a new row is filled. setUpTickLists must run, through a subclass's setUp in its
 * constructor, before the first show, because FormShow and the save handler use the pages, lists
 * and grids it stores.
 */
#include "clinical/TickList.h"

#include "app/pages/CommunityServicePage.h"
#include "app/pages/SpecialPPPage.h"
#include "app/start_u.h"
#include "base/Clock.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuGlobals.h"
#include "ui/Guarded.h"
#include "widgets/DataGrid.h"
#include "widgets/LookupComboBox.h"

#include <QPushButton>
#include <QSet>
#include <QShowEvent>

#include <stdexcept>

using dataset::ClientDataSet;

namespace {

// A tab bar whose tabs all have the same thickness across the bar.
class ThickTabBar : public QTabBar {
public:
    // thickness 0 or less leaves Qt's own tab size untouched.
    explicit ThickTabBar(QWidget* parent) : QTabBar(parent) {}

    int thickness = 0;

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        if (thickness <= 0)
            return size;
        // On a West or East bar the thickness becomes the tab's width. On other bars it becomes
        // the height, so with thickness 40 on a West bar every tab is 40 px wide.
        const bool vertical = shape() == RoundedWest || shape() == RoundedEast || shape() == TriangularWest
                              || shape() == TriangularEast;
        if (vertical)
            size.setWidth(thickness);
        else
            size.setHeight(thickness);
        return size;
    }
};

Tstart_f& mainForm()
{
    // Every tick list writes into the main window's datasets, so a missing main window throws
    // instead of returning an empty object.
    if (Tstart_f* main = start_f())
        return *main;
    throw std::logic_error("The tick lists need the main window");
}

// Key values as texts, so that an integer key and its text compare equal.
QString keyText(const QVariant& value)
{
    // A row key of integer 12 and one of text "12" both become "12". An invalid variant becomes an
    // empty string.
    return value.isValid() ? value.toString() : QString();
}

} // namespace

// ---- the page control --------------------------------------------------------------------------------------------

TickListPages::TickListPages(QWidget* parent)
    : QTabWidget(parent)
{
    // The casts in tabThickness and setTabThickness depend on this bar being the ThickTabBar
    // installed here.
    setTabBar(new ThickTabBar(this));
    setTabPosition(QTabWidget::West);
}

int TickListPages::tabThickness() const
{
    return static_cast<const ThickTabBar*>(tabBar())->thickness;
}

void TickListPages::setTabThickness(int pixels)
{
    static_cast<ThickTabBar*>(tabBar())->thickness = pixels;
    // updateGeometry makes the layout ask for the tab size hints again, so a new thickness shows
    // up.
    tabBar()->updateGeometry();
}

// ---- the window --------------------------------------------------------------------------------------------------

TickListWindow::TickListWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
}

TickListWindow::~TickListWindow() = default;

void TickListWindow::setUpTickLists(const TickListTables& tables, TickListPages* pages, const QStringList& selects,
                                    const QString& listName, const QString& insertCheckName, int rowHeight,
                                    QPushButton* saveButton)
{
    // A page without its SELECT, or a SELECT without its page and grid, would be read past the end later on;
    // a form and a list that disagree are refused here, in release builds too.
    if (pages->count() != selects.size())
        throw std::logic_error(QStringLiteral("%1: the form has %2 pages for %3 lists")
                                   .arg(objectName())
                                   .arg(pages->count())
                                   .arg(selects.size())
                                   .toStdString());
    // Pages are checked before anything is stored, so a refused form leaves no lists or grids
    // behind.
    for (int tab = 1; tab <= pages->count(); ++tab)
        if (!pages->widget(tab - 1)->findChild<widgets::DataGrid*>())
            throw std::logic_error(QStringLiteral("%1: page %2 of the form has no grid")
                                       .arg(objectName())
                                       .arg(tab)
                                       .toStdString());
    m_tables = tables;
    m_pages = pages;
    m_selects = selects;
    m_insertCheck = std::make_unique<ClientDataSet>();
    m_insertCheck->setObjectName(insertCheckName);
    for (int tab = 1; tab <= pages->count(); ++tab) {
        auto list = std::make_unique<ClientDataSet>();
        list->setObjectName(listName.arg(tab));
        auto* grid = pages->widget(tab - 1)->findChild<widgets::DataGrid*>();
        // The tick lives in the code field as "1" or "0". setAllTicked writes those values and the
        // save handler reads them, so a freshly loaded row counts as ticked only if that field
        // reads exactly "1".
        grid->setColumns(
            {widgets::GridColumn::checkBox(tables.codeField, QStringLiteral("Check"), QStringLiteral("1"), QVariant(),
                                           QStringLiteral("0"))
                 .setWidth(70)
                 .setAlignment(Qt::AlignCenter),
             widgets::GridColumn::field(tables.nameField).setReadOnly().setWidth(640)});
        grid->setFooterSummaries({widgets::FooterSummary::count(tables.typeIdField, tables.codeField)});
        // The grid can neither append nor delete rows, so its rows come only from the tab's
        // SELECT.
        grid->setAppendAllowed(false);
        grid->setDeleteAllowed(false);
        grid->setRowHeight(rowHeight);
        // The grid gets a raw pointer to the dataset. Moving the unique_ptr into m_lists
        // afterwards keeps the dataset itself in place, so the pointer stays valid for the
        // window's lifetime.
        grid->setDataSet(list.get());
        m_grids.append(grid);
        m_lists.push_back(std::move(list));
    }
    // The save button is connected only here, so a window that never calls setUpTickLists has a
    // save button that does nothing.
    connect(saveButton, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));
}

ClientDataSet& TickListWindow::list(int tab) const
{
    // Tabs are 1-based: tab 1 is page index 0 and the first entry of the lists.
    return *m_lists.at(tab - 1);
}

widgets::DataGrid* TickListWindow::grid(int tab) const
{
    return m_grids.at(tab - 1);
}

void TickListWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows sent by the window system, such as restoring from minimised, are skipped. Each show or
    // exec by the program reloads every tab, so ticks from an earlier opening are lost.
    if (!event->spontaneous())
        prompts::Guarded([this] { FormShow(); });
}

void TickListWindow::FormShow()
{
    m_pages->setCurrentIndex(0);
    // Each tab's SELECT is run again, in tab order.
    for (int tab = 1; tab <= tabCount(); ++tab)
        LoadDataSet(list(tab), m_selects.at(tab - 1));
}

void TickListWindow::setAllTicked(int tab, bool ticked)
{
    ClientDataSet& rows = list(tab);
    // A list that was never loaded is left alone.
    if (!rows.active())
        return;
    // Every row is edited and posted one at a time. The cursor is then put back on the first row,
    // so the grid shows the top of the list.
    for (rows.first(); !rows.eof(); rows.next()) {
        rows.edit();
        rows.fieldByName(m_tables.codeField).setAsString(ticked ? QStringLiteral("1") : QStringLiteral("0"));
        rows.post();
    }
    rows.first();
}

// Returns true when the database holds a row for this visit and type that is not about to be
// deleted. For example, stored keys 7 and 9 with leavingKeys ["7"] give true, while leavingKeys
// ["7","9"] give false.
bool TickListWindow::storedForVisit(const QVariant& typeId, const QStringList& leavingKeys)
{
    dataset::DataPacket stored;
    GetSQLDataSet(QStringLiteral("select * from ") + m_tables.recordTable + QStringLiteral(" where vn=")
                      + SqlStr(CurrentVN) + QStringLiteral("  and ") + m_tables.typeIdField + QStringLiteral(" =")
                      + SqlStr(keyText(typeId)),
                  stored);
    // m_insertCheck is scratch space and is overwritten by each call.
    m_insertCheck->setData(stored);
    const int key = m_insertCheck->fieldIndex(m_tables.keyField);
    for (int row = 0; row < m_insertCheck->rowCount(); ++row)
        if (!leavingKeys.contains(keyText(m_insertCheck->rowValue(row, key))))
            return true;
    return false;
}

void TickListWindow::cxButton2Click()
{
    // When a subclass is not ready to add, nothing is added and the window stays open.
    if (!readyToAdd())
        return;
    ClientDataSet& target = records();

    // the types the visit has in the main window: stored rows as loaded and rows waiting to be written
    QSet<QString> held;
    const int typeColumn = target.fieldIndex(m_tables.typeIdField);
    for (int row = 0; row < target.rowCount(); ++row)
        held.insert(keyText(target.rowValue(row, typeColumn)));
    // Rows without a type value would add an empty key, which could never match a real type.
    held.remove(QString());
    // stored rows deleted in the main window, not yet written: their types are gone once it saves
    QStringList leavingKeys;
    // Deleted rows are read from the change delta, since the key needed here is the old value each
    // one had before deletion.
    const dataset::Delta changes = target.delta();
    const int keyColumn = changes.fieldIndex(m_tables.keyField);
    for (int row = 0; row < changes.count(); ++row)
        if (changes.rows.at(row).status == dataset::UpdateStatus::Deleted)
            leavingKeys << keyText(changes.oldValue(row, keyColumn));

    for (int tab = 1; tab <= tabCount(); ++tab) {
        ClientDataSet& rows = list(tab);
        if (!rows.active())
            continue;
        rows.checkBrowseMode();
        const int code = rows.fieldIndex(m_tables.codeField);
        const int id = rows.fieldIndex(m_tables.typeIdField);
        for (int row = 0; row < rows.rowCount(); ++row) {
            if (rows.rowText(row, code) != QLatin1String("1"))
                continue;
            const QVariant typeId = rows.rowValue(row, id);
            if (held.contains(keyText(typeId)) || storedForVisit(typeId, leavingKeys))
                continue;
            try {
                target.insert();
                // Each new row gets its own serial key from GetSerialNumber, fetched per row.
                target.fieldByName(m_tables.keyField).setAsInteger(GetSerialNumber(m_tables.keyField));
                target.fieldByName(m_tables.typeIdField).setValue(typeId);
                // The subclass fills the visit, staff and time fields before the row is posted.
                fillNewRow(target);
                target.post();
            } catch (...) {
                // a half-filled row is not left waiting in the main window; the next press adds it again
                if (target.state() == ClientDataSet::State::Insert)
                    target.cancel();
                // Rows already posted on this press stay in the main window. Because held is
                // rebuilt from those rows, the next press does not add them twice.
                throw;
            }
            held.insert(keyText(typeId));
        }
    }
    // The window closes only after every tab has been processed without an error.
    accept();
}

// ---- special prevention ------------------------------------------------------------------------------------------

const TickListTables SpecialPPTickList::Tables{QStringLiteral("pp_special_type_id"), QStringLiteral("pp_special_code"),
                                               QStringLiteral("pp_special_type_name"), QStringLiteral("pp_special"),
                                               QStringLiteral("pp_special_id")};

SpecialPPTickList::SpecialPPTickList(QWidget* parent)
    : TickListWindow(parent)
{
}

void SpecialPPTickList::setUp(TickListPages* pages, const QStringList& selects, int rowHeight, QPushButton* saveButton)
{
    // The tab lists are named pp_special_type1_cds, pp_special_type2_cds and so on, one per page.
    setUpTickLists(Tables, pages, selects, QStringLiteral("pp_special_type%1_cds"),
                   QStringLiteral("pp_special_insert_cds"), rowHeight, saveButton);
}

ClientDataSet& SpecialPPTickList::records() const
{
    // New rows go into the main window's pp_special_cds and wait there until the main window
    // saves.
    return mainForm().pp_special_cds;
}

void SpecialPPTickList::fillNewRow(ClientDataSet& records) const
{
    // The staff member, place type and service date are read from the main window's special
    // prevention page, not from this window.
    const SpecialPPPage* page = mainForm().specialPPPage();
    records.fieldByName(u"vn").setAsString(CurrentVN);
    records.fieldByName(u"hn").setAsString(CurrentHN);
    records.fieldByName(u"dest_hospcode").setAsString(HospitalCode);
    records.fieldByName(u"doctor").setValue(page->cxLookupComboBox1()->editValue());
    records.fieldByName(u"pp_special_service_place_type_id").setValue(page->cxLookupComboBox2()->editValue());
    // the date alone; the dataset's rule puts in the time of the box as the row is posted
    const QVariant at = page->serviceDateTime();
    // An invalid service date leaves entry_datetime null, and a valid one is stored at midnight of
    // its day.
    records.fieldByName(u"entry_datetime").setValue(at.isValid() ? QVariant(QDateTime(at.toDateTime().date(), QTime(0, 0)))
                                                                 : QVariant());
}

// ---- community services ------------------------------------------------------------------------------------------

const TickListTables CommunityTickList::Tables{
    QStringLiteral("ovst_community_service_type_id"), QStringLiteral("ovst_community_service_type_code"),
    QStringLiteral("ovst_community_service_type_name"), QStringLiteral("ovst_community_service"),
    QStringLiteral("ovst_community_service_id")};

CommunityTickList::CommunityTickList(QWidget* parent)
    : TickListWindow(parent)
{
}

void CommunityTickList::setUp(TickListPages* pages, const QStringList& selects, QPushButton* saveButton)
{
    // Community lists always use 40 px rows.
    setUpTickLists(Tables, pages, selects, QStringLiteral("ovst_community_service_type%1_cds"),
                   QStringLiteral("ovst_community_service_type_insert_cds"), 40, saveButton);
}

ClientDataSet& CommunityTickList::records() const
{
    return mainForm().ovst_community_service_cds;
}

bool CommunityTickList::readyToAdd() const
{
    // The check runs before any row is added, so with no staff chosen the press adds nothing.
    return CommunityStaffChosen();
}

void CommunityTickList::fillNewRow(ClientDataSet& records) const
{
    records.fieldByName(u"vn").setAsString(CurrentVN);
    records.fieldByName(u"doctor").setValue(mainForm().communityServicePage()->cxLookupComboBox4()->editValue());
    // The entry time is the current clock time, unlike special prevention, which takes the page's
    // service date.
    records.fieldByName(u"entry_datetime").setAsDateTime(base::now());
}

bool CommunityStaffChosen()
{
    // The staff combo's text, not its value, decides. When the text is empty, a message is shown
    // and false is returned.
    if (!mainForm().communityServicePage()->cxLookupComboBox4()->text().isEmpty())
        return true;
    prompts::userPrompts().showMessage(QStringLiteral("invalid เจ้าหน้าที่ !"));
    return false;
}
