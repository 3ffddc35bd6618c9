// The special prevention codes (pp_special_code) for reading: code, name, group and subgroup. Nothing is
// edited or imported here. The list starts empty; "ค้นหา" lists the whole table.
#pragma once

#include "dataset/ClientDataSet.h"
#include "ui/UserPrompts.h"

#include <QDialog>

#include <memory>

namespace Ui {
class Tpp_special_code_f;
}
namespace widgets {
class DataGrid;
}

class Tpp_special_code_f : public QDialog {
    Q_OBJECT
public:
    explicit Tpp_special_code_f(QWidget* parent = prompts::mainWindow());
    ~Tpp_special_code_f() override;

    dataset::ClientDataSet pp_special_code_cds;

    widgets::DataGrid* cxGrid1() const;

    // "ค้นหา": every code, ordered by code and name; the search box is not consulted.
    void cxButton4Click();
    // "Close".
    void cxButton1Click();

private:
    std::unique_ptr<Ui::Tpp_special_code_f> ui;
};
