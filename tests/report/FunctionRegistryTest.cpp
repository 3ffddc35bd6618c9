/*
 * Tests parseDeclaration, which reads Pascal-style function and procedure headers into a
 * FunctionSignature, and FunctionRegistry, which keeps callables by name. A registered callable
 * gets one slot list, with the arguments first and the result slot after them. The tests cover
 * conversion of arguments to the declared types, write-back of var parameters only, and error
 * messages for bad counts or values. They also check that lookup ignores case and that a
 * re-registered name replaces the old entry in place. The last test converts between day numbers
 * and date-times.
 */
#include "report/Error.h"
#include "report/FunctionRegistry.h"

#include "support/ExpectThrow.h"

#include <gtest/gtest.h>

using namespace report;

TEST(FunctionRegistry, ReadsDeclarations)
{
    struct Case {
        const char* declaration;
        const char* name;
        const char* parameters;                         // name:type, "var " for by reference
        const char* result;
    };
    // The cases show how headers are read. A type after a list of names such as "title,label"
    // applies to each name. "var" marks each name in its list as by-reference, and "const" is
    // dropped. A procedure has an empty result type. The declaration is kept verbatim, spaces
    // included.
    const Case cases[] = {
        {"function FormatThaiDate(fFormat:String;fDate:TDateTime): string;", "FormatThaiDate",
         "fFormat:String fDate:TDateTime", "string"},
        {"function InputQuery(title,label:string): string;", "InputQuery", "title:string label:string", "string"},
        {"function GetCurrentUser: string;", "GetCurrentUser", "", "string"},
        {"function GetDateRangeDialog(var date1,date2:TDateTime): boolean;", "GetDateRangeDialog",
         "var date1:TDateTime var date2:TDateTime", "boolean"},
        {"procedure Beep;", "Beep", "", ""},
        {"  function  Pad ( const s : string ; n : integer ) : string  ", "Pad", "s:string n:integer", "string"},
    };
    for (const Case& c : cases) {
        const FunctionSignature s = parseDeclaration(QString::fromLatin1(c.declaration));
        EXPECT_EQ(s.name, QString::fromLatin1(c.name));
        QStringList params;
        for (const FunctionParameter& p : s.parameters)
            params << (p.byReference ? QStringLiteral("var ") : QString()) + p.name + u':' + p.type;
        EXPECT_EQ(params.join(u' '), QString::fromLatin1(c.parameters)) << c.declaration;
        EXPECT_EQ(s.resultType, QString::fromLatin1(c.result));
        EXPECT_EQ(s.declaration, QString::fromLatin1(c.declaration));
    }
}

TEST(FunctionRegistry, RejectsBrokenDeclarations)
{
    // Positions count from 1. "function Broken(a:string" is 24 characters long, so character 25 is
    // the second ':', where ')' was expected. In the NoResult case, character 28 is the ';' after
    // the closing parenthesis.
    EXPECT_THROW_MSG(parseDeclaration("function Broken(a:string: string;"), Error,
                     "Function declaration \"function Broken(a:string: string;\": \")\" expected at character 25");
    EXPECT_THROW_MSG(parseDeclaration("function NoResult(a:string);"), Error,
                     "Function declaration \"function NoResult(a:string);\": \":\" and the result type expected at "
                     "character 28");
    EXPECT_THROW_MSG(parseDeclaration("unit X;"), Error,
                     "Function declaration \"unit X;\": \"function\" or \"procedure\" expected at character 5");
}

