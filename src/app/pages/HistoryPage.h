// The page of the visit's history taking.
#pragma once

#include "app/pages/StartPage.h"

#include <memory>

namespace Ui {
class HistoryPage;
}

class HistoryPage : public StartPage {
    Q_OBJECT
public:
    explicit HistoryPage(QWidget* parent = nullptr);
    ~HistoryPage() override;

private:
    std::unique_ptr<Ui::HistoryPage> ui;
};
