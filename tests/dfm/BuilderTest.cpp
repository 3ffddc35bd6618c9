// The Qt form builder on a form that holds every supported class: what is built, where, with which texts, fonts
// and colours; placement on resize; tab order; events reaching the caller; modal results; properties by name.
#include "dfm/Appearance.h"
#include "dfm/BinaryWriter.h"
#include "dfm/ComponentProperties.h"
#include "dfm/FontChoice_p.h"
#include "dfm/QtFormBuilder.h"
#include "dfm/Reader.h"
#include "dfm/TextReader.h"
#include "dfm/TextWriter.h"

#include <ui/ScriptedPrompts.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using namespace dfm;

Object patientForm()
{
    // The fixture and the binary-stream test both parse this text definition; QUILL_SOURCE_DIR
    // fixes the path when the tests are built.
    return readFile(QStringLiteral(QUILL_SOURCE_DIR "/tests/dfm/forms/PatientForm.dfm"));
}

// Records every event as "Sender.EventName=Handler".
struct Recorder {
    QStringList calls;
    EventHandler handler()
    {
        // The lambda captures this, so the Recorder must outlive every form built with its
        // handler; the fixture keeps both as members for that reason.
        return [this](EventCall& call) {
            calls << QStringLiteral("%1.%2=%3").arg(call.sender->objectName(), call.eventName, call.handlerName);
        };
    }
};

