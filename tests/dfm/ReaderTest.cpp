// The text and binary readers: one hand-written tree read from text, from a binary stream written by hand, and
// from our writer's streams; Thai strings in every spelling; malformed input with its position.
#include "dfm/BinaryReader.h"
#include "dfm/BinaryWriter.h"
#include "dfm/ParseError.h"
#include "dfm/Reader.h"

#include <text/CodePage874.h>
#include "dfm/TextReader.h"
#include "dfm/TextWriter.h"

#include "support/ExpectThrow.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>

namespace dfm {

// Google Test finds this overload by argument-dependent lookup and uses it when an assertion on
// Object fails. It prints the whole tree in the text notation, starting on a new line, so a
// mismatch can be read as form text.
void PrintTo(const Object& obj, std::ostream* os)
{
    *os << '\n' << writeText(obj).toStdString();
}

} // namespace dfm

namespace {

using namespace dfm;

// kForm's Caption spells these same letters, partly as #-codes and partly literally. It also
// recurs below in binary streams, in file encodings and as a file's content.
const QString kThai = QStringLiteral("ชื่อผู้ป่วย");     // "patient's name": letters, vowels above and below, tone marks

// Every kind of value and header the notation has.
const char* const kForm = R"(object Form1: TForm1
  Left = -8
  Top = $10
  Caption = 'Patient''s '#3594#3639#3656#3629'ผู้ป่วย'
  Font.Name = 'Tahoma'
  Font.Style = [fsBold, fsItalic]
  Anchors = []
  Ratio = 1.5
  Scale = 2.5E-3s
  Amount = 12.34c
  Stamp = 45000.25d
  Exact = 0.1f
  Big = 5000000000
  Visible = True
  DataSource = DataModule1.Source1
  Hint = 'first line ' +
    'second line'#13#10 +
    #$41'B'
  object Panel1: TPanel
    Items.Strings = (
      'one'
      'two'#9'tabbed'
      three)
    object Button1: TButton [2]
      OnClick = Button1Click
    end
  end
  inherited Grid: TGrid
    Columns = <
      item
        Width = 64
        Title.Caption = 'HN'
      end
      item [3]
      end>
    Empty = <>
    Numbers = (1 -2 $FF)
  end
  inline TFrame2
    Picture.Data = {
      0A54 42 69746D6170
      00ff}
  end
end
)";

