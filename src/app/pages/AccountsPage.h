// The page "บันทึกข้อมูล บัญชี2 และ บัญชี3": two buttons that open the community registers for the admission of
// the current visit, the well-baby register (account 3) and the postnatal register (account 2). The buttons
// serve admissions only; each first checks that the patient is in the registers it needs.
#pragma once

#include "app/pages/StartPage.h"
#include "dataset/ClientDataSet.h"

#include <memory>

class QPushButton;
namespace Ui {
class AccountsPage;
}

class AccountsPage : public StartPage {
    Q_OBJECT
public:
    explicit AccountsPage(QWidget* parent = nullptr);
    ~AccountsPage() override;

    QPushButton* cxButton18() const;
    QPushButton* cxButton24() const;

    // The page is shown: CurrentAN becomes the admission of the current visit (empty for an outpatient visit),
    // and both buttons are enabled exactly when there is one.
    void cxTabSheet6Show();
    // "บันทึกข้อมูลวัคซีน บัญชี3 Vaccine": the well-baby register of the admission, once the patient is found in
    // person (account 1) and in person_wbc (account 3); otherwise the message of the missing register.
    void cxButton18Click();
    // "บันทึกข้อมูล บัญชี2 บันทึกหลังคลอด": the postnatal register of the patient's account-2 row, once the patient
    // is found in person and person_anc; otherwise the message of the missing register.
    void cxButton24Click();

    void pageShown() override { cxTabSheet6Show(); }

    // The account-2 row that cxButton24Click opens.
    dataset::ClientDataSet ANCCds;

private:
    // The patient's person_id (text), or empty after the account-1 message.
    QString registeredPerson();

    std::unique_ptr<Ui::AccountsPage> ui;
};