class DfmBuilder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh builder and window, so properties written or events fired in one
        // test never reach the next; building also fires the form's OnCreate into the recorder.
        QtFormBuilder builder;
        builder.setEventHandler(recorder.handler());
        form = builder.build(patientForm());
    }

    // Looks a component up by name and casts it; a missing or mistyped component records a failure
    // that names it and yields null, which callers must check before use.
    template <typename T = QWidget>
    T* get(const char* name)
    {
        auto* w = qobject_cast<T*>(form->component(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QVariant read(const char* name, const char* property)
    {
        // Goes through readProperty, which takes the form file's property names rather than Qt's.
        return readProperty(form->component(QString::fromLatin1(name)), QString::fromLatin1(property));
    }

    Recorder recorder;
    // Declared after recorder, so it is destroyed first, while the Recorder its handler captured
    // is still alive.
    std::unique_ptr<FormWindow> form;
};

TEST_F(DfmBuilder, EveryClassIsBuiltWithItsNameGeometryAndTexts)
{
    EXPECT_EQ(form->objectName(), QStringLiteral("PatientForm"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("บันทึกข้อมูลผู้ป่วย"));
    EXPECT_EQ(form->size(), QSize(560, 420));

    // Each expected rectangle uses the form file's coordinates relative to the parent; an empty
    // size means only the position is checked, for entries whose size comes from their caption or
    // their sheet.
    const struct {
        const char* name;
        const char* qtClass;
        QRect geometry;
    } widgets[] = {
        {"TopPanel", "dfm::detail::PanelWidget", {0, 0, 560, 41}},   // alTop over the whole width
        {"Pages", "dfm::detail::PageControl", {8, 48, 544, 321}},
        {"HnLabel", "QLabel", {12, 14, 0, 0}},
        {"HnEdit", "QLineEdit", {96, 10, 121, 24}},
        {"NameEdit", "QLineEdit", {96, 40, 250, 21}},
        {"SexGroup", "dfm::detail::RadioGroupWidget", {12, 76, 185, 70}},
        {"PttypeCombo", "QComboBox", {216, 84, 145, 24}},
        {"ClinicCombo", "QComboBox", {216, 116, 145, 21}},
        {"VisitDate", "QDateEdit", {376, 10, 121, 21}},
        {"VisitTime", "QTimeEdit", {376, 40, 121, 21}},
        {"Picker", "QTimeEdit", {376, 70, 121, 24}},
        {"Smoker", "QCheckBox", {12, 160, 120, 17}},
        {"Drinker", "QCheckBox", {140, 156, 0, 0}},       // as wide as its caption, whatever the file says
        {"InRadio", "QRadioButton", {12, 186, 80, 17}},
        {"OutRadio", "QRadioButton", {100, 186, 80, 17}},
        {"Logo", "dfm::detail::ImageWidget", {440, 150, 64, 64}},
        {"NoteMemo", "QPlainTextEdit", {0, 0, 0, 0}},      // alTop: as wide as the sheet, checked below
        {"DrugList", "QListWidget", {8, 158, 200, 100}},
        {"ResultGrid", "widgets::DataGrid", {216, 158, 312, 100}},
        {"OkButton", "QPushButton", {384, 384, 80, 28}},
        {"CancelButton", "QPushButton", {472, 384, 80, 28}},
        {"NoteBox", "QGroupBox", {8, 374, 200, 42}},
        {"Chart1", "QFrame", {216, 374, 20, 20}},
    };
    for (const auto& w : widgets) {
        QWidget* built = get(w.name);
        // get has already recorded the failure, and skipping keeps the loop from using a null
        // pointer.
        if (!built)
            continue;
        EXPECT_STREQ(built->metaObject()->className(), w.qtClass) << w.name;
        EXPECT_EQ(built->geometry().topLeft(), w.geometry.topLeft()) << w.name;
        if (!w.geometry.size().isNull()) {
            EXPECT_EQ(built->size(), w.geometry.size()) << w.name;
        }
    }
    // The page's content sits on its tab sheet, the sheets in their page control.
    auto* pages = get<QTabWidget>("Pages");
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("ทั่วไป"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("ประวัติ"));
    // The page control opens on the sheet its ActivePage names, which is the second one, not the
    // first.
    EXPECT_EQ(pages->currentWidget(), get("HistorySheet"));
    EXPECT_EQ(get("HnEdit")->parentWidget(), get("GeneralSheet"));
    // An alTop memo spans the full width of its sheet and keeps its own height of 150.
    EXPECT_EQ(get("NoteMemo")->geometry(), QRect(0, 0, get("HistorySheet")->width(), 150));
    EXPECT_GE(get("HistorySheet")->width(), 536);
    EXPECT_EQ(get("StatusLabel")->parentWidget(), get("NoteBox"));

    // Each value is read back under its form-file property name and in the type the file gave it:
    // string, integer, boolean, list, date or time.
    const struct {
        const char* name;
        const char* property;
        QVariant value;
    } texts[] = {
        {"TopPanel", "Caption", QStringLiteral("ข้อมูลผู้ป่วย")},
        {"HnLabel", "Caption", QStringLiteral("&HN")},
        {"NameLabel", "Caption", QStringLiteral("ชื่อ-สกุล")},
        {"HnEdit", "Text", QStringLiteral("000012345")},
        {"HnEdit", "MaxLength", 9},
        {"NameEdit", "Text", QStringLiteral("นายสมชาย ใจดี")},
        {"NameEdit", "ReadOnly", true},
        {"SexGroup", "Caption", QStringLiteral("เพศ")},
        {"SexGroup", "Items", QStringList{"ชาย", "หญิง"}},
        {"SexGroup", "ItemIndex", 1},
        {"SexGroup", "Columns", 2},
        {"PttypeCombo", "ItemIndex", 2},                // written before its items
        {"PttypeCombo", "Text", QStringLiteral("ข้าราชการ")},
        {"ClinicCombo", "Text", QStringLiteral("ER")},
        {"ClinicCombo", "ItemIndex", 1},
        {"VisitDate", "Date", QDate(2024, 1, 1)},
        {"VisitTime", "Time", QTime(13, 30)},
        {"Picker", "Time", QTime(18, 0)},
        {"Smoker", "Checked", true},
        {"Drinker", "Checked", false},
        {"InRadio", "Checked", true},
        {"OutRadio", "Checked", false},
        {"NoteMemo", "Lines", QStringList{"แพ้ยา penicillin", "ความดันสูง"}},
        {"NoteMemo", "Align", QStringLiteral("alTop")},
        {"DrugList", "Items", QStringList{"Paracetamol 500 mg", "Amlodipine 5 mg"}},
        {"DrugList", "ItemIndex", -1},
        {"OkButton", "Caption", QStringLiteral("ตกลง")},
        {"OkButton", "ModalResult", 1},
        {"OkButton", "Default", true},
        {"CancelButton", "Cancel", true},
        {"Pages", "ActivePage", QStringLiteral("HistorySheet")},
        {"GeneralSheet", "Caption", QStringLiteral("ทั่วไป")},
        {"RefreshTimer", "Interval", 5000},
        {"RefreshTimer", "Enabled", false},
        {"RefreshTimer", "ClassName", QStringLiteral("TTimer")},
        {"PatientForm", "OldCreateOrder", false},       // not used by the builder, kept for scripts
        {"DrugList", "ItemHeight", 16},
    };
    for (const auto& t : texts)
        EXPECT_EQ(read(t.name, t.property), t.value) << t.name << "." << t.property;

    // The label gets the edit as its Qt buddy, which is what lets the & in its caption move the
    // focus to the edit.
    EXPECT_EQ(get<QLabel>("HnLabel")->buddy(), get("HnEdit"));
    EXPECT_FALSE(get<QComboBox>("PttypeCombo")->isEditable());
    EXPECT_FALSE(get<QComboBox>("ClinicCombo")->isEditable());
    EXPECT_EQ(get<QDateEdit>("VisitDate")->date(), QDate(2024, 1, 1));
    auto* logo = form->component(u"Logo");
    // The Logo is built as a Qt class of the builder's own, yet it keeps its form-file class name
    // in the dfmClass property.
    EXPECT_EQ(logo->property("dfmClass").toString(), QStringLiteral("TImage"));
    auto* timer = qobject_cast<QTimer*>(form->component(u"RefreshTimer"));
    ASSERT_NE(timer, nullptr);
    // Enabled reads back false, so the timer is built but never started.
    EXPECT_FALSE(timer->isActive());
}

// The same definition as a binary stream gives the same window, component by component.
TEST_F(DfmBuilder, TheBinaryStreamBuildsTheSameWindow)
{
    // Writing the parsed tree as a binary stream with the Thai code page CP874 and reading it back
    // must keep everything: components come out in the same order, and each listed property reads
    // back equal.
    const auto fromStream = QtFormBuilder().build(dfm::read(writeBinary(patientForm(), StringEncoding::Cp874)));
    ASSERT_EQ(fromStream->components().size(), form->components().size());
    for (qsizetype i = 0; i < form->components().size(); ++i) {
        QObject* a = form->components()[i];
        QObject* b = fromStream->components()[i];
        EXPECT_EQ(a->objectName(), b->objectName());
        EXPECT_STREQ(a->metaObject()->className(), b->metaObject()->className()) << a->objectName().toStdString();
        for (const char* property : {"Left", "Top", "Width", "Height", "Caption", "Text", "Items", "ItemIndex",
                                     "Checked", "Date", "Time", "Color", "Font.Name", "Font.Height", "Visible"})
            EXPECT_EQ(readProperty(a, QString::fromLatin1(property)), readProperty(b, QString::fromLatin1(property)))
                << a->objectName().toStdString() << "." << property;
    }
    // The stream's warnings are expected to match the text form's once the " (line N)" part is
    // removed from each of them.
    QStringList withoutLines = form->warnings();
    withoutLines.replaceInStrings(QRegularExpression(QStringLiteral(" \\(line \\d+\\)")), QString());
    EXPECT_EQ(fromStream->warnings(), withoutLines);
}

TEST_F(DfmBuilder, UnknownClassesBecomePlaceholdersWithWarnings)
{
    // ResultGrid is a known class and gets a real grid, so only Chart1 becomes a placeholder and
    // exactly one warning is expected.
    EXPECT_EQ(form->warnings(),
              QStringList({"TDBChart 'Chart1' (line 322): unknown class, shown as an empty placeholder"}));
    EXPECT_TRUE(get("Chart1")->property("dfmPlaceholder").toBool());
    EXPECT_FALSE(get("ResultGrid")->property("dfmPlaceholder").toBool());
    EXPECT_NE(form->component(u"ResultGridView"), nullptr);    // the grid's view and level are components too
    ASSERT_NE(form->component(u"ResultData"), nullptr);
    // ResultData is built as a component that is not a widget, and ResultSource's DataSet property
    // reads back its name.
    EXPECT_FALSE(form->component(u"ResultData")->isWidgetType());
    EXPECT_EQ(readProperty(form->component(u"ResultSource"), u"DataSet"), QStringLiteral("ResultData"));

    // A form made only of things nobody knows still builds.
    const Object odd = readText(u"object F: TWeird\n"
                                "  object A: TAlien\n    Width = 10\n    object B: TButton\n    end\n  end\n"
                                "  object C: TThing\n    OnFoo = CFoo\n  end\n"
                                "  object D: TButton\n    OnMouseMove = DMove\n  end\nend");
    // Each unknown class gets one warning with the line of its object, and an unsupported event
    // gets another on its own line. So C gives two warnings and the known TButton D gives one, for
    // OnMouseMove.
    const auto built = QtFormBuilder().build(odd);
    EXPECT_NE(built->component(u"B"), nullptr);                // inside the placeholder of TAlien
    // A known child of an unknown class is still built, with the placeholder as its parent.
    EXPECT_EQ(qobject_cast<QWidget*>(built->component(u"B"))->parentWidget(), built->component(u"A"));
    EXPECT_EQ(built->warnings(),
              QStringList({"TAlien 'A' (line 2): unknown class, shown as an empty placeholder",
                           "TThing 'C' (line 7): unknown class, shown as an empty placeholder",
                           "TThing 'C' (line 8): the event OnFoo is not supported",
                           "TButton 'D' (line 11): the event OnMouseMove is not supported"}));
}

TEST_F(DfmBuilder, AnchoredAndAlignedControlsFollowTheWindowSize)
{
    // The window is not on screen yet: its parts follow at once all the same.
    writeProperty(form.get(), u"ClientWidth", 760);
    writeProperty(form.get(), u"ClientHeight", 520);
    // Writing ClientWidth and then ClientHeight grows the client area from 560×420 to 760×520,
    // which is +200 by +100. Anchored controls take that change: Pages goes from 544×321 to
    // 744×421, OkButton moves from (384, 384) to (584, 484), and NoteBox moves from y 374 to 474.
    EXPECT_EQ(get("TopPanel")->geometry(), QRect(0, 0, 760, 41));
    EXPECT_EQ(get("Pages")->geometry(), QRect(8, 48, 744, 421));      // anchored on all four sides
    EXPECT_EQ(get("OkButton")->geometry(), QRect(584, 484, 80, 28));  // right and bottom
    EXPECT_EQ(get("CancelButton")->geometry(), QRect(672, 484, 80, 28));
    EXPECT_EQ(get("NoteBox")->geometry(), QRect(8, 474, 200, 42));     // left and bottom
    EXPECT_EQ(get("HnEdit")->geometry(), QRect(96, 10, 121, 24));      // left and top: stays
    // The memo fills the top of its sheet, whose size follows the page control.
    EXPECT_EQ(get("NoteMemo")->width(), get("HistorySheet")->width());
    // The memo follows its sheet, which follows Pages, so it is now wider than the 700 it could
    // never reach at the original size.
    EXPECT_GT(get("NoteMemo")->width(), 700);

    // Hiding an aligned control gives its strip to the others.
    const auto built = QtFormBuilder().build(readText(u"object F: TForm\n  ClientWidth = 200\n  ClientHeight = 100\n"
                                                      "  object T: TPanel\n    Height = 30\n    Align = alTop\n  end\n"
                                                      "  object B: TPanel\n    Height = 20\n    Align = alBottom\n  end\n"
                                                      "  object C: TPanel\n    Align = alClient\n  end\nend"));
    auto* client = qobject_cast<QWidget*>(built->component(u"C"));
    // In a 200×100 client, T takes the top 30 and B the bottom 20, leaving C the 50 pixels between
    // them, starting at y 30.
    EXPECT_EQ(client->geometry(), QRect(0, 30, 200, 50));
    // Hiding T through the Visible property lays the strips out again: C moves up to y 0 and grows
    // to 80, while B keeps its bottom strip.
    writeProperty(built->component(u"T"), u"Visible", false);
    EXPECT_EQ(client->geometry(), QRect(0, 0, 200, 80));
}

// The named components that Tab reaches, in order, from the one that has the focus when the window opens.
QStringList focusChain(FormWindow& form)
{
    QStringList names;
    // The walk starts at whichever widget holds the focus now; if none does, the chain is empty.
    QWidget* start = form.focusWidget();
    if (!start)
        return names;
    // A component is collected only when Tab can reach the current widget (TabFocus in its
    // policy), either as the widget itself or through its focus proxy. Names already seen are
    // skipped, so each component appears once, in first-reached order.
    QWidget* w = start;
    do {
        // A page control takes the focus in its tab bar, its focus proxy.
        for (QObject* c : form.components())
            if (auto* component = qobject_cast<QWidget*>(c);
                component && (component == w || component->focusProxy() == w) && (w->focusPolicy() & Qt::TabFocus)
                && !names.contains(component->objectName()))
                names << component->objectName();
        w = w->nextInFocusChain();
    } while (w != start);
    return names;
}

TEST(DfmBuilderPlacement, FormsOfDenserScreensAreScaledAndScrollBoxesKeepTabOrder)
{
    // Inside the scroll box E2 is written before E1, but TabOrder, not file order, is what the
    // chain must follow.
    const Object tree = readText(u"object F: TForm\n  ClientWidth = 500\n  ClientHeight = 300\n"
                                 "  Font.Height = -15\n  PixelsPerInch = 120\n"
                                 "  object B: TButton\n    Left = 100\n    Top = 50\n    Width = 75\n    Height = 25\n"
                                 "    TabOrder = 1\n  end\n"
                                 "  object S: TScrollBox\n    Left = 0\n    Top = 100\n    Width = 200\n    Height = 100\n"
                                 "    TabOrder = 0\n"
                                 "    object E2: TEdit\n      Left = 0\n      Top = 300\n      TabOrder = 1\n    end\n"
                                 "    object E1: TEdit\n      Left = 0\n      Top = 0\n      TabOrder = 0\n    end\n"
                                 "  end\nend");
    const auto form = QtFormBuilder().build(tree);
    // PixelsPerInch = 120 makes the builder shrink the form to four fifths. So 500×300 becomes
    // 400×240, the button's (100, 50, 75, 25) becomes (80, 40, 60, 20), and Font.Height -15
    // becomes 12 pixels.
    EXPECT_EQ(form->size(), QSize(400, 240));
    EXPECT_EQ(qobject_cast<QWidget*>(form->component(u"B"))->geometry(), QRect(80, 40, 60, 20));
    EXPECT_EQ(form->font().pixelSize(), 12);
    // TabOrder decides the order within each container: S (0) comes before B (1), and inside S, E1
    // (0) comes before E2 (1). S itself is not listed.
    EXPECT_EQ(focusChain(*form), QStringList({"E1", "E2", "B"}));

    Object unscaled = tree;
    // Adding Scaled = False to a copy of the same tree turns the scaling off, so the written
    // 500×300 is kept.
    unscaled.properties.push_back({QStringLiteral("Scaled"), Value::identifier(QStringLiteral("False"))});
    EXPECT_EQ(QtFormBuilder().build(unscaled)->size(), QSize(500, 300));
}

TEST_F(DfmBuilder, FontsAndColours)
{
    const QFontInfo formFont(form->font());
    // Tahoma is not on this machine: a family measured against the form's labels stands in.
    EXPECT_TRUE(detail::widthCandidates(QStringLiteral("Tahoma")).contains(formFont.family())) << qPrintable(formFont.family());
    // The form's font is 13 pixels high, and TopPanel's own Font.Height of -16 comes out as 16
    // pixels: a negative height is taken as a pixel size.
    EXPECT_EQ(form->font().pixelSize(), 13);

    QWidget* top = get("TopPanel");
    EXPECT_TRUE(top->font().bold());
    EXPECT_EQ(top->font().pixelSize(), 16);
    EXPECT_EQ(top->palette().color(QPalette::Window), QColor(0xD0, 0xE8, 0xFF));   // $00FFE8D0 is BBGGRR
    // A background colour also turns on autoFillBackground, without which Qt would not paint the
    // panel's Window colour.
    EXPECT_TRUE(top->autoFillBackground());
    EXPECT_EQ(top->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));       // clNavy

    QWidget* status = get("StatusLabel");
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));     // clGreen
    EXPECT_EQ(status->font().pixelSize(), 13);                    // the rest of the font comes from the window
    EXPECT_EQ(get("NameLabel")->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));   // Style.TextColor

    // Read by name, the colour comes back as the file's BBGGRR integer, and the font as the file's
    // own values, not as Qt objects.
    EXPECT_EQ(read("TopPanel", "Color"), 0xFFE8D0);
    EXPECT_EQ(read("TopPanel", "Font.Style"), QStringList{"fsBold"});
    EXPECT_EQ(read("TopPanel", "Font.Height"), -16);

    // toColor reads integers as BBGGRR: for 0x00CCFFFF the low byte FF is red, the next FF is
    // green and CC is blue. It accepts cl names in any letter case, and clBtnFace and clInfoBk as
    // the numbers shown. clNone gives transparent; clDefault, unknown names and a quoted string
    // give no colour.
    const struct {
        Value value;
        std::optional<QColor> color;
    } colours[] = {
        {Value::integer(0xFF0000), QColor(Qt::blue)},
        {Value::integer(0x00CCFFFF), QColor(0xFF, 0xFF, 0xCC)},
        {Value::identifier(QStringLiteral("clRed")), QColor(Qt::red)},
        {Value::identifier(QStringLiteral("CLBTNFACE")), QColor(0xF0, 0xF0, 0xF0)},
        {Value::integer(-16777201), QColor(0xF0, 0xF0, 0xF0)},    // clBtnFace as the negative number
        {Value::integer(0xFF000018), QColor(0xFF, 0xFF, 0xE1)},   // clInfoBk as $FF000018
        {Value::identifier(QStringLiteral("clNone")), QColor(Qt::transparent)},
        {Value::identifier(QStringLiteral("clDefault")), std::nullopt},
        {Value::identifier(QStringLiteral("clNoSuchColour")), std::nullopt},
        {Value::string(QStringLiteral("clRed")), std::nullopt},
    };
    for (const auto& c : colours)
        EXPECT_EQ(toColor(c.value), c.color) << writeValue(c.value).toStdString();

    // Report fonts: Size in points; Thai families for the Windows Thai fonts.
    const Object text = readText(u"object L: TLabel\n  Font.Name = 'TH SarabunPSK'\n  Font.Size = 16\n"
                                 "  Font.Style = [fsItalic, fsUnderline]\nend");
    // The substitutions are installed before the font is built so that the family asked for
    // resolves through them, and TH SarabunPSK comes out as Laksaman.
    installFontSubstitutions();
    const QFont font = fontFromTree(text, u"Font.", QFont());
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Laksaman"));
    // Font.Size is taken as points, unlike Font.Height, which gives pixels.
    EXPECT_EQ(font.pointSize(), 16);
    EXPECT_TRUE(font.italic() && font.underline() && !font.bold());
}

