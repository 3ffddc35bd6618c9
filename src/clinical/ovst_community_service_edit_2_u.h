// The community services of behaviour change: one tab.
// A tick-list window (TickList.h): "บันทึก" adds the ticked types to the main window's rows of the visit.
#pragma once

#include "clinical/TickList.h"

#include <memory>

namespace Ui {
class Tovst_community_service_edit_2_f;
}

class Tovst_community_service_edit_2_f : public CommunityTickList {
    Q_OBJECT
public:
    explicit Tovst_community_service_edit_2_f(QWidget* parent = prompts::mainWindow());
    ~Tovst_community_service_edit_2_f() override;

private:
    std::unique_ptr<Ui::Tovst_community_service_edit_2_f> ui;
};
