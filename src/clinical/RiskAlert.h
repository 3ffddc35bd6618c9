// What the two cardiovascular-risk alert windows share: the five risk levels with their colours and legend
// texts, the legend panel built from them, the reading of a colour value stored in the HIS's colour-chart
// levels, and the window part that holds the visit, loads when shown and closes.
#pragma once

#include "clinical/ShowingDialog.h"
#include "ui/UserPrompts.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

class QWidget;

namespace risk {

struct Level {
    int level;          // 1 (low) to 5 (dangerously high)
    QColor colour;
    const char* range;  // "<10%"
    const char* name;   // "ต่ำ"
};

const std::array<Level, 5>& levels();

// Fills `panel` (a widget without a layout) with one coloured box per level, its range above its name.
void buildLegend(QWidget* panel);

// The colour of a stored colour value: a whole number in the HIS's layout 0x00BBGGRR (red in the low byte),
// or a "#RRGGBB" text. nullopt for NULL, an empty text and anything else.
std::optional<QColor> storedColour(const QVariant& value);

// The window part of an alert: the opener sets fvn and fhn and shows it modally; load() runs when it is first
// shown (a window restored from minimised neither reloads nor writes its results again).
class AlertDialog : public ShowingDialog {
    Q_OBJECT
public:
    QString fvn;    // the visit; empty: nothing is loaded
    QString fhn;    // its patient

    // Runs load(); a database error is shown and ends the loading at that step.
    void FormShow() override;
    // "ปิด": closes the window.
    void Button1Click();

protected:
    explicit AlertDialog(QWidget* parent);
    virtual void load() = 0;
};

} // namespace risk
