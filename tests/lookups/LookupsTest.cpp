// The look-ups of the data module in the HIS's tables, against the sandbox server.
#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuLookups.h"
#include "support/DataModuleTest.h"
#include "ui/ScriptedPrompts.h"

#include <QComboBox>
#include <QDialog>

#include <gtest/gtest.h>

#include <memory>

using testsupport::DataModuleTest;

// Fixture for the data module's look-ups; the rows are loaded once per suite, and
// ResetProgramValues runs before each test so a value a look-up stores in a global, such as
// HospitalCode, does not carry into the next test.
class Lookups : public DataModuleTest {
protected:
    static void SetUpTestSuite()
    {
        DataModuleTest::SetUpTestSuite();
        // thaiaddress holds one row per level, told apart by codetype 1, 2 and 3 for province,
        // district and sub-district. Patient 000000003 has the one-character tmbpart '5', one HN
        // holds a quote, patient 000000001 has a null road, and the depcode of PCU-OPD starts with
        // a blank.
        db().exec(
            "insert into opdconfig (hospitalcode, hospitalname) values ('99901', 'รพ.สต.บ้านทุ่งทอง');"
            "insert into thaiaddress (addressid, name, chwpart, amppart, tmbpart, codetype) values"
            " ('400000', 'ขอนแก่น', '40', '00', '00', '1'), ('400100', 'เมืองขอนแก่น', '40', '01', '00', '2'),"
            " ('400105', 'ทุ่งทอง', '40', '01', '05', '3'), ('100000', 'กรุงเทพมหานคร', '10', '00', '00', '1'),"
            " ('100100', 'พระนคร', '10', '01', '00', '2'), ('100101', 'พระบรมมหาราชวัง', '10', '01', '01', '3');"
            "insert into patient (hn, addrpart, moopart, road, tmbpart, amppart, chwpart) values"
            " ('000000001', '45', '3', null, '05', '01', '40'), ('000000002', '9/1', '0', ' ราชดำเนิน ', '01', '01', '10'),"
            " ('000000003', '7', '2', '', '5', '01', '40'), ('it''s', '1', '1', '', '05', '01', '40');"
            "insert into comdep (computer, depcode) values ('PCU-OPD', ' 01')");
    }
    void SetUp() override { ResetProgramValues(); }

    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope{prompts};
};

TEST_F(Lookups, Hospital)
{
    EXPECT_EQ(GetHospitalCode(), "99901");
    // Asking for the code also stores it in the global HospitalCode.
    EXPECT_EQ(HospitalCode, "99901");
    EXPECT_EQ(GetHospitalName(), "รพ.สต.บ้านทุ่งทอง");
    // No online id is stored, so the text is empty.
    EXPECT_EQ(GetOnlineID(), "");
}