// Builds by hand the tree that readText(kForm) must equal, value by value. The literal's notation
// is traced to its value: Top = $10 gives 16, $FF gives 255, and 5000000000 stays a 64-bit
// integer. The Hint parts joined by + with #13#10 and #$41 give "first line second line\r\nAB".
// True and DataModule1.Source1 stay identifiers, not a Boolean or a reference. No line numbers are
// set here, yet the comparison in the first test passes, so object equality leaves them out.
Object expectedForm()
{
    Object form;
    form.name = QStringLiteral("Form1");
    form.className = QStringLiteral("TForm1");
    // Property names here are plain ASCII, so reading them as Latin-1 is exact.
    auto prop = [](const char* name, Value v) { return Property{QString::fromLatin1(name), std::move(v)}; };
    form.properties = {
        prop("Left", Value::integer(-8)),
        prop("Top", Value::integer(16)),
        prop("Caption", Value::string(QStringLiteral("Patient's ") + kThai)),
        prop("Font.Name", Value::string(QStringLiteral("Tahoma"))),
        prop("Font.Style", Value::set({QStringLiteral("fsBold"), QStringLiteral("fsItalic")})),
        prop("Anchors", Value::set({})),
        prop("Ratio", Value::floating(1.5)),
        prop("Scale", Value::floating(float(2.5e-3), FloatKind::Single)),
        prop("Amount", Value::floating(12.34, FloatKind::Currency)),
        prop("Stamp", Value::floating(45000.25, FloatKind::Date)),
        prop("Exact", Value::floating(0.1, FloatKind::Double)),
        prop("Big", Value::integer(5000000000)),
        prop("Visible", Value::identifier(QStringLiteral("True"))),
        prop("DataSource", Value::identifier(QStringLiteral("DataModule1.Source1"))),
        prop("Hint", Value::string(QStringLiteral("first line second line\r\nAB"))),
    };
    Object panel;
    panel.name = QStringLiteral("Panel1");
    panel.className = QStringLiteral("TPanel");
    // 'two'#9'tabbed' joins into one string with a tab, and the bare word three becomes an
    // identifier, not a string.
    panel.properties = {prop("Items.Strings",
                             Value::list({Value::string(QStringLiteral("one")),
                                          Value::string(QStringLiteral("two\ttabbed")),
                                          Value::identifier(QStringLiteral("three"))}))};
    Object button;
    button.name = QStringLiteral("Button1");
    button.className = QStringLiteral("TButton");
    // Taken from the "[2]" after the class name in the header.
    button.childPos = 2;
    button.properties = {prop("OnClick", Value::identifier(QStringLiteral("Button1Click")))};
    panel.children = {button};

    Object grid;
    // The inherited keyword, not object, sets this kind; the inline header below gives Inline and
    // no name at all.
    grid.kind = ObjectKind::Inherited;
    grid.name = QStringLiteral("Grid");
    grid.className = QStringLiteral("TGrid");
    CollectionItem first;
    first.properties = {prop("Width", Value::integer(64)), prop("Title.Caption", Value::string(QStringLiteral("HN")))};
    CollectionItem second;
    // Only "item [3]" carries an order; the first item keeps the default and the second has no
    // properties.
    second.order = 3;
    grid.properties = {
        prop("Columns", Value::collection({first, second})),
        prop("Empty", Value::collection({})),
        prop("Numbers", Value::list({Value::integer(1), Value::integer(-2), Value::integer(255)})),
    };
    Object frame;
    frame.kind = ObjectKind::Inline;
    frame.className = QStringLiteral("TFrame2");
    // fromHex skips the space, and the text's lower-case 00ff must equal these upper-case digits.
    // The braces in kForm span two lines with blanks between groups, and all of it gives these ten
    // bytes.
    frame.properties = {prop("Picture.Data", Value::binary(QByteArray::fromHex("0A54426974 6D617000FF")))};

    // Children are expected in the order they appear in the text.
    form.children = {panel, grid, frame};
    return form;
}

TEST(DfmReader, TextGivesTheHandWrittenTree)
{
    const Object form = readText(QString::fromUtf8(kForm));
    // Lines count from 1 at "object Form1". Panel1 opens on the 19th line of kForm, Button1 on the
    // 24th, and Caption, the third property, on the 4th.
    EXPECT_EQ(form, expectedForm());
    EXPECT_EQ(form.children[0].line, 19);
    EXPECT_EQ(form.children[0].children[0].line, 24);
    EXPECT_EQ(form.properties[2].line, 4);
}

