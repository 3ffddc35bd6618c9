// The kidney-function arithmetic of the colour-chart alert: the four estimates, their stages and texts, and the
// colours of the risk levels as the HIS stores them.
#include "clinical/KidneyFunction.h"
#include "clinical/RiskAlert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(KidneyFunction, EstimatesOfReferencePatients)
{
    struct Case {
        const char* name;
        // In these cases r is the creatinine value. The clearance follows (140 − age) × weight ×
        // factor / (72 × r). For example, for the male 1.0 case that is 80 × 70 / 72 = 77.78, and
        // for female 1.5 it is 70 × 50 × 0.85 / 108 = 27.55.
        double r, age, weight, factor;
        double ckdEpi, crcl, thaiEgfr, mdrd;
    };
    // Worked out by hand from the published formulas.
    const Case cases[] = {
        {"male 1.0", 1.0, 60, 70, 1.0, 81.442898, 77.777778, 84.598544, 81.011792},
        {"male at the threshold 0.9", 0.9, 45, 80, 1.0, 102.786315, 117.283951, 102.717145, 96.987318},
        {"female at the threshold 0.7", 0.7, 50, 55, 0.85, 101.350272, 83.482143, 87.100714, 94.141866},
        {"female above the threshold 0.71", 0.71, 50, 55, 0.85, 99.627012, 82.306338, 86.059293, 92.613395},
        {"female 1.5", 1.5, 70, 50, 0.85, 35.046051, 27.546296, 40.378377, 36.488216},
        {"no weight", 1.0, 60, 0, 1.0, 81.442898, 0, 84.598544, 81.011792},
    };
    for (const Case& c : cases) {
        const auto e = kidney::estimate(c.r, c.age, c.weight, c.factor);
        ASSERT_TRUE(e.has_value()) << c.name;
        EXPECT_NEAR(e->ckdEpi, c.ckdEpi, 1e-5) << c.name;
        EXPECT_NEAR(e->crcl, c.crcl, 1e-5) << c.name;
        EXPECT_NEAR(e->thaiEgfr, c.thaiEgfr, 1e-5) << c.name;
        EXPECT_NEAR(e->mdrd, c.mdrd, 1e-5) << c.name;
    }
}

TEST(KidneyFunction, UndefinedInputsGiveNoEstimate)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero, a negative value, or NaN creatinine, zero age, or a NaN weight each give no estimate
    // at all.
    EXPECT_FALSE(kidney::estimate(0, 60, 70, 1).has_value());
    EXPECT_FALSE(kidney::estimate(-1.2, 60, 70, 1).has_value());
    EXPECT_FALSE(kidney::estimate(1.0, 0, 70, 1).has_value());
    EXPECT_FALSE(kidney::estimate(nan, 60, 70, 1).has_value());
    EXPECT_FALSE(kidney::estimate(1.0, 60, nan, 1).has_value());
    // a weight below 0 is not a weight, but the formulas stay defined: the clearance comes out negative
    EXPECT_TRUE(kidney::estimate(1.0, 60, -1, 1).has_value());
}

TEST(KidneyFunction, StagesAtTheirBounds)
{
    struct Case {
        double value;
        const char* clearance;
        const char* filtration;
    };
    // Each stage includes its lower bound: 90, 60, 30 and 15. A value just below a bound, such as
    // 89.99 or 14.99, falls into the next stage. The clearance and filtration texts differ only
    // for stages 2 to 4.
    const Case cases[] = {
        {140, "Stage 1", "Stage 1"},
        {90, "Stage 1", "Stage 1"},
        {89.99, "Stage 2", "Stage 2 ไตผิดปรกติ GFR ลดลงเล็กน้อย"},
        {60, "Stage 2", "Stage 2 ไตผิดปรกติ GFR ลดลงเล็กน้อย"},
        {59.999, "Stage 3", "Stage 3 GFR ลดลงปานกลาง"},
        {30, "Stage 3", "Stage 3 GFR ลดลงปานกลาง"},
        {15, "Stage 4", "Stage 4 GFR ลดลงมาก"},
        {14.99, "Stage 5 ไตวายระยะสุดท้าย", "Stage 5 ไตวายระยะสุดท้าย"},
        {0, "Stage 5 ไตวายระยะสุดท้าย", "Stage 5 ไตวายระยะสุดท้าย"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kidney::clearanceStage(c.value), QString::fromUtf8(c.clearance)) << c.value;
        EXPECT_EQ(kidney::filtrationStage(c.value), QString::fromUtf8(c.filtration)) << c.value;
    }
}

TEST(KidneyFunction, TwoDecimalTexts)
{
    // Values are rounded to two decimals and trailing zeros are dropped. For example, 84.598544
    // becomes 84.60 and reads "84.6", and 99.999 reads "100". A negative value that rounds to zero
    // reads "0", not "-0".
    const std::pair<double, const char*> cases[] = {
        {81.442898, "81.44"}, {84.598544, "84.6"}, {90, "90"}, {90.004, "90"}, {0.5, "0.5"},
        {0, "0"}, {99.999, "100"}, {1.005000001, "1.01"}, {-3.25, "-3.25"}, {-0.001, "0"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(kidney::twoDecimals(value), QString::fromLatin1(text)) << value;
}

TEST(RiskLegend, StoredColoursReadRedFromTheLowByte)
{
    // the level colours as the HIS stores them, red in the low byte
    EXPECT_EQ(risk::storedColour(65280), QColor(0, 255, 0));
    EXPECT_EQ(risk::storedColour(65535), QColor(255, 255, 0));
    EXPECT_EQ(risk::storedColour(4227327), QColor(255, 128, 64));
    EXPECT_EQ(risk::storedColour(255), QColor(255, 0, 0));
    // Stored colours can also come as decimal text. 67457 is 0x010781, which reads red 0x81 = 129,
    // green 0x07 = 7 and blue 0x01 = 1.
    EXPECT_EQ(risk::storedColour(QStringLiteral("67457")), QColor(129, 7, 1));
    EXPECT_EQ(risk::storedColour(QStringLiteral("#FF8040")), QColor(255, 128, 64));
    // A null value, empty text, unparsable text or a negative number gives no colour.
    EXPECT_FALSE(risk::storedColour(QVariant()).has_value());
    EXPECT_FALSE(risk::storedColour(QString()).has_value());
    EXPECT_FALSE(risk::storedColour(QStringLiteral("red-ish")).has_value());
    EXPECT_FALSE(risk::storedColour(-1).has_value());
}
