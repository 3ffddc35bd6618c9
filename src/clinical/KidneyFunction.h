// Kidney function from one creatinine result: the four estimates the colour-chart alert shows (CKD-EPI,
// Cockcroft-Gault clearance, Thai eGFR, MDRD), the chronic-kidney-disease stage of each, and their texts.
// Pure arithmetic: no database, no widgets.
#pragma once

#include <QString>

#include <optional>

namespace kidney {

// The constants of one sex. `factor` is the patient's sex factor: exactly 1 for a male, anything else female.
struct SexConstants {
    double k;       // creatinine threshold of CKD-EPI
    double alpha;   // CKD-EPI exponent at or below the threshold
    double base;    // CKD-EPI base
    double f;       // Cockcroft-Gault factor
    double g;       // Thai eGFR factor
    double h;       // MDRD factor
};
SexConstants sexConstants(double factor);

struct Estimates {
    double ckdEpi;
    double crcl;
    double thaiEgfr;
    double mdrd;
};

// The four estimates for creatinine `r` (mg/dL), `age` in years and `weight` in kg (0 when unknown, which
// makes the clearance 0). nullopt when they are undefined: r or age not above 0, or any result not finite.
std::optional<Estimates> estimate(double r, double age, double weight, double factor);

// The stage of a clearance (CrCl, MDRD): "Stage 1" at 90 or more down to "Stage 5 ไตวายระยะสุดท้าย" below 15.
QString clearanceStage(double value);
// The stage of a filtration rate (CKD-EPI, Thai eGFR), with the words of stages 2 to 5.
QString filtrationStage(double value);

// At most two decimals, trailing zeros and a bare point dropped: 81.442898 -> "81.44", 84.6 -> "84.6",
// 90 -> "90", 0.5 -> "0.5", 0 -> "0".
QString twoDecimals(double value);

} // namespace kidney
