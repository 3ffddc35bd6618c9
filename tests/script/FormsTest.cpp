// Script forms and Qt objects: a form class declared in a unit on top of a Qt dialog, its fields bound to the
// dialog's widgets by name, Self's members going to the dialog, events calling script methods; the dialogs of the
// library through the prompts in force.
#include "TestHost.h"

#include "script/QtObjectAdapter.h"
#include "script/ScriptError.h"

#include "ui/ScriptedPrompts.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace script;
using scripttest::TestHost;

namespace {

// A unit declaring a form class whose fields carry the names of the dialog's widgets. FormCreate
// uses the host name report_value and sets properties on Self and on the fields. Button1Click
// counts clicks and sets ModalResult only when Sender is Button1 and the checkbox is ticked.
const char* kFormUnit = R"(unit VIRScript;

interface

uses Windows, Forms, StdCtrls;

type
  TForm1 = class(TForm)
    Edit1: TEdit;
    Button1: TButton;
    Label1: TLabel;
    CheckBox1: TCheckBox;
    procedure FormCreate(Sender: TObject);
    procedure Button1Click(Sender: TObject);
  private
    Clicks: Integer;
  end;

var
  Form1: TForm1;

implementation

procedure TForm1.FormCreate(Sender: TObject);
begin
  Caption := 'Report ' + report_value(1);
  Edit1.Text := 'HN';
  Label1.Caption := 'ready';
  Button1.Caption := 'OK';
  Width := 300;
  CheckBox1.Checked := True;
end;

procedure TForm1.Button1Click(Sender: TObject);
begin
  Inc(Clicks);
  Label1.Caption := Edit1.Text + ' ' + IntToStr(Clicks) + ' ' + (Sender as TButton).Caption;
  if (Sender = Button1) and CheckBox1.Checked then
    ModalResult := mrOk;
end;

end.
)";

// Builds a dialog named Form1 whose children match the form class's fields. The checkbox's object
// name is all lower case while the script says CheckBox1, so binding by name must ignore case for
// the tests to pass. The button carries the script class name TButton, which Button1Click's
// `Sender as TButton` casts to.
struct FormFixture : ::testing::Test {
    FormFixture()
    {
        dialog.setObjectName(QStringLiteral("Form1"));
        edit = new QLineEdit(&dialog);
        edit->setObjectName(QStringLiteral("Edit1"));
        button = new QPushButton(&dialog);
        button->setObjectName(QStringLiteral("Button1"));
        button->setProperty("scriptClass", QStringLiteral("TButton"));
        label = new QLabel(&dialog);
        label->setObjectName(QStringLiteral("Label1"));
        check = new QCheckBox(&dialog);
        check->setObjectName(QStringLiteral("checkbox1"));
        // report_value(n) answers "R" followed by n, so FormCreate's caption becomes "Report R1".
        host.names.insert(QStringLiteral("report_value"), [](Arguments& args) {
            return Value(QStringLiteral("R%1").arg(args[0].toInt()));
        });
    }

    // Declared before `scope`, so the scope that installs these prompts is destroyed before the
    // prompts it refers to.
    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope{prompts};
    // The dialog is the parent of the four widgets below and deletes them with itself, so the raw
    // pointers stay valid for the fixture's lifetime.
    QDialog dialog;
    QLineEdit* edit;
    QPushButton* button;
    QLabel* label;
    QCheckBox* check;
    // Declared last, so the host is destroyed before the dialog and the prompts.
    TestHost host;
};

TEST_F(FormFixture, AFormClassRunsOnTopOfTheHostsDialog)
{
    // The unit has no main block; the interpreter is built from it so that its form class can be
    // instantiated on a Qt object.
    Interpreter interpreter(compile(QString::fromUtf8(kFormUnit), QStringLiteral("VIR-Script"), &host), &host);
    EXPECT_EQ(interpreter.program().formClass()->name, QStringLiteral("TForm1"));
    // The form object wraps the fixture's dialog. Creating it also sets the unit's global Form1,
    // which must hold the same instance.
    const Value form = interpreter.createFormObject(std::make_shared<QtObjectAdapter>(&dialog));
    EXPECT_EQ(interpreter.global(QStringLiteral("Form1")).instance(), form.instance());

    // The form itself is passed as Sender, and every assignment in FormCreate must show on the
    // dialog or its widgets.
    interpreter.callMethod(form, QStringLiteral("FormCreate"), {form});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Report R1"));
    EXPECT_EQ(edit->text(), QStringLiteral("HN"));
    EXPECT_EQ(label->text(), QStringLiteral("ready"));
    EXPECT_EQ(button->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.width(), 300);
    EXPECT_TRUE(check->isChecked());

    // The form builder calls the script's method when the button is clicked.
    QObject::connect(button, &QPushButton::clicked, &dialog, [&] {
        interpreter.callMethod(form, QStringLiteral("Button1Click"), {wrapQObject(button)});
    });
    // Instead of showing the dialog, the scripted prompts click Button1 and return the dialog's
    // result. The click runs Button1Click, which sets ModalResult to mrOk because the checkbox is
    // ticked.
    prompts.onModal([](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        return d.result();
    });
    // ShowModal is the dialog's: the script class does not declare it.
    EXPECT_EQ(interpreter.callMethod(form, QStringLiteral("ShowModal")).toInt(), 1);
    // "HN" from Edit1, the click count 1, and the Sender's caption "OK".
    EXPECT_EQ(label->text(), QStringLiteral("HN 1 OK"));
    // The prompts record one modal showing, named by the dialog's object name.
    EXPECT_EQ(prompts.shown(), QStringList{QStringLiteral("modal:Form1")});
}

