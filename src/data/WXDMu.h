// The data module: the connections to the HIS database and the one road by which the program reads and writes
// it. A SQL text goes in; a statement that changes data is executed, any other comes back as a data packet.
// A delta goes in with the SELECT text that loaded its dataset; the changes are written to that SELECT's table
// and the number of rows that failed comes back.
//
// Quote convention: the program's SQL texts use a double quote where the server needs a single quote and
// "^^" where the server needs a double quote; FixSQLQuotes turns a text into what is sent. A value pasted
// into such a text goes through SqlStr, which gives it its quotes and escapes it so that after FixSQLQuotes
// the server receives exactly the value.
//
// Every routine raises the server's errors (mysql::Error) to its caller and shows nothing, except
// TWXDM::CheckConnection, which shows its message. Routines use datasets of their own, so a call made while
// another runs cannot disturb it; nothing here lets the window system process events.
#pragma once

#include "dataset/ClientDataSet.h"
#include "dataset/DataPacket.h"
#include "dataset/Delta.h"
#include "dataset/Query.h"
#include "mysql/Connection.h"

#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

// ---- the quote convention ---------------------------------------------------------------------------------------

// Every '"' becomes '\'', then every "^^" becomes '"' (a '"' made from "^^" stays).
QString FixSQLQuotes(const QString& s);
// Every occurrence of oldText replaced, left to right; the replacement is not searched again. An empty oldText
// returns s unchanged.
QString ReplaceAll(const QString& s, const QString& oldText, const QString& newText);
// True for the texts that are executed: upper-cased and cut of blanks and control characters at both ends,
// they begin with UPDATE, DROP, CREATE, ALTER, DELETE or INSERT. Every other text is fetched.
bool IsExecutedSQL(const QString& sql);
// The value between the convention's double quotes, escaped (backslash, caret, both quotes) so that after
// FixSQLQuotes the server receives exactly the value.
QString SqlStr(const QString& value);
// Dates as yyyy-MM-dd, date-times as yyyy-MM-dd HH:mm:ss, NULL as an empty text.
QString SqlStr(const QVariant& value);

// ---- query routines ---------------------------------------------------------------------------------------------

// The lock of the query routines; re-entrant on its thread.
extern QRecursiveMutex QueryLock;

// A fetched text fills `data` with its packet (columns and all rows; a statement without a result set gives a
// packet without columns); an executed text leaves `data` untouched.
void GetSQLDataSet(const QString& sql, dataset::DataPacket& data);
// The first column of the first row; an invalid QVariant (Null) when there is no row or the value is NULL.
QVariant GetSQLValue(const QString& sql);
// The first column of every row as a comma-separated list for an SQL in-list: numbers as they stand ("-1" for
// an empty one) when the column is a small or 32-bit integer, otherwise texts in single quotes with every
// quote removed (and escaped otherwise); "-999" or "\"\"" when there is no row.
QString GetSQLList(const QString& sql);
// The first column of every row as text (NULL as an empty text).
QStringList GetSQLStringList(const QString& sql);
// Writes the delta to the table of `sql` (the SELECT that loaded the dataset) on WXDBConnection: rows by
// their key first, then only the failed rows by all their original values. Returns the rows that failed;
// `result`, when given, receives the rows written and the failures with their messages.
int ApplySQLDelta(const dataset::Delta& delta, const QString& sql, dataset::ApplyResult* result = nullptr);
// The rows of the delta that the table of `sql` (the SELECT that loaded the dataset) holds already as the delta
// would leave them, asked on `connection` (see dataset::Resolver::stored, also for `given`); the rows found are
// `applied`.
dataset::ApplyResult StoredDeltaRows(mysql::Connection& connection, const dataset::Delta& delta, const QString& sql,
                                     const QVector<dataset::GivenKey>& given = {});
// The packet of `sql` from the image server (only '"' is turned into '\''; always fetched).
void GetImageServerDataSet(const QString& sql, dataset::DataPacket& data);
// ApplySQLDelta on the image server.
int ApplyImageServerDelta(const dataset::Delta& delta, const QString& sql, dataset::ApplyResult* result = nullptr);
// The data request of a provider whose statement is a query: "EXEC " + statement is executed (its failure is
// dropped, but for a statement given up before its end, ER_QUERY_INTERRUPTED or mysql::kGivenUpNotStopped, which
// is thrown), any other text
// becomes the provider's statement for the next fetch. A provider of another kind shows "Unknown dataset"; no
// provider does nothing.
void HandleProviderDataRequest(dataset::Provider* sender, const QVariant& input);
// The patient's full name: title and first name joined, then the middle name when there is one, then the
// last name; empty when there is no such patient.
QString GetPatientName(const QString& hn);
// Has no effect.
void ResyncVN(const QString& vn);

// ---- conveniences of the windows --------------------------------------------------------------------------------

