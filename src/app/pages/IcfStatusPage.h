// The page of the visit's health-status assessment (ovst_icf).
#pragma once

#include "app/pages/StartPage.h"

#include <memory>

namespace Ui {
class IcfStatusPage;
}

class IcfStatusPage : public StartPage {
    Q_OBJECT
public:
    explicit IcfStatusPage(QWidget* parent = nullptr);
    ~IcfStatusPage() override;

private:
    std::unique_ptr<Ui::IcfStatusPage> ui;
};
