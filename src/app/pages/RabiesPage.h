// The page of the rabies exposure record.
#pragma once

#include "app/pages/StartPage.h"

#include <memory>

namespace Ui {
class RabiesPage;
}

class RabiesPage : public StartPage {
    Q_OBJECT
public:
    explicit RabiesPage(QWidget* parent = nullptr);
    ~RabiesPage() override;

private:
    std::unique_ptr<Ui::RabiesPage> ui;
};
