// Inherited definitions: the differences applied to the ancestor's definition found beside them, the ancestor
// chosen by the unit's class declaration or by the components it holds, and a warning when there is none.
#include "dfm/Inheritance.h"
#include "dfm/QtFormBuilder.h"
#include "dfm/TextReader.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace dfm;

// The ancestor's whole definition, whose values the derived one below keeps except where it writes
// its own, such as ClientWidth, OnCreate, Align and OnClick.
const char* const kBase = R"(object BaseForm: TBaseForm
  Caption = 'Base'
  ClientWidth = 300
  ClientHeight = 200
  OnCreate = FormCreate
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 300
    Height = 50
    Align = alTop
    object OkButton: TButton
      Left = 8
      Top = 8
      Caption = 'OK'
      OnClick = OkButtonClick
    end
  end
  object Label1: TLabel
    Left = 8
    Top = 60
    Caption = 'from the ancestor'
  end
end
)";

// The differences, the way the designer writes them: only what changed, and what was added.
const char* const kDerived = R"(inherited OrderForm: TOrderForm
  Caption = 'Orders'
  inherited Panel1: TPanel
    Height = 60
    inherited OkButton: TButton
      Caption = 'Save'
    end
    object NoteEdit: TEdit
      Left = 100
      Top = 8
    end
  end
  object FirstLabel: TLabel [0]
    Left = 8
    Top = 100
    Caption = 'added first'
  end
end
)";

// Writes the text to a file in the temporary directory; a failed open ends this helper at once,
// and the test that called it still fails.
void write(const QString& path, const char* text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Base.dfm is the only readable definition beside Orders.dfm that holds Panel1 and OkButton, so it
// is the ancestor taken.
TEST(DfmInheritance, TheDifferencesApplyToTheAncestorBesideThem)
{
    QTemporaryDir dir;
    write(dir.filePath("Base.dfm"), kBase);
    write(dir.filePath("Orders.dfm"), kDerived);
    // The value after "Caption =" is missing and the object has no end, so this file cannot be
    // read.
    write(dir.filePath("Broken.dfm"), "object X: TX\n  Caption = \n");    // unreadable files beside it are passed by
    const Object tree = readFileWithAncestors(dir.filePath("Orders.dfm"));
    EXPECT_EQ(tree.kind, ObjectKind::Object);
    EXPECT_EQ(tree.name, QStringLiteral("OrderForm"));
    EXPECT_EQ(tree.className, QStringLiteral("TOrderForm"));
    EXPECT_EQ(tree.stringValue(u"Caption"), QStringLiteral("Orders"));
    EXPECT_EQ(tree.intValue(u"ClientWidth"), 300);
    EXPECT_EQ(tree.stringValue(u"OnCreate"), QStringLiteral("FormCreate"));
    // FirstLabel, Panel1 and Label1: the two from the ancestor plus the one the differences add.
    ASSERT_EQ(tree.children.size(), 3u);
    EXPECT_EQ(tree.children[0].name, QStringLiteral("FirstLabel"));   // at its [0] position
    // Height comes from the differences (60 over 50), while Align, which they leave out, stays as
    // the ancestor wrote it.
    EXPECT_EQ(tree.child(u"Panel1")->intValue(u"Height"), 60);
    EXPECT_EQ(tree.child(u"Panel1")->stringValue(u"Align"), QStringLiteral("alTop"));
    EXPECT_EQ(tree.child(u"Panel1.OkButton")->stringValue(u"Caption"), QStringLiteral("Save"));
    EXPECT_EQ(tree.child(u"Panel1.OkButton")->stringValue(u"OnClick"), QStringLiteral("OkButtonClick"));
    EXPECT_NE(tree.child(u"Panel1.NoteEdit"), nullptr);

    // With the ancestor applied, the tree is a whole definition, so building it raises no warning.
    const auto form = QtFormBuilder().build(tree);
    EXPECT_EQ(form->warnings(), QStringList());
    EXPECT_EQ(qobject_cast<QPushButton*>(form->component(u"OkButton"))->text(), QStringLiteral("Save"));
    EXPECT_EQ(qobject_cast<QLabel*>(form->component(u"Label1"))->text(), QStringLiteral("from the ancestor"));
}

// Orders names TMiddleForm, and Middle names TBaseForm, so the differences of both are applied
// over Base in turn.
TEST(DfmInheritance, TheUnitNamesTheAncestorAndChainsAreFollowed)
{
    QTemporaryDir dir;
    write(dir.filePath("Base.dfm"), kBase);
    // Another definition holding the same components; the unit says which class is the ancestor.
    write(dir.filePath("Other.dfm"), QByteArray(kBase).replace("TBaseForm", "TOtherForm").replace("'Base'", "'Other'")
                                         .constData());
    // Middle.dfm holds only its own differences and names no components.
    write(dir.filePath("Middle.dfm"), "inherited MiddleForm: TMiddleForm\n  ClientWidth = 400\nend\n");
    write(dir.filePath("Middle.pas"), "unit Middle;\ninterface\ntype\n  TMiddleForm = class(TBaseForm)\n  end;\n");
    write(dir.filePath("Orders.dfm"), kDerived);
    // The declaration is written with different case and spacing from Middle.pas, and the ancestor
    // is still found.
    write(dir.filePath("Orders.pas"), "unit Orders;\ninterface\ntype\n  TOrderForm = Class ( TMiddleForm )\n  end;\n");
    const Object tree = readFileWithAncestors(dir.filePath("Orders.dfm"));
    EXPECT_EQ(tree.kind, ObjectKind::Object);
    // 400 from Middle wins over Base's 300, and Orders does not write ClientWidth.
    EXPECT_EQ(tree.intValue(u"ClientWidth"), 400);
    EXPECT_EQ(tree.child(u"Panel1.OkButton")->stringValue(u"Caption"), QStringLiteral("Save"));
    EXPECT_NE(tree.child(u"Label1"), nullptr);

    // Without the unit, two definitions hold what the differences need: neither is taken.
    QFile::remove(dir.filePath("Orders.pas"));
    // With no unit and no Middle.dfm, both Base.dfm and Other.dfm hold Panel1 and OkButton, so the
    // choice is ambiguous.
    QFile::remove(dir.filePath("Middle.dfm"));
    // Neither is taken, so the tree keeps the Inherited kind.
    EXPECT_EQ(readFileWithAncestors(dir.filePath("Orders.dfm")).kind, ObjectKind::Inherited);
}

TEST(DfmInheritance, WithoutItsAncestorTheWindowWarnsThatItHoldsOnlyDifferences)
{
    QTemporaryDir dir;
    write(dir.filePath("Orders.dfm"), kDerived);
    // Form9 holds none of the components the differences name, so it is not taken as the ancestor.
    write(dir.filePath("Unrelated.dfm"), "object Form9: TForm9\nend\n");
    const Object tree = readFileWithAncestors(dir.filePath("Orders.dfm"));
    ASSERT_EQ(tree.kind, ObjectKind::Inherited);
    const auto form = QtFormBuilder().build(tree);
    EXPECT_EQ(form->warnings(),
              QStringList({"TOrderForm 'OrderForm' (line 1): the definition holds only its differences from an "
                           "ancestor whose definition is not there; the window is built from those differences "
                           "alone"}));
    // Objects the differences add are still built even though the ancestor is missing.
    EXPECT_NE(form->component(u"NoteEdit"), nullptr);
}

} // namespace