TEST_F(DfmBuilder, TabOrderFollowsTabOrderWithinEachContainer)
{
    // Pages comes first because its tab bar, its focus proxy, holds the focus when the window
    // opens; the rest follow TabOrder within each container.
    EXPECT_EQ(focusChain(*form), QStringList({"Pages", "NameEdit", "HnEdit", "PttypeCombo", "ClinicCombo",
                                              "VisitDate", "VisitTime", "Picker", "Smoker", "Drinker", "InRadio",
                                              "OutRadio", "NoteMemo", "DrugList", "ResultGrid", "OkButton", "CancelButton"}));
}

TEST_F(DfmBuilder, EventsReachTheCallerWithSenderEventAndHandler)
{
    EXPECT_EQ(recorder.calls, QStringList{"PatientForm.OnCreate=FormCreate"});   // nothing fired while building
    recorder.calls.clear();

    auto* hn = get<QLineEdit>("HnEdit");
    writeProperty(hn, u"Text", QStringLiteral("1"));                // a program's change raises OnChange too
    QTest::keyClick(hn, Qt::Key_2);                                 // the form previews the key first
    get<QCheckBox>("Smoker")->click();
    get<QCheckBox>("Drinker")->click();
    // Unchecking Drinker through the property raises its Properties.OnChange a second time, unlike
    // the program's ItemIndex change on ClinicCombo below.
    writeProperty(form->component(u"Drinker"), u"Checked", false);
    get<QGroupBox>("SexGroup")->findChildren<QRadioButton*>().at(0)->click();
    auto* clinic = get<QComboBox>("ClinicCombo");
    // Emitting activated stands in for a user picking an entry, and that is what raises the
    // combo's Properties.OnChange.
    emit clinic->activated(0);
    writeProperty(clinic, u"ItemIndex", 1);                         // a program's choice raises nothing
    // The program's write of DrugList's ItemIndex raises nothing either; only the setCurrentRow
    // that follows raises DrugList.OnClick.
    writeProperty(form->component(u"DrugList"), u"ItemIndex", 1);
    get<QListWidget>("DrugList")->setCurrentRow(0);                 // as the user's click does
    QTest::mouseClick(get("Logo"), Qt::LeftButton);
    get<QTabWidget>("Pages")->setCurrentIndex(0);
    // Invoking timeout directly fires OnTimer even though the timer is not running.
    QMetaObject::invokeMethod(form->component(u"RefreshTimer"), "timeout");

    // The order matters. For the key 2 the form's OnKeyDown comes first, then the edit's
    // OnKeyPress, then OnChange as the text becomes 12; each checkbox change appears once per
    // change.
    EXPECT_EQ(recorder.calls, QStringList({
                                  "HnEdit.OnChange=HnEditChange",
                                  "PatientForm.OnKeyDown=FormKeyDown",
                                  "HnEdit.OnKeyPress=HnEditKeyPress",
                                  "HnEdit.OnChange=HnEditChange",
                                  "Smoker.OnClick=SmokerClick",
                                  "Drinker.Properties.OnChange=DrinkerChange",
                                  "Drinker.Properties.OnChange=DrinkerChange",
                                  "SexGroup.OnClick=SexGroupClick",
                                  "ClinicCombo.Properties.OnChange=ClinicComboChange",
                                  "DrugList.OnClick=DrugListClick",
                                  "Logo.OnClick=LogoClick",
                                  "Pages.OnChange=PagesChange",
                                  "RefreshTimer.OnTimer=RefreshTimerTimer",
                              }));
    EXPECT_EQ(hn->text(), QStringLiteral("12"));
}

