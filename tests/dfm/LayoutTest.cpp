// Layout as the definitions mean it: class defaults the files never write, sizes and positions that no screen
// holds, fonts and numbers at the ends of their ranges, and controls that look as their files say. Each fixture
// under forms/layout shows one fault that real definitions brought out.
#include "dfm/ComponentProperties.h"
#include "dfm/FontChoice_p.h"
#include "dfm/QtFormBuilder.h"
#include "dfm/Reader.h"
#include "dfm/TextReader.h"

#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QRadioButton>
#include <QToolButton>
#include <QtMath>

#include <iterator>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace dfm;

std::unique_ptr<FormWindow> buildCase(const char* name)
{
    return QtFormBuilder().build(
        readFile(QStringLiteral(QUILL_SOURCE_DIR "/tests/dfm/forms/layout/") + QLatin1String(name)));
}

QWidget* widget(FormWindow& form, const char* name)
{
    return qobject_cast<QWidget*>(form.component(QString::fromLatin1(name)));
}

TEST(DfmLayout, ToolAndStatusBarsTakeTheirStripsUnlessTold)
{
    const auto form = buildCase("bars-default-align.dfm");
    EXPECT_EQ(form->warnings(), QStringList());
    EXPECT_EQ(widget(*form, "Bar1")->geometry(), QRect(0, 0, 300, 29));
    EXPECT_EQ(widget(*form, "Status1")->geometry(), QRect(0, 181, 300, 19));
    EXPECT_EQ(widget(*form, "Panel1")->geometry(), QRect(0, 29, 300, 152));
    writeProperty(form.get(), u"ClientWidth", 500);
    writeProperty(form.get(), u"ClientHeight", 300);
    EXPECT_EQ(widget(*form, "Status1")->geometry(), QRect(0, 281, 500, 19));
    EXPECT_EQ(widget(*form, "Panel1")->geometry(), QRect(0, 29, 500, 252));

    // Written out, the alignment holds.
    const auto free = QtFormBuilder().build(readText(u"object F: TForm\n  ClientWidth = 300\n  ClientHeight = 200\n"
                                                     "  object T: TToolBar\n    Left = 10\n    Top = 50\n    Width = 90\n"
                                                     "    Height = 29\n    Align = alNone\n  end\nend"));
    EXPECT_EQ(widget(*free, "T")->geometry(), QRect(10, 50, 90, 29));
}

TEST(DfmLayout, TheEditorSuitesCheckBoxIsAsWideAsItsCaption)
{
    const auto form = buildCase("checkbox-autosize.dfm");
    auto* check = qobject_cast<QCheckBox*>(widget(*form, "Check1"));
    auto* label = widget(*form, "Label1");
    ASSERT_NE(check, nullptr);
    const int text = QFontMetrics(check->font()).horizontalAdvance(check->text());
    EXPECT_GT(check->width(), text);
    EXPECT_GE(check->width(), label->width());
    EXPECT_EQ(check->pos(), QPoint(8, 8));

    // AutoSize off, and the standard check boxes given a Width: the size the file gives.
    const char* const classes[] = {"TcxCheckBox", "TcxDBCheckBox", "TCheckBox", "TDBCheckBox"};
    QString definition = QStringLiteral("object F: TForm\n");
    for (int i = 0; i < int(std::size(classes)); ++i) {
        const bool suite = QLatin1String(classes[i]).startsWith(QLatin1String("Tcx"));
        definition += QStringLiteral("  object C%1: %2\n    Width = 40\n%3"
                                     "    Caption = 'a caption that is longer than forty pixels'\n  end\n")
                          .arg(i)
                          .arg(QLatin1String(classes[i]),
                               suite ? QStringLiteral("    Properties.AutoSize = False\n") : QString());
    }
    const auto fixed = QtFormBuilder().build(readText(definition + QStringLiteral("end\n")));
    for (int i = 0; i < int(std::size(classes)); ++i)
        EXPECT_EQ(widget(*fixed, qPrintable(QStringLiteral("C%1").arg(i)))->width(), 40) << classes[i];

    // Anchored to the bottom, it fits its caption all the same, and the window's growth moves it whole.
    const auto anchored = buildCase("checkbox-anchored-autosize.dfm");
    QWidget* free = widget(*anchored, "Check1");
    QWidget* bottom = widget(*anchored, "Check2");
    EXPECT_GT(bottom->width(), QFontMetrics(bottom->font()).horizontalAdvance(qobject_cast<QCheckBox*>(bottom)->text()));
    EXPECT_EQ(bottom->geometry(), QRect(QPoint(8, 40), free->size()));
    writeProperty(anchored.get(), u"ClientHeight", 120);
    EXPECT_EQ(bottom->geometry(), QRect(QPoint(8, 80), free->size()));
}