TEST(DfmReader, AccessorsAndLookups)
{
    const Object form = readText(QString::fromUtf8(kForm));
    // Names match case-insensitively: "top", "VISIBLE" and "font.name" all find their properties.
    EXPECT_EQ(form.intValue(u"top"), 16);
    EXPECT_EQ(form.intValue(u"Missing", 7), 7);
    EXPECT_EQ(form.intValue(u"Caption", 7), 7);                 // a string is not an integer
    // Ratio holds 1.5 and yields 1, so intValue converts a floating value instead of falling back.
    // A string, as the line above shows, gets the fallback.
    EXPECT_EQ(form.intValue(u"Ratio"), 1);
    EXPECT_DOUBLE_EQ(form.value(u"Amount")->toDouble(), 12.34);
    EXPECT_TRUE(form.boolValue(u"VISIBLE"));
    EXPECT_TRUE(form.boolValue(u"Left", true));                 // not a Boolean: the fallback
    EXPECT_EQ(form.stringValue(u"font.name"), QStringLiteral("Tahoma"));
    EXPECT_EQ(form.value(u"Font.Style")->toSet(), QStringList({"fsBold", "fsItalic"}));

    // child() walks a dotted path through direct children, ignoring case. findDescendant searches
    // the whole subtree, which is why "button1" is found there but not by child().
    const Object* panel = form.child(u"panel1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->value(u"Items.Strings")->toStringList(), QStringList({"one", "two\ttabbed", "three"}));
    ASSERT_NE(form.child(u"Panel1.BUTTON1"), nullptr);
    EXPECT_EQ(form.child(u"Panel1.Button1")->className, QStringLiteral("TButton"));
    EXPECT_EQ(form.child(u"Button1"), nullptr);                 // not a direct child
    EXPECT_EQ(form.child(u"Panel1.Nothing"), nullptr);
    ASSERT_NE(form.findDescendant(u"button1"), nullptr);
    EXPECT_EQ(form.findDescendant(u"button1")->childPos, 2);

    const auto& columns = form.child(u"Grid")->value(u"Columns")->collectionItems();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].value(u"title.caption")->toString(), QStringLiteral("HN"));
    // The second column item has no Width, so value() gives a null pointer rather than a default.
    EXPECT_EQ(columns[1].value(u"Width"), nullptr);
    EXPECT_EQ(form.child(u"Grid")->value(u"Numbers")->listItems().size(), 3u);
}

// A stream assembled byte by byte from the format, so that the reader is not only checked against our writer.
TEST(DfmReader, BinaryStreamWrittenByHand)
{
    // Layout per the assertions below: the "TPF0" signature, then class name and object name, then
    // properties as name, type tag and data, a 0 closing the properties, then children and a
    // closing 0.
    QByteArray s("TPF0");
    // A string is one length byte followed by its bytes, so names can be at most 255 bytes long;
    // the writer test below refuses longer ones.
    auto str = [&s](const QByteArray& text) { s += char(text.size()) + text; };
    // Writes a 32-bit count in little-endian order, as every length in the stream is stored.
    auto i32 = [&s](qint32 n) { char b[4]; qToLittleEndian(n, b); s.append(b, 4); };
    str("TForm1"), str("Form1");
    // Tag 2 takes one signed byte, and 0xF8 is -8. Tag 3 below takes two little-endian bytes, and
    // 2C 01 is 0x012C = 300.
    str("Left"), s += QByteArray::fromHex("02F8");                              // Int8 -8
    str("Width"), s += QByteArray::fromHex("032C01");                           // Int16 300
    // Ten bytes: an 8-byte little-endian mantissa C000000000000000 with its leading bit explicit
    // (binary 1.1), then exponent 3FFF, the bias, so 2^0 × 1.5.
    str("Ratio"), s += QByteArray::fromHex("05 00000000000000C0FF3F");            // Extended 1.5
    // The count is in UTF-16 code units, not bytes; each unit follows in little-endian order.
    str("Caption"), s += char(18), i32(kThai.size());                           // WString
    for (QChar c : kThai) {
        char b[2];
        qToLittleEndian(quint16(c.unicode()), b);
        s.append(b, 2);
    }
    // The length is kThai.size() because every Thai letter here is one byte in code page 874, so
    // the byte count equals the character count.
    str("Hint"), s += char(12), i32(kThai.size()), s += text::toCp874(kThai);      // LString in code page 874
    // For tag 20 the length counts UTF-8 bytes, which is more than the character count for Thai.
    str("Text"), s += char(20), i32(kThai.toUtf8().size()), s += kThai.toUtf8();
    // False is a tag with no data. The fallback true is passed in the assertion so that a missing
    // or misread value cannot pass.
    str("Visible"), s += char(8);                                               // False
    // Set members are strings, and an empty string (a 0 length byte) ends the set.
    str("Font.Style"), s += char(11), str("fsBold"), s += char(0);              // Set
    str("Cols"), s += char(14);                                                 // Collection
    // Each item may start with its order as an integer value (tag 2, value 3). Then come the list
    // marker 1, the item's properties and a 0 ending the item. The 0 after that ends the
    // collection.
    s += char(2), s += char(3), s += char(1), str("W"), s += QByteArray::fromHex("0240"), s += char(0);
    s += char(0);
    str("Data"), s += char(10), i32(2), s += QByteArray::fromHex("ABCD");      // Binary
    s += char(0);                                                               // end of properties
    // The flag byte is followed by the child position as an Int8 value. After it come the child's
    // class and name, a 0 for its properties and a 0 for its own children.
    s += char(0xF3), s += QByteArray::fromHex("0205");                          // inherited, child position 5
    str("TButton"), str("OK"), s += char(0), s += char(0);
    s += char(0);                                                               // end of children

    const Object form = readBinary(s);
    EXPECT_EQ(form.className, QStringLiteral("TForm1"));
    EXPECT_EQ(form.intValue(u"Left"), -8);
    EXPECT_EQ(form.intValue(u"Width"), 300);
    EXPECT_EQ(form.value(u"Ratio")->toDouble(), 1.5);
    EXPECT_EQ(form.stringValue(u"Caption"), kThai);
    EXPECT_EQ(form.stringValue(u"Hint"), kThai);
    EXPECT_EQ(form.stringValue(u"Text"), kThai);
    EXPECT_FALSE(form.boolValue(u"Visible", true));
    EXPECT_EQ(form.value(u"Font.Style")->toSet(), QStringList{"fsBold"});
    ASSERT_EQ(form.value(u"Cols")->collectionItems().size(), 1u);
    EXPECT_EQ(form.value(u"Cols")->collectionItems()[0].order, 3);
    EXPECT_EQ(form.value(u"Cols")->collectionItems()[0].value(u"W")->toInt(), 64);
    EXPECT_EQ(form.value(u"Data")->bytes(), QByteArray::fromHex("ABCD"));
    ASSERT_EQ(form.children.size(), 1u);
    EXPECT_EQ(form.children[0].kind, ObjectKind::Inherited);
    EXPECT_EQ(form.children[0].childPos, 5);
    EXPECT_EQ(form.children[0].name, QStringLiteral("OK"));
}

