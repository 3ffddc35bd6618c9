// Look-up combo boxes: the text is the chosen row's list text and empty for no key or an unknown one (which the
// box keeps as its edit value); the list follows its dataset; the bound box follows its row and writes the key.
#include "WidgetFixtures.h"

#include "dataset/ClientDataSet.h"
#include "ui/ScriptedPrompts.h"
#include "widgets/LookupComboBox.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using dataset::ClientDataSet;
using widgets::DBLookupComboBox;
using widgets::LookupComboBox;

TEST(LookupComboBox, TextIsTheChosenRowsListTextAndEmptyForNoneOrAnUnknownKey)
{
    ClientDataSet types;
    widgetfixtures::loadTypes(types);
    LookupComboBox box;
    box.setListSource(&types, QStringLiteral("type_id"), QStringLiteral("type_name"));
    ASSERT_EQ(box.count(), 2);

    struct Case {
        const char* name;
        QVariant key;
        QString text;
    };
    const Case cases[] = {
        {"nothing chosen", QVariant(), QString()},
        {"a key of the list", QVariant(2), QStringLiteral("คัดกรองความดัน")},
        {"the key as a text", QVariant(QStringLiteral("1")), QStringLiteral("คัดกรองเบาหวาน")},
        {"an unknown key", QVariant(QStringLiteral("no_user")), QString()},
    };
    for (const Case& c : cases) {
        box.setEditValue(c.key);
        EXPECT_EQ(box.text(), c.text) << c.name;
        EXPECT_EQ(box.editValue(), c.key) << c.name; // kept even when the list does not know it
        EXPECT_EQ(box.currentIndex() >= 0, !c.text.isEmpty()) << c.name;
    }

    // the list follows its dataset: a reload that brings the key in shows its text
    box.setEditValue(QStringLiteral("9"));
    types.append();
    types.fieldByName(u"type_id").setValue(9);
    types.fieldByName(u"type_name").setValue(QStringLiteral("ตรวจสุขภาพ"));
    types.post();
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(box.text(), QStringLiteral("ตรวจสุขภาพ"));
    types.close();
    EXPECT_EQ(box.text(), QString());
}

TEST(LookupComboBox, TheUsersChoiceSetsTheEditValueAndDeleteEmptiesIt)
{
    ClientDataSet types;
    widgetfixtures::loadTypes(types);
    LookupComboBox box;
    box.setListSource(&types, QStringLiteral("type_id"), QStringLiteral("type_name"));
    QSignalSpy picked(&box, &LookupComboBox::picked);
    box.setEditValue(1); // setting is not picking
    EXPECT_TRUE(picked.isEmpty());

    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.editValue(), QVariant(2));
    ASSERT_EQ(picked.size(), 1);
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_FALSE(box.editValue().isValid());
    EXPECT_EQ(box.text(), QString());

    box.setReadOnly(true);
    box.setEditValue(1);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.editValue(), QVariant(1));
}

TEST(LookupComboBox, BoundBoxFollowsTheRowAndWritesTheKey)
{
    prompts::ScriptedPrompts scripted;
    prompts::ScopedPrompts scope(scripted);
    ClientDataSet services, types;
    widgetfixtures::loadServices(services);
    widgetfixtures::loadTypes(types);
    DBLookupComboBox box;
    box.setListSource(&types, QStringLiteral("type_id"), QStringLiteral("type_name"));
    box.setDataField(&services, QStringLiteral("type_id"));

    EXPECT_EQ(box.text(), QStringLiteral("คัดกรองความดัน"));
    services.next(); // key 9: unknown
    EXPECT_EQ(box.editValue(), QVariant(9));
    EXPECT_EQ(box.text(), QString());
    services.next(); // NULL
    EXPECT_FALSE(box.editValue().isValid());

    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(services.state(), ClientDataSet::State::Edit);
    EXPECT_EQ(services.fieldByName(u"type_id").value(), QVariant(1));
    services.cancel();
    EXPECT_FALSE(box.editValue().isValid());
    EXPECT_TRUE(scripted.errors().isEmpty());
}
