// The page "บันทึกผู้สัมผัสโรคพิษสุนัขบ้า": its one button opens the rabies exposure report of the current visit,
// and showing the page opens it at once when there is a visit.
#pragma once

#include "app/pages/StartPage.h"

#include <memory>

class QPushButton;
namespace Ui {
class RabiesPage;
}

class RabiesPage : public StartPage {
    Q_OBJECT
public:
    explicit RabiesPage(QWidget* parent = nullptr);
    ~RabiesPage() override;

    QPushButton* cxButton21() const;

    // The page is shown: the report opens when there is a current visit; otherwise nothing happens.
    void cxTabSheet7Show();
    // "บันทึกรายงานการฉีดวัคซีนผู้สัมผัสโรคพิษสุนัขบ้า": the report of the current visit, or "ไม่พบ visit number  !".
    void cxButton21Click();

    void pageShown() override { cxTabSheet7Show(); }
    // the page holds nothing but the button of its window
    void pageMadeCurrent() override {}

private:
    std::unique_ptr<Ui::RabiesPage> ui;
};