TEST(DfmBuilderEvents, HandlersMayTakeOrReplaceKeysAndKeepTheWindowOpen)
{
    QtFormBuilder builder;
    QStringList calls;
    bool mayClose = false;
    // The handler changes the event's arguments in place and the builder acts on them afterwards.
    // A key replaced by QChar(0) is swallowed, other keys come back upper-cased, and
    // OnCloseQuery's first argument decides whether the window may close.
    builder.setEventHandler([&](EventCall& call) {
        calls << call.handlerName;
        if (call.eventName == QLatin1String("OnKeyPress")) {
            const QString key = call.args.value(0).toString();
            call.args[0] = key == QLatin1String("x") ? QString(QChar(0)) : key.toUpper();
        }
        if (call.eventName == QLatin1String("OnKeyDown") && call.args.value(0).toInt() == 13)
            call.args[0] = 0;
        if (call.eventName == QLatin1String("OnCloseQuery"))
            call.args[0] = mayClose;
    });
    const auto form = builder.build(readText(u"object F: TForm\n  OnCloseQuery = FormCloseQuery\n"
                                             "  object E: TEdit\n    OnKeyPress = EKeyPress\n"
                                             "    OnKeyDown = EKeyDown\n  end\nend"));
    auto* edit = qobject_cast<QLineEdit*>(form->component(u"E"));
    QTest::keyClicks(edit, QStringLiteral("axb"));
    // Typing a, x and b gives A, nothing and B, so the edit holds AB.
    EXPECT_EQ(edit->text(), QStringLiteral("AB"));

    form->show();
    form->close();
    EXPECT_TRUE(form->isVisible());                                 // CanClose := False
    EXPECT_EQ(calls.last(), QStringLiteral("FormCloseQuery"));
    mayClose = true;
    form->close();
    EXPECT_FALSE(form->isVisible());
    // The refused close keeps the window open. Once closing is allowed it closes with mrCancel,
    // since no button set a result.
    EXPECT_EQ(form->result(), mrCancel);
}

