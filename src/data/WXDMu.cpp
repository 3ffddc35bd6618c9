/*
 * Implements the data module's routines: texts in the double-quote convention are escaped by
 * SqlStr, rewritten by FixSQLQuotes, then either executed or fetched into a DataPacket on the
 * connection that queryConnection picks, under the recursive QueryLock. Deltas go through
 * dataset::Resolver with the SELECT text that names their table, on WXDBConnection or on the image
 * server. The first TWXDM built is recorded in s_instance and is what WXDM() returns until it is
 * destroyed, so every routine needs a module built first. LongStatements scopes count up in that
 * module and, from the outermost one to its end, point the providers and script queries at
 * ReportConnection.
 */
#include "data/WXDMu.h"

#include "data/ServerMessages.h"
#include "dataset/Error.h"
#include "dataset/Resolver.h"
#include "ui/Guarded.h"
#include "ui/UserPrompts.h"

#include <QDate>
#include <QDateTime>
#include <QMutexLocker>

#include <mysqld_error.h>

#include <stdexcept>

// Recursive, so a routine that already holds it on this thread can call another query routine
// without deadlocking itself.
QRecursiveMutex QueryLock;
QString UseUTF8Setting;

namespace {

// Set only by the first constructor and cleared only by that same object's destructor; WXDM()
// throws while it is null.
TWXDM* s_instance = nullptr;

// Delphi's Trim: characters up to the blank are cut from both ends.
QString trimControls(const QString& s)
{
    // Both ends stop at the first character above code 32, so spaces, tabs, CR and LF are all cut;
    // an all-blank text becomes empty.
    qsizetype begin = 0, end = s.size();
    while (begin < end && s[begin].unicode() <= 32)
        ++begin;
    while (end > begin && s[end - 1].unicode() <= 32)
        --end;
    return s.mid(begin, end - begin);
}

// The escaping of SqlStr without the quotes: a backslash before backslash, caret and single quote; a double
// quote becomes \^^, which FixSQLQuotes makes \" (and \^ keeps two carets from pairing into ^^).
QString conventionEscaped(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    // Example: the value a"b^ becomes a\^^b\^; FixSQLQuotes then turns ^^ into " and leaves
    // a\"b\^, which the server reads back as a"b^.
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '^': out += QLatin1String("\\^"); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '"': out += QLatin1String("\\^^"); break;
        // NUL and Ctrl-Z are escaped as well, as \0 and \Z, so they reach the server as those
        // characters rather than raw bytes.
        case '\0': out += QLatin1String("\\0"); break;
        case '\x1a': out += QLatin1String("\\Z"); break;
        default: out += c;
        }
    }
    return out;
}

// The SELECT text of ApplySQLDelta as the original conversion leaves it (it names the table to write).
QString deltaSelectText(const QString& sql)
{
    return FixSQLQuotes(ReplaceAll(ReplaceAll(sql, QStringLiteral("\""), QStringLiteral("'")), QStringLiteral("^^"),
                                   QStringLiteral("\"")));
}

int applyDelta(mysql::Connection& connection, const dataset::Delta& delta, const QString& sql,
               dataset::ApplyResult* result)
{
    // The Resolver receives the SELECT already in server quoting, because the table to write is
    // read from that text.
    dataset::ApplyResult r = dataset::Resolver(connection).apply(delta, deltaSelectText(sql));
    const int errors = r.errorCount;
    // The full result is moved out only when the caller asked for it; the failure count is read
    // before that move.
    if (result)
        *result = std::move(r);
    return errors;
}

} // namespace

// ---- the quote convention ---------------------------------------------------------------------------------------

QString ReplaceAll(const QString& s, const QString& oldText, const QString& newText)
{
    // Without this guard an empty search text would not leave the string as it is.
    if (oldText.isEmpty())
        return s;
    QString out = s;
    return out.replace(oldText, newText, Qt::CaseSensitive);
}

QString FixSQLQuotes(const QString& s)
{
    return ReplaceAll(ReplaceAll(s, QStringLiteral("\""), QStringLiteral("'")), QStringLiteral("^^"),
                      QStringLiteral("\""));
}

