// Memory that runs out is an EOutOfMemory the script catches, and then goes on: whether a request is measured
// before anything is allocated or an allocation fails on the way. Nothing is allocated while values are freed,
// so a failing allocation never ends the program, the interpreter's own destruction included.
#include "TestHost.h"

#include "script/MemoryRoom.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// Every allocation through operator new on this thread fails once the countdown reaches zero, while it is armed.
thread_local long t_allocationsBeforeFailure = -1;

void* allocate(std::size_t size)
{
    if (t_allocationsBeforeFailure == 0) {
        t_allocationsBeforeFailure = -1; // one failure: what handles it may allocate again
        throw std::bad_alloc();
    }
    if (t_allocationsBeforeFailure > 0)
        --t_allocationsBeforeFailure;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

// The test program's operator new, so that a test can make the n-th allocation fail.
void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

struct MemoryCase {
    const char* name;
    const char* statement; // run with s: string, t: string, a: array of Integer, d: array of TRec
};

// With the system taken to have 64 MB free: each statement stops with EOutOfMemory before it takes the machine's
// memory, and the script goes on after its handler.
const MemoryCase kOutOfMemory[] = {
    {"string_doubled_in_place", "s := 'x'; while True do s := s + s"},
    {"string_doubled_into_another", "s := 'x'; while True do begin t := s + s; s := t; end"},
    {"array_just_below_the_item_limit", "SetLength(a, 134217727)"},
    {"records_by_the_million", "SetLength(d, 2000000)"},
    {"string_of_char_longer_than_any_string", "s := StringOfChar('x', 4294967301)"},
    {"string_set_length_longer_than_any_string", "SetLength(s, 4294967301)"},
    {"dupe_string_longer_than_any_string", "s := DupeString('ab', 4294967296)"},
    {"format_width_longer_than_any_string", "s := Format('%*d', [4294967301, 1])"},
    {"hex_width_longer_than_any_string", "s := IntToHex(1, 4294967301)"},
};

class OutOfMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(OutOfMemory, IsAnExceptionTheScriptCatches)
{
    const script::MemoryCeiling ceiling(64 << 20);
    const QString source = QStringLiteral("type TRec = record Name: string; N: Integer; Parts: array[0..3] of Integer; end;\n"
                                          "var s, t: string; a: array of Integer; d: array of TRec;\n"
                                          "begin\n"
                                          "  try\n"
                                          "    %1;\n"
                                          "    WriteLn('no error');\n"
                                          "  except\n"
                                          "    on E: EOutOfMemory do WriteLn(E.ClassName, ': ', E.Message);\n"
                                          "  end;\n"
                                          "  s := ''; t := ''; a := nil; d := nil;\n"
                                          "  WriteLn('after');\n"
                                          "end.")
                               .arg(QString::fromUtf8(GetParam().statement));
    EXPECT_EQ(scripttest::runScript(source).toStdString(), "EOutOfMemory: Out of memory\nafter\n");
}

INSTANTIATE_TEST_SUITE_P(Table, OutOfMemory, ::testing::ValuesIn(kOutOfMemory),
                         [](const ::testing::TestParamInfo<MemoryCase>& info) { return std::string(info.param.name); });

// Objects, arrays, records, strings, var arguments and a handler; the chain of objects is still held when the
// interpreter goes.
const char* const kBusyScript = R"(
type
  TNode = class Next: TNode; Items: array of Integer; end;
  TRec = record S: string; A: array[0..2] of Integer; end;
var head, n, kept: TNode; d: array of TRec; i: Integer; s: string;
procedure Put(var x: Integer); begin x := x + 1; end;
begin
  try
    for i := 1 to 30 do begin n := TNode.Create; SetLength(n.Items, 3); n.Next := head; head := n; end;
    SetLength(d, 5); d[1].S := 'a' + IntToStr(i); Put(d[1].A[2]); Put(head.Items[1]);
    s := Format('%d-%s', [i, d[1].S]);
    kept := head.Next; head := nil; n := nil;
    WriteLn('done');
  except
    on E: Exception do WriteLn(E.ClassName);
  end;
end.)";

// Each allocation the run makes fails in turn, then the next one in the interpreter's destruction: every run ends
// with its result or with EOutOfMemory, caught by the script or reported by the run, and never ends the program.
TEST(AllocationFailure, AnyAllocationOfARunIsAnExceptionNeverTheEnd)
{
    const auto program = script::compile(QString::fromUtf8(kBusyScript), QStringLiteral("test"));
    int outOfMemory = 0;
    for (long failing = 0;; ++failing) {
        SCOPED_TRACE(failing);
        scripttest::TestHost host;
        QString error;
        bool failed = false;
        {
            script::Interpreter interpreter(program, &host);
            t_allocationsBeforeFailure = failing;
            try {
                interpreter.run();
            } catch (const script::ScriptError& e) {
                error = e.message();
            }
            failed = t_allocationsBeforeFailure == -1;
            t_allocationsBeforeFailure = 0; // what the interpreter holds is freed without allocating
        }
        t_allocationsBeforeFailure = -1;
        const std::string output = host.output.toStdString();
        if (!failed) { // the run made fewer allocations than `failing`: it ran whole
            EXPECT_EQ(output, "done\n");
            EXPECT_TRUE(error.isEmpty());
            break;
        }
        ++outOfMemory;
        if (!error.isEmpty())
            EXPECT_EQ(error.toStdString(), "Out of memory"); // outside the try: the run stops with it
        else
            EXPECT_EQ(output, "EOutOfMemory\n");
    }
    EXPECT_GT(outOfMemory, 20);
}

} // namespace