TEST(DfmBuilderEvents, WhatAHandlerThrowsIsShownAndEndsThatEventOnly)
{
    prompts::ScriptedPrompts scripted;
    prompts::ScopedPrompts inForce(scripted);
    QtFormBuilder builder;
    int calls = 0;
    // An event hook is used in place of a handler, and this one throws on every call.
    builder.setEventHook([&](QObject*, const QString&, const QString&) {
        ++calls;
        throw std::runtime_error("Division by zero");
    });
    const auto form = builder.build(readText(u"object F: TForm\n  object B: TButton\n    ModalResult = 1\n"
                                             "    OnClick = BClick\n  end\nend"));
    form->show();
    qobject_cast<QPushButton*>(form->component(u"B"))->click();
    EXPECT_EQ(calls, 1);
    // The exception is caught around that one event, and its message reaches the prompts as an
    // error instead of escaping from click().
    EXPECT_EQ(scripted.errors(), QStringList{"Division by zero"});
    EXPECT_FALSE(form->isVisible());                                // the button's result still applies
}

// A window destroyed while shown, with the focus in an edit that has OnExit: OnDestroy runs while every
// component is still whole, and nothing runs after it (the focus leaving the edit while Qt takes the window
// apart raises no OnExit on a window that is half gone).
TEST(DfmBuilderEvents, AWindowDestroyedWhileShownRunsNothingAfterOnDestroy)
{
    QStringList calls;
    // Set once the form is built; the handler counts components through it, so each recorded call
    // shows whether the window was still whole.
    FormWindow* window = nullptr;
    QtFormBuilder builder;
    builder.setEventHandler([&](EventCall& call) {
        calls << QStringLiteral("%1.%2 (%3 components)")
                     .arg(call.sender->objectName(), call.eventName)
                     .arg(window->components().size());
    });
    Object root = readFile(QStringLiteral(QUILL_SOURCE_DIR "/tests/dfm/forms/layout/destroy-while-shown.dfm"));
    root.properties.push_back({QStringLiteral("OnDestroy"), Value::identifier(QStringLiteral("FormDestroy"))});
    auto form = builder.build(root);
    window = form.get();
    form->show();
    // The window is made active so that setFocus gives the edit real focus, which the hasFocus
    // check then confirms.
    QApplication::setActiveWindow(form.get());
    auto* edit = qobject_cast<QLineEdit*>(form->component(u"Edit1"));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    // Clearing drops OnCreate and anything raised while the focus was set, so only what
    // destruction raises is compared.
    calls.clear();
    form.reset();
    // Exactly one call is expected: OnDestroy with both components still present, and no OnExit
    // from Edit1 after it.
    EXPECT_EQ(calls, QStringList{"Form1.OnDestroy (2 components)"});
}

