// The second cardiovascular-risk alert: the patient's last five visits with the risk in percent that the HIS's
// stored function ThaiCVRiskCal computes from the visit's screening, shown with the colour of its level.
// The opener sets fvn and fhn and shows the window modally; everything is loaded when it is shown.
#pragma once

#include "clinical/RiskAlert.h"
#include "dataset/ClientDataSet.h"

#include <memory>

namespace Ui {
class TFcolorchart_2;
}

class TFcolorchart_2 : public risk::AlertDialog {
    Q_OBJECT
public:
    explicit TFcolorchart_2(QWidget* parent = prompts::mainWindow());
    ~TFcolorchart_2() override;

    dataset::ClientDataSet CDcolor;   // the patient row
    dataset::ClientDataSet CVRisk;    // the visit rows of the grid
    std::unique_ptr<Ui::TFcolorchart_2> ui;

private:
    void load() override;
};
