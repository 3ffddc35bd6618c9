// The SPECIAL PP page: the special prevention and screening services given at the visit, rows of pp_special in
// the main window's pp_special_cds. Rows come from "เพิ่มรายการ", from the grid and from the tick-list windows
// that the six picture buttons open; every one of them passes the dataset's BeforePost rule, which gives a new
// row its key and what the page's boxes say at that moment. Nothing is written here: the rows wait in the
// dataset, on screen, until "บันทึก ทั้งหมด". Without a visit the page takes no input.
#pragma once

#include "app/StartWindows.h"
#include "app/pages/StartPage.h"

#include <QVariant>

#include <memory>

class Tstart_f;
namespace Ui {
class SpecialPPPage;
}
namespace dataset {
class ClientDataSet;
}
namespace widgets {
class DataGrid;
class DateEdit;
class LookupComboBox;
}

class SpecialPPPage : public StartPage {
    Q_OBJECT
public:
    explicit SpecialPPPage(Tstart_f& main, QWidget* parent = nullptr);
    ~SpecialPPPage() override;

    // "เจ้าหน้าที่": the staff member (doctor.code) of new rows.
    widgets::LookupComboBox* cxLookupComboBox1() const;
    // "สถานที่": the service-place type of new rows.
    widgets::LookupComboBox* cxLookupComboBox2() const;
    // "ข้อมูลบริการ": the service type that "เพิ่มรายการ" adds.
    widgets::LookupComboBox* cxLookupComboBox3() const;
    // "วันที่ให้บริการ": the service date and time of new rows, on this page and on the community page.
    widgets::DateEdit* cxDateEdit1() const;
    widgets::DataGrid* cxGrid1() const;

    // The value of cxDateEdit1 for a field: its date and time, NULL when the box is empty.
    QVariant serviceDateTime() const;

    // The picture buttons: each checks staff, place and date, then opens its tick-list window.
    void cxButton4Click();
    void cxButton7Click();
    void cxButton11Click();
    void cxButton12Click();
    void cxButton17Click();
    void cxButton19Click();
    // "เพิ่มรายการ": checks staff, place, service type and date, then adds one row of the chosen type.
    void cxButton5Click();
    // Enter in the service-type box adds the row as "เพิ่มรายการ" does.
    void cxLookupComboBox3KeyPress(int key);
    // "เลือกวันที่จาก visit": the service date becomes the date of a visit the user confirms in the visit
    // picker; a picker closed with Cancel changes nothing.
    void cxButton25Click();

    // BeforePost of pp_special_cds, whoever posts: a new row gets its key from the counter "pp_special_id"
    // (whatever it held), the visit, the hospital, staff, place and service date of the boxes, and the visit's
    // hn when it has none. A posted edit of a stored row is left as it is.
    void pp_special_cdsBeforePost(dataset::ClientDataSet& ds);

    // The staff box takes the user's code and the place box its first entry; the page takes input.
    void visitLoaded() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The checks of the picture buttons and of "เพิ่มรายการ" (with the service type); false after a message.
    bool entryBoxesFilled(bool withServiceType) const;
    void openTickList(StartWindowOpeners::Window StartWindowOpeners::*window);

    Tstart_f& m_main;
    std::unique_ptr<Ui::SpecialPPPage> ui;
};
