// The tick-list windows: service types on tabs, one list per tab, each filled by its own SELECT from a type
// table. "บันทึก" adds to one of the main window's record datasets a row for every ticked type that the visit
// does not have yet, and closes; the rows reach the database with the main window's "บันทึก ทั้งหมด".
// Two kinds share the walk: special prevention services (pp_special) and community services
// (ovst_community_service). Each window supplies only its form, its SELECTs and its kind.
//
// The tick lives in the list's copy of the type's code column: "1" is ticked, "0" greyed (not ticked), any
// other value, the type's own code included, unticked. The lists are never written back.
#pragma once

#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"

#include <QDialog>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QVector>

#include <memory>

namespace widgets {
class DataGrid;
}
class QPushButton;

// The page control of the tick-list windows: tabs down the left side with their captions turned, every tab
// `tabThickness` pixels across.
class TickListPages : public QTabWidget {
    Q_OBJECT
    Q_PROPERTY(int tabThickness READ tabThickness WRITE setTabThickness)
public:
    explicit TickListPages(QWidget* parent = nullptr);

    int tabThickness() const;
    void setTabThickness(int pixels);
};

// The columns of one kind of tick list: the type table's and the record table's.
struct TickListTables {
    QString typeIdField;   // the type's key, also the record's column naming the type
    QString codeField;     // the type's code, where the tick is kept
    QString nameField;     // the type's name, shown
    QString recordTable;   // the visit's rows of the service
    QString keyField;      // the record's key, numbered by the counter of the same name
};

class TickListWindow : public QDialog {
    Q_OBJECT
public:
    ~TickListWindow() override;

    int tabCount() const { return static_cast<int>(m_lists.size()); }
    // The list of a tab, 1 for the first (pp_special_type1_cds, ovst_community_service_type1_cds, ...).
    dataset::ClientDataSet& list(int tab) const;
    widgets::DataGrid* grid(int tab) const;
    // The rows of the stored-row test (pp_special_insert_cds, ovst_community_service_type_insert_cds).
    dataset::ClientDataSet& insertCheck() const { return *m_insertCheck; }
    TickListPages* pageControl() const { return m_pages; }
    const TickListTables& tables() const { return m_tables; }

    // Ticks every row of a tab's list (`ticked`) or greys them all.
    void setAllTicked(int tab, bool ticked);

    // The tick-list load, at every showing: tab 1 to the front, every list filled by its SELECT; nothing is
    // ticked, also for types the visit already has.
    void FormShow();
    // "บันทึก": walks the tabs in order and each list from its first row, and adds a row for each ticked type
    // unless the visit has it already: stored (a stored row that the main window is about to delete does not
    // count), waiting in the main window's dataset, or added by this walk. Then the window closes. An error
    // ends the walk with the window open; rows added so far stay in the main window's dataset, so a second
    // press adds only what is still missing.
    void cxButton2Click();

protected:
    explicit TickListWindow(QWidget* parent);

    // Takes the form's page control, whose pages each hold one grid, and the SELECT of each page in order.
    // `listName` is the list datasets' name with "%1" for the tab number.
    void setUpTickLists(const TickListTables& tables, TickListPages* pages, const QStringList& selects,
                        const QString& listName, const QString& insertCheckName, int rowHeight,
                        QPushButton* saveButton);

    // The main window's dataset that receives the rows.
    virtual dataset::ClientDataSet& records() const = 0;
    // False, after telling the user, when no row may be added now.
    virtual bool readyToAdd() const { return true; }
    // Sets the fields of a new row (already inserted, key and type set) besides key and type.
    virtual void fillNewRow(dataset::ClientDataSet& records) const = 0;

    void showEvent(QShowEvent* event) override;

private:
    bool storedForVisit(const QVariant& typeId, const QStringList& leavingKeys);

    TickListTables m_tables;
    TickListPages* m_pages = nullptr;
    QStringList m_selects;
    QVector<widgets::DataGrid*> m_grids;
    std::vector<std::unique_ptr<dataset::ClientDataSet>> m_lists;
    std::unique_ptr<dataset::ClientDataSet> m_insertCheck;
};

// The special prevention windows: rows of pp_special in the main window's pp_special_cds, with the staff,
// place and service date of its SPECIAL PP page.
class SpecialPPTickList : public TickListWindow {
    Q_OBJECT
public:
    static const TickListTables Tables;

protected:
    explicit SpecialPPTickList(QWidget* parent);
    // Takes the form's page control and the SELECTs; the row height of the grids.
    void setUp(TickListPages* pages, const QStringList& selects, int rowHeight, QPushButton* saveButton);

    dataset::ClientDataSet& records() const override;
    void fillNewRow(dataset::ClientDataSet& records) const override;
};

// The community service windows: rows of ovst_community_service in the main window's
// ovst_community_service_cds, with the staff of its COMUNITY SERVICE page.
class CommunityTickList : public TickListWindow {
    Q_OBJECT
public:
    static const TickListTables Tables;

protected:
    explicit CommunityTickList(QWidget* parent);
    void setUp(TickListPages* pages, const QStringList& selects, QPushButton* saveButton);

    dataset::ClientDataSet& records() const override;
    // The community rows are written only while the page's staff box shows a name.
    bool readyToAdd() const override;
    void fillNewRow(dataset::ClientDataSet& records) const override;
};

// True when the COMUNITY SERVICE page's staff box shows a name; otherwise says "invalid เจ้าหน้าที่ !" and
// gives false: "บันทึก ทั้งหมด" leaves the community rows alone while that box is empty.
bool CommunityStaffChosen();