TEST_F(Lookups, AddressNames)
{
    struct Case {
        const char* tmb;
        const char* amp;
        const char* chw;
        const char* province;
        const char* district;
        const char* subdistrict;
    };
    // Each look-up matches its codes exactly as given: an unknown code, a one-character code or a
    // code with a blank inside gives Unknown for its level while the levels above still resolve. A
    // province code with a quote makes every level Unknown, since each level is looked up with the
    // province code, and raises no error.
    const Case cases[] = {
        {"05", "01", "40", "ขอนแก่น", "เมืองขอนแก่น", "ทุ่งทอง"},
        {"01", "01", "10", "กรุงเทพมหานคร", "พระนคร", "พระบรมมหาราชวัง"},
        {"06", "02", "41", "Unknown", "Unknown", "Unknown"},
        {"5", "01", "40", "ขอนแก่น", "เมืองขอนแก่น", "Unknown"},   // a one-character code is not asked for
        {"0 5", "01", "40", "ขอนแก่น", "เมืองขอนแก่น", "Unknown"},
        {"05", "01", "4'", "Unknown", "Unknown", "Unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetProvinceName(c.chw), QString::fromUtf8(c.province)) << c.chw;
        EXPECT_EQ(GetDistrictName(c.amp, c.chw), QString::fromUtf8(c.district)) << c.amp;
        EXPECT_EQ(GetSubdistrictName(c.tmb, c.amp, c.chw), QString::fromUtf8(c.subdistrict)) << c.tmb;
    }
    // A trailing blank on the district code is enough for no match; the codes are not trimmed.
    EXPECT_FALSE(SubdistrictExists("05", "01 ", "40"));
}

TEST_F(Lookups, PatientAddressAndExistence)
{
    // The text is house number, the moo part, the road only when it has text, the sub-district,
    // two blanks, the district and the province; this patient's null road leaves no road part.
    EXPECT_EQ(GetPatientAddress("000000001"), "45 หมู่ 3 ต.ทุ่งทอง  อ.เมืองขอนแก่น จ.ขอนแก่น");
    // For province code 10 the sub-district and district labels differ from those of the first
    // patient, and the road's surrounding blanks are trimmed.
    EXPECT_EQ(GetPatientAddress("000000002"), "9/1 หมู่ 0 ถ.ราชดำเนิน แขวง พระบรมมหาราชวัง  พระนคร จ.กรุงเทพมหานคร");
    // The one-character tmbpart finds no sub-district, so that part reads Unknown while district
    // and province still resolve.
    EXPECT_EQ(GetPatientAddress("000000003"), "7 หมู่ 2 ต.Unknown  อ.เมืองขอนแก่น จ.ขอนแก่น");
    EXPECT_EQ(GetPatientAddress("it's"), "1 หมู่ 1 ต.ทุ่งทอง  อ.เมืองขอนแก่น จ.ขอนแก่น");
    // An unknown HN gives an empty text, not a text of Unknown parts.
    EXPECT_EQ(GetPatientAddress("none"), "");
    EXPECT_TRUE(PatientExists("000000001"));
    EXPECT_TRUE(PatientExists("it's"));
    EXPECT_FALSE(PatientExists("none"));
}

TEST_F(Lookups, FieldValueByKey)
{
    // The key value is passed already quoted by SqlStr; the result is trimmed, so the stored ' 01'
    // comes back as 01.
    EXPECT_EQ(LookupFieldValue("computer", SqlStr(QStringLiteral("PCU-OPD")), "depcode", "comdep"), "01");
    EXPECT_EQ(LookupFieldValue("computer", SqlStr(QStringLiteral("PCU-NEW")), "depcode", "comdep"), "");
    // An expression with a ':d' suffix is accepted as the field; concat gives ' 01!' and trimming
    // leaves 01!.
    EXPECT_EQ(LookupFieldValue("computer", SqlStr(QStringLiteral("PCU-OPD")), "concat(depcode,\"!\"):d", "comdep"), "01!");
    EXPECT_TRUE(prompts.shown().isEmpty());

    // a column the result does not have: the message, and an empty text, with or without a row
    EXPECT_EQ(LookupFieldValue("computer", SqlStr(QStringLiteral("PCU-OPD")), "comdep.depcode", "comdep"), "");
    EXPECT_EQ(LookupFieldValue("computer", SqlStr(QStringLiteral("PCU-NEW")), "comdep.depcode", "comdep"), "");
    EXPECT_EQ(prompts.shown(), QStringList(2, "Error while get string Field 'comdep.depcode' not found"));
    // an error of the query itself goes to the caller
    EXPECT_THROW(LookupFieldValue("computer", SqlStr(QStringLiteral("x")), "nosuch", "comdep"), mysql::Error);
}

TEST_F(Lookups, PickListFromAQuery)
{
    // The four HNs sorted are 000000001, 000000002, 000000003 and it's, so choosing index 2
    // returns 000000003.
    prompts.onModal([](QDialog& dialog) {
        auto* list = dialog.findChild<QComboBox*>("dxPickEdit1");
        EXPECT_EQ(list->count(), 4);
        list->setCurrentIndex(2);
        dialog.accept();
        return dialog.result();
    });
    EXPECT_EQ(PickFromList("select hn from patient order by hn"), "000000003");
    // Rejecting the pick list returns an empty text.
    prompts.onModal([](QDialog& dialog) {
        dialog.reject();
        return dialog.result();
    });
    EXPECT_EQ(PickFromList("select hn from patient"), "");
}