// Controls that fit their captions keep the fitted size under every set of anchors, also with a sibling aligned
// after them; the anchors then keep the fitted distances. A check box fits whether it is data-aware or not.
TEST(DfmLayout, AutoSizedControlsFitTheirCaptionsWhateverTheirAnchors)
{
    const struct {
        const char* className;
        const char* anchors;
        int dx, dy, dwidth;                             // when the window grows by 100 each way
    } controls[] = {
        {"TcxCheckBox", "akLeft, akBottom", 0, 100, 0},
        {"TcxCheckBox", "akTop, akRight", 100, 0, 0},
        {"TcxCheckBox", "akLeft, akTop, akRight", 0, 0, 100},
        {"TcxDBCheckBox", "akLeft, akBottom", 0, 100, 0},
        {"TcxDBCheckBox", "akLeft, akTop", 0, 0, 0},
        {"TDBCheckBox", "akTop, akRight", 100, 0, 0},
        {"TCheckBox", "akLeft, akBottom", 0, 100, 0},
        {"TLabel", "akLeft, akBottom", 0, 100, 0},
        {"TcxLabel", "akTop, akRight", 100, 0, 0},
    };
    QString text = QStringLiteral("object F: TForm\n  ClientWidth = 400\n  ClientHeight = 200\n");
    for (int i = 0; i < int(std::size(controls)); ++i)
        text += QStringLiteral("  object C%1: %2\n    Left = 8\n    Top = %3\n    Anchors = [%4]\n"
                               "    Caption = 'Keep this window open after saving'\n  end\n")
                    .arg(i)
                    .arg(QLatin1String(controls[i].className))
                    .arg(8 + 30 * i)
                    .arg(QLatin1String(controls[i].anchors));
    text += QStringLiteral("  object Status: TPanel\n    Height = 20\n    Align = alBottom\n  end\nend\n");
    const auto form = QtFormBuilder().build(readText(text));

    std::vector<QRect> fitted;
    for (int i = 0; i < int(std::size(controls)); ++i) {
        QWidget* w = widget(*form, qPrintable(QStringLiteral("C%1").arg(i)));
        const QString caption = readProperty(w, u"Caption").toString();
        EXPECT_EQ(w->pos(), QPoint(8, 8 + 30 * i)) << controls[i].className << " " << controls[i].anchors;
        EXPECT_GE(w->width(), QFontMetrics(w->font()).horizontalAdvance(caption))
            << controls[i].className << " " << controls[i].anchors;
        fitted.push_back(w->geometry());
    }
    writeProperty(form.get(), u"ClientWidth", 500);
    writeProperty(form.get(), u"ClientHeight", 300);
    for (int i = 0; i < int(std::size(controls)); ++i) {
        const auto& c = controls[i];
        const QRect expected = fitted[i].translated(c.dx, c.dy).adjusted(0, 0, c.dwidth, 0);
        EXPECT_EQ(widget(*form, qPrintable(QStringLiteral("C%1").arg(i)))->geometry(), expected)
            << c.className << " " << c.anchors;
    }
}

