// Finding and showing windows by class, and the pick list through the prompts (the patient search is tested with
// its window).
#include "data/WXDMuUtils.h"

#include "ui/ScriptedPrompts.h"

#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ToolForm : public QWidget {
public:
    explicit ToolForm(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }
};

class DerivedToolForm : public ToolForm {
public:
    using ToolForm::ToolForm;
};

class OtherForm : public QWidget {
public:
    using QWidget::QWidget;
};

// Closes the window, and frees it as the event loop would.
void closeNow(QWidget* window)
{
    window->close();
    // Running the posted DeferredDelete events now frees the window at once, so a QPointer checked
    // just after sees null; otherwise the deletion would wait for an event loop the test never
    // runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(WindowHelpers, ShowFormByClassReusesAnOpenWindowOfTheClass)
{
    // The check starts from no window of the class, since a window left open by another test would
    // be found here instead.
    EXPECT_EQ(FindFormByClass<ToolForm>(), nullptr);

    ToolForm* first = ShowFormByClass<ToolForm>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isWindow());
    EXPECT_EQ(FindFormByClass<ToolForm>(), first);
    EXPECT_EQ(FindFormByClass<OtherForm>(), nullptr);

    // Minimizing the window first shows that a second call brings the same window back and
    // restores it, instead of opening another.
    first->showMinimized();
    EXPECT_EQ(ShowFormByClass<ToolForm>(), first);
    EXPECT_FALSE(first->isMinimized());

    QPointer<ToolForm> closed = first;
    closeNow(first);
    // Closing alone is enough to free the window, and once it is gone the class is not found any
    // more.
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(FindFormByClass<ToolForm>(), nullptr);
}

TEST(WindowHelpers, ShowFormByClassMatchesTheCaption)
{
    ToolForm* a = ShowFormByClass<ToolForm>("A");
    EXPECT_EQ(a->windowTitle(), "A");
    ToolForm* b = ShowFormByClass<ToolForm>("B");
    EXPECT_NE(a, b);
    // The caption works as part of the lookup: the same class with a new caption opens a second
    // window, and each caption then finds its own.
    EXPECT_EQ(ShowFormByClass<ToolForm>("A"), a);
    EXPECT_EQ(ShowFormByClass<ToolForm>("B"), b);
    // Without a caption any open window of the class is accepted, so either of the two may come
    // back.
    ToolForm* any = ShowFormByClass<ToolForm>();
    EXPECT_TRUE(any == a || any == b);
    closeNow(a);
    closeNow(b);
}

TEST(WindowHelpers, DerivedClassesCount)
{
    auto* derived = ShowFormByClass<DerivedToolForm>();
    // Lookup follows inheritance, so asking for the base class finds the derived window.
    EXPECT_EQ(FindFormByClass<ToolForm>(), derived);
    EXPECT_EQ(ShowFormByClass<ToolForm>(), derived);
    closeNow(derived);
}

TEST(PickFromList, AnswersTheChosenEntryOnlyOnOK)
{
    struct Case {
        const char* name;
        std::function<void(QDialog&)> act;
        const char* expected;
    };
    // Only the first case, where a row is chosen and Enter accepts it, gives back that row's text;
    // OK with no choice and Cancel after a choice both give an empty string.
    const Case cases[] = {
        {"choose and press Enter", [](QDialog& d) {
             auto* list = d.findChild<QComboBox*>("dxPickEdit1");
             list->setCurrentIndex(1);
             QTest::keyClick(list, Qt::Key_Return);
         }, "dr2| สมหญิง"},
        {"OK without a choice", [](QDialog& d) { d.findChild<QPushButton*>("Button1")->click(); }, ""},
        {"choose and cancel", [](QDialog& d) {
             d.findChild<QComboBox*>("dxPickEdit1")->setCurrentIndex(0);
             d.findChild<QPushButton*>("Button2")->click();
         }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts::ScriptedPrompts scripted;
        prompts::ScopedPrompts scope(scripted);
        QString startText = "?";
        // The script takes the place of the modal loop: it shows the dialog, records what the list
        // shows at first, acts, and hands back the dialog's result as the modal result.
        scripted.onModal([&](QDialog& d) {
            d.show();
            startText = d.findChild<QComboBox*>("dxPickEdit1")->currentText();
            c.act(d);
            return d.result();
        });
        EXPECT_EQ(PickFromList({"dr1| สมชาย", "dr2| สมหญิง"}), QString::fromUtf8(c.expected));
        // The list opens with no entry chosen, in every case.
        EXPECT_EQ(startText, "");
        // Each call shows exactly one modal dialog, under that name.
        EXPECT_EQ(scripted.shown(), QStringList{"modal:PickupDialog"});
    }
}
