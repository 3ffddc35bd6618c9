// The part of a test suite that runs on a private server of its own (support/PrivateServer): the server, the
// suite's database made on it, and the timeouts the suite needs in force while it runs. Header-only: only test
// programs that link the database layer include it.
#pragma once

#include "mysql/Connection.h"
#include "support/PrivateServer.h"

#include <memory>

namespace testsupport {

class PrivateServerSuite {
public:
    // Before the suite's database is made (DatabaseTest::SetUpTestSuite and its heirs).
    static void begin(const mysql::Timeouts& timeouts)
    {
        s_server = std::make_unique<PrivateServer>();
        s_environment = std::make_unique<PrivateServer::Environment>(*s_server);
        s_savedTimeouts = mysql::defaultTimeouts();
        mysql::defaultTimeouts() = timeouts;
    }
    // After the suite's database is gone.
    static void end()
    {
        mysql::defaultTimeouts() = s_savedTimeouts;
        s_environment.reset();
        s_server.reset();
    }
    static PrivateServer& server() { return *s_server; }

private:
    static inline std::unique_ptr<PrivateServer> s_server;
    static inline std::unique_ptr<PrivateServer::Environment> s_environment;
    static inline mysql::Timeouts s_savedTimeouts;
};

} // namespace testsupport