// A definition's positions are relative to the sizes it gives the containers, so an anchored control keeps its
// distances to those sizes' edges whatever order its container's siblings come in: strips aligned after the
// panel, or a tab sheet, whose room comes from its page control, do not move it.
TEST(DfmLayout, AnchoredControlsKeepTheDistancesTheirDefinitionGives)
{
    const struct {
        const char* file;
        const char* name;
        QRect designed;
        int dx, dy, dwidth, dheight;                    // when the window grows by 100 each way
    } controls[] = {
        {"anchors-later-siblings.dfm", "OkButton", QRect(8, 150, 75, 25), 0, 100, 0, 0},
        {"anchors-later-siblings.dfm", "HelpButton", QRect(180, 8, 75, 25), 100, 0, 0, 0},
        {"anchors-later-siblings.dfm", "Notes", QRect(8, 40, 244, 100), 0, 0, 100, 100},
        {"anchors-tab-sheet.dfm", "OkButton", QRect(8, 120, 75, 25), 0, 100, 0, 0},
        {"anchors-tab-sheet.dfm", "HelpButton", QRect(200, 8, 75, 25), 100, 0, 0, 0},
    };
    for (const auto& c : controls) {
        const auto form = buildCase(c.file);
        QWidget* w = widget(*form, c.name);
        EXPECT_EQ(w->geometry(), c.designed) << c.file << " " << c.name;
        writeProperty(form.get(), u"ClientWidth", 400);
        writeProperty(form.get(), u"ClientHeight", 300);
        EXPECT_EQ(w->geometry(), c.designed.translated(c.dx, c.dy).adjusted(0, 0, c.dwidth, c.dheight))
            << c.file << " " << c.name;
    }
    // The strips themselves are where the definition has them.
    const auto form = buildCase("anchors-later-siblings.dfm");
    EXPECT_EQ(widget(*form, "Body")->geometry(), QRect(0, 0, 260, 180));
    EXPECT_EQ(widget(*form, "Status")->geometry(), QRect(0, 180, 300, 20));
    EXPECT_EQ(widget(*form, "Side")->geometry(), QRect(260, 0, 40, 180));
}

TEST(DfmLayout, SizesAndPositionsStayWithinWhatAScreenHolds)
{
    QElapsedTimer clock;
    clock.start();
    const auto huge = buildCase("huge-size.dfm");
    huge->show();
    QWidget* button = widget(*huge, "Button1");
    EXPECT_EQ(button->geometry(), QRect(8, 8, 75, 8192));
    EXPECT_EQ(button->grab().height(), 8192);            // a picture of a screen's size, not of 16 million lines
    EXPECT_LT(clock.elapsed(), 5000);

    const struct {
        const char* file;
        const char* name;
        QRect geometry;
    } cases[] = {
        {"extreme-left.dfm", "Panel1", QRect(16384, 8, 100, 20)},
        {"extreme-scale.dfm", "Panel1", QRect(16384, 0, 185, 41)},
    };
    for (const auto& c : cases) {
        const auto form = buildCase(c.file);
        EXPECT_EQ(widget(*form, c.name)->geometry(), c.geometry) << c.file;
        EXPECT_EQ(readProperty(widget(*form, c.name), u"Left"), c.geometry.x()) << c.file;
    }

    // A label far right keeps the centre its alignment gives it, within the clamp.
    const auto label = buildCase("extreme-label.dfm");
    const QRect g = widget(*label, "Label1")->geometry();
    EXPECT_GT(g.width(), 10);
    EXPECT_EQ(g.center().x(), QRect(16384, 8, 10, 13).center().x());

    // A window's own height at the end of the integer range: no window at all rather than a wrapped size.
    const auto root = buildCase("extreme-rootheight.dfm");
    EXPECT_EQ(root->height(), 0);

    // Scripts set sizes the same way.
    EXPECT_TRUE(writeProperty(button, u"Width", QVariant(qint64(1) << 40)));
    EXPECT_EQ(button->width(), 8192);
    EXPECT_TRUE(writeProperty(button, u"Left", -1e300));
    EXPECT_EQ(button->x(), -16384);
    EXPECT_TRUE(writeProperty(huge.get(), u"ClientWidth", std::numeric_limits<qint64>::max()));
    EXPECT_EQ(huge->width(), 8192);
}

