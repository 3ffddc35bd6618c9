// The screening window: 22 tabs of screening and assessment services for the special prevention record.
// A tick-list window (TickList.h): "บันทึก" adds the ticked types to the main window's rows of the visit.
#pragma once

#include "clinical/TickList.h"

#include <memory>

namespace Ui {
class TSpecial_pp_edit_f;
}

class TSpecial_pp_edit_f : public SpecialPPTickList {
    Q_OBJECT
public:
    explicit TSpecial_pp_edit_f(QWidget* parent = prompts::mainWindow());
    ~TSpecial_pp_edit_f() override;

private:
    std::unique_ptr<Ui::TSpecial_pp_edit_f> ui;
};
