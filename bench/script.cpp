// The script interpreter against Lua 5.4 on four programs with the same work (an integer loop with arithmetic,
// string building, recursive calls, a quicksort of an array), timed in interleaved rounds so that a busy machine
// slows both sides alike: prints each ratio (ours / Lua, the best round of each) against the goal; then what a
// value open-array parameter that is only read costs beside a const one (it must not copy the array), and the time
// to parse a generated 5,000-line unit beside Lua's time to load the same routines.
#include "script/Interpreter.h"
#include "script/Parser.h"
#include "script/ScriptError.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <map>

namespace {

// Also the number of load() calls the generated Lua script times, so both sides of the parse
// figure keep the best of the same count.
constexpr int kRepeats = 3;   // rounds of the parse measurement
// Each round runs every program once on our side and then the whole of work.lua once, so a
// slowdown of the machine hits both.
constexpr int kRounds = 7;    // interleaved rounds of the programs
constexpr int kSize = 1000000; // string building items; the integer loop runs 5 times as many, the sort a fifth
// A ratio of 1.80 prints "met"; 2.10 prints "MISSED".
constexpr double kGoal = 2.0;  // at most this many times Lua's time

// Process CPU time rather than wall time, so time the process spends not running does not count.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Exits with status 1 instead of returning an empty text, so compile never sees a missing file as
// an empty program.
QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return QString::fromUtf8(f.readAll());
}

// result holds the returned value as text, compared with what Lua printed; a null result marks a
// Timing that no round has filled yet.
struct Timing {
    QString result;
    double seconds = 0;
};

struct Program {
    QString name;      // the routine, and the name work.lua prints its timing under
    qint64 argument;
    qint64 variant = -1; // a second argument when not -1
};

// Only the call is timed, not building the argument list.
Timing timeScript(script::Interpreter& interpreter, const Program& program)
{
    script::ValueList arguments{script::Value(program.argument)};
    if (program.variant >= 0)
        arguments.emplace_back(program.variant);
    const double start = cpuSeconds();
    const script::Value v = interpreter.call(program.name, arguments);
    return Timing{v.displayText(), cpuSeconds() - start};
}

// The null-result test makes the first round win even though the empty Timing's 0 seconds would
// beat any real time.
void keepBest(Timing& best, const Timing& round)
{
    if (best.result.isNull() || round.seconds < best.seconds)
        best = round;
}

// Reads lua5.4's output as lines of "name<TAB>result<TAB>seconds"; on any failure *error is set
// and the map returned is empty, so callers test the error, not the map.
std::map<QString, Timing> runLua(const QStringList& arguments, QString* error)
{
    std::map<QString, Timing> timings;
    const QString lua = QStandardPaths::findExecutable(QStringLiteral("lua5.4"));
    if (lua.isEmpty()) {
        *error = QStringLiteral("lua5.4 is not installed (scripts/setup installs it)");
        return timings;
    }
    QProcess process;
    process.start(lua, arguments);
    // Ten minutes at most for one Lua run; a nonzero exit counts as a failure even if results were
    // printed.
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        *error = QString::fromUtf8(process.readAllStandardError());
        return timings;
    }
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        // Lines with another number of fields (blank, the last empty piece after the final
        // newline) are skipped.
        if (parts.size() == 3)
            timings[parts[0]] = Timing{parts[1], parts[2].toDouble()};
    }
    return timings;
}