TEST(DfmBuilderEvents, ButtonsCloseTheWindowWithTheirModalResult)
{
    QtFormBuilder builder;
    bool keepOpen = false;
    QStringList calls;
    builder.setEventHook([&](QObject* sender, const QString& eventName, const QString& handlerName) {
        calls << sender->objectName() + u'.' + eventName;
        if (keepOpen && handlerName == QLatin1String("OkClick"))
            writeProperty(sender->parent(), u"ModalResult", mrNone);   // the click takes its result back
    });
    const auto dialog = builder.build(readText(
        u"object F: TForm\n  OnClose = FormClose\n"
        "  object Ok: TButton\n    ModalResult = 1\n    Default = True\n    OnClick = OkClick\n  end\n"
        "  object No: TBitBtn\n    Kind = bkCancel\n  end\n"
        "  object Edit1: TEdit\n  end\nend"));
    auto* ok = qobject_cast<QPushButton*>(dialog->component(u"Ok"));

    dialog->show();
    keepOpen = true;
    // With keepOpen set, the click's result is taken back, so the dialog stays open and OnClose is
    // not raised; the second click closes it with mrOk.
    ok->click();
    EXPECT_TRUE(dialog->isVisible());
    keepOpen = false;
    ok->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), mrOk);
    EXPECT_EQ(calls, QStringList({"Ok.OnClick", "Ok.OnClick", "F.OnClose"}));   // OnClose runs once, when it closes

    dialog->show();
    auto* edit = qobject_cast<QWidget*>(dialog->component(u"Edit1"));
    QTest::keyClick(edit, Qt::Key_Escape);                          // Escape presses the Cancel button
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), mrCancel);
    // The TBitBtn of Kind bkCancel acts as the Cancel button and gets the caption Cancel, although
    // the file gives it none.
    EXPECT_EQ(readProperty(dialog->component(u"No"), u"Caption"), QStringLiteral("Cancel"));

    dialog->show();
    QTest::keyClick(edit, Qt::Key_Return);                          // Enter presses the Default button
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), mrOk);
}

