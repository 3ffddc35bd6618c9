// The COMUNITY SERVICE page: the community services of the visit (ovst_community_service).
#pragma once

#include "app/pages/StartPage.h"

#include <memory>

namespace Ui {
class CommunityServicePage;
}

class CommunityServicePage : public StartPage {
    Q_OBJECT
public:
    explicit CommunityServicePage(QWidget* parent = nullptr);
    ~CommunityServicePage() override;

private:
    std::unique_ptr<Ui::CommunityServicePage> ui;
};
