/*
 * Computes four kidney estimates from creatinine, age, weight and sex factor, then turns a value
 * into a stage text and a short number text. The sex factor selects the constant set, and any
 * non-finite estimate rejects the whole result.
 */
#include "clinical/KidneyFunction.h"

#include <cmath>

namespace kidney {

namespace {

// x^e as the estimates are defined: through the logarithm, so a base of 0 or below is undefined (NaN or
// infinity), never silently 0 or 1.
double power(double x, double e)
{
    return std::exp(e * std::log(x));
}

// The stage number (1 to 5) of a value, by the bounds 90, 60, 30 and 15.
int stageNumber(double value)
{
    if (value >= 90)
        return 1;
    if (value >= 60)
        return 2;
    if (value >= 30)
        return 3;
    if (value >= 15)
        return 4;
    return 5;
}

} // namespace

SexConstants sexConstants(double factor)
{
    if (factor == 1.0)
        return {0.9, -0.411, 141, 1, 1, 1};
    return {0.7, -0.329, 144, 0.85, 0.712, 0.742};
}

std::optional<Estimates> estimate(double r, double age, double weight, double factor)
{
    // The tests are written as !(x > 0) so that NaN, which fails every comparison, is rejected.
    // Weight is only checked for being finite, so a weight of 0 gives a clearance of 0.
    if (!(r > 0) || !(age > 0) || !std::isfinite(r) || !std::isfinite(age) || !std::isfinite(weight))
        return std::nullopt;
    const SexConstants c = sexConstants(factor);
    // Male example: r = 1.2 is above k = 0.9, so the exponent is -1.209; r = 0.8 uses alpha,
    // -0.411.
    const double e = r > c.k ? -1.209 : c.alpha;
    Estimates out{
        c.base * power(r / c.k, e) * power(0.993, age),
        (140 - age) * weight * c.f / (72 * r),
        375.5 * power(r, -0.848) * power(age, -0.364) * c.g,
        186 * power(r, -1.154) * power(age, -0.203) * c.h,
    };
    for (double v : {out.ckdEpi, out.crcl, out.thaiEgfr, out.mdrd})
        if (!std::isfinite(v))
            return std::nullopt;
    return out;
}

QString clearanceStage(double value)
{
    static const char* const names[] = {"Stage 1", "Stage 2", "Stage 3", "Stage 4", "Stage 5 ไตวายระยะสุดท้าย"};
    // stageNumber always returns 1 to 5, so the index is 0 to 4; a NaN fails every bound and gets
    // stage 5.
    return QString::fromUtf8(names[stageNumber(value) - 1]);
}

QString filtrationStage(double value)
{
    static const char* const names[] = {"Stage 1", "Stage 2 ไตผิดปรกติ GFR ลดลงเล็กน้อย", "Stage 3 GFR ลดลงปานกลาง",
                                        "Stage 4 GFR ลดลงมาก", "Stage 5 ไตวายระยะสุดท้าย"};
    return QString::fromUtf8(names[stageNumber(value) - 1]);
}

QString twoDecimals(double value)
{
    QString s = QString::number(value, 'f', 2);
    // Example: 90 gives "90.00", stripping the zeros leaves "90.", and the bare point is removed
    // next.
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

} // namespace kidney