TEST(DfmLayout, FontHeightsAtTheEndsOfTheirRangeGiveTheLargestFont)
{
    const auto form = buildCase("extreme-font.dfm");
    EXPECT_EQ(widget(*form, "Label1")->font().pixelSize(), 1000);
    for (const qint64 height : {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}) {
        EXPECT_TRUE(writeProperty(widget(*form, "Label1"), u"Font.Height", height));
        EXPECT_EQ(widget(*form, "Label1")->font().pixelSize(), 1000);
    }
    EXPECT_TRUE(writeProperty(widget(*form, "Label1"), u"Font.Size", 1e308));
    EXPECT_EQ(widget(*form, "Label1")->font().pointSize(), 750);
}

// Thai labels laid out in a dialog font, each followed by an edit four pixels to the right of its recorded width.
// Whichever installed family the recorded widths came from, the labels stay clear of their edits, and a
// right-aligned label keeps its right edge.
TEST(DfmLayout, LabelsStayClearOfTheControlBesideThem)
{
    const QStringList captions = {"ชื่อ-สกุล", "เลขที่บัตรประชาชน", "วันที่รับบริการ", "สิทธิการรักษา"};
    for (const QString& laidOutWith : detail::widthCandidates(QStringLiteral("Tahoma"))) {
        if (!QFontDatabase::hasFamily(laidOutWith))
            continue;
        QFont font;
        font.setFamilies({laidOutWith});
        font.setPixelSize(13);
        QString text = QStringLiteral("object F: TForm\n  ClientWidth = 400\n  ClientHeight = 200\n"
                                      "  Font.Height = -13\n  Font.Name = 'Tahoma'\n");
        for (int i = 0; i < captions.size(); ++i) {
            const int width = qCeil(QFontMetricsF(font).horizontalAdvance(captions[i]));
            const QString alignment = i == 3 ? QStringLiteral("    Alignment = taRightJustify\n") : QString();
            text += QStringLiteral("  object L%1: TLabel\n    Left = 8\n    Top = %2\n    Width = %3\n    Height = 16\n"
                                   "%4    Caption = '%5'\n  end\n"
                                   "  object E%1: TEdit\n    Left = %6\n    Top = %2\n  end\n")
                        .arg(i)
                        .arg(8 + 30 * i)
                        .arg(width)
                        .arg(alignment, captions[i])
                        .arg(8 + width + 4);
        }
        text += QStringLiteral("end\n");
        const auto form = QtFormBuilder().build(readText(text));
        for (int i = 0; i < captions.size(); ++i) {
            QWidget* label = widget(*form, qPrintable(QStringLiteral("L%1").arg(i)));
            QWidget* edit = widget(*form, qPrintable(QStringLiteral("E%1").arg(i)));
            EXPECT_LE(label->geometry().right(), edit->x()) << qPrintable(laidOutWith) << " " << qPrintable(captions[i]);
            EXPECT_GE(label->width(), qCeil(QFontMetricsF(label->font()).horizontalAdvance(captions[i])) - 1);
        }
        QWidget* right = widget(*form, "L3");
        EXPECT_EQ(right->geometry().right() + 1, widget(*form, "E3")->x() - 4) << qPrintable(laidOutWith);
    }

    // Laid out in a font narrower than any here: the label's glyphs are narrowed to the room it had. A label
    // with nothing beside it keeps its font.
    const auto narrow = QtFormBuilder().build(readText(
        u"object F: TForm\n  Font.Height = -13\n  Font.Name = 'MS Sans Serif'\n"
        "  object L: TLabel\n    Left = 8\n    Top = 8\n    Width = 70\n    Caption = 'เลขที่บัตรประชาชน'\n  end\n"
        "  object E: TEdit\n    Left = 82\n    Top = 4\n  end\n"
        "  object Free: TLabel\n    Left = 8\n    Top = 40\n    Width = 70\n    Caption = 'เลขที่บัตรประชาชน'\n  end\nend"));
    EXPECT_LE(widget(*narrow, "L")->geometry().right(), widget(*narrow, "E")->x());
    EXPECT_LT(widget(*narrow, "L")->font().stretch(), 100);
    EXPECT_GT(widget(*narrow, "Free")->width(), 70);
    EXPECT_EQ(widget(*narrow, "Free")->font().stretch(), QFont().stretch());
}

