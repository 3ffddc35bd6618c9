// The functions that report templates' scripts call while a report is previewed: Thai dates, ages and amounts,
// the parameters of the print, single values and lists from the database, questions to the user, and new rows
// for the report's extra pipelines. They are registered once, at start, into the report engine's registry.
// Report printing tells them about the print under way through the two setters below.
#pragma once

#include "mysql/Error.h"
#include "report/FunctionRegistry.h"

#include <QStringList>

#include <array>
#include <optional>

namespace dataset {
class ClientDataSet;
}

// Registers the forty functions in their order (a second call replaces them with themselves). The program
// calls it once at start, with the process's registry.
void RegisterReportFunctions(report::FunctionRegistry& registry = report::functionRegistry());

// ---- what report printing gives the functions ---------------------------------------------------------------

// P1 to P10 of the latest print that found its template, which GetUserParameter reads; report printing sets
// them when it writes them down for the print. Without them (nullopt, as before the first print)
// GetUserParameter gives an empty text.
void SetReportUserParameters(std::optional<QStringList> values);

// The extra datasets of the report being previewed: DBPipeLineLinkCDS1 to 10 (index 0 to 9) behind the pipelines
// "DBPipeLineLink1" to "DBPipeLineLink10", which ChangeDBPipeLineLink1SQL to 10SQL refill.
struct ReportDataSets {
    std::array<dataset::ClientDataSet*, 10> DBPipeLineLinkCDS{};
};
// Report printing sets them when the preview's data module is made and clears them (nullptr) when it is freed;
// without them the ChangeDBPipeLineLink functions fail. The struct is copied.
void SetReportDataSets(const ReportDataSets* dataSets);

// The error of the last statement that a function's look-up had stopped before its end (ER_QUERY_INTERRUPTED:
// the report given up in its wait window), which it lets go on whatever failures it otherwise answers with a
// fixed value; taking it forgets it. The report data module ends the print with it, also when the template's
// script caught the failure.
std::optional<mysql::Error> TakeStoppedReportStatement();

// The dataset that ChangeReportSQL fills. The report reads no pipeline from it, so what a report shows does not
// change; a statement given to ChangeReportSQL is executed all the same.
dataset::ClientDataSet& ChangeReportSQLDataSet();

// ---- pure routines behind the functions ---------------------------------------------------------------------

// The age at `visitDay` of someone born on `birthDay` (their order does not matter) in Thai words: years and
// months ("2 ปี 11 เดือน", " 1 เดือน" with a leading blank when there are no whole years), or days when both
// are 0 ("5 วัน"); "แรกเกิด" for 0 or 1 day.
QString GetThaiAge(const QDateTime& birthDay, const QDateTime& visitDay);

// A date written "yyyy-mm-dd" (characters after the tenth are not read) laid out by the date pattern `format`
// (FormatDateTimeEx); empty when the text is no such date.
QString ISO2Date(const QString& isoDate, const QString& format);

// The ticked entries as an SQL in-list of texts in the quote convention: each entry quoted and escaped as SqlStr
// does, separated by commas without blanks; empty for none.
QString QuotedInList(const QStringList& entries);
