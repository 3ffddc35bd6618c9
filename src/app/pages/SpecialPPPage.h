// The SPECIAL PP page: the special prevention services given at the visit (pp_special).
#pragma once

#include "app/pages/StartPage.h"

#include <memory>

namespace Ui {
class SpecialPPPage;
}
namespace widgets {
class DateEdit;
}

class SpecialPPPage : public StartPage {
    Q_OBJECT
public:
    explicit SpecialPPPage(QWidget* parent = nullptr);
    ~SpecialPPPage() override;

    // The service date and time of the rows the page adds ("วันที่ให้บริการ").
    widgets::DateEdit* cxDateEdit1() const;

private:
    std::unique_ptr<Ui::SpecialPPPage> ui;
};
