// The page "ประเมินทางจิตเวช": three buttons that open the psychiatric assessments of the current visit (CGI-S,
// SMI-V screening, the ST-5 stress assessments).
#pragma once

#include "app/pages/StartPage.h"

#include <memory>

class QPushButton;
namespace Ui {
class PsychiatryPage;
}

class PsychiatryPage : public StartPage {
    Q_OBJECT
public:
    explicit PsychiatryPage(QWidget* parent = nullptr);
    ~PsychiatryPage() override;

    QPushButton* cxButton22() const;
    QPushButton* cxButton23() const;
    QPushButton* cxButton26() const;

    // Each opens its window for the current visit, or says "ไม่พบ visit number  !" when there is none.
    void cxButton22Click();
    void cxButton23Click();
    void cxButton26Click();

private:
    std::unique_ptr<Ui::PsychiatryPage> ui;
};