// A list of objects of mixed classes in one binary property: each item is a list marker, its class name as a
// string value, its properties, 0; the list ends with 0.
TEST(DfmReader, ItemListsOfMixedClasses)
{
    // An item list has no signature; the first byte must already be the list marker 1.
    QByteArray s;
    auto str = [&s](const QByteArray& text) { s += char(text.size()) + text; };
    auto i32 = [&s](qint32 n) { char b[4]; qToLittleEndian(n, b); s.append(b, 4); };
    // The class name is a string value with its own type tag. Here tag 6 is one length byte plus
    // text, and the second item uses tag 12 with a 32-bit length of 10, the letters of
    // "TraProgram".
    s += char(1), s += char(6), str("TraEventHandler");
    str("ProgramName"), s += char(6), str("Label1OnGetText");
    str("Source"), s += char(20), i32(kThai.toUtf8().size()), s += kThai.toUtf8();
    s += char(0);
    s += char(1), s += char(12), i32(10), s += "TraProgram";  // a long string, no properties
    s += char(0), s += char(0);

    // Items carry only a class and properties, so their names stay empty.
    const std::vector<Object> items = readItemList(s);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].className, QStringLiteral("TraEventHandler"));
    EXPECT_TRUE(items[0].name.isEmpty());
    EXPECT_EQ(items[0].stringValue(u"ProgramName"), QStringLiteral("Label1OnGetText"));
    EXPECT_EQ(items[0].stringValue(u"Source"), kThai);
    EXPECT_EQ(items[1].className, QStringLiteral("TraProgram"));
    EXPECT_TRUE(items[1].properties.empty());
    // A single 0 is a list with no items. The empty input, n = 0 in the loop below, is an error
    // instead.
    EXPECT_TRUE(readItemList(QByteArray(1, '\0')).empty());

    // The optional second argument becomes the message prefix; without it the prefix is "form
    // definition". Offsets count from 0: 02 at byte 0 is no list marker, and tag 2 (an integer) at
    // byte 1 is no class name.
    EXPECT_THROW_MSG(readItemList(QByteArray::fromHex("0200"), QStringLiteral("programs")), ParseError,
                     "programs: byte 0: list item expected");
    EXPECT_THROW_MSG(readItemList(QByteArray::fromHex("01020500")), ParseError,
                     "form definition: byte 1: class name expected");
    // Every shorter prefix of the two-item stream, from zero bytes up, must throw ParseError
    // rather than read past the end or return a partial list.
    for (qsizetype n = 0; n < s.size(); ++n)
        EXPECT_THROW(readItemList(s.left(n)), ParseError) << n;
}

