// The script programs under cases/: each NAME.pas runs with the test host, and what it prints (and the error it
// ends with, if any) must equal NAME.out.
#include "TestHost.h"

#include "base/Clock.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing %1>").arg(path);
    return QString::fromUtf8(f.readAll());
}

class ScriptCase : public ::testing::TestWithParam<QString> {};

TEST_P(ScriptCase, PrintsWhatItsOutFileHolds)
{
    const QDir dir(QStringLiteral(SCRIPT_CASES_DIR));
    const QString name = GetParam();
    // A fixed clock, so that Now and Date print the same on every run.
    base::ClockOverride clock(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30, 250)));
    scripttest::TestHost host;
    // a routine of the host with a var parameter: HostAssign(x, value) writes value into x
    host.names.insert(QStringLiteral("hostassign"), [](script::Arguments& args) {
        args.setOut(0, args[1]);
        return script::Value();
    });
    const QString output = scripttest::runScript(readText(dir.filePath(name + QStringLiteral(".pas"))), host, name);
    if (qEnvironmentVariableIsSet("SCRIPT_CASES_WRITE")) { // writes the .out file of a new case, to be read by eye
        QFile out(dir.filePath(name + QStringLiteral(".out")));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(output.toUtf8());
    }
    const QString expected = readText(dir.filePath(name + QStringLiteral(".out")));
    EXPECT_EQ(output.toStdString(), expected.toStdString());
}

std::vector<QString> caseNames()
{
    std::vector<QString> names;
    for (const QString& file : QDir(QStringLiteral(SCRIPT_CASES_DIR)).entryList({QStringLiteral("*.pas")}, QDir::Files))
        names.push_back(file.chopped(4));
    return names;
}

INSTANTIATE_TEST_SUITE_P(Programs, ScriptCase, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             QString n = info.param;
                             n.replace(QLatin1Char('-'), QLatin1Char('_'));
                             return n.toStdString();
                         });

} // namespace
