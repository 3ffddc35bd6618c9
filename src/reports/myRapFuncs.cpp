#include "reports/myRapFuncs.h"

#include "base/Clock.h"
#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuLookups.h"
#include "data/WXDMuUtils.h"
#include "report/Error.h"
#include "reports/GetDateRangeInputU.h"
#include "reports/GetDateTimeRangeInputU.h"
#include "reports/MultipleListQueryU.h"
#include "thai/ThaiDate.h"
#include "ui/UserPrompts.h"
#include "widgets/DateEdit.h"
#include "widgets/TimeEdit.h"

#include <QDebug>

#include <mysqld_error.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

using report::FunctionCategory;
using Slots = QVariantList;

// ---- state that report printing hands over ------------------------------------------------------------------

std::optional<QStringList> g_userParameters;
std::optional<ReportDataSets> g_reportDataSets;
std::optional<mysql::Error> g_stoppedStatement;

// A statement stopped before its end: the person gave the report up in its wait window.
const mysql::Error* stoppedStatement(const std::exception& e)
{
    const auto* error = dynamic_cast<const mysql::Error*>(&e);
    return error && error->code() == ER_QUERY_INTERRUPTED ? error : nullptr;
}

// `body`, keeping the error of a statement of its that was stopped for the report data module, which ends the
// print with it whatever the template's scripts make of the failure.
report::FunctionBody keepingStops(report::FunctionBody body)
{
    return [body = std::move(body)](QVariantList& values) {
        try {
            body(values);
        } catch (const std::exception& e) {
            if (const mysql::Error* stopped = stoppedStatement(e))
                g_stoppedStatement = *stopped;
            throw;
        }
    };
}

// ---- reading single values ----------------------------------------------------------------------------------

// The functions that give a fixed value "for any failure" still say on the console what failed, so that a
// typing error in a template's SQL can be found.
void noteFailure(const char* function, const std::exception& e)
{
    qWarning().noquote() << function << "failed:" << e.what();
}

// What `read` gives, or `fallback` when it fails; a stopped statement is no failure of the look-up but the
// report's end, and goes on.
template <typename T, typename Read>
T orOnFailure(const char* function, T fallback, Read read)
{
    try {
        return read();
    } catch (const std::exception& e) {
        if (stoppedStatement(e))
            throw;
        noteFailure(function, e);
        return fallback;
    }
}

// The first column of the first row as the server writes it; empty for no row or NULL.
QString firstCellText(const QString& sql)
{
    dataset::DataPacket packet;
    GetSQLDataSet(sql, packet);
    return packet.fieldCount() > 0 && packet.rowCount() > 0 ? packet.text(0, 0) : QString();
}

// A value of the database as a number: numbers and numeric texts as they are, dates as days since day zero.
std::optional<double> asNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::QString: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? std::optional(d) : std::nullopt;
    }
    case QMetaType::QDate:
        return value.toDate().isValid() ? std::optional(report::daysFromDateTime(value.toDate().startOfDay()))
                                        : std::nullopt;
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? std::optional(report::daysFromDateTime(value.toDateTime()))
                                            : std::nullopt;
    default:
        return std::nullopt;
    }
}

// A value of the database as a date and time; nullopt when it is none (NULL and the zero date included).
std::optional<QDateTime> asDateTime(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? std::optional(value.toDateTime()) : std::nullopt;
    case QMetaType::QDate:
        return value.toDate().isValid() ? std::optional(QDateTime(value.toDate(), QTime(0, 0))) : std::nullopt;
    case QMetaType::QTime:
        return value.toTime().isValid() ? std::optional(QDateTime(report::dateTimeFromDays(0).date(), value.toTime()))
                                        : std::nullopt;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        for (const QString& pattern : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd")}) {
            const QDateTime dt = QDateTime::fromString(text, pattern);
            if (dt.isValid())
                return dt;
        }
        return std::nullopt;
    }
    default:
        if (const std::optional<double> days = asNumber(value))
            return report::dateTimeFromDays(*days);
        return std::nullopt;
    }
}

// ---- the bodies, in registration order ----------------------------------------------------------------------

void formatThaiDate(Slots& s)
{
    s[2] = FormatThaiDate(s[0].toString(), s[1].toDateTime());
}

void iso2Date(Slots& s)
{
    s[2] = ISO2Date(s[0].toString(), s[1].toString());
}