// The parsed form holds Thai, Latin text, CR LF and every value kind. Each string encoding of the
// writer must come back as the identical tree through read(), which also accepts text.
TEST(DfmReader, BinaryStreamsGiveTheSameTreeInEveryStringEncoding)
{
    const Object form = readText(QString::fromUtf8(kForm));
    for (StringEncoding encoding : {StringEncoding::Utf8, StringEncoding::Utf16, StringEncoding::Cp874}) {
        const QByteArray stream = writeBinary(form, encoding);
        EXPECT_TRUE(isBinary(stream));
        EXPECT_EQ(read(stream), form) << "encoding " << int(encoding);
    }
}

TEST(DfmReader, TextWriterRoundTrip)
{
    const Object form = readText(QString::fromUtf8(kForm));
    // The second check chains binary writing, binary reading and text writing, so all four
    // directions must agree on one tree.
    EXPECT_EQ(readText(writeText(form)), form);
    EXPECT_EQ(readText(writeText(readBinary(writeBinary(form)))), form);
}

// What the binary form cannot hold is refused with the object and property it belongs to; what it can hold
// comes back exactly, whatever the string encoding.
TEST(DfmReader, BinaryWriterRefusesWhatNoReaderTakesBack)
{
    // The fixtures are form files read from the source tree through readFile.
    const auto fixture = [](const char* name) {
        return readFile(QStringLiteral(QUILL_SOURCE_DIR "/tests/dfm/forms/layout/") + QLatin1String(name));
    };
    // The message names the object path (Form1, Form1.C) and shows the name cut to its first 16
    // characters. 300 bytes exceeds the one-byte length limit, and 5000000000 is above 2147483647,
    // the largest 32-bit index.
    const struct {
        const char* file;
        const char* error;
    } refused[] = {
        {"roundtrip-longname.dfm",
         "Form1: the name 'PPPPPPPPPPPPPPPP...' is 300 bytes long; the binary form holds names of at most 255 bytes"},
        {"roundtrip-order64.dfm", "Form1.C: the collection item index 5000000000 does not fit in 32 bits"},
    };
    for (const auto& r : refused) {
        const Object tree = fixture(r.file);
        // The refusal does not depend on the chosen string encoding.
        for (StringEncoding encoding : {StringEncoding::Utf8, StringEncoding::Utf16, StringEncoding::Cp874})
            EXPECT_THROW_MSG(writeBinary(tree, encoding), WriteError, r.error);
    }

    // An unpaired surrogate and characters outside code page 874 go as 16-bit strings; the largest 32-bit index
    // is still an index.
    Object kept = fixture("roundtrip-surrogate.dfm");
    // These Chinese letters are not in code page 874, so in Cp874 mode this string cannot be
    // single-byte.
    kept.properties.push_back({QStringLiteral("Chinese"), Value::string(QStringLiteral("病人 ผู้ป่วย"))});
    // The four UTF-8 bytes form one character outside the 16-bit range, which QString holds as a
    // surrogate pair.
    kept.properties.push_back({QStringLiteral("Pair"), Value::string(QString::fromUtf8("\xF0\x9F\x98\x80"))});
    CollectionItem item;
    // -2147483648 is the lowest qint32 and must still be written as an index, while 5000000000
    // above is refused.
    item.order = std::numeric_limits<qint32>::min();
    kept.properties.push_back({QStringLiteral("C"), Value::collection({item})});
    // Guards the fixture: property S must be a lone high surrogate for the cases below to test
    // anything.
    ASSERT_EQ(kept.value(u"S")->toString(), QString(QChar(0xD800)));
    for (StringEncoding encoding : {StringEncoding::Utf8, StringEncoding::Utf16, StringEncoding::Cp874}) {
        EXPECT_EQ(read(writeBinary(kept, encoding)), kept) << "encoding " << int(encoding);
        EXPECT_EQ(readText(writeText(read(writeBinary(kept, encoding)))), kept) << "encoding " << int(encoding);
    }

    // The text form keeps them too once it is saved as UTF-8: a surrogate without its other half goes as a code.
    const QChar high(0xD800), low(0xDC00);
    kept.properties.push_back({QStringLiteral("Low"), Value::string(QString(low) + u'a')});
    kept.properties.push_back({QStringLiteral("Reversed"), Value::string(QString(low) + high + u'\'')});
    // A lone surrogate cannot be inside quotes, so it goes as a decimal code: 0xD800 is #55296 and
    // 0xDC00 is #56320. A quote inside a string is doubled, so '''' is a string holding one
    // apostrophe.
    EXPECT_EQ(writeValue(*kept.value(u"S")), QStringLiteral("#55296"));
    EXPECT_EQ(writeValue(*kept.value(u"Low")), QStringLiteral("#56320'a'"));
    EXPECT_EQ(writeValue(*kept.value(u"Reversed")), QStringLiteral("#56320#55296''''"));
    // A complete pair stays literal between quotes.
    EXPECT_EQ(writeValue(*kept.value(u"Pair")), QStringLiteral("'%1'").arg(QString::fromUtf8("\xF0\x9F\x98\x80")));
    // UTF-8 cannot hold a lone surrogate, so the text must be saved to bytes and read back. Only
    // the #-codes let the tree return intact.
    EXPECT_EQ(readText(QString::fromUtf8(writeText(kept).toUtf8())), kept);
}