// A grid's column captions as its header shows them.
QStringList headerCaptions(QWidget* grid)
{
    auto* g = qobject_cast<widgets::DataGrid*>(grid);
    QStringList captions;
    for (int c = 0; g && c < g->model()->columnCount(); ++c)
        if (!g->view()->isColumnHidden(c))
            captions << g->model()->headerData(c, Qt::Horizontal).toString();
    return captions;
}

// The colours a widget paints, counted by pixel.
QMap<QRgb, int> coloursOf(QWidget* w)
{
    const QImage image = w->grab().toImage();
    QMap<QRgb, int> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++colours[image.pixel(x, y)];
    return colours;
}

// The columns are in the definition; only the data comes from the data source, wherever it is.
TEST(DfmLayout, GridsShowTheColumnsTheirDefinitionListsWithoutTheirData)
{
    const auto form = buildCase("grid-columns-without-source.dfm");
    EXPECT_EQ(headerCaptions(widget(*form, "Grid1")), QStringList({"Code", "Name"}));   // a source in another module
    EXPECT_EQ(headerCaptions(widget(*form, "Grid2")), QStringList({"Code", "Name"}));   // a source without a dataset
    EXPECT_EQ(headerCaptions(widget(*form, "Grid3")), QStringList{"Code"});             // no source at all
    EXPECT_EQ(form->warnings(),
              QStringList{"TDBGrid 'Grid1' (line 4): its data source 'Other.Source1' is not a data source of this window"});

    // The editor suite's grid: the columns of its view, whose data controller names no source.
    const auto suite = QtFormBuilder().build(readText(
        u"object F: TForm\n  object G: TcxGrid\n    object V: TcxGridDBTableView\n"
        "      object VCode: TcxGridDBColumn\n        Caption = 'Code'\n        DataBinding.FieldName = 'code'\n"
        "      end\n      object VName: TcxGridDBColumn\n        Caption = 'Name'\n        Visible = False\n"
        "      end\n    end\n    object L: TcxGridLevel\n      GridView = V\n    end\n  end\nend"));
    EXPECT_EQ(headerCaptions(widget(*suite, "G")), QStringList{"Code"});
}

// Pictures are not drawn, so every tool button shows its caption: it is as wide as the caption needs (more than
// the bar's ButtonWidth where that is too narrow), and the next button starts after it. Separators keep their
// width and draw no text; the definition's Visible = False hides a button whatever its action says.
TEST(DfmLayout, ToolButtonsShowTheirCaptionsWholeAndSeparatorsNone)
{
    const auto captions = buildCase("toolbar-captions-width.dfm");
    QWidget* first = widget(*captions, "Btn1");
    QWidget* second = widget(*captions, "Btn2");
    for (QWidget* b : {first, second}) {
        const auto* button = qobject_cast<QToolButton*>(b);
        ASSERT_NE(button, nullptr);
        EXPECT_GT(b->width(), QFontMetrics(b->font()).horizontalAdvance(button->text())) << qPrintable(button->text());
        EXPECT_EQ(b->y(), 0);
    }
    EXPECT_EQ(qobject_cast<QToolButton*>(first)->text(), QStringLiteral("Programme"));
    EXPECT_EQ(first->x(), 0);
    EXPECT_EQ(second->x(), first->geometry().right() + 1);
    EXPECT_TRUE(widget(*captions, "Btn3")->isHidden());

    const auto hidden = buildCase("toolbar-action-hidden.dfm");
    EXPECT_TRUE(widget(*hidden, "Btn1")->isHidden());
    EXPECT_TRUE(widget(*hidden, "Btn2")->isHidden());               // linked to an action that is visible
    EXPECT_EQ(qobject_cast<QToolButton*>(widget(*hidden, "Btn2"))->text(), QStringLiteral("Second"));
    EXPECT_EQ(widget(*hidden, "Btn3")->geometry(), QRect(0, 0, 80, 22));
    // The action shown and hidden again later reaches the button, and the bar lines its buttons up anew.
    hidden->show();
    QObject* action = hidden->component(u"Act3");
    writeProperty(action, u"Visible", false);
    writeProperty(action, u"Visible", true);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(widget(*hidden, "Btn2")->isHidden());
    EXPECT_EQ(widget(*hidden, "Btn2")->geometry(), QRect(0, 0, 80, 22));
    EXPECT_EQ(widget(*hidden, "Btn3")->geometry(), QRect(80, 0, 80, 22));

    // A caption changed before the window shows (in OnCreate, say) widens its button once it shows.
    const auto renamed = buildCase("toolbar-action-hidden.dfm");
    QWidget* third = widget(*renamed, "Btn3");
    writeProperty(third, u"Caption", QStringLiteral("A caption much wider than eighty pixels"));
    renamed->show();
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(third->width(), QFontMetrics(third->font()).horizontalAdvance(qobject_cast<QToolButton*>(third)->text()));

    const auto bar = buildCase("toolbar-separator.dfm");
    QWidget* separator = widget(*bar, "Sep1");
    QWidget* divider = widget(*bar, "Div1");
    EXPECT_EQ(separator->geometry(), QRect(60, 0, 8, 22));
    EXPECT_EQ(divider->geometry(), QRect(68, 0, 60, 22));
    EXPECT_EQ(widget(*bar, "Btn2")->geometry(), QRect(128, 0, 60, 22));
    EXPECT_EQ(readProperty(divider, u"Caption"), QStringLiteral("ToolButton3"));   // kept for scripts
    EXPECT_EQ(coloursOf(separator).size(), 1);                      // nothing drawn
    // The divider draws its line down the middle and nothing else: every column but the middle two is blank.
    const QImage image = divider->grab().toImage();
    const QRgb blank = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (x < image.width() / 2 - 1 || x > image.width() / 2) {
                ASSERT_EQ(image.pixel(x, y), blank) << x << "," << y;
            }
        }
    }
    EXPECT_GT(coloursOf(divider).size(), 1);
}

