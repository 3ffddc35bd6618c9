/*
 * The tool dialog: both buttons run their handlers through prompts::guard.
 */
#include "clinical/Custom_Tool_u.h"

#include "clinical/pe_code_edit_u.h"
#include "ui/Guarded.h"

#include "ui_Custom_Tool_f.h"

TCustom_Tool_f::TCustom_Tool_f(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TCustom_Tool_f>())
{
    ui->setupUi(this);
    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));
    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));
}

TCustom_Tool_f::~TCustom_Tool_f() = default;

void TCustom_Tool_f::cxButton1Click()
{
    // The editor is a stack object parented to this dialog; execModal returns when the editor
    // closes, and the editor is destroyed at the end of this call.
    Tpe_code_edit_f list(this);
    prompts::userPrompts().execModal(list);
}

void TCustom_Tool_f::cxButton2Click()
{
    close();
}