// The same definition saved as UTF-8 (with and without a byte-order mark), UTF-16, and code page 874.
TEST(DfmReader, ThaiTextInEveryFileEncoding)
{
    const QString text = QStringLiteral("object L: TLabel\n  Caption = '%1'\nend\n").arg(kThai);
    // FF FE marks little-endian UTF-16; after it come the string's code units as QString stores
    // them.
    const QByteArray utf16 = QByteArray("\xFF\xFE")
        + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"utf8", text.toUtf8()},
        {"utf8 with BOM", "\xEF\xBB\xBF" + text.toUtf8()},
        {"utf16", utf16},
        {"cp874", text::toCp874(text)},
        {"character codes", "object L: TLabel\n  Caption = #3594#3639#3656#3629#3612#3641#3657#3611#3656#3623#3618\nend"},
    };
    // read() gets only bytes and must find the encoding itself: BOM, UTF-16 mark, UTF-8 or code
    // page 874.
    for (const auto& file : files)
        EXPECT_EQ(read(file.bytes).stringValue(u"Caption"), kThai) << file.name;
}

// Line and column count from 1, and each column is traced in the source. In "no class", "object
// Form1: " fills columns 1 to 14, so '5' is at 15. In "unterminated string" the error sits at the
// line's end, column 17, after 'abc, not at the quote. In "bad number" the column is where 12
// starts, and the text shown stops at the first bad character, p. In "crlf lines" CR LF counts as
// one line break and the blank line is counted.
TEST(DfmReader, MalformedTextNamesLineAndColumn)
{
    const struct {
        const char* name;
        const char* text;
        int line;
        int column;
        const char* message;
    } cases[] = {
        {"empty", "", 1, 1, "expected 'object', found end of input"},
        {"no class", "object Form1: 5\nend", 1, 15, "expected a class name, found '5'"},
        {"no end", "object Form1: TForm1\n  object B: TButton\n  end\n", 4, 1,
         "expected 'end' to close object 'Form1' from line 1, found end of input"},
        {"property after child", "object F: TForm\n  object B: TButton\n  end\n  Caption = 'x'\nend", 4, 3,
         "expected 'end' to close object 'F' from line 1, found 'Caption'"},
        {"missing equals", "object F: TForm\n  Caption 'x'\nend", 2, 11, "expected '=' after 'Caption', found string 'x'"},
        {"no value", "object F: TForm\n  Caption = ]\nend", 2, 13, "expected a value, found ']'"},
        {"value left out", "object F: TForm\n  Caption =\nend", 3, 1, "expected a value, found 'end'"},
        {"unterminated string", "object F: TForm\n  Caption = 'abc\nend", 2, 17, "unterminated string"},
        {"bad character code", "object F: TForm\n  Caption = 'a'#\nend", 2, 16, "character code expected after '#'"},
        {"huge character code", "object F: TForm\n  Caption = #1114112\nend", 2, 13,
         "character code '#1114112' is out of range"},
        {"plus without string", "object F: TForm\n  Caption = 'a' + 5\nend", 2, 19, "expected a string after '+', found '5'"},
        {"unclosed set", "object F: TForm\n  Style = [fsBold\nend", 3, 1, "expected ']' to close the set, found 'end'"},
        {"unclosed list", "object F: TForm\n  Items = (\n 'a'\n", 4, 1,
         "expected ')' to close the list from line 2, found end of input"},
        {"collection junk", "object F: TForm\n  Cols = < 5 >\nend", 2, 12, "expected '>' or 'item' in the collection, found '5'"},
        {"unclosed item", "object F: TForm\n  Cols = <\n    item\n      W = 1\n  >\nend", 5, 3,
         "expected 'end' to close the item from line 3, found '>'"},
        {"odd hex", "object F: TForm\n  Data = {ABC}\nend", 2, 14, "odd number of hexadecimal digits in binary data"},
        {"bad hex", "object F: TForm\n  Data = {AB\n  XY}\nend", 3, 3, "invalid character 'X' in binary data"},
        {"unclosed hex", "object F: TForm\n  Data = {AB", 2, 10,
         "expected '}' to close the binary data from line 2, found end of input"},
        {"bad number", "object F: TForm\n  Left = 12px\nend", 2, 10, "invalid number '12p'"},
        {"number too big", "object F: TForm\n  Left = 99999999999999999999\nend", 2, 10,
         "number '99999999999999999999' is out of range"},
        {"stray character", "object F: TForm\n  Left = 1 ;\nend", 2, 12, "unexpected character ';'"},
        {"trailing", "object F: TForm\nend\nobject G: TForm\nend", 3, 1, "expected end of input, found 'object'"},
        {"crlf lines", "object F: TForm\r\n\r\n  Left = ?\r\nend", 3, 10, "unexpected character '?'"},
    };
    for (const auto& c : cases) {
        try {
            // Every case passes the same source name so the check below can see it is kept in the
            // error.
            readText(QString::fromUtf8(c.text), QStringLiteral("Unit1.dfm"));
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ParseError& e) {
            EXPECT_EQ(e.message().toStdString(), c.message) << c.name;
            EXPECT_EQ(e.line(), c.line) << c.name;
            EXPECT_EQ(e.column(), c.column) << c.name;
            EXPECT_EQ(e.source(), QStringLiteral("Unit1.dfm"));
        }
    }
    // what() joins source, line and column as "source:line:column: message", with "form
    // definition" as the source when none is given.
    EXPECT_THROW_MSG(readText(u"object F: TForm\n  Left = ?"), ParseError,
                     "form definition:2:10: unexpected character '?'");
}

