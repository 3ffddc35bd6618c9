// The connect options of a test database, for suites that open connections of their own to it.
#pragma once

#include "mysql/Connection.h"
#include "support/TestDatabase.h"

namespace testsupport {

inline mysql::ConnectOptions optionsFor(const TestDatabase& db)
{
    mysql::ConnectOptions o;
    o.host = db.server().host;
    o.port = db.server().port;
    o.user = db.server().user;
    o.password = db.server().password;
    o.database = db.name();
    return o;
}

} // namespace testsupport
