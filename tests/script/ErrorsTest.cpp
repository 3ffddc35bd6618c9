// Errors name the unit, line and column, and say what was expected and what was found; run-time errors stop at
// the expression that failed.
#include "TestHost.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

// One row of the error table. Its `name` becomes the gtest test name, so it must be unique and use
// only letters, digits and underscores.
struct ErrorCase {
    const char* name;
    const char* source;
    const char* expected; // what() of the ScriptError the run ends with
};

// Each source runs under the unit name "test", and positions are 1-based line:column. For example,
// in "  if 1 > 0 WriteLn(1);" the prefix "  if 1 > 0 " is 11 characters, so WriteLn starts at
// column 12. In "  a := 10 + 5 div b;" column 15 is the `div`, not the start of the statement.
const ErrorCase kErrors[] = {
    // the scanner and the parser
    {"unterminated_string", "begin\n  x := 'abc;\nend.", "test:2:8: unterminated string"},
    {"unterminated_comment", "begin\n  { never closed\nend.", "test:2:3: unterminated comment"},
    {"missing_end", "begin\n  if True then\n  begin\n    WriteLn(1);\n", "test:5:1: expected 'end' (to close 'begin' at line 3) but found end of file"},
    {"missing_semicolon", "var a: Integer\nbegin end.", "test:2:1: expected ';' but found 'begin'"},
    {"missing_then", "begin\n  if 1 > 0 WriteLn(1);\nend.", "test:2:12: expected 'then' but found 'WriteLn'"},
    {"until_missing", "begin\n  repeat\n    WriteLn(1);\nend.", "test:4:1: expected 'until' (to close 'repeat' at line 2) but found 'end'"},
    {"bad_character", "begin\n  x := 1 ? 2;\nend.", "test:2:10: unexpected character '?'"},
    // files written for other tools name what they hold, where it starts
    {"preprocessor_line", "#ifdef DEBUG\nprocedure P;\nbegin\nend;\n#endif\nbegin\nend.", "test:1:1: preprocessor lines (#ifdef ...) are not part of the script language"},
    {"indented_include", "begin\n  #include 'common.inc'\nend.", "test:2:3: preprocessor lines (#include ...) are not part of the script language"},
    {"brace_hash_outside_string", "var x: Integer;\nbegin\n  x := 1 {#Extra};\nend.", "test:3:10: preprocessor expansions ({#Extra}) are not part of the script language"},
    {"external_declaration", "function Beep2(f, d: Integer): Boolean;\nexternal 'Beep@kernel32.dll stdcall';\nbegin\nend.", "test:2:1: external routines (in libraries) cannot be called from scripts"},
    {"external_after_directive", "procedure Sleep(ms: Integer); stdcall;\n  external 'kernel32.dll';\nbegin end.", "test:2:3: external routines (in libraries) cannot be called from scripts"},
    {"expression_as_statement", "begin\n  1 + 2;\nend.", "test:2:3: expected a statement but found an expression"},
    {"too_few_arguments", "begin\n  WriteLn(Copy('abc'));\nend.", "test:2:11: not enough arguments for 'Copy'"},
    {"too_many_arguments", "procedure P(a: Integer); begin end;\nbegin\n  P(1, 2);\nend.", "test:3:3: too many arguments for 'P'"},
    {"var_needs_variable", "procedure P(var a: Integer); begin end;\nbegin\n  P(1 + 2);\nend.", "test:3:5: variable required"},
    {"redeclared", "var a: Integer;\n    a: string;\nbegin end.", "test:2:5: identifier redeclared: 'a'"},
    {"undefined_forward", "procedure P; forward;\nbegin\n  P;\nend.", "test:1:11: routine 'P' is declared but never defined"},
    {"method_not_declared", "type T = class end;\nprocedure T.Run;\nbegin end;\nbegin end.", "test:2:13: method 'Run' is not declared in class 'T'"},
    {"break_outside_loop", "begin\n  Break;\nend.", "test:2:3: 'Break' outside a loop"},
    {"record_field", "type TRec = record a: Integer; end;\nvar r: TRec;\nbegin\n  r.b := 1;\nend.", "test:4:5: record has no field 'b'"},
    // run time: the position is that of the expression or statement that failed
    {"unknown_identifier", "begin\n  WriteLn(1);\n  Nothing(2);\nend.", "test:3:3: Unknown identifier 'Nothing'"},
    {"unknown_assignment", "begin\n  Missing := 3;\nend.", "test:2:3: Unknown identifier 'Missing'"},
    {"division_by_zero", "var a, b: Integer;\nbegin\n  b := 0;\n  a := 10 + 5 div b;\nend.", "test:4:15: Division by zero"},
    {"null_to_string", "var s: string;\nbegin\n  s := 'x';\n  s := Null;\nend.", "test:4:3: Could not convert variant of type (Null) into type (String)"},
    {"bad_argument", "begin\n  WriteLn(Copy('abc', 'x'));\nend.", "test:2:11: Bad argument 2 to 'Copy' (Integer expected, got String)"},
    {"range_check", "var a: array[1..3] of Integer;\nbegin\n  a[4] := 1;\nend.", "test:3:3: Range check error: index 4"},
    {"item_read_through_var", "type T = array of Integer;\nprocedure P(var a: T);\nbegin\n  WriteLn(a[2] + 1);\nend;\nvar x: T;\nbegin\n  SetLength(x, 2);\n  P(x);\nend.", "test:4:12: Range check error: index 2"},
    {"item_write_through_var", "type T = array of Integer;\nprocedure P(var a: T);\nbegin\n  a[-1] := 1;\nend;\nvar x: T;\nbegin\n  SetLength(x, 2);\n  P(x);\nend.", "test:4:3: Range check error: index -1"},
    // a var parameter naming an array item the routine has removed: the access that no longer finds it stops
    {"var_item_gone", "var a: array of Integer;\nprocedure P(var x: Integer);\nbegin\n  SetLength(a, 1);\n  x := 5;\nend;\nbegin\n  SetLength(a, 3);\n  P(a[2]);\nend.", "test:5:3: Range check error: index 2"},
    {"var_item_read_gone", "var a: array of Integer;\nprocedure P(var x: Integer);\nbegin\n  SetLength(a, 0);\n  WriteLn(x + 1);\nend;\nbegin\n  SetLength(a, 3);\n  P(a[2]);\nend.", "test:5:11: Range check error: index 2"},
    {"item_index_not_ordinal", "var a: array of Integer;\nbegin\n  SetLength(a, 2);\n  WriteLn(a['xy'] + 1);\nend.", "test:4:12: Ordinal type required, got String"},
    {"item_index_real", "var a: array of Integer;\n    i: Integer;\nbegin\n  SetLength(a, 2);\n  i := 3;\n  WriteLn(a[i / 2]);\nend.", "test:6:12: Ordinal type required, got Double"},
    {"string_index", "var s: string;\nbegin\n  s := 'ab';\n  WriteLn(s[3]);\nend.", "test:4:12: Range check error: index 3 of a string of 2 characters"},
    {"nil_member", "var o: TStringList;\nbegin\n  WriteLn(o.Count);\nend.", "test:3:13: Access violation: 'Count' of nil"},
    {"no_member", "var o: TStringList;\nbegin\n  o := TStringList.Create;\n  o.Frobnicate;\nend.", "test:4:5: TStringList has no member 'Frobnicate'"},
    {"raise_non_exception", "begin\n  raise 42;\nend.", "test:2:3: raise needs an exception object, not Integer"},
    {"condition_not_boolean", "begin\n  if 'maybe' then WriteLn(1);\nend.", "test:2:3: Could not convert variant of type (String) into type (Boolean)"},
    {"set_length_too_large", "var a: array of Integer;\nbegin\n  SetLength(a, 100000000000000);\nend.", "test:3:3: Out of memory"},
    {"string_set_length_too_large", "var s: string;\nbegin\n  SetLength(s, 3000000000);\nend.", "test:3:3: Out of memory"},
    {"call_depth", "procedure Down(n: Integer);\nbegin\n  Down(n + 1);\nend;\nbegin\n  Down(0);\nend.", "test:3:3: Stack overflow: more than 20000 nested calls"},
    // arrays are made whole when their variable is: their size is limited, nested arrays and records counted in
    {"array_too_large", "var a: array[0..16777216] of Integer;\nbegin end.", "test:1:8: invalid array bounds"},
    {"nested_arrays_too_large", "var a: array[0..1023] of array[0..1023] of\n  array[0..1023] of Integer;\nbegin end.", "test:1:8: invalid array bounds"},
    {"dimensions_too_large", "var a: array[0..4096, 0..4096] of Integer;\nbegin end.", "test:1:8: invalid array bounds"},
    {"array_of_records_too_large", "type R = record a: array[0..4095] of Integer; end;\nvar x: array[0..4096] of R;\nbegin end.", "test:2:8: invalid array bounds"},
    {"record_too_large", "type R = record\n  a, b: array[0..16777215] of Integer;\nend;\nbegin end.", "test:1:10: record too large"},
    {"bounds_far_apart", "var a: array[-9223372036854775807..9223372036854775807] of Integer;\nbegin end.", "test:1:8: invalid array bounds"},
    {"unit_without_main", "unit U;\ninterface\nimplementation\nend.", "test:1:1: unit 'U' has no procedure main"},
};

