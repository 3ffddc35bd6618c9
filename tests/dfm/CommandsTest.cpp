// Menus, actions and bars of a built window: the main menu above the client area, items that run their handlers,
// actions shared by menu items, tool buttons and buttons, pop-up menus of controls, tool and status bars in their
// strips, and a splitter that resizes the control beside it.
#include "dfm/ComponentProperties.h"
#include "dfm/QtFormBuilder.h"
#include "dfm/Reader.h"
#include "dfm/TextReader.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace dfm;

class DfmCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtFormBuilder builder;
        builder.setEventHandler([this](EventCall& call) {
            calls << QStringLiteral("%1.%2=%3").arg(call.sender->objectName(), call.eventName, call.handlerName);
            if (call.handlerName == QLatin1String("SaveActionUpdate"))
                writeProperty(call.sender, u"Enabled", saveEnabled);
        });
        form = builder.build(readFile(QStringLiteral(QUILL_SOURCE_DIR "/tests/dfm/forms/CommandForm.dfm")));
        calls.clear();
    }

    template <typename T = QWidget>
    T* get(const char* name)
    {
        auto* o = qobject_cast<T*>(form->component(QString::fromLatin1(name)));
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    QAction* menuAction(const char* name) { return get<QAction>(name); }
    QVariant read(const char* name, const char* property)
    {
        return readProperty(form->component(QString::fromLatin1(name)), QString::fromLatin1(property));
    }

    QStringList calls;
    bool saveEnabled = true;
    std::unique_ptr<FormWindow> form;
};

TEST_F(DfmCommands, EveryClassIsBuiltWithoutPlaceholdersOrWarnings)
{
    EXPECT_EQ(form->warnings(), QStringList());
    for (const char* name : {"ImageList1", "cxStyleRepository1", "cxStyle1", "cxLookAndFeelController1", "ActionList1"})
        EXPECT_FALSE(form->component(QString::fromLatin1(name))->isWidgetType()) << name;
}

