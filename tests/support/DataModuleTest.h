// Base of test suites that run the data module's routines: the suite's database, and a data module connected
// to it for the whole suite. Header-only: only test programs that link the program's code include it.
#pragma once

#include "data/WXDMu.h"
#include "support/TestDatabase.h"

#include <memory>

namespace testsupport {

class DataModuleTest : public DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        s_module = std::make_unique<TWXDM>();
        s_module->CheckConnection(connectionValues());
    }
    static void TearDownTestSuite()
    {
        s_module.reset();
        DatabaseTest::TearDownTestSuite();
    }
    // The connection values of the suite's database, as the settings file would give them.
    static TWXDM::ConnectionValues connectionValues()
    {
        const ServerAddress& s = db().server();
        return {s.host, db().name(), s.user, s.password, QString::number(s.port)};
    }
    static TWXDM& module() { return *s_module; }

private:
    static inline std::unique_ptr<TWXDM> s_module;
};

} // namespace testsupport
