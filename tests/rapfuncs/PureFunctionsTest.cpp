// The report functions that need neither the database nor a dialog: their place in the registry, Thai dates,
// ages and amounts, fixed answers and the parameters of the print.
#include "ReportFunctions.h"

#include "data/WXDMuGlobals.h"
#include "report/Error.h"
#include "support/ExpectThrow.h"
#include "ui/ScriptedPrompts.h"

#include <QDateTime>

using testsupport::callFunction;
using testsupport::reportFunctions;

namespace {

// Hour and minute default to zero, so date-only cases are at midnight.
QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

} // namespace

TEST(ReportFunctionRegistry, FortyFunctionsInOrderWithTheirCategories)
{
    const QStringList expected = {
        "FormatThaiDate", "ThaiDay", "ISO2Date", "ThaiMoney", "GetUserParameter", "GetSQLStringData",
        "GetCurrentUser", "GetSQLDateData", "GetSQLIntegerData", "GetSQLDoubleData", "GetSQLSubQueryData",
        "GetPickupList", "InputQuery", "ChangeReportSQL", "ChangeDBPipeLineLink1SQL", "ChangeDBPipeLineLink2SQL",
        "ChangeDBPipeLineLink3SQL", "ChangeDBPipeLineLink4SQL", "ChangeDBPipeLineLink5SQL",
        "ChangeDBPipeLineLink6SQL", "ChangeDBPipeLineLink7SQL", "ChangeDBPipeLineLink8SQL",
        "ChangeDBPipeLineLink9SQL", "ChangeDBPipeLineLink10SQL", "GetDateRangeDialog", "GetDateTimeRangeDialog",
        "ThaiMonth", "ThaiYear", "HospitalName", "SearchOPDPatient", "SearchIPDPatient", "GetPatientAddress",
        "GetListFromQuery", "HospitalDirector", "DrugDepCheif", "DrugStockCheif", "UUDecode", "GetThaiAge",
        "GetMultipleList", "GetOnlineID"};
    QStringList names;
    // The registry lists functions in registration order. GetSQLDateData is DateTime, the integer
    // and double SQL functions are Math, and every other function is String.
    for (const report::RegisteredFunction& f : reportFunctions().all()) {
        names << f.signature.name;
        const bool dateTime = f.signature.name == "GetSQLDateData";
        const bool math = f.signature.name == "GetSQLIntegerData" || f.signature.name == "GetSQLDoubleData";
        EXPECT_EQ(f.category, dateTime ? report::FunctionCategory::DateTime
                              : math   ? report::FunctionCategory::Math
                                       : report::FunctionCategory::String)
            << f.signature.name.toStdString();
    }
    // Comparing the whole list checks the order and that there are exactly forty names.
    EXPECT_EQ(names, expected);

    // declarations as the templates' authors know them, a reserved word as a parameter name included
    EXPECT_EQ(reportFunctions().find(u"InputQuery")->signature.declaration,
              "function InputQuery(title,label:string): string;");
    EXPECT_EQ(reportFunctions().find(u"ChangeDBPipeLineLink10SQL")->signature.declaration,
              "function ChangeDBPipeLineLink10SQL(sql:string): string;");
    const report::RegisteredFunction* range = reportFunctions().find(u"GetDateTimeRangeDialog");
    // The declaration keeps the by-value form the templates use, yet both parameters are flagged
    // by reference, as the comment above explains.
    EXPECT_EQ(range->signature.declaration, "function GetDateTimeRangeDialog(date1,date2:TDateTime): boolean;");
    // the dialogs answer through their dates, so those are written back although declared by value
    EXPECT_TRUE(range->signature.parameters[0].byReference && range->signature.parameters[1].byReference);
    EXPECT_FALSE(reportFunctions().find(u"GetThaiAge")->signature.parameters[0].byReference);

    // registering again replaces each function with itself
    report::FunctionRegistry twice;
    RegisterReportFunctions(twice);
    RegisterReportFunctions(twice);
    // Registering twice still leaves forty entries, so a name already present replaces its entry
    // instead of being appended.
    EXPECT_EQ(twice.all().size(), 40u);
}