void thaiMoney(Slots& s)
{
    s[1] = orOnFailure("ThaiMoney", QString(), [&] { return MoneyToThaiString(s[0].toDouble()); });
}

void getUserParameter(Slots& s)
{
    if (!g_userParameters)
        return;                                     // no print has written its parameters yet
    const qint64 i = s[0].toLongLong();
    if (i < 0 || i >= g_userParameters->size())
        throw report::Error(QStringLiteral("List index out of bounds (%1)").arg(i));
    s[1] = g_userParameters->at(i);
}

void getSQLStringData(Slots& s)
{
    s[1] = orOnFailure("GetSQLStringData", QString(), [&] { return firstCellText(s[0].toString()); });
}

void getSQLDateData(Slots& s)
{
    const auto value = orOnFailure("GetSQLDateData", std::optional<QDateTime>(),
                                   [&] { return asDateTime(GetSQLValue(s[0].toString())); });
    s[1] = value.value_or(report::dateTimeFromDays(0));
}

std::optional<double> sqlNumber(const char* function, const QString& sql)
{
    return orOnFailure(function, std::optional<double>(), [&] { return asNumber(GetSQLValue(sql)); });
}

void getSQLIntegerData(Slots& s)
{
    const std::optional<double> value = sqlNumber("GetSQLIntegerData", s[0].toString());
    // an Integer of the script language has 32 bits: a value past them is a failed conversion too
    const double rounded = value ? std::nearbyint(*value) : 0.0;     // half to even, as variant conversion
    const bool fits = rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max();
    s[1] = fits ? qint64(rounded) : qint64(0);
}

void getSQLDoubleData(Slots& s)
{
    s[1] = sqlNumber("GetSQLDoubleData", s[0].toString()).value_or(0.0);
}

void getSQLSubQueryData(Slots& s)
{
    s[1] = GetSQLList(s[0].toString());
}

void getPickupList(Slots& s)
{
    s[1] = PickFromList(s[0].toString());
}

void inputQuery(Slots& s)
{
    s[2] = prompts::userPrompts().inputText(s[0].toString(), s[1].toString(), QString()).value_or(QString());
}

// Closes `target`, then gives it the rows of `sql`; a statement leaves it closed.
void refill(dataset::ClientDataSet& target, const QString& sql)
{
    target.close();
    dataset::DataPacket packet;
    GetSQLDataSet(sql, packet);
    target.setData(packet);
}

void changeReportSQL(Slots& s)
{
    refill(ChangeReportSQLDataSet(), s[0].toString());
    s[1] = QString();
}

report::FunctionBody changeDBPipeLineLinkSQL(int n)
{
    return [n](Slots& s) {
        dataset::ClientDataSet* target = g_reportDataSets ? g_reportDataSets->DBPipeLineLinkCDS[size_t(n - 1)] : nullptr;
        if (!target)
            throw report::Error(QStringLiteral("ChangeDBPipeLineLink%1SQL: no report is being previewed").arg(n));
        refill(*target, s[0].toString());
        s[1] = QString();
    };
}

// A date box's date at midnight plus a time box's time; nullopt for an empty date box.
std::optional<QDateTime> chosen(const widgets::DateEdit& date, const widgets::TimeEdit* time = nullptr)
{
    const std::optional<QDate> day = date.date();
    if (!day)
        return std::nullopt;
    return QDateTime(*day, time ? time->time().value_or(QTime(0, 0)) : QTime(0, 0));
}

// Offers today less 30 days and today. On OK the chosen dates (with the chosen times) go into the two date
// parameters, a box the user emptied leaving its parameter as it was; the result says whether it was OK.
void askRange(Slots& s, QDialog& form, widgets::DateEdit& first, widgets::DateEdit& second,
              const widgets::TimeEdit* firstTime = nullptr, const widgets::TimeEdit* secondTime = nullptr)
{
    const QDate today = base::today();
    first.setDate(today.addDays(-30));
    second.setDate(today);
    const bool ok = prompts::userPrompts().execModal(form) == QDialog::Accepted;
    if (ok) {
        if (const std::optional<QDateTime> d = chosen(first, firstTime))
            s[0] = *d;
        if (const std::optional<QDateTime> d = chosen(second, secondTime))
            s[1] = *d;
    }
    s[2] = ok;
}

void getDateRangeDialog(Slots& s)
{
    TGetDateRangeInputForm form;
    askRange(s, form, *form.dxDateEdit1(), *form.dxDateEdit2());
}

