// The page of the visit's functional-impairment assessment (ovst_functional).
#pragma once

#include "app/pages/StartPage.h"

#include <memory>

namespace Ui {
class FunctionalPage;
}

class FunctionalPage : public StartPage {
    Q_OBJECT
public:
    explicit FunctionalPage(QWidget* parent = nullptr);
    ~FunctionalPage() override;

private:
    std::unique_ptr<Ui::FunctionalPage> ui;
};
