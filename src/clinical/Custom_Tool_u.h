// The tool window that F9 opens from the main window: a page of maintenance tools, so far the editor of the
// HIS's PE-code texts.
#pragma once

#include "ui/UserPrompts.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TCustom_Tool_f;
}

class TCustom_Tool_f : public QDialog {
    Q_OBJECT
public:
    explicit TCustom_Tool_f(QWidget* parent = prompts::mainWindow());
    ~TCustom_Tool_f() override;

    // "ระบบแก้ไข  pe_code ": the list of PE-code texts, modally.
    void cxButton1Click();
    // "Close".
    void cxButton2Click();

    std::unique_ptr<Ui::TCustom_Tool_f> ui;
};