void getDateTimeRangeDialog(Slots& s)
{
    TGetDateTimeRangeInputForm form;
    askRange(s, form, *form.cxDateEdit1(), *form.cxDateEdit2(), form.cxTimeEdit1(), form.cxTimeEdit2());
}

report::FunctionBody constant(const QString& text)
{
    return [text](Slots& s) { s.last() = text; };
}

void hospitalName(Slots& s)
{
    s[0] = orOnFailure("HospitalName", QString(),
                       [] { return firstCellText(QStringLiteral("select hospitalname from opdconfig")); });
}

void searchOPDPatient(Slots& s)
{
    s[0] = SearchPatientModal();
}

void getPatientAddress(Slots& s)
{
    s[1] = GetPatientAddress(s[0].toString());
}

void getListFromQuery(Slots& s)
{
    QString text;
    for (const QString& line : GetSQLStringList(s[0].toString()))
        text += line + QStringLiteral("\r\n");
    s[1] = text;
}

void uuDecode(Slots& s)
{
    s[1] = s[0];
}

void getThaiAge(Slots& s)
{
    s[2] = GetThaiAge(s[0].toDateTime(), s[1].toDateTime());
}

void getMultipleList(Slots& s)
{
    TMultipleListQueryForm form;
    dataset::DataPacket packet;
    GetSQLDataSet(s[0].toString(), packet);
    QStringList entries;
    if (packet.fieldCount() > 0)
        for (int r = 0; r < packet.rowCount(); ++r)
            entries << packet.text(r, 0);
    form.setEntries(entries);
    prompts::userPrompts().execModal(form);          // closing by the close box counts as OK
    s[1] = QuotedInList(form.tickedEntries());
}

void getOnlineID(Slots& s)
{
    s[0] = GetOnlineID();
}

struct Entry {
    FunctionCategory category;
    QString declaration;
    report::FunctionBody body;
    QStringList writtenBack;                        // value parameters through which the function answers
};

Entry link(int n)
{
    return {FunctionCategory::String,
            QStringLiteral("function ChangeDBPipeLineLink%1SQL(sql:string): string;").arg(n),
            changeDBPipeLineLinkSQL(n), {}};
}

} // namespace

void RegisterReportFunctions(report::FunctionRegistry& registry)
{
    const auto S = FunctionCategory::String;
    const QString none;
    // The two range dialogs answer through their date parameters, which the declarations list by value: the
    // chosen dates reach the script's variables only when they are written back.
    const QStringList dates{QStringLiteral("date1"), QStringLiteral("date2")};
    const Entry entries[] = {
        {S, QStringLiteral("function FormatThaiDate(fFormat:String;fDate:TDateTime): string;"), formatThaiDate, {}},
        {S, QStringLiteral("function ThaiDay(x:string): string;"), constant(QStringLiteral("วัน")), {}},
        {S, QStringLiteral("function ISO2Date(d,f:string): string;"), iso2Date, {}},
        {S, QStringLiteral("function ThaiMoney(m:double): string;"), thaiMoney, {}},
        {S, QStringLiteral("function GetUserParameter(i:integer): string;"), getUserParameter, {}},
        {S, QStringLiteral("function GetSQLStringData(sql:string): string;"), getSQLStringData, {}},
        {S, QStringLiteral("function GetCurrentUser: string;"), [](Slots& s) { s[0] = CurrentLoginName; }, {}},
        {FunctionCategory::DateTime, QStringLiteral("function GetSQLDateData(sql:string): TDateTime;"),
         getSQLDateData, {}},
        {FunctionCategory::Math, QStringLiteral("function GetSQLIntegerData(sql:string): Integer;"),
         getSQLIntegerData, {}},
        {FunctionCategory::Math, QStringLiteral("function GetSQLDoubleData(sql:string): Double;"), getSQLDoubleData,
         {}},
        {S, QStringLiteral("function GetSQLSubQueryData(sql:string): string;"), getSQLSubQueryData, {}},
        {S, QStringLiteral("function GetPickupList(sql:string): string;"), getPickupList, {}},
        {S, QStringLiteral("function InputQuery(title,label:string): string;"), inputQuery, {}},
        {S, QStringLiteral("function ChangeReportSQL(sql:string): string;"), changeReportSQL, {}},
        link(1), link(2), link(3), link(4), link(5), link(6), link(7), link(8), link(9), link(10),
        {S, QStringLiteral("function GetDateRangeDialog(date1,date2:TDateTime): boolean;"), getDateRangeDialog, dates},
        {S, QStringLiteral("function GetDateTimeRangeDialog(date1,date2:TDateTime): boolean;"), getDateTimeRangeDialog,
         dates},
        {S, QStringLiteral("function ThaiMonth(x:string): string;"), constant(QStringLiteral("เดือน")), {}},
        {S, QStringLiteral("function ThaiYear(x:string): string;"), constant(QStringLiteral("ปี")), {}},
        {S, QStringLiteral("function HospitalName: string;"), hospitalName, {}},
        {S, QStringLiteral("function SearchOPDPatient: string;"), searchOPDPatient, {}},
        {S, QStringLiteral("function SearchIPDPatient: string;"), constant(none), {}},
        {S, QStringLiteral("function GetPatientAddress(hn:string): string;"), getPatientAddress, {}},
        {S, QStringLiteral("function GetListFromQuery(sql:string): string;"), getListFromQuery, {}},
        {S, QStringLiteral("function HospitalDirector(x:string): string;"), constant(none), {}},
        {S, QStringLiteral("function DrugDepCheif(x:string): string;"), constant(none), {}},
        {S, QStringLiteral("function DrugStockCheif(x:string): string;"), constant(none), {}},
        {S, QStringLiteral("function UUDecode(S:string): string;"), uuDecode, {}},
        {S, QStringLiteral("function GetThaiAge(BirthDay,VisitDay:TDateTime): string;"), getThaiAge, {}},
        {S, QStringLiteral("function GetMultipleList(sql:string): string;"), getMultipleList, {}},
        {S, QStringLiteral("function GetOnlineID: string;"), getOnlineID, {}},
    };
    static_assert(sizeof(entries) / sizeof(entries[0]) == 40);
    for (const Entry& e : entries)
        registry.add(e.category, e.declaration, keepingStops(e.body), e.writtenBack);
}