TEST(DfmReader, MalformedBinaryNamesTheByteOffset)
{
    // A valid stream of the full form, cut below to make truncated input.
    const QByteArray good = writeBinary(readText(QString::fromUtf8(kForm)));
    EXPECT_THROW_MSG(readBinary("TPX0"), ParseError,
                     "form definition: byte 0: not a binary form definition: the signature 'TPF0' is missing");
    EXPECT_THROW_MSG(readBinary(good.left(40), QStringLiteral("blob")), ParseError,
                     "blob: byte 39: unexpected end of data");
    QByteArray badTag("TPF0\x05TForm\x01" "F\x04Left\x7F");
    // Byte offsets count from 0: TPF0 fills 0 to 3, then \x05TForm 4 to 9, \x01F 10 to 11,
    // \x04Left 12 to 16, so the tag 127 is at byte 17.
    EXPECT_THROW_MSG(readBinary(badTag), ParseError, "form definition: byte 17: unknown value type 127");
    QByteArray badLength("TPF0\x05TForm\x01" "F\x04" "Data\x0A\xFF\xFF\xFF\xFF");
    // The binary tag 0A is at byte 17 and its 32-bit length starts at 18; FF FF FF FF read as
    // signed is -1.
    EXPECT_THROW_MSG(readBinary(badLength), ParseError, "form definition: byte 18: negative length -1");
    // Every prefix of a good stream fails cleanly.
    for (qsizetype n = 4; n < good.size(); ++n)
        EXPECT_THROW(readBinary(good.left(n)), ParseError) << n;
}