// Loads the rows of a SELECT (in the quote convention) into `ds`.
void LoadDataSet(dataset::ClientDataSet& ds, const QString& selectSql);
// Posts a modified pending row (an unmodified one is cancelled), writes the change log with ApplySQLDelta
// against the SELECT that loaded the dataset and reconciles: written rows leave the change log, failed rows
// stay pending with their values, so nothing is lost and nothing is written twice. The result names the
// failures and their messages; errorCount 0 when everything was written (or nothing was pending).
dataset::ApplyResult SaveDataSet(dataset::ClientDataSet& ds, const QString& selectSql);

// ---- the data module --------------------------------------------------------------------------------------------

// While one lives, the query routines run on the data module's connection for long statements (ReportConnection)
// instead of the main one: GetSQLDataSet and everything built on it, the statements of ReportProvider and
// DataSetProvider1, and the queries that scripts use. That connection waits the long read timeout for an answer,
// and a statement it gives up is stopped on the server. The temporary tables a report's statements make stay
// visible to its query and its scripts, as they all run there; the server keeps its own limits for that session
// (how long it keeps a connection that sends nothing, how long a statement waits for a lock). Saves and counters
// stay on the main connection.
// Scopes nest; the connection is configured from the main one when the outermost scope begins.
class LongStatements {
public:
    LongStatements();
    ~LongStatements();
    LongStatements(const LongStatements&) = delete;
    LongStatements& operator=(const LongStatements&) = delete;
};

// The text of use_UTF8 as the settings file was last read; empty until then.
extern QString UseUTF8Setting;

class TWXDM : public QObject {
    Q_OBJECT
public:
    // The connection values of the main window.
    struct ConnectionValues {
        QString host, database, user, password, port;
    };

    // Builds the module (DataModuleCreate); the first module built is the one WXDM() returns.
    explicit TWXDM(QObject* parent = nullptr);
    ~TWXDM() override;

    // Configures WXDBConnection from `values` (port as a whole number; anything else throws before a
    // connection is touched) and connects; on failure shows "Connect Error CheckConnection : " + database +
    // " !!!" + CR + the error and returns with UniConnection_hos closed. Otherwise connects UniConnection_hos
    // with the same values (an error there is dropped).
    void CheckConnection(const ConnectionValues& values);

    // Re-reads use_UTF8 (default "N") into UseUTF8Setting and hn_length (default "7") into hn_length and
    // HNLength (7 when it is not a whole number) from ulo_ini_file, and opens the main connection when it is not
    // open, with the connection values the file holds now; an open connection stays as it is. A failure shows
    // "Connect hosxp Error  :" + database + " !!!" + a line break + the error. (WXDMuSettings.cpp)
    void CheckConnection_ulo();

    // The handler of ReportProvider's data requests (see HandleProviderDataRequest).
    void ReportProviderDataRequest(const QVariant& input);

    // Called with the connection's name and each statement sent on any of the four connections.
    void setMonitor(const mysql::Connection::Monitor& monitor);
    // The last failure of an "EXEC " statement, which the provider handlers drop; empty when none.
    const QString& lastDroppedError() const { return m_lastDroppedError; }

    QString ulo_ini_file;
    QString hn_length;

    mysql::Connection WXDBConnection{QStringLiteral("WXDBConnection")};
    mysql::Connection UniConnection_hos{QStringLiteral("UniConnection_hos")};
    mysql::Connection ImageServerConnection{QStringLiteral("ImageServerConnection")};
    // Reports and the other statements that may run for minutes (see LongStatements); opened on first use.
    mysql::Connection ReportConnection{QStringLiteral("ReportConnection")};
    // The connection of the query routines: ReportConnection while a LongStatements scope lives, otherwise
    // WXDBConnection.
    mysql::Connection& queryConnection() { return m_longStatements > 0 ? ReportConnection : WXDBConnection; }

    // Providers with the statement of their query (UniQuery1, UniQuery2) on WXDBConnection.
    dataset::QueryProvider DataSetProvider1;
    dataset::QueryProvider ReportProvider;

    dataset::QueryDataSet ImageServerQuery;  // on ImageServerConnection
    dataset::QueryDataSet zr1;               // on UniConnection_hos
    dataset::QueryDataSet UniMySqlQuery1;    // on WXDBConnection
    dataset::QueryDataSet zmysqlquery2;      // on WXDBConnection
    dataset::QueryDataSet zmysqlquery3;      // on WXDBConnection

    // Scratch and script datasets (provider DataSetProvider1), and the datasets without a provider.
    dataset::ClientDataSet fcds;
    dataset::ClientDataSet BCDS1;
    dataset::ClientDataSet BCDS2;
    dataset::ClientDataSet FCDS3;
    dataset::ClientDataSet reportcds;
    dataset::ClientDataSet ovstcds;
    dataset::ClientDataSet OvstDiagCDS;

    // Whether rows are replicated (refined by the start-up configuration).
    bool ReplicationActive = true;

private:
    friend void HandleProviderDataRequest(dataset::Provider*, const QVariant&);
    friend class LongStatements;
    void runDataRequest(dataset::QueryProvider& provider, const QVariant& input);
    // Points the providers and the script queries at `connection`.
    void routeQueries(mysql::Connection& connection);

    int m_longStatements = 0;

    QString m_lastDroppedError;
};

// The data module in use; throws std::logic_error when none has been built.
TWXDM& WXDM();
