// Services the program shares with the HIS through the HIS's own tables: named counters (serial), shared
// variables (sys_var), access rights (accessoperation, opduser.accessright) and the audit log (ksklog).
// Values pasted into their statements are escaped; errors go to the caller unless a routine says otherwise.
#pragma once

#include <QString>

#include <stdexcept>

namespace mysql {
class Connection;
}

// A counter's number could not be drawn because another computer holds the counters' table lock (or a row of the
// table) longer than the server lets a statement wait for it (a computer that stopped answering in the middle of
// drawing one). what() is
// the message for the user, in Thai, with the server's words after it. The numbering goes on once the server has
// given that computer up; trying again later succeeds.
class CounterBusy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The right name of the last CheckAccess call; ShowAccessDenied names it.
extern QString LastCheckedRight;

// The next number of the counter `name` on WXDBConnection: 1 for a counter that has no row yet or whose
// number is NULL. Everything happens under LOCK TABLES serial WRITE, the creation of a missing row included,
// so two computers never receive the same number; the lock is released on every path, errors included.
// Throws CounterBusy when the server ends a wait for the table's lock or a row's (another computer holds it),
// mysql::Error otherwise.
int GetSerialNumber(const QString& name);
// The same on another connection (the routine above passes WXDBConnection).
int GetSerialNumber(mysql::Connection& connection, const QString& name);

// The next number of the counter `counter`, above the largest `keyColumn` of `table`. The HIS adds rows to
// these tables by itself, so its counter may lag behind them or be missing: it is first raised to the largest
// stored key (never lowered, since another computer may have taken numbers meanwhile). Throws as
// GetSerialNumber does.
int GetSerialNumberAboveLargest(const QString& counter, const QString& table, const QString& keyColumn);

// sys_value of the row `name` (empty for NULL). A missing row is created with only sys_name filled, and the
// result is empty. Shows "Error : Get Variable " + name + a line break + the error on any failure and then
// returns an empty text; never throws. With `ok`, *ok tells whether the value was read, so that a caller can
// tell a failed read from a switch that is empty.
QString GetSysVar(const QString& name, bool* ok = nullptr);

// Stores `value` in the row `name`, creating the row when it is missing. Throws when the row cannot be
// written.
void SetSysVar(const QString& name, const QString& value);

// Whether the current user (CurrentLoginName) holds `right`: their opduser.accessright contains it (letter
// case aside) or contains "[ADMIN]"; a database without users grants everything, a login without a row is
// refused. A right the database does not know yet is registered in accessoperation as "Access_" + right.
// Sets LastCheckedRight. Throws on database errors.
bool CheckAccess(const QString& right);

// The error box "Access denied" + a line break + LastCheckedRight.
void ShowAccessDenied();

// Writes one ksklog row: the two counters "ksklog_id" and "log_id", the table name, the kind of change, the
// detail (the SQL text when `detail` is empty), the time, the user and the computer, the rows that `sql`
// returns now as an XML data packet (when `sql` is not blank) and `newDelta`. Throws when the row cannot be
// written, so an audit entry is never lost without notice.
void WriteChangeLog(const QString& tableName, const QString& modifyType, const QString& detail, const QString& sql,
                    const QString& newDelta);

// The rows of `sql` as an XML data packet; empty when there is no row.
QString GetSQLXMLData(const QString& sql);