bool IsExecutedSQL(const QString& sql)
{
    static const char* const executed[] = {"UPDATE", "DROP", "CREATE", "ALTER", "DELETE", "INSERT"};
    // Only the leading word decides: "\n  insert into t" trims and upper-cases to "INSERT INTO T"
    // and is executed, while select, show or call texts are fetched.
    const QString text = trimControls(sql).toUpper();
    for (const char* word : executed)
        if (text.startsWith(QLatin1String(word)))
            return true;
    return false;
}

QString SqlStr(const QString& value)
{
    return QLatin1Char('"') + conventionEscaped(value) + QLatin1Char('"');
}

QString SqlStr(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        // An invalid date or date-time is sent as the zero date instead of an empty text.
        return SqlStr(value.toDate().isValid() ? value.toDate().toString(Qt::ISODate) : QStringLiteral("0000-00-00"));
    case QMetaType::QDateTime:
        return SqlStr(value.toDateTime().isValid() ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                   : QStringLiteral("0000-00-00 00:00:00"));
    // QString::number always uses a '.' decimal point, and the shortest form round-trips: 0.1 is
    // sent as "0.1", not 0.1000000000000000055.
    case QMetaType::Double: return SqlStr(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
    default: return SqlStr(value.isValid() ? value.toString() : QString());
    }
}

// ---- query routines ---------------------------------------------------------------------------------------------

void GetSQLDataSet(const QString& sql, dataset::DataPacket& data)
{
    // The lock spans the choice of connection and the statement, so a LongStatements scope
    // starting on this thread cannot switch connections halfway.
    QMutexLocker lock(&QueryLock);
    mysql::Connection& connection = WXDM().queryConnection();
    const QString text = FixSQLQuotes(sql);
    // The test reads the unconverted text; the convention only changes quotes, so the leading
    // keyword is the same in both.
    if (IsExecutedSQL(sql)) {
        connection.execute(text);
        return;
    }
    data = dataset::DataPacket::fromResult(connection.query(text));
}

namespace {

dataset::DataPacket fetched(const QString& sql)
{
    // A fresh packet is handed over, so an executed text yields a packet without columns and the
    // callers below see no row.
    dataset::DataPacket packet;
    GetSQLDataSet(sql, packet);
    return packet;
}

} // namespace

QVariant GetSQLValue(const QString& sql)
{
    const dataset::DataPacket packet = fetched(sql);
    // Both checks are needed: an executed statement gives no columns, and a query with no match
    // gives columns but no rows.
    if (packet.fieldCount() == 0 || packet.rowCount() == 0)
        return {};
    return packet.value(0, 0);
}

QString GetSQLList(const QString& sql)
{
    const dataset::DataPacket packet = fetched(sql);
    if (packet.fieldCount() == 0)
        return QStringLiteral("\"\"");
    const dataset::FieldType type = packet.fields().first().type;
    const bool numeric = type == dataset::FieldType::SmallInt || type == dataset::FieldType::Integer;
    if (packet.rowCount() == 0)
        return numeric ? QStringLiteral("-999") : QStringLiteral("\"\"");
    QStringList pieces;
    pieces.reserve(packet.rowCount());
    for (int r = 0; r < packet.rowCount(); ++r) {
        const QString text = packet.text(r, 0);
        if (numeric) {
            // Example: integer rows 5, NULL and 7 give "5,-1,7".
            pieces << (text.trimmed().isEmpty() ? QStringLiteral("-1") : text);
        } else {
            QString s = text;
            s.remove(QLatin1Char('"'));
            s.remove(QLatin1Char('\''));
            // a backslash left at the end would swallow the closing quote
            pieces << QLatin1Char('\'') + conventionEscaped(s) + QLatin1Char('\'');
        }
    }
    return pieces.join(QLatin1Char(',')).trimmed();
}

QStringList GetSQLStringList(const QString& sql)
{
    const dataset::DataPacket packet = fetched(sql);
    QStringList out;
    if (packet.fieldCount() == 0)
        return out;
    out.reserve(packet.rowCount());
    for (int r = 0; r < packet.rowCount(); ++r)
        out << packet.text(r, 0);
    return out;
}