TEST(FunctionRegistry, CallsWithSlotsConversionsAndResult)
{
    FunctionRegistry registry;
    // For Repeat the slots are s, n and then the result, so the size is 3. n has been converted to
    // a LongLong before the call because it is declared as integer.
    registry.add(FunctionCategory::String, "function Repeat(s:string;n:integer): string;", [](QVariantList& slot) {
        EXPECT_EQ(slot.size(), 3);
        EXPECT_EQ(slot[1].typeId(), QMetaType::LongLong);
        slot[2] = slot[0].toString().repeated(int(slot[1].toLongLong()));
    });
    // Nothing never writes its result slot.
    registry.add(FunctionCategory::String, "function Nothing(x:string): string;", [](QVariantList&) {});
    registry.add(FunctionCategory::String, "function Range(date1,date2:TDateTime): boolean;", [](QVariantList& slot) {
        slot[0] = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        slot[2] = true;
    });
    registry.add(FunctionCategory::String, "function PickDates(var date1,date2:TDateTime): boolean;",
                 [](QVariantList& slot) {
                     EXPECT_EQ(slot[1].toDateTime(), QDateTime(QDate(2023, 12, 31), QTime(12, 0)));
                     slot[0] = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
                     slot[2] = true;
                 });

    QVariantList args{QStringLiteral("ab"), 2.5};       // 2.5 rounds half to even, to 2
    // Lookup ignores case, so "repeat" finds Repeat.
    EXPECT_EQ(registry.call(*registry.find(u"repeat"), args), QVariant(QStringLiteral("abab")));

    QVariantList one{QStringLiteral("x")};
    // An unwritten result slot for a string function comes back as an empty QString.
    EXPECT_EQ(registry.call(*registry.find(u"NOTHING"), one), QVariant(QString()));   // no result: empty text

    QVariantList byValue{0.0, 0.0};
    // Range writes slot[0], but date1 is a value parameter, so the caller's list keeps its
    // original 0.0.
    EXPECT_EQ(registry.call(*registry.find(u"Range"), byValue), QVariant(true));
    EXPECT_EQ(byValue[0], QVariant(0.0));                // value parameters are not written back

    // The number 45291.5 is read as a day count for the TDateTime parameter, which is what the
    // lambda checks in slot[1]. date1 is declared var, so the caller's first argument receives the
    // date-time the lambda wrote.
    QVariantList byReference{0.0, 45291.5};              // 31 December 2023, noon
    registry.call(*registry.find(u"PickDates"), byReference);
    EXPECT_EQ(byReference[0], QVariant(QDateTime(QDate(2024, 1, 1), QTime(0, 0))));

    QVariantList wrong{QStringLiteral("x")};
    // The argument count is checked before any conversion. A text that cannot be read as a number
    // fails the integer conversion, and the message names both the argument's position and its
    // parameter.
    EXPECT_THROW_MSG(registry.call(*registry.find(u"Repeat"), wrong), Error, "Repeat takes 2 argument(s), 1 given");
    QVariantList notNumber{QStringLiteral("x"), QStringLiteral("two")};
    EXPECT_THROW_MSG(registry.call(*registry.find(u"Repeat"), notNumber), Error,
                     "Repeat: argument 2 (n) cannot be read as integer: \"two\"");
}

TEST(FunctionRegistry, KeepsRegistrationOrderAndReplacesByName)
{
    FunctionRegistry registry;
    registry.add(FunctionCategory::String, "function A: string;", [](QVariantList& s) { s[0] = 1; });
    registry.add(FunctionCategory::Math, "function B: integer;", [](QVariantList& s) { s[0] = 2; });
    // The name "a" matches "A" regardless of case, so this entry replaces A in its first position
    // and takes the new category. The registry still holds two entries.
    registry.add(FunctionCategory::DateTime, "function a(x:string): TDateTime;", [](QVariantList& s) { s[1] = 3; });
    ASSERT_EQ(registry.all().size(), 2u);
    EXPECT_EQ(registry.all()[0].signature.name, "a");
    EXPECT_EQ(registry.all()[0].category, FunctionCategory::DateTime);
    EXPECT_EQ(registry.all()[1].signature.name, "B");
    EXPECT_EQ(registry.find(u"C"), nullptr);
}

TEST(FunctionRegistry, DaysAndDateTimes)
{
    struct Case {
        double days;
        QDateTime dateTime;
    };
    // Day 0 is 30 December 1899. For negative values the whole part counts days backwards while
    // the fraction still adds time forwards. For example, -1.25 is day -1, 29 December, plus 0.25
    // of 24 hours, which is 06:00.
    const Case cases[] = {
        {0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {45291.75, QDateTime(QDate(2023, 12, 31), QTime(18, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},   // before day zero the time still counts forwards
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dateTimeFromDays(c.days), c.dateTime) << c.days;
        EXPECT_DOUBLE_EQ(daysFromDateTime(c.dateTime), c.days);
    }
}