// A unit of `routines` routines of 20 lines each, and the same routines in Lua.
std::pair<QString, QString> generatedUnit(int routines)
{
    // Each routine adds 22 lines (21 of code and a blank), the unit's head 8 and main 6: 227
    // routines give 4,994 + 14 = 5,008 lines.
    QString pas = QStringLiteral("unit Generated;\n\ninterface\n\nprocedure main;\n\nimplementation\n\n");
    QString lua;
    for (int r = 0; r < routines; ++r) {
        pas += QStringLiteral(
                   "function Routine%1(a: Integer; const s: string): string;\n"
                   "var\n"
                   "  i, total: Integer;\n"
                   "  text: string;\n"
                   "begin\n"
                   "  total := 0;\n"
                   "  text := '';\n"
                   "  for i := 1 to a do\n"
                   "  begin\n"
                   "    if (i mod 3 = 0) and (Length(s) > 2) then\n"
                   "      total := total + i * 2\n"
                   "    else\n"
                   "      total := total - 1;\n"
                   "    text := text + Copy(s, 1, 2) + IntToStr(total);\n"
                   "  end;\n"
                   "  case total of\n"
                   "    0: Result := 'none';\n"
                   "  else\n"
                   "    Result := text + FormatFloat('0.00', total / 7);\n"
                   "  end;\n"
                   "end;\n\n")
                   .arg(r);
        // The doubled % signs become single after arg(), giving Lua's modulo and its '%.2f'
        // format; an if/else stands for the Pascal case.
        lua += QStringLiteral(
                   "R[%1] = function(a, s)\n"
                   "  local total = 0\n"
                   "  local text = ''\n"
                   "  for i = 1, a do\n"
                   "    if (i %% 3 == 0) and (#s > 2) then\n"
                   "      total = total + i * 2\n"
                   "    else\n"
                   "      total = total - 1\n"
                   "    end\n"
                   "    text = text .. string.sub(s, 1, 2) .. tostring(total)\n"
                   "  end\n"
                   "  if total == 0 then\n"
                   "    return 'none'\n"
                   "  else\n"
                   "    return text .. string.format('%%.2f', total / 7)\n"
                   "  end\n"
                   "end\n\n")
                   .arg(r)
                   .replace(QStringLiteral("%%"), QStringLiteral("%"));
    }
    // main calls only Routine0; the unit is compiled, never run.
    pas += QStringLiteral("procedure main;\nbegin\n  Routine0(3, 'abc');\nend;\n\nend.\n");
    // The R table the R[n] assignments need, put ahead of the routines.
    return {pas, QStringLiteral("R = {}\n") + lua};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QStringLiteral(SCRIPT_BENCH_DIR);
    try {
        // A ScriptError from compiling or from any call ends the run through the catch at the
        // bottom with status 1.
        const auto program = script::compile(readFile(dir + QStringLiteral("/work.pas")), QStringLiteral("work"));
        script::Interpreter interpreter(program);
        // Fib takes a fixed 30, not scaled by kSize.
        const Program programs[] = {
            {QStringLiteral("IntLoop"), 5 * kSize},
            {QStringLiteral("StringBuild"), kSize},
            {QStringLiteral("Fib"), 30},
            {QStringLiteral("ArraySort"), kSize / 5},
        };
        // an array passed n times to a routine that reads three of its items, as a value and as a const parameter
        const Program valueOpenArray{QStringLiteral("OpenArrayRead"), kSize, 0};
        // The same routine with the variant 1 instead of 0, so the two timings differ only in how
        // the array is passed.
        const Program constOpenArray{QStringLiteral("OpenArrayRead"), kSize, 1};
        std::map<QString, Timing> ours, lua;
        Timing valueRead, constRead;
        QString error;
        for (int round = 0; round < kRounds; ++round) {
            for (const Program& program : programs)
                keepBest(ours[program.name], timeScript(interpreter, program));
            keepBest(valueRead, timeScript(interpreter, valueOpenArray));
            keepBest(constRead, timeScript(interpreter, constOpenArray));
            const QStringList luaArguments{dir + QStringLiteral("/work.lua"), QString::number(kSize),
                                           QStringLiteral("1")};
            // A failed Lua run in any round ends the whole benchmark.
            const auto luaRound = runLua(luaArguments, &error);
            if (!error.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            // Every name work.lua prints is kept, OpenArrayRead too, which the table below does
            // not list.
            for (const auto& [name, timing] : luaRound)
                keepBest(lua[name], timing);
        }
        std::printf("%-12s %12s %12s %8s %6s   (best of %d interleaved rounds, CPU seconds)\n", "program", "script",
                    "lua5.4", "ratio", "goal", kRounds);
        bool sameResults = true;
        for (const Program& program : programs) {
            const QString& name = program.name;
            const Timing& timing = ours[name];
            const auto it = lua.find(name);
            const double luaSeconds = it == lua.end() ? 0 : it->second.seconds;
            // A program Lua did not print counts as a result mismatch, shown with 0 Lua seconds.
            if (it == lua.end() || it->second.result != timing.result)
                sameResults = false;
            // 0.90 s against Lua's 0.50 s gives 1.80.
            const double ratio = luaSeconds > 0 ? timing.seconds / luaSeconds : 0.0;
            std::printf("%-12s %12.3f %12.3f %8.2f %6.1f %s\n", qPrintable(name), timing.seconds, luaSeconds, ratio,
                        kGoal, ratio <= kGoal ? "met" : "MISSED");
        }
        if (!sameResults)
            std::printf("warning: the two languages computed different results\n");
        const auto luaRead = lua.find(QStringLiteral("OpenArrayRead"));
        std::printf("open array   a value parameter only read: %.3f s, a const one %.3f s (ratio %.2f; a copy of the"
                    " 10,000 items per call would cost many times more); lua5.4 %.3f s\n",
                    valueRead.seconds, constRead.seconds,
                    constRead.seconds > 0 ? valueRead.seconds / constRead.seconds : 0.0,
                    luaRead == lua.end() ? 0.0 : luaRead->second.seconds);
        // All three results must agree: value, const and Lua's.
        if (valueRead.result != constRead.result || luaRead == lua.end() || luaRead->second.result != valueRead.result)
            std::printf("warning: the open-array programs computed different results\n");

        // Parse speed: a generated unit of 5,000 lines, and Lua loading the same routines.
        const auto [pas, luaSource] = generatedUnit(5000 / 22);
        // Counted from the text itself: 5,008 for 227 routines.
        const int lines = int(pas.count(QLatin1Char('\n')));
        // Starts high so the first repeat always sets it.
        double parseBest = 1e9;
        for (int i = 0; i < kRepeats; ++i) {
            const double start = cpuSeconds();
            // The compiled unit is not used; only the time to make it counts.
            auto unit = script::compile(pas, QStringLiteral("Generated"));
            parseBest = std::min(parseBest, cpuSeconds() - start);
        }
        // The directory and load.lua are removed when temp goes out of scope.
        QTemporaryDir temp;
        const QString luaFile = temp.filePath(QStringLiteral("load.lua"));
        QFile out(luaFile);
        if (out.open(QIODevice::WriteOnly)) {
            // A long bracket string holds the routines without escaping; print separates its
            // values with tabs, so runLua reads the line as name "Load", result 0 and the best
            // seconds.
            out.write(QStringLiteral("local source = [==[%1]==]\n"
                                     "local best = math.huge\n"
                                     "for _ = 1, %2 do\n"
                                     "  local start = os.clock()\n"
                                     "  assert(load(source))\n"
                                     "  best = math.min(best, os.clock() - start)\n"
                                     "end\n"
                                     "print('Load', 0, best)\n")
                          .arg(luaSource)
                          .arg(kRepeats)
                          .toUtf8());
            out.close();
        }
        // Here a Lua failure is only reported: the parse figure still prints, with 0 ms for Lua
        // and a ratio of 0.
        const auto loaded = runLua({luaFile}, &error);
        if (!error.isEmpty())
            std::fprintf(stderr, "lua5.4 could not load the routines: %s\n", qPrintable(error));
        const double luaLoad = loaded.count(QStringLiteral("Load")) ? loaded.at(QStringLiteral("Load")).seconds : 0;
        // 5,008 lines in 50 ms would print about 100,160 lines/s.
        std::printf("parse        %d lines in %.1f ms (%.0f lines/s); lua5.4 loads the same routines in %.1f ms"
                    " (ratio %.2f)\n",
                    lines, parseBest * 1000, lines / parseBest, luaLoad * 1000,
                    luaLoad > 0 ? parseBest / luaLoad : 0.0);
    } catch (const script::ScriptError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
