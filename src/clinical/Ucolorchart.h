// The first cardiovascular-risk alert: the patient's last five visits with the risk level that the HIS's colour
// chart gives their bands (age, systolic pressure, total cholesterol, clinic membership, smoking, sex), and the
// kidney function from the latest creatinine result, which is also stored for the visit in ovst_gfr.
// The opener sets fvn and fhn and shows the window modally; everything is loaded when it is shown.
#pragma once

#include "clinical/RiskAlert.h"
#include "dataset/ClientDataSet.h"

#include <memory>

namespace Ui {
class TFcolorchart;
}

class TFcolorchart : public risk::AlertDialog {
    Q_OBJECT
public:
    explicit TFcolorchart(QWidget* parent = prompts::mainWindow());
    ~TFcolorchart() override;

    dataset::ClientDataSet CDcolor;        // the patient row, then the visit rows of the grid
    dataset::ClientDataSet ovst_gfr_cds;   // the visit's stored kidney function
    std::unique_ptr<Ui::TFcolorchart> ui;

private:
    void load() override;
    void showKidneyFunction(const QString& crList, double weight, double factor);
    void storeKidneyFunction(double weight, double r, const QString& ckdEpi, const QString& egfr,
                             const QString& mdrd);
};