std::optional<mysql::Error> TakeStoppedReportStatement()
{
    return std::exchange(g_stoppedStatement, std::nullopt);
}

void SetReportUserParameters(std::optional<QStringList> values)
{
    g_userParameters = std::move(values);
}

void SetReportDataSets(const ReportDataSets* dataSets)
{
    if (dataSets)
        g_reportDataSets = *dataSets;
    else
        g_reportDataSets.reset();
}

dataset::ClientDataSet& ChangeReportSQLDataSet()
{
    static dataset::ClientDataSet dataSet;
    return dataSet;
}

QString GetThaiAge(const QDateTime& birthDay, const QDateTime& visitDay)
{
    const QDate earlier = std::min(birthDay, visitDay).date();
    const QDate later = std::max(birthDay, visitDay).date();
    int years = later.year() - earlier.year();
    int months = later.month() - earlier.month();
    int days = later.day() - earlier.day();
    if (months < 0) {
        months += 12;
        --years;
    }
    if (days < 0) {
        days += earlier.daysInMonth();
        if (months == 0) {
            --years;
            months = 11;
        } else {
            --months;
        }
    }
    QString text;
    if (years > 0)
        text += QString::number(years) + QStringLiteral(" ปี");
    if (months > 0)
        text += QStringLiteral(" ") + QString::number(months) + QStringLiteral(" เดือน");
    if (years == 0 && months == 0)
        text = days > 1 ? QString::number(days) + QStringLiteral(" วัน") : QStringLiteral("แรกเกิด");
    return text;
}

QString ISO2Date(const QString& isoDate, const QString& format)
{
    // read at the fixed places of "yyyy-mm-dd", and built from the numbers rather than through the
    // computer's short-date settings, whose order and era differ between computers
    const auto number = [&](qsizetype from, qsizetype length) -> std::optional<int> {
        const QString part = isoDate.mid(from, length);
        if (part.isEmpty())
            return std::nullopt;
        for (QChar c : part)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        return part.toInt();
    };
    const std::optional<int> year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (!year || !month || !day)
        return {};
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return {};
    return orOnFailure("ISO2Date", QString(), [&] { return FormatDateTimeEx(format, date.startOfDay()); });
}

QString QuotedInList(const QStringList& entries)
{
    QStringList quoted;
    quoted.reserve(entries.size());
    for (const QString& entry : entries)
        quoted << SqlStr(entry);
    return quoted.join(QLatin1Char(','));
}
