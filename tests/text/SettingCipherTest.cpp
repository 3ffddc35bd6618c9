// The settings cipher against values computed independently of this code, and its edges.
#include "text/SettingCipher.h"

#include <gtest/gtest.h>

using namespace text;

TEST(SettingCipher, MatchesKnownCipherTexts)
{
    const std::pair<QString, QString> cases[] = {
        {"127.0.0.1", "6mv7k4tHYp9A"}, {"localhost", "tzav3NcBPcIF"}, {"3306", "6Gr8iw=="},
        {"hos", "sza/"},               {"hosxp_pcu", "sza/xcs2ItIE"}, {"jx", "sSE="},
        {"รหัสผ่าน", "GJIddweBgAg="},  {"", ""},
    };
    for (const auto& [plain, stored] : cases) {
        EXPECT_EQ(EncipherSetting(plain), stored) << plain.toStdString();
        EXPECT_EQ(DecipherSetting(stored), plain) << stored.toStdString();
    }
}

TEST(SettingCipher, CharactersOutsideCodePage874ComeBackAsQuestionMarks)
{
    EXPECT_EQ(DecipherSetting(EncipherSetting(QStringLiteral("pass✓word"))), QStringLiteral("pass?word"));
}

TEST(SettingCipher, TextThatIsNotCipherTextGivesAnUnusableValueWithoutError)
{
    // A host written by hand in plain text.
    const QString value = DecipherSetting(QStringLiteral("127.0.0.1"));
    EXPECT_NE(value, QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(value.isEmpty());
}
