// The page of the psychiatric assessments.
#pragma once

#include "app/pages/StartPage.h"

#include <memory>

namespace Ui {
class PsychiatryPage;
}

class PsychiatryPage : public StartPage {
    Q_OBJECT
public:
    explicit PsychiatryPage(QWidget* parent = nullptr);
    ~PsychiatryPage() override;

private:
    std::unique_ptr<Ui::PsychiatryPage> ui;
};
