// The COMUNITY SERVICE page: the community services given at the visit, rows of ovst_community_service in the
// main window's ovst_community_service_cds, entered in the grid or through the two community tick-list
// windows. Every posted row passes the dataset's BeforePost rule. Nothing is written here: the rows wait until
// "บันทึก ทั้งหมด", which writes them only while the staff box shows a name. Without a visit the page takes
// no input.
#pragma once

#include "app/StartWindows.h"
#include "app/pages/StartPage.h"

#include <memory>

class Tstart_f;
namespace Ui {
class CommunityServicePage;
}
namespace dataset {
class ClientDataSet;
}
namespace widgets {
class DataGrid;
class LookupComboBox;
}

class CommunityServicePage : public StartPage {
    Q_OBJECT
public:
    explicit CommunityServicePage(Tstart_f& main, QWidget* parent = nullptr);
    ~CommunityServicePage() override;

    // "เจ้าหน้าที่": the staff member of new community rows; while it is empty "บันทึก ทั้งหมด" leaves the
    // community rows alone.
    widgets::LookupComboBox* cxLookupComboBox4() const;
    widgets::DataGrid* cxGrid2() const;

    // "ตัวเลือกหมวดมาตรฐาน" and "! ปรับเปลี่ยนพฤติกรรม": the row pending in the grid is posted when something
    // was typed into it and dropped when untouched, then the tick-list window opens.
    void cxButton13Click();
    void cxButton20Click();

    // BeforePost of ovst_community_service_cds, whoever posts: the visit and the service date of the SPECIAL PP
    // page; a new row also its key from the counter "ovst_community_service_id". A stored row keeps its key.
    void ovst_community_service_cdsBeforePost(dataset::ClientDataSet& ds);

    // The staff box takes the user's code; the page takes input when there is a visit.
    void visitLoaded() override;

private:
    void openTickList(StartWindowOpeners::Window StartWindowOpeners::*window);

    Tstart_f& m_main;
    std::unique_ptr<Ui::CommunityServicePage> ui;
};