int ApplySQLDelta(const dataset::Delta& delta, const QString& sql, dataset::ApplyResult* result)
{
    // Saves always use WXDBConnection, even while a LongStatements scope routes queries elsewhere.
    return applyDelta(WXDM().WXDBConnection, delta, sql, result);
}

dataset::ApplyResult StoredDeltaRows(mysql::Connection& connection, const dataset::Delta& delta, const QString& sql,
                                     const QVector<dataset::GivenKey>& given)
{
    // Nothing is written here; the result lists the delta's rows already present as the delta
    // would leave them.
    return dataset::Resolver(connection).stored(delta, deltaSelectText(sql), given);
}

void GetImageServerDataSet(const QString& sql, dataset::DataPacket& data)
{
    QMutexLocker lock(&QueryLock);
    TWXDM& dm = WXDM();
    // The shared image-server query is closed first so that the new statement takes effect on this
    // fetch.
    dm.ImageServerQuery.close();
    // Only " becomes '; a ^^ in the text reaches the server as it stands, and nothing is ever
    // executed here.
    dm.ImageServerQuery.setSql(ReplaceAll(sql, QStringLiteral("\""), QStringLiteral("'")));
    data = dm.ImageServerQuery.query().fetch({});
}

int ApplyImageServerDelta(const dataset::Delta& delta, const QString& sql, dataset::ApplyResult* result)
{
    QMutexLocker lock(&QueryLock);
    return applyDelta(WXDM().ImageServerConnection, delta, sql, result);
}

void HandleProviderDataRequest(dataset::Provider* sender, const QVariant& input)
{
    if (!sender)
        return;
    // Only query providers can be served; any other provider kind only gets the message below.
    if (auto* query = dynamic_cast<dataset::QueryProvider*>(sender)) {
        WXDM().runDataRequest(*query, input);
        return;
    }
    prompts::userPrompts().showMessage(QStringLiteral("Unknown dataset"));
}

QString GetPatientName(const QString& hn)
{
    dataset::ClientDataSet ds;
    ds.setData(fetched(QStringLiteral("select rtrim(pname) as pname,rtrim(fname) as fname,rtrim(lname) as lname,"
                                      "midname from patient where hn=")
                       + SqlStr(hn)));
    if (ds.isEmpty())
        return {};
    const QString pname = ds.fieldByName(u"pname").asString();
    const QString fname = ds.fieldByName(u"fname").asString();
    const QString lname = ds.fieldByName(u"lname").asString();
    const QString midname = ds.fieldByName(u"midname").asString();
    // Without a middle name, two spaces separate first and last name: title "Mr.", first "A", last
    // "B" gives "Mr.A  B"; with middle name "C" it gives "Mr.A C B".
    if (midname.trimmed().isEmpty())
        return pname + fname + QLatin1String("  ") + lname;
    return pname + fname + QLatin1Char(' ') + midname + QLatin1Char(' ') + lname;
}

void ResyncVN(const QString&)
{
}

// ---- conveniences -----------------------------------------------------------------------------------------------

void LoadDataSet(dataset::ClientDataSet& ds, const QString& selectSql)
{
    if (IsExecutedSQL(selectSql))
        throw dataset::Error(QStringLiteral("the statement returns no rows: %1").arg(selectSql));
    ds.setData(fetched(selectSql));
}

dataset::ApplyResult SaveDataSet(dataset::ClientDataSet& ds, const QString& selectSql)
{
    // Posting or cancelling the pending row first makes an edit still in progress count among the
    // changes below.
    ds.checkBrowseMode();
    // With nothing pending no statement is sent and an empty result (errorCount 0) comes back.
    if (ds.changeCount() == 0)
        return {};
    dataset::ApplyResult result;
    ApplySQLDelta(ds.delta(), selectSql, &result);
    // The dataset must be reconciled with the same result the apply filled, so that rows written
    // leave the change log and failed ones stay pending.
    ds.reconcile(result);
    return result;
}

// ---- the data module --------------------------------------------------------------------------------------------