TEST_F(DfmBuilder, PropertiesAreReadAndWrittenByName)
{
    const struct {
        const char* name;
        const char* property;
        QVariant value;
        QVariant readBack;                              // when it differs from what was written
    } cases[] = {
        {"PatientForm", "Caption", QStringLiteral("ใหม่"), {}},
        {"TopPanel", "Caption", QStringLiteral("แผง"), {}},
        {"NoteBox", "Caption", QStringLiteral("กล่อง"), {}},
        {"GeneralSheet", "Caption", QStringLiteral("หน้าแรก"), {}},
        {"OkButton", "Caption", QStringLiteral("&OK"), {}},
        {"HnLabel", "Caption", QStringLiteral("H&N:"), {}},
        {"HnEdit", "Text", QStringLiteral("42"), {}},
        {"NoteMemo", "Text", QStringLiteral("a\r\nb"), {}},
        {"NoteMemo", "Lines.Text", QStringLiteral("x\ny\n"), QStringLiteral("x\r\ny")},
        {"NoteMemo", "Lines", QStringList{"1", "2", "3"}, {}},
        {"PttypeCombo", "Text", QStringLiteral("บัตรทอง"), {}},
        {"PttypeCombo", "Items", QStringList{"a", "b"}, {}},
        {"ClinicCombo", "Properties.Items", QStringList{"IPD"}, {}},
        {"SexGroup", "Items", QStringList{"1", "2", "3"}, {}},
        {"SexGroup", "ItemIndex", 2, {}},
        {"DrugList", "Items.Strings", QStringList{"x"}, {}},
        {"Smoker", "Checked", false, {}},
        {"Smoker", "State", QStringLiteral("cbGrayed"), {}},
        {"Drinker", "EditValue", true, {}},
        {"OutRadio", "Checked", true, {}},
        {"HnEdit", "Visible", false, {}},
        {"HnEdit", "Enabled", false, {}},
        {"HnEdit", "Left", 50, {}},
        {"HnEdit", "Width", 99, {}},
        {"HnEdit", "Color", 0x0000FF, {}},
        {"HnEdit", "Color", QStringLiteral("clYellow"), 0x00FFFF},
        {"HnEdit", "Font.Color", 0xFF0000, {}},
        {"HnEdit", "Font.Style", QStringList{"fsBold"}, {}},
        {"HnEdit", "Font.Name", QStringLiteral("Garuda"), {}},
        {"HnEdit", "ReadOnly", true, {}},
        {"HnEdit", "Tag", 7, {}},
        {"HnEdit", "Hint", QStringLiteral("HN 9 หลัก"), {}},
        {"NameEdit", "Properties.MaxLength", 5, {}},
        {"VisitDate", "Date", QDate(2023, 12, 31), {}},
        {"VisitDate", "Date", 45000.0, QDate(2023, 3, 15)},       // the window system's day number
        {"VisitTime", "Time", QTime(7, 5), {}},
        {"Pages", "ActivePage", QStringLiteral("GeneralSheet"), {}},
        {"HistorySheet", "TabVisible", false, {}},
        {"HistorySheet", "TabVisible", true, {}},
        {"Pages", "ActivePageIndex", 1, {}},
        {"RefreshTimer", "Interval", 250, {}},
        {"OkButton", "ModalResult", 6, {}},
        {"NameLabel", "Style.TextColor", 0x008000, {}},
        {"PatientForm", "ClientWidth", 600, {}},
    };
    // Each case writes a value and reads it back through the same name, on one shared form and in
    // order, so HistorySheet is hidden and shown again before ActivePageIndex 1 selects it.
    // Lines.Text "x\ny\n" reads back as "x\r\ny": lines joined by CRLF, with no trailing break.
    // clYellow reads back as the BBGGRR value 0x00FFFF.
    for (const auto& c : cases) {
        QObject* component = form->component(QString::fromLatin1(c.name));
        ASSERT_NE(component, nullptr) << c.name;
        EXPECT_TRUE(writeProperty(component, QString::fromLatin1(c.property), c.value)) << c.name << "." << c.property;
        const QVariant expected = c.readBack.isValid() ? c.readBack : c.value;
        EXPECT_EQ(readProperty(component, QString::fromLatin1(c.property)), expected) << c.name << "." << c.property;
    }
    EXPECT_EQ(get<QLabel>("HnLabel")->text(), QStringLiteral("H&N:"));      // it has a buddy: & underlines
    EXPECT_EQ(get("NameLabel")->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
    EXPECT_TRUE(get("HnEdit")->isHidden());
    // ActivePageIndex 1, the last page write, is what Qt shows.
    EXPECT_EQ(get<QTabWidget>("Pages")->currentIndex(), 1);

    // An unknown name reads as an invalid QVariant and cannot be written. A write also fails when
    // the value does not convert (a string for Left), when the class lacks the property (Items on
    // a checkbox), or when no sheet has the given name.
    EXPECT_FALSE(readProperty(form->component(u"HnEdit"), u"NoSuchProperty").isValid());
    EXPECT_FALSE(writeProperty(form->component(u"HnEdit"), u"NoSuchProperty", 1));
    EXPECT_FALSE(writeProperty(form->component(u"HnEdit"), u"Left", QStringLiteral("far")));
    EXPECT_FALSE(writeProperty(form->component(u"Smoker"), u"Items", QStringList{"x"}));
    EXPECT_FALSE(writeProperty(form->component(u"Pages"), u"ActivePage", QStringLiteral("NoSheet")));
}

// A library registers its own class later, and answers for its own properties first.
class GaugeWidget : public QLabel, public ComponentProperties {
public:
    using QLabel::QLabel;
    // Answers only for progress and returns an invalid QVariant otherwise, which lets the shared
    // names such as Caption answer instead. The comparison is exact and in lower case, yet the
    // file's Progress and the test's reads reach it, so names arrive here lowered.
    QVariant readComponentProperty(QStringView name) const override
    {
        return name == u"progress" ? QVariant(m_progress) : QVariant();
    }
    // Returning false for any other name hands the write back to the shared properties.
    bool writeComponentProperty(QStringView name, const QVariant& value) override
    {
        if (name != u"progress")
            return false;
        m_progress = value.toInt();
        return true;
    }
    int m_progress = 0;
};

TEST(DfmBuilderRegistry, LibrariesAddClassesAndProperties)
{
    // registry is a value copy of the standard registry, so adding TGauge changes only the copy,
    // as the end of the test checks.
    ClassRegistry registry = ClassRegistry::standard();
    ClassBuilder gauge;
    gauge.create = [](BuildContext&, const Object&, QWidget* parent) { return new GaugeWidget(parent); };
    // defaultSize gives the 150×20 that the gauge gets when the file sets no Width or Height.
    gauge.defaultSize = QSize(150, 20);
    registry.add({"TGauge"}, gauge);

    const Object tree = readText(u"object F: TForm\n  object G: TGauge\n    Progress = 40\n    Caption = 'x'\n  end\nend");
    const auto form = QtFormBuilder(registry).build(tree);
    // Finding G under the name g expects names to match regardless of case; class names do too,
    // since tcxbutton finds a standard class.
    QObject* g = form->component(u"g");
    ASSERT_NE(dynamic_cast<GaugeWidget*>(g), nullptr);
    EXPECT_EQ(readProperty(g, u"Progress"), 40);
    EXPECT_EQ(readProperty(g, u"Caption"), QStringLiteral("x"));   // the shared names still work
    EXPECT_EQ(qobject_cast<QWidget*>(g)->size(), QSize(150, 20));
    EXPECT_TRUE(form->warnings().isEmpty());

    EXPECT_EQ(ClassRegistry::standard().find(u"TGauge"), nullptr);  // the copy did not change the standard one
    EXPECT_NE(ClassRegistry::standard().find(u"tcxbutton"), nullptr);
}

TEST(DfmPicture, ReadsPictureAndBitmapStreams)
{
    QImage source(3, 2, QImage::Format_RGB32);
    source.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        source.save(&buffer, "PNG");
    }
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        source.save(&buffer, "BMP");
    }
    // These four bytes hold the BMP's length, little-endian, and go before the bitmap data in the
    // bitmap forms.
    QByteArray sized(4, '\0');
    qToLittleEndian(quint32(bmp.size()), sized.data());
    const struct {
        const char* name;
        QByteArray data;
    } streams[] = {
        {"picture with bitmap", QByteArray("\x07TBitmap") + sized + bmp},
        {"picture with png", QByteArray("\x09TPngImage") + png},
        {"glyph bitmap", sized + bmp},
        {"bare png", png},
    };
    for (const auto& s : streams) {
        const QImage image = decodePicture(s.data);
        EXPECT_EQ(image.size(), QSize(3, 2)) << s.name;
        EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red)) << s.name;
    }
    // The bitmap class name followed by too few bytes gives a null image, not a partial one.
    EXPECT_TRUE(decodePicture(QByteArray("\x07TBitmap\x01\x02")).isNull());

    // A button's glyph: two pictures side by side, the bottom-left colour see-through.
    QImage strip(8, 4, QImage::Format_RGB32);
    strip.fill(Qt::magenta);
    strip.setPixelColor(1, 1, Qt::black);
    QByteArray glyph;
    {
        QBuffer buffer(&glyph);
        buffer.open(QIODevice::WriteOnly);
        strip.save(&buffer, "BMP");
    }
    // sized is reused and rewritten with the glyph BMP's own length.
    qToLittleEndian(quint32(glyph.size()), sized.data());
    Object button = readText(u"object F: TForm\n  object B: TBitBtn\n    NumGlyphs = 2\n  end\nend");
    // Glyph.Data goes in as a binary value on the tree's first child, the button B.
    button.children[0].properties.push_back({QStringLiteral("Glyph.Data"), Value::binary(sized + glyph)});
    const auto form = QtFormBuilder().build(button);
    const QIcon icon = qobject_cast<QPushButton*>(form->component(u"B"))->icon();
    ASSERT_FALSE(icon.isNull());
    // With NumGlyphs = 2 the 8×4 strip is split into two 4×4 pictures and the first is shown. Its
    // bottom-left colour, magenta, becomes transparent throughout, so (0, 0) has alpha 0 while the
    // black pixel at (1, 1) stays.
    const QImage shown = icon.pixmap(QSize(4, 4)).toImage();
    EXPECT_EQ(shown.size(), QSize(4, 4));
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::black));
}

} // namespace