// The parameterised fixture that runs each row of kErrors.
class ScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

// Compile-time and run-time errors are checked the same way, through the text the run ends with.
TEST_P(ScriptErrors, NameThePlaceAndWhatWentWrong)
{
    const ErrorCase& c = GetParam();
    // Runs with runScript's default host, so any name the library does not declare is unknown.
    const QString output = scripttest::runScript(QString::fromUtf8(c.source));
    // Only the last line is compared, because some sources print before failing
    // (unknown_identifier prints 1 first). trimmed() drops the trailing newline, so section(-1)
    // yields the error line rather than an empty string.
    const QString lastLine = output.trimmed().section(QLatin1Char('\n'), -1);
    // The run reports its ScriptError as "error: " followed by what(), and that is the text
    // compared here.
    EXPECT_EQ(lastLine.toStdString(), "error: " + std::string(c.expected));
}

// The name generator returns the row's name, so a failure names the case, e.g.
// Table/ScriptErrors.NameThePlaceAndWhatWentWrong/call_depth.
INSTANTIATE_TEST_SUITE_P(Table, ScriptErrors, ::testing::ValuesIn(kErrors),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// 300 parentheses on each side go past the 200-level limit. The check is that this yields a
// reported error, not a recursion that overflows the native stack.
TEST(ScriptLimits, DeepNestingIsAnErrorNotACrash)
{
    // "  WriteLn(" takes columns 1 to 10, so the 300 opening parentheses span columns 11 to 310.
    // The expected column 109 lies inside that run: the parser stops within the parentheses and
    // never reaches the 1 in the middle.
    const QString deep = QStringLiteral("begin\n  WriteLn(%1 1 %2);\nend.").arg(QString(300, QLatin1Char('(')),
                                                                              QString(300, QLatin1Char(')')));
    EXPECT_EQ(scripttest::runScript(deep).toStdString(), "error: test:2:109: nesting too deep (more than 200 levels)\n");
}

// Freeing a chain of objects far longer than the stack is deep: each link is freed after the one before it.
TEST(ScriptLimits, ALongChainOfObjectsIsFreedWithoutRunningOutOfStack)
{
    // Each new node points at the previous head, giving a chain 300000 links long that only `head`
    // holds. `node` is cleared first because it also refers to the current head; once `head` goes
    // nil the whole chain becomes unreachable.
    const QString chain = QStringLiteral("type TNode = class Next: TNode; end;\n"
                                         "var head, node: TNode; i: Integer;\n"
                                         "begin\n"
                                         "  for i := 1 to 300000 do\n"
                                         "  begin\n"
                                         "    node := TNode.Create;\n"
                                         "    node.Next := head;\n"
                                         "    head := node;\n"
                                         "  end;\n"
                                         "  node := nil;\n"
                                         "  head := nil;\n"
                                         "  WriteLn('freed');\n"
                                         "end.");
    // Reaching WriteLn and printing "freed" means freeing the 300000 links returned without
    // exhausting the stack.
    EXPECT_EQ(scripttest::runScript(chain).toStdString(), "freed\n");
}

// What a script prints when run in a thread whose stack has `stackSize` bytes.
QString runInThread(const QString& source, uint stackSize)
{
    // Captured by reference by the thread's lambda. This is sound only because wait() below blocks
    // until the thread has finished writing it.
    QString output;
    std::unique_ptr<QThread> thread(QThread::create([&] { output = scripttest::runScript(source); }));
    // setStackSize must come before start(), because it applies to the thread that start()
    // creates.
    thread->setStackSize(stackSize);
    thread->start();
    thread->wait();
    return output;
}

// Tens of thousands of nested calls, direct and through objects of unknown class, whatever the thread's stack; an
// exception raised at the bottom reaches its handler at the top, and past the limit the run stops with an error.
TEST(ScriptLimits, DeepCallsRunOnAnyThreadsStack)
{
    // Sum(19990) recurses 19990 deep, under the 20000-call limit, and yields 19990 × 19991 / 2 =
    // 199810045. Down goes through the Variant `o`, so each call is resolved on an object of
    // unknown class. The exception raised 15000 calls down must unwind to the handler in the main
    // block, after which Sum(100) = 5050 shows the run carries on normally.
    const QString deep = QStringLiteral("type T = class function Down(n: Integer): Integer; end;\n"
                                        "var o: Variant;\n"
                                        "function T.Down(n: Integer): Integer;\n"
                                        "begin\n"
                                        "  if n = 0 then raise Exception.Create('bottom');\n"
                                        "  Result := o.Down(n - 1) + 1;\n"
                                        "end;\n"
                                        "function Sum(n: Integer): Integer;\n"
                                        "begin\n"
                                        "  if n = 0 then Result := 0 else Result := n + Sum(n - 1);\n"
                                        "end;\n"
                                        "begin\n"
                                        "  WriteLn(Sum(19990));\n"
                                        "  o := T.Create;\n"
                                        "  try\n"
                                        "    o.Down(15000);\n"
                                        "  except\n"
                                        "    on E: Exception do WriteLn(E.Message);\n"
                                        "  end;\n"
                                        "  WriteLn(Sum(100));\n"
                                        "end.");
    // Recurses without end, so it must stop with the depth error rather than a crash of the
    // thread.
    const QString endless = QStringLiteral("procedure Down(n: Integer);\nbegin\n  Down(n + 1);\nend;\nbegin\n  Down(0);\nend.");
    // The same two programs run on an 8 MiB and a 256 KiB stack with identical expected output, so
    // the 20000-call limit, not the thread's stack size, decides where the recursion stops.
    for (uint stackSize : {8u * 1024 * 1024, 256u * 1024}) {
        // Tags any failure inside the loop with the stack size it happened on.
        SCOPED_TRACE(stackSize);
        EXPECT_EQ(runInThread(deep, stackSize).toStdString(), "199810045\nbottom\n5050\n");
        EXPECT_EQ(runInThread(endless, stackSize).toStdString(),
                  "error: test:3:3: Stack overflow: more than 20000 nested calls\n");
    }
}

// A generated expression of 100,000 terms: its row of operators is computed without nesting, and its syntax tree
// is freed one node after another, on a thread whose stack a tree nested as deep would overflow many times over.
TEST(ScriptLimits, AVeryLongExpressionRunsAndIsFreedInConstantStack)
{
    // 100000 terms of `a` (which is 1) give x = 100000. 100000 copies of 'ab' give a string of
    // length 200000.
    const int terms = 100000;
    QString source = QStringLiteral("var a, x: Integer; s, t: string;\nbegin\n  a := 1;\n  s := 'ab';\n  x := a");
    for (int i = 1; i < terms; ++i)
        source += QStringLiteral(" + a");
    source += QStringLiteral(";\n  t := s");
    for (int i = 1; i < terms; ++i)
        source += QStringLiteral(" + s");
    source += QStringLiteral(";\n  WriteLn(x, ' ', Length(t));\nend.");
    // Runs on a 256 KiB stack, where a tree recursing once per term would overflow.
    EXPECT_EQ(runInThread(source, 256 * 1024).toStdString(), "100000 200000\n");
}

// A syntax tree nested a million deep, through every kind of child, is freed on a thread with a small stack.
TEST(ScriptLimits, ASyntaxTreeIsFreedInConstantStack)
{
    std::unique_ptr<QThread> thread(QThread::create([] {
        // The root owns the whole statement chain. `statement` is a raw pointer to the innermost
        // statement built so far, which is valid while the root lives.
        auto root = std::make_unique<script::Stmt>(script::StmtKind::Compound, 1, 1);
        script::Stmt* statement = root.get();
        script::ExprPtr expression;
        for (int i = 0; i < 1000000; ++i) {
            auto e = std::make_unique<script::Expr>(script::ExprKind::Unary, 1, 1);
            (i % 3 == 0 ? e->a : i % 3 == 1 ? e->b : e->args.emplace_back()) = std::move(expression);
            expression = std::move(e);
            auto s = std::make_unique<script::Stmt>(script::StmtKind::If, 1, 1);
            script::Stmt* next = s.get();
            (i % 2 == 0 ? statement->first : statement->body.emplace_back()) = std::move(s);
            statement = next;
        }
        // The million-deep expression chain hangs from the innermost statement, so freeing the
        // root must pass through both chains.
        statement->value = std::move(expression);
        // Frees all two million nodes on the 256 KiB stack. Recursion one frame per level would
        // overflow long before the end.
        root.reset();
    }));
    thread->setStackSize(256 * 1024);
    thread->start();
    // wait() with no timeout returns true once the thread has finished, so the test passes only if
    // the reset completed.
    EXPECT_TRUE(thread->wait());
}

// The rows that nest as they run stop at the parser's limit with its error: members and items one after another,
// `as` one after another, with-objects in one statement.
TEST(ScriptLimits, RowsThatNestStopAtTheNestingLimit)
{
    // "  o := o" takes 8 columns and each ".Next" takes 5, starting at column 9. The expected
    // column 1014 = 9 + 5 × 201 is the start of the 202nd ".Next".
    const QString members = QStringLiteral("var o: Variant;\nbegin\n  o := o%1;\nend.")
                                .arg(QStringLiteral(".Next").repeated(300));
    EXPECT_EQ(scripttest::runScript(members).toStdString(),
              "error: test:3:1014: nesting too deep (more than 200 levels)\n");
    // Each " as TObject" is 11 characters starting at column 9. The 201st starts at 9 + 11 × 200 =
    // 2209 with its space, so column 2210 is its `as`.
    const QString casts = QStringLiteral("var o: TObject;\nbegin\n  o := o%1;\nend.")
                              .arg(QStringLiteral(" as TObject").repeated(300));
    EXPECT_EQ(scripttest::runScript(casts).toStdString(),
              "error: test:3:2210: nesting too deep (more than 200 levels)\n");
    // "  with o" ends at column 8 and each ", o" adds 3 columns. The 200th added `o` sits at 9 + 3
    // × 199 + 2 = 608, making it the 201st with-object in the statement.
    const QString withs = QStringLiteral("var o: Variant;\nbegin\n  with o%1 do o := 1;\nend.")
                              .arg(QStringLiteral(", o").repeated(300));
    EXPECT_EQ(scripttest::runScript(withs).toStdString(),
              "error: test:3:608: nesting too deep (more than 200 levels)\n");
}

// The helper unit is stored under the key "helper" and the main file is named "Main". The error
// must instead carry the name from the unit's own header, "Helper".
TEST(ScriptErrors, AUsedUnitNamesItselfInItsErrors)
{
    scripttest::TestHost host;
    host.units.insert(QStringLiteral("helper"), QStringLiteral("unit Helper;\ninterface\nprocedure Boom;\n"
                                                               "implementation\nprocedure Boom;\nbegin\n"
                                                               "  WriteLn(1 div (1 - 1));\nend;\nend."));
    // The third argument names the main program's unit, which would appear in positions of errors
    // raised in its own code.
    const QString output = scripttest::runScript(QStringLiteral("program Main;\nuses Helper;\nbegin\n  Boom;\nend."), host,
                                                 QStringLiteral("Main"));
    EXPECT_EQ(output.toStdString(), "error: Helper:7:13: Division by zero\n");
}

} // namespace