TWXDM& WXDM()
{
    if (!s_instance)
        throw std::logic_error("the data module has not been created");
    return *s_instance;
}

TWXDM::TWXDM(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("WXDM"));
    // Later modules neither become WXDM() nor replace the error text installed for handlers.
    if (!s_instance) {
        s_instance = this;
        // a handler that a database error ends tells it in Thai first
        prompts::setErrorText([](const std::exception& e) { return ServerErrorText(e); });
    }

    // By default the providers and script queries run on the main connection; LongStatements moves
    // them temporarily.
    routeQueries(WXDBConnection);
    // The handler runs the request as a side effect and always hands back an empty value.
    ReportProvider.onDataRequest = [this](dataset::QueryProvider&, const QVariant& input) {
        ReportProviderDataRequest(input);
        return QVariant();
    };
    ImageServerQuery.setConnection(&ImageServerConnection);
    zr1.setConnection(&UniConnection_hos);

    const std::pair<dataset::ClientDataSet*, const char*> datasets[] = {
        {&fcds, "fcds"},         {&BCDS1, "BCDS1"},     {&BCDS2, "BCDS2"},          {&FCDS3, "FCDS3"},
        {&reportcds, "reportcds"}, {&ovstcds, "ovstcds"}, {&OvstDiagCDS, "OvstDiagCDS"}, {&ImageServerQuery, "ImageServerQuery"},
        {&zr1, "zr1"},           {&UniMySqlQuery1, "UniMySqlQuery1"}, {&zmysqlquery2, "zmysqlquery2"},
        {&zmysqlquery3, "zmysqlquery3"}};
    for (const auto& [ds, name] : datasets)
        ds->setObjectName(QLatin1String(name));
    // Only these four datasets fetch through DataSetProvider1; the other datasets in the list
    // above get a name only.
    for (dataset::ClientDataSet* ds : {&fcds, &BCDS1, &BCDS2, &FCDS3})
        ds->setProvider(&DataSetProvider1);
    BCDS1.afterClose = [](dataset::ClientDataSet& ds) {
        // the script that used it may have left an order or a filter behind
        try {
            // Both resets are wrapped because a failure inside a close handler would otherwise
            // escape from close.
            ds.setIndexFieldNames(QString());
            ds.setFiltered(false);
        } catch (const std::exception&) {
        }
    };
}

TWXDM::~TWXDM()
{
    if (s_instance == this) {
        s_instance = nullptr;
        prompts::setErrorText({});
    }
}

void TWXDM::CheckConnection(const ConnectionValues& values)
{
    bool ok = false;
    // The port text is trimmed before parsing: "3306 " is accepted, "33o6" throws here, before
    // either connection is touched.
    const int port = values.port.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(values.port).toStdString());

    mysql::ConnectOptions main;
    main.host = values.host;
    main.database = values.database;
    main.user = values.user;
    main.password = values.password;
    main.port = port;
    // The second connection copies every value of the main one; only its character set may differ.
    mysql::ConnectOptions second = main;
    // the second connection speaks UTF-8 only when the settings say so; otherwise the client's default
    if (UseUTF8Setting != QLatin1String("Y"))
        second.charset.clear();

    // Closed and reconfigured before the main connection opens, so when the main open fails and
    // returns, it stays closed.
    UniConnection_hos.close();
    UniConnection_hos.setOptions(second);
    try {
        WXDBConnection.open(main);
    } catch (const mysql::Error& e) {
        prompts::userPrompts().showMessage(QStringLiteral("Connect Error CheckConnection : ") + values.database
                                               + QStringLiteral(" !!!\n") + QString::fromUtf8(e.what()),
                                           prompts::Icon::Error);
        return;
    }
    try {
        UniConnection_hos.open(second);
    } catch (const mysql::Error&) {
        // the start-up sees the closed connection and asks for the settings
    }
}

void TWXDM::ReportProviderDataRequest(const QVariant& input)
{
    // An invalid request is ignored, leaving the provider's statement as it was.
    if (!input.isValid())
        return;
    runDataRequest(ReportProvider, input);
}

