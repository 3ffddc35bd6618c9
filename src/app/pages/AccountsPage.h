// The page that opens the registers of account 2 (after birth) and account 3 (vaccines).
#pragma once

#include "app/pages/StartPage.h"

#include <memory>

namespace Ui {
class AccountsPage;
}

class AccountsPage : public StartPage {
    Q_OBJECT
public:
    explicit AccountsPage(QWidget* parent = nullptr);
    ~AccountsPage() override;

private:
    std::unique_ptr<Ui::AccountsPage> ui;
};