TEST(ReportFunctionRegistry, WrittenBackNamesMustBeParameters)
{
    report::FunctionRegistry registry;
    // Naming a written-back parameter the declaration lacks throws with the whole declaration in
    // the message. The registry stays empty, so nothing is added partway.
    EXPECT_THROW_MSG(registry.add(report::FunctionCategory::String, "function F(date1:TDateTime): boolean;",
                                  [](QVariantList&) {}, {"date2"}),
                     report::Error, "Function declaration \"function F(date1:TDateTime): boolean;\" has no parameter date2");
    EXPECT_TRUE(registry.all().empty());
}

TEST(ReportFunctions, GetThaiAge)
{
    struct Case {
        const char* name;
        QDateTime birth, visit;
        const char* age;
    };
    // Under two days gives the newborn word. In the birth-month case, 15 February to 10 March 2023
    // is 28 − 15 + 10 = 23 days. Once a year or month is shown, days are dropped: 5 March 2023 to
    // 20 April 2024 is "1 ปี 1 เดือน". With no years, the month text starts with a blank.
    const Case cases[] = {
        {"same day", at(2024, 3, 5), at(2024, 3, 5), "แรกเกิด"},
        {"one day", at(2024, 3, 5), at(2024, 3, 6), "แรกเกิด"},
        {"two days", at(2024, 3, 5), at(2024, 3, 7), "2 วัน"},
        {"days counted in the birth month (28 days)", at(2023, 2, 15), at(2023, 3, 10), "23 วัน"},
        {"a month and a day: no days, a leading blank", at(2023, 1, 31), at(2023, 3, 1), " 1 เดือน"},
        {"month not reached", at(2020, 5, 20), at(2023, 5, 10), "2 ปี 11 เดือน"},
        {"whole years", at(2022, 3, 5), at(2024, 3, 5), "2 ปี"},
        {"year and month", at(2023, 3, 5), at(2024, 4, 20), "1 ปี 1 เดือน"},
        {"earlier month later in the year", at(2023, 11, 5), at(2024, 2, 5), " 3 เดือน"},
        {"dates in either order", at(2023, 5, 10), at(2020, 5, 20), "2 ปี 11 เดือน"},
        {"times of one day in either order", at(2024, 3, 5, 23), at(2024, 3, 5, 8), "แรกเกิด"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(callFunction("GetThaiAge", {c.birth, c.visit}), QString::fromUtf8(c.age));
    }
    // a script's dates are days since 30 December 1899
    EXPECT_EQ(callFunction("GetThaiAge", {43971.0, 45056.5}), "2 ปี 11 เดือน");   // 2020-05-20, 2023-05-10 noon
}

TEST(ReportFunctions, ISO2Date)
{
    struct Case {
        const char* name;
        const char* text;
        const char* format;
        const char* result;
    };
    // Only a yyyy-mm-dd start is read: a time after it prints as 00:00, where nn in the format is
    // minutes. The day may be a single digit at the end, but the month must have two. Impossible,
    // zero, differently laid out or empty text gives "".
    const Case cases[] = {
        {"a date", "2024-03-05", "yyyy-mm-dd", "2024-03-05"},
        {"day and month swapped into place", "2024-03-05", "dd/mm", "05/03"},
        {"a date and time: the time is not read", "2024-03-05 10:11:12", "dd/mm/yyyy hh:nn", "05/03/2024 00:00"},
        {"single-digit day at the end", "2024-03-5", "dd/mm/yyyy", "05/03/2024"},
        {"no such day", "2024-02-30", "dd/mm/yyyy", ""},
        {"another layout", "05/03/2024", "dd/mm/yyyy", ""},
        {"unpadded month", "2024-3-05", "dd/mm/yyyy", ""},
        {"letters", "abcd-ef-gh", "dd/mm/yyyy", ""},
        {"zero date", "0000-00-00", "dd/mm/yyyy", ""},
        {"empty", "", "dd/mm/yyyy", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(callFunction("ISO2Date", {QString::fromUtf8(c.text), QString::fromUtf8(c.format)}),
                  QString::fromUtf8(c.result));
    }
}

TEST(ReportFunctions, ThaiDatesAndMoney)
{
    // Scoped prompts catch the message FormatThaiDate shows for an unknown option, which
    // messages() then returns.
    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope(prompts);

    // The year is printed in the Thai era: 2024 + 543 = 2567. A plain number is read as a script
    // date, so 45356.0 is 5 March 2024.
    EXPECT_EQ(callFunction("FormatThaiDate", {"dd/mm/yyyy", at(2024, 3, 5)}), "05/03/2567");
    EXPECT_EQ(callFunction("FormatThaiDate", {"d mmmm yyyy", 45356.0}), "5 มีนาคม 2567");   // 2024-03-05
    // an unknown option is reported as the Thai date routine reports it
    EXPECT_EQ(callFunction("FormatThaiDate", {"dd ee ee", at(2024, 3, 5)}), "");
    EXPECT_EQ(prompts.messages(), QStringList{"Options not found for Format Thaidate function ! dd ee ee"});

    // Baht and satang are spelled separately, a numeric string is accepted, and zero gives an
    // empty string.
    EXPECT_EQ(callFunction("ThaiMoney", {121.25}), "หนึ่งร้อยยี่สิบเอ็ดบาท ยี่สิบห้าสตางค์");
    EXPECT_EQ(callFunction("ThaiMoney", {"1500"}), "หนึ่งพันห้าร้อยบาท");
    EXPECT_EQ(callFunction("ThaiMoney", {0.0}), "");
}

TEST(ReportFunctions, FixedAnswers)
{
    // CurrentLoginName is global program state, so it is reset before and after the cases.
    // GetCurrentUser returns it.
    ResetProgramValues();
    CurrentLoginName = "somchai";
    struct Case {
        const char* function;
        QVariantList arguments;
        QVariant result;
    };
    // The day, month and year functions return a fixed word whatever the argument. The director
    // and chief functions, SearchIPDPatient and GetOnlineID return "". UUDecode returns its input
    // unchanged.
    const Case cases[] = {
        {"ThaiDay", {""}, "วัน"},
        {"ThaiDay", {"จันทร์"}, "วัน"},
        {"ThaiMonth", {""}, "เดือน"},
        {"ThaiMonth", {"3"}, "เดือน"},
        {"ThaiYear", {""}, "ปี"},
        {"ThaiYear", {"2567"}, "ปี"},
        {"HospitalDirector", {"x"}, ""},
        {"DrugDepCheif", {"x"}, ""},
        {"DrugStockCheif", {"x"}, ""},
        {"SearchIPDPatient", {}, ""},
        {"UUDecode", {"begin 644 a.txt\n#86)C\n`\nend"}, "begin 644 a.txt\n#86)C\n`\nend"},
        {"GetOnlineID", {}, ""},
        {"GetCurrentUser", {}, "somchai"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        EXPECT_EQ(callFunction(c.function, QVariantList(c.arguments)), c.result);
    }
    ResetProgramValues();
}

TEST(ReportFunctions, GetUserParameter)
{
    // With no parameters set, every index gives "", even one past the usual ten.
    SetReportUserParameters(std::nullopt);
    EXPECT_EQ(callFunction("GetUserParameter", {0}), "");    // no print has given its values
    EXPECT_EQ(callFunction("GetUserParameter", {12}), "");

    // Ten values are set, so indexes 0 to 9 are valid and a numeric string is accepted as an
    // index. 10 and −1 throw with the index in the message.
    SetReportUserParameters(QStringList{"", "P2", "", "", "", "", "", "", "", "ค่า\r\nสิบ"});
    EXPECT_EQ(callFunction("GetUserParameter", {0}), "");
    EXPECT_EQ(callFunction("GetUserParameter", {1}), "P2");
    EXPECT_EQ(callFunction("GetUserParameter", {"9"}), "ค่า\r\nสิบ");   // a line break stays inside its value
    EXPECT_THROW_MSG(callFunction("GetUserParameter", {10}), report::Error, "List index out of bounds (10)");
    EXPECT_THROW_MSG(callFunction("GetUserParameter", {-1}), report::Error, "List index out of bounds (-1)");
    // The parameters are cleared again so later tests see none.
    SetReportUserParameters(std::nullopt);
}