// A cool bar or a dock panel is not built, but its placeholder aligns to the top as the class does by itself, so
// the page control aligned to the client area starts below it and the bar's "Close" stays in sight; Align in the
// definition still decides, also in the words bar dock controls and dock panels write it in.
TEST(DfmLayout, APlaceholderAlignsAsTheClassItStandsFor)
{
    const struct {
        const char* file;
        const char* warning;
        const char* bar;
        const char* toolBar;
        int height;
    } files[] = {
        {"placeholder-default-align.dfm", "TCoolBar 'CoolBar1' (line 15): unknown class", "CoolBar1", "ToolBar1", 48},
        {"dock-panel-default-align.dfm", "TAdvDockPanel 'Dock1' (line 4): unknown class", "Dock1", "Bar1", 40},
    };
    for (const auto& f : files) {
        const auto form = buildCase(f.file);
        QWidget* pages = widget(*form, "Pages1");
        EXPECT_EQ(widget(*form, f.bar)->geometry(), QRect(0, 0, 300, f.height)) << f.file;
        EXPECT_EQ(pages->geometry(), QRect(0, f.height, 300, 200 - f.height)) << f.file;
        EXPECT_EQ(widget(*form, f.toolBar)->parentWidget(), widget(*form, f.bar)) << f.file;
        QWidget* close = widget(*form, "Btn1");
        EXPECT_FALSE(QRect(close->mapTo(form.get(), QPoint()), close->size()).intersects(pages->geometry())) << f.file;
        EXPECT_EQ(form->warnings().size(), 1) << f.file;
        EXPECT_TRUE(form->warnings().value(0).startsWith(QLatin1String(f.warning))) << f.file;
        writeProperty(form.get(), u"ClientWidth", 400);
        writeProperty(form.get(), u"ClientHeight", 300);
        EXPECT_EQ(widget(*form, f.bar)->geometry(), QRect(0, 0, 400, f.height)) << f.file;
        EXPECT_EQ(pages->geometry(), QRect(0, f.height, 400, 300 - f.height)) << f.file;
    }

    const auto free = QtFormBuilder().build(readText(
        u"object F: TForm\n  ClientWidth = 300\n  ClientHeight = 200\n"
        "  object C: TCoolBar\n    Left = 10\n    Top = 50\n    Width = 90\n    Height = 29\n    Align = alNone\n  end\n"
        "  object S: TdxStatusBar\n    Height = 20\n  end\n"
        "  object U: TUnknownPanel\n    Left = 10\n    Top = 100\n    Width = 90\n    Height = 29\n  end\nend"));
    EXPECT_EQ(widget(*free, "C")->geometry(), QRect(10, 50, 90, 29));
    EXPECT_EQ(widget(*free, "S")->geometry(), QRect(0, 180, 300, 20));
    EXPECT_EQ(widget(*free, "U")->geometry(), QRect(10, 100, 90, 29));

    // Each class as its files write it (or leave its Align out); a panel aligned to the client area takes the rest.
    const struct {
        const char* className;
        const char* align;
        QRect bar;
        QRect client;
    } classes[] = {
        {"TAdvDockPanel", nullptr, QRect(0, 0, 300, 30), QRect(0, 30, 300, 170)},
        {"TAdvDockPanel", "daBottom", QRect(0, 170, 300, 30), QRect(0, 0, 300, 170)},
        {"TdxBarDockControl", "dalTop", QRect(0, 0, 300, 30), QRect(0, 30, 300, 170)},
        {"TdxBarDockControl", "dalLeft", QRect(0, 0, 90, 200), QRect(90, 0, 210, 200)},
        {"TdxBarDockControl", "dalNone", QRect(10, 50, 90, 30), QRect(0, 0, 300, 200)},
        {"TAdvToolBarPager", nullptr, QRect(0, 0, 300, 30), QRect(0, 30, 300, 170)},
        {"TAdvOfficeStatusBar", nullptr, QRect(0, 170, 300, 30), QRect(0, 0, 300, 170)},
        {"TJvStatusBar", nullptr, QRect(0, 170, 300, 30), QRect(0, 0, 300, 170)},
    };
    for (const auto& c : classes) {
        QString text = QStringLiteral("object F: TForm\n  ClientWidth = 300\n  ClientHeight = 200\n  object B: %1\n"
                                      "    Left = 10\n    Top = 50\n    Width = 90\n    Height = 30\n")
                           .arg(QLatin1String(c.className));
        if (c.align)
            text += QStringLiteral("    Align = %1\n").arg(QLatin1String(c.align));
        text += QStringLiteral("  end\n  object P: TPanel\n    Align = alClient\n  end\nend\n");
        const auto form = QtFormBuilder().build(readText(text));
        EXPECT_EQ(widget(*form, "B")->geometry(), c.bar) << c.className << " " << (c.align ? c.align : "");
        EXPECT_EQ(widget(*form, "P")->geometry(), c.client) << c.className << " " << (c.align ? c.align : "");
    }
}