TEST_F(DfmCommands, TheMainMenuSitsAboveTheClientArea)
{
    auto* bar = form->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const int menuHeight = bar->height();
    EXPECT_GT(menuHeight, 10);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 400, menuHeight));
    EXPECT_EQ(form->size(), QSize(400, 240 + menuHeight));
    EXPECT_EQ(read("CommandForm", "ClientHeight"), 240);

    // Aligned strips and positions count from the client area's top, below the bar.
    EXPECT_EQ(get("ToolBar1")->geometry(), QRect(0, menuHeight, 400, 29));
    EXPECT_EQ(get("StatusBar1")->geometry(), QRect(0, menuHeight + 221, 400, 19));
    EXPECT_EQ(read("ToolBar1", "Top"), 0);
    EXPECT_EQ(read("StatusBar1", "Top"), 221);
    writeProperty(form.get(), u"ClientHeight", 300);
    EXPECT_EQ(read("StatusBar1", "Top"), 281);
    EXPECT_EQ(bar->width(), 400);

    QStringList titles;
    for (QAction* a : bar->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"&File", "&View"}));
    QStringList fileItems;
    for (QAction* a : menuAction("FileMenu")->menu()->actions())
        fileItems << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(fileItems, QStringList({"&Save", "-", "E&xit"}));     // the Save item takes its action's caption
    EXPECT_EQ(read("N1", "Caption"), QStringLiteral("-"));
    EXPECT_EQ(menuAction("N1")->text(), QString());                  // a separator with a text shows it as a heading
    EXPECT_NE(bar->font(), form->font());                           // menus keep the system's menu font
    EXPECT_EQ(menuAction("ExitItem")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    EXPECT_EQ(menuAction("SaveItem")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(read("ExitItem", "ShortCut"), 32883);
    EXPECT_EQ(read("ExitItem", "Caption"), QStringLiteral("E&xit"));
}

TEST_F(DfmCommands, MenuItemsRunTheirHandlersAndKeepTheirMarks)
{
    menuAction("ExitItem")->trigger();
    menuAction("GridItem")->trigger();
    // A checked item without AutoCheck keeps its mark; its handler decides.
    EXPECT_TRUE(menuAction("GridItem")->isChecked());
    menuAction("LargeItem")->trigger();
    EXPECT_TRUE(menuAction("LargeItem")->isChecked());
    EXPECT_FALSE(menuAction("SmallItem")->isChecked());           // radio items of one group exclude each other
    QMetaObject::invokeMethod(form->component(u"ExitItem"), "click");
    EXPECT_EQ(calls.filter(QStringLiteral("OnClick")), QStringList({"ExitItem.OnClick=ExitItemClick", "GridItem.OnClick=GridItemClick",
                                  "ExitItem.OnClick=ExitItemClick"}));
}

TEST_F(DfmCommands, AnActionRunsFromEveryClientAndUpdatesThemAll)
{
    auto* button = get<QPushButton>("SaveBtn");
    auto* toolButton = get<QToolButton>("SaveButton");
    EXPECT_EQ(button->text(), QStringLiteral("&Save"));
    EXPECT_EQ(toolButton->text(), QStringLiteral("&Save"));
    EXPECT_EQ(toolButton->toolTip(), QStringLiteral("Save the order"));

    button->click();
    toolButton->click();
    menuAction("SaveItem")->trigger();
    EXPECT_EQ(calls.filter(QStringLiteral("OnExecute")),
              QStringList(3, QStringLiteral("SaveAction.OnExecute=SaveActionExecute")));
    // The window asks the action to update itself whenever it has handled an event.
    EXPECT_EQ(calls.filter(QStringLiteral("OnUpdate")).size(), 3);

    // OnUpdate disables the action; every client follows, and a disabled action does not run.
    saveEnabled = false;
    get<QToolButton>("NewButton")->click();
    EXPECT_EQ(read("SaveAction", "Enabled"), false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(toolButton->isEnabled());
    EXPECT_FALSE(menuAction("SaveItem")->isEnabled());
    calls.clear();
    QMetaObject::invokeMethod(form->component(u"SaveAction"), "execute");
    EXPECT_EQ(calls.filter(QStringLiteral("OnExecute")), QStringList());

    writeProperty(form->component(u"SaveAction"), u"Caption", QStringLiteral("Store"));
    EXPECT_EQ(button->text(), QStringLiteral("Store"));
    EXPECT_EQ(menuAction("SaveItem")->text(), QStringLiteral("Store"));
}

// What a client's definition sets itself stays when the action is linked; the rest comes from the action, and
// every later change of the action reaches every client.
TEST(DfmCommandsLink, AClientKeepsWhatItsDefinitionSetsUntilTheActionChangesIt)
{
    const auto form = QtFormBuilder().build(readText(
        u"object F: TForm\n"
        "  object Own: TButton\n    Caption = 'Mine'\n    Enabled = False\n    Action = A\n  end\n"
        "  object Named: TButton\n    Caption = 'Named'\n    Visible = True\n    Action = A\n  end\n"
        "  object L: TActionList\n    object A: TAction\n      Caption = 'Act'\n      Hint = 'Does it'\n"
        "    end\n  end\nend"));
    auto* own = qobject_cast<QPushButton*>(form->component(u"Own"));
    auto* named = qobject_cast<QPushButton*>(form->component(u"Named"));
    ASSERT_TRUE(own && named);
    EXPECT_EQ(own->text(), QStringLiteral("Mine"));
    EXPECT_FALSE(own->isEnabled());
    EXPECT_EQ(own->toolTip(), QStringLiteral("Does it"));
    EXPECT_EQ(named->text(), QStringLiteral("Act"));            // a caption that is the name is the designer's
    EXPECT_TRUE(named->isEnabled());

    QObject* action = form->component(u"A");
    writeProperty(action, u"Caption", QStringLiteral("Run"));
    writeProperty(action, u"Enabled", true);                   // unchanged: the client keeps its own value
    EXPECT_EQ(own->text(), QStringLiteral("Run"));
    EXPECT_FALSE(own->isEnabled());
    writeProperty(action, u"Enabled", false);
    writeProperty(action, u"Enabled", true);
    EXPECT_TRUE(own->isEnabled());
    EXPECT_TRUE(named->isEnabled());
}

TEST_F(DfmCommands, ARightClickShowsTheControlsPopupMenu)
{
    form->show();
    auto* edit = get<QLineEdit>("NameEdit");
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(edit, &click);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->actions().size(), 1);
    EXPECT_EQ(popup->actions()[0], menuAction("ClearItem"));
    popup->actions()[0]->trigger();
    popup->close();
    EXPECT_EQ(calls.filter(QRegularExpression(QStringLiteral("OnPopup|OnClick"))), QStringList({"EditPopup.OnPopup=EditPopupPopup", "ClearItem.OnClick=ClearItemClick"}));

    // AutoPopup = False: the form's menu shows only when a script asks for it.
    QContextMenuEvent onForm(QContextMenuEvent::Mouse, QPoint(200, 150), form->mapToGlobal(QPoint(200, 150)));
    QCoreApplication::sendEvent(form.get(), &onForm);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(DfmCommands, BarsLineUpTheirItemsAndTheSplitterResizesItsNeighbour)
{
    // The tool bar's buttons in the order of their designed positions; a button is as wide as its caption needs.
    auto* newButton = get("NewButton");
    EXPECT_EQ(newButton->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(newButton->height(), 22);
    EXPECT_GE(newButton->width(), 40);
    EXPECT_EQ(get("Sep1")->geometry(), QRect(newButton->width(), 0, 8, 22));
    EXPECT_EQ(get("SaveButton")->x(), newButton->width() + 8);

    EXPECT_EQ(read("StatusBar1", "Panels.Count"), 2);
    QObject* second = dynamic_cast<ComponentProperties*>(form->component(u"StatusBar1"))->componentItem(u"panels", 1);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(writeProperty(second, u"Text", QStringLiteral("3 rows")));
    EXPECT_EQ(readProperty(second, u"Text"), QStringLiteral("3 rows"));
    EXPECT_EQ(dynamic_cast<ComponentProperties*>(form->component(u"StatusBar1"))->componentItem(u"panels", 2), nullptr);

    // A splitter is aligned left by default and moves the edge between the panel and the client area.
    auto* splitter = get("Splitter1");
    EXPECT_EQ(read("Splitter1", "Align"), QStringLiteral("alLeft"));
    EXPECT_EQ(read("Splitter1", "Left"), 120);
    EXPECT_EQ(splitter->width(), 3);
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(1, 50));
    QTest::mouseMove(splitter, QPoint(41, 50));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(41, 50));
    EXPECT_EQ(get("LeftPanel")->width(), 160);
    EXPECT_EQ(read("Splitter1", "Left"), 160);
    EXPECT_EQ(read("ClientPanel", "Left"), 163);
    EXPECT_EQ(read("ClientPanel", "Width"), 237);
    EXPECT_EQ(calls.filter(QStringLiteral("Moved")), QStringList({"Splitter1.OnMoved=Splitter1Moved"}));

    // The client area keeps MinSize.
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(1, 50));
    QTest::mouseMove(splitter, QPoint(500, 50));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(500, 50));
    EXPECT_EQ(read("ClientPanel", "Width"), 30);
}

} // namespace