TEST(DfmReader, NestingHasALimit)
{
    QString deep;
    // kMaxNesting + 1 nested objects with no end lines. The error comes on the 201st line, before
    // any missing end could be reported.
    for (int i = 0; i <= kMaxNesting; ++i)
        deep += QStringLiteral("object A: T\n");
    EXPECT_THROW_MSG(readText(deep), ParseError, "form definition:201:1: nesting deeper than 200 levels");

    QString lists = QStringLiteral("object A: T\n  X = ");
    // One object and kMaxNesting open parentheses must also fail rather than recurse without
    // bound.
    lists += QString(kMaxNesting, u'(');
    EXPECT_THROW(readText(lists), ParseError);

    QByteArray stream("TPF0");
    for (int i = 0; i <= kMaxNesting; ++i)
        stream += QByteArray("\x01T\x01" "A") + char(0);
    EXPECT_THROW_MSG(readBinary(stream), ParseError, "form definition: byte 1004: nesting deeper than 200 levels");
}

} // namespace

namespace {

TEST(DfmReader, FilesAreNamedInErrors)
{
    // The temporary folder and the file in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Unit1.dfm"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is in code page 874 with Thai in the Caption, so readFile must detect the encoding
    // before it can reach the error on the 4th line.
    file.write(text::toCp874(QStringLiteral("object F: TForm\n  Caption = '%1'\n  Left = \nend").arg(kThai)));
    file.close();
    // For files the source in the message is the full path.
    EXPECT_THROW_MSG(readFile(path), ParseError, (path + QStringLiteral(":4:1: expected a value, found 'end'")).toStdString());

    const QString missing = dir.filePath(QStringLiteral("None.dfm"));
    try {
        readFile(missing);
        ADD_FAILURE() << "no error";
    } catch (const ParseError& e) {
        EXPECT_EQ(e.source(), missing);
        // A file that cannot be opened has no position, so line is 0 and what() carries only the
        // path and the message.
        EXPECT_EQ(e.line(), 0);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("cannot open the file"))) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(missing + QStringLiteral(": cannot open the file")));
    }
}

} // namespace
