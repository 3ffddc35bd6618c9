// The page of the visit's record of the anonymous counselling clinic.
#pragma once

#include "app/pages/StartPage.h"

#include <memory>

namespace Ui {
class ClinicAnonymousPage;
}

class ClinicAnonymousPage : public StartPage {
    Q_OBJECT
public:
    explicit ClinicAnonymousPage(QWidget* parent = nullptr);
    ~ClinicAnonymousPage() override;

private:
    std::unique_ptr<Ui::ClinicAnonymousPage> ui;
};