void TWXDM::runDataRequest(dataset::QueryProvider& provider, const QVariant& input)
{
    // This is the conversion of FixSQLQuotes, applied here to the request text.
    const QString sql = ReplaceAll(ReplaceAll(input.toString(), QStringLiteral("\""), QStringLiteral("'")),
                                   QStringLiteral("^^"), QStringLiteral("\""));
    // Set for either case, so a text without EXEC becomes the statement the provider fetches next.
    provider.setSql(sql);
    if (!sql.startsWith(QLatin1String("EXEC")))
        return;
    // Example: "EXEC delete from t where a=\"x\"" is converted to "EXEC delete from t where
    // a='x'", and the provider executes " delete from t where a='x'".
    provider.setSql(ReplaceAll(sql.mid(4), QStringLiteral("\""), QStringLiteral("'")));
    try {
        provider.execute();
    } catch (const std::exception& e) {
        // a statement stopped before its end (its report given up in the wait window, whether or not the stop
        // reached the server) ends the print: the statements after it would only build on what it left unfinished
        if (const auto* stopped = dynamic_cast<const mysql::Error*>(&e);
            stopped && (stopped->code() == ER_QUERY_INTERRUPTED || stopped->code() == mysql::kGivenUpNotStopped))
            throw;
        // report printing relies on these statements never stopping it; the failure is kept, not shown
        m_lastDroppedError = QString::fromUtf8(e.what());
        qWarning("dropped failure of a report statement: %s", e.what());
    }
}

void TWXDM::setMonitor(const mysql::Connection::Monitor& monitor)
{
    // Every one of the four connections reports through the same monitor.
    WXDBConnection.setMonitor(monitor);
    UniConnection_hos.setMonitor(monitor);
    ImageServerConnection.setMonitor(monitor);
    ReportConnection.setMonitor(monitor);
}

void TWXDM::routeQueries(mysql::Connection& connection)
{
    // Exactly these five objects move between connections; ImageServerQuery and zr1 keep their
    // own.
    DataSetProvider1.setConnection(&connection);
    ReportProvider.setConnection(&connection);
    UniMySqlQuery1.setConnection(&connection);
    zmysqlquery2.setConnection(&connection);
    zmysqlquery3.setConnection(&connection);
}

// ---- long statements --------------------------------------------------------------------------------------------

namespace {

bool sameServer(const mysql::ConnectOptions& a, const mysql::ConnectOptions& b)
{
    // Only the fields that pick the server and account are compared; timeouts and the character
    // set are not, so a ReportConnection set up earlier from this main connection is kept.
    return a.host == b.host && a.port == b.port && a.user == b.user && a.password == b.password
           && a.database == b.database && a.unixSocket == b.unixSocket;
}

} // namespace

LongStatements::LongStatements()
{
    TWXDM& dm = WXDM();
    // Post-increment: only the outermost scope, seeing 0 here, configures the connection; nested
    // scopes just count.
    if (dm.m_longStatements++ > 0)
        return;
    mysql::Connection& main = dm.WXDBConnection;
    mysql::Connection& report = dm.ReportConnection;
    // When the main connection has no configuration, ReportConnection is left as it is but queries
    // are still routed to it.
    if (main.isConfigured() && !(report.isConfigured() && sameServer(report.options(), main.options()))) {
        mysql::ConnectOptions options = main.options();
        options.readTimeoutSeconds = mysql::defaultTimeouts().longReadSeconds;
        options.stopGivenUp = true;
        // The server's own limits: a print's temporary tables live in this session, while a person may look at a
        // dialog of the print for minutes; and it never holds the counters' lock.
        options.idleSeconds = 0;
        options.lockWaitSeconds = 0;
        // Closing it makes the next use open it with the new options instead of keeping an older
        // session.
        report.close();
        report.setOptions(options);
    }
    dm.routeQueries(report);
}

LongStatements::~LongStatements()
{
    TWXDM& dm = WXDM();
    // Only the last scope to end restores the route to WXDBConnection.
    if (--dm.m_longStatements == 0)
        dm.routeQueries(dm.WXDBConnection);
}
