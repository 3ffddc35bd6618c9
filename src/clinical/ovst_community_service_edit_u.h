// The community services in their standard groups: 15 tabs, several of them chosen by words of the type name,
// so a type may stand on more than one tab.
// A tick-list window (TickList.h): "บันทึก" adds the ticked types to the main window's rows of the visit.
#pragma once

#include "clinical/TickList.h"

#include <memory>

namespace Ui {
class Tovst_community_service_edit_f;
}

class Tovst_community_service_edit_f : public CommunityTickList {
    Q_OBJECT
public:
    explicit Tovst_community_service_edit_f(QWidget* parent = prompts::mainWindow());
    ~Tovst_community_service_edit_f() override;

private:
    std::unique_ptr<Ui::Tovst_community_service_edit_f> ui;
};