TEST_F(FormFixture, EventHandlersAssignedByTheScriptRunWhileTheirRunLives)
{
    // Swapping the checkbox line for an OnClick assignment leaves the checkbox unticked. The
    // script itself then binds the button's click, with no connect by the test.
    auto interpreter = std::make_unique<Interpreter>(
        compile(QString::fromUtf8(kFormUnit).replace(QStringLiteral("  CheckBox1.Checked := True;"),
                                                     QStringLiteral("  Button1.OnClick := Button1Click;")),
                QStringLiteral("VIR-Script"), &host),
        &host);
    const Value form = interpreter->createFormObject(std::make_shared<QtObjectAdapter>(&dialog));
    interpreter->callMethod(form, QStringLiteral("FormCreate"), {form});
    button->click();
    button->click();
    // Two clicks raise Clicks to 2, and the label shows the count of the last one.
    EXPECT_EQ(label->text(), QStringLiteral("HN 2 OK"));
    // The handler is stored against the button under the lower-cased event name, as a method
    // value.
    EXPECT_EQ(QtObjectAdapter::eventHandler(button, QStringLiteral("onclick")).kind(), Kind::Method);

    interpreter.reset(); // the handler outlives its run: clicking now shows an error instead of crashing
    button->click();
    // The click after the interpreter is gone is reported through the prompts' error list, naming
    // the method that can no longer run.
    EXPECT_EQ(prompts.errors(), QStringList{QStringLiteral("the script run of 'Button1Click' has ended")});
}

TEST(QtObjects, PropertiesChildrenAndMethodsByName)
{
    // Only the two children are reached by name from the script. The script spells NameEdit as
    // NAMEEDIT once, so child lookup must ignore case.
    QWidget window;
    window.setObjectName(QStringLiteral("MainPanel"));
    auto* box = new QCheckBox(QStringLiteral("tick"), &window);
    box->setObjectName(QStringLiteral("Tick"));
    auto* edit = new QLineEdit(&window);
    edit->setObjectName(QStringLiteral("NameEdit"));
    TestHost host;
    host.names.insert(QStringLiteral("panel"), [&](Arguments&) { return wrapQObject(&window); });
    const QString output = scripttest::runScript(QStringLiteral(
                                                     "begin\n"
                                                     "  panel.Tick.Checked := True;\n"
                                                     "  panel.NAMEEDIT.Text := 'Somchai';\n"
                                                     "  panel.NameEdit.Enabled := False;\n"
                                                     "  panel.NameEdit.Hint := 'the name';\n"
                                                     "  panel.NameEdit.SelectAll;\n"
                                                     "  WriteLn(panel.Tick.Checked, ' ', panel.Tick.Caption, ' ', panel.NameEdit.Text,"
                                                     " ' ', panel.Name, ' ', panel.NameEdit.ClassName);\n"
                                                     "  WriteLn(panel.NameEdit.SelectedText, ' ', panel.NameEdit = panel.NameEdit);\n"
                                                     "  panel.Tick.Checked := 'maybe';\n"
                                                     "end."),
                                                 host);
    // The last script line assigns a string to a Boolean property. It ends the run at that
    // statement's position, after the two lines already printed.
    EXPECT_EQ(output, QStringLiteral("True tick Somchai MainPanel QLineEdit\n"
                                     "Somchai True\n"
                                     "error: test:9:3: Could not convert variant of type (String) into type (Boolean)\n"));
    EXPECT_FALSE(edit->isEnabled());
    // The script's Hint maps onto the widget's toolTip, and Enabled onto isEnabled.
    EXPECT_EQ(edit->toolTip(), QStringLiteral("the name"));
}

TEST(Dialogs, GoThroughThePromptsInForce)
{
    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts scope(prompts);
    // The answers are consumed in order. No goes to the Delete? confirmation, an empty input makes
    // InputBox return its default 'none', and "0042" is what InputQuery receives. The MessageDlg
    // with only mbOK takes no queued answer and yields mrOk.
    prompts.answer(prompts::Answer::No).answerInput(std::nullopt).answerInput(QStringLiteral("0042"));
    const QString output = scripttest::runScript(QStringLiteral(
        "var hn: string;\n"
        "begin\n"
        "  ShowMessage('บันทึกแล้ว');\n"
        "  if MessageDlg('Delete?', mtConfirmation, [mbYes, mbNo], 0) = mrNo then WriteLn('kept');\n"
        "  WriteLn(MessageDlg('Done', mtInformation, [mbOK], 0) = mrOk);\n"
        "  WriteLn(InputBox('Find', 'HN', 'none'));\n"
        "  hn := '1';\n"
        "  if InputQuery('Find', 'HN', hn) then WriteLn('hn ', hn);\n"
        "end."));
    EXPECT_EQ(output, QStringLiteral("kept\nTrue\nnone\nhn 0042\n"));
    // ShowMessage and the information MessageDlg are recorded as messages, in order.
    EXPECT_EQ(prompts.messages(), QStringList({QStringLiteral("บันทึกแล้ว"), QStringLiteral("Done")}));
    // The confirmation and the two input prompts are recorded as questions. InputBox and
    // InputQuery record their prompt text, "HN".
    EXPECT_EQ(prompts.questions(), QStringList({QStringLiteral("Delete?"), QStringLiteral("HN"), QStringLiteral("HN")}));
    // Every queued answer was used, so no prompt was left unanswered and none was asked too few
    // times.
    EXPECT_TRUE(prompts.exhausted());
}

} // namespace