// The data-aware radio group is drawn as the plain one: the caption in the frame's top line, one item under
// the other below it.
TEST(DfmLayout, TheDataAwareRadioGroupLooksLikeThePlainOne)
{
    const auto form = buildCase("db-radio-group.dfm");
    auto* plain = qobject_cast<QGroupBox*>(widget(*form, "R1"));
    auto* bound = qobject_cast<QGroupBox*>(widget(*form, "R2"));
    ASSERT_TRUE(plain && bound);
    for (QGroupBox* box : {plain, bound}) {
        const QList<QRadioButton*> items = box->findChildren<QRadioButton*>();
        ASSERT_EQ(items.size(), 2) << qPrintable(box->objectName());
        EXPECT_EQ(items[0]->text(), QStringLiteral("one"));
        EXPECT_GE(items[0]->y(), box->fontMetrics().height());     // below the caption
        EXPECT_GE(items[1]->y(), items[0]->geometry().bottom() + 1) << qPrintable(box->objectName());
        EXPECT_LE(items[1]->geometry().bottom(), box->height() - 1);
        EXPECT_EQ(box->title(), QStringLiteral("Kind"));
    }
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(bound->findChildren<QRadioButton*>()[i]->geometry(), plain->findChildren<QRadioButton*>()[i]->geometry());
    EXPECT_EQ(bound->grab().toImage(), plain->grab().toImage());
}

} // namespace
