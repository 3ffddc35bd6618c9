// Script forms: the window of the form definition under the unit's form class, events calling the script's
// methods (var parameters included), the script reading and writing the components' properties, and the
// errors of a unit without its form definition.
#include "bridge/ScriptForm.h"

#include "dataset/ClientDataSet.h"
#include "dataset/Provider.h"
#include "dfm/FormWindow.h"
#include "script/HostBridge.h"
#include "script/ScriptError.h"
#include "ui/ScriptedPrompts.h"

#include "support/ExpectThrow.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// FormCreate sets the caption from the host's hostname, fills Edit1 and ticks CheckBox1.
// Button1Click writes the label and sets ModalResult. FormCloseQuery counts tries, so the first
// close is refused (Tries 1) and the second allowed (Tries 2). FormClose hands the label to
// hostclosed.
const char* const kUnit = R"(unit VIR_Script;

interface

uses Windows, SysUtils, Forms, StdCtrls;

type
  TForm1 = class(TForm)
    Edit1: TEdit;
    Label1: TLabel;
    CheckBox1: TCheckBox;
    Button1: TButton;
    procedure FormCreate(Sender: TObject);
    procedure Button1Click(Sender: TObject);
    procedure FormCloseQuery(Sender: TObject; var CanClose: Boolean);
    procedure FormClose(Sender: TObject; var Action: TCloseAction);
  private
    Tries: Integer;
  end;

var
  Form1: TForm1;

implementation

procedure TForm1.FormCreate(Sender: TObject);
begin
  Caption := 'แบบฟอร์ม ' + hostname;
  Edit1.Text := '0001';
  CheckBox1.Checked := True;
end;

procedure TForm1.Button1Click(Sender: TObject);
begin
  Label1.Caption := Edit1.Text + ' ' + TButton(Sender).Caption + ' ' + BoolToStr(CheckBox1.Checked, True);
  ModalResult := mrYes;
end;

procedure TForm1.FormCloseQuery(Sender: TObject; var CanClose: Boolean);
begin
  Inc(Tries);
  CanClose := Tries > 1;
end;

procedure TForm1.FormClose(Sender: TObject; var Action: TCloseAction);
begin
  hostclosed(Label1.Caption);
  Action := caFree;
end;

end.
)";

// The definition binds the form's OnCreate, OnCloseQuery and OnClose and Button1's OnClick to the
// unit's methods; Edit1 has no text of its own, so its 0001 comes from FormCreate.
const char* const kForm = R"(object Form1: TForm1
  Caption = 'Form1'
  ClientHeight = 120
  ClientWidth = 300
  OnCreate = FormCreate
  OnCloseQuery = FormCloseQuery
  OnClose = FormClose
  object Label1: TLabel
    Left = 8
    Top = 8
    Caption = 'Label1'
  end
  object Edit1: TEdit
    Left = 8
    Top = 30
    Width = 120
    Height = 21
  end
  object CheckBox1: TCheckBox
    Left = 140
    Top = 30
    Caption = 'tick'
  end
  object Button1: TButton
    Left = 8
    Top = 60
    Caption = #3605#3585#3621#3591
    OnClick = Button1Click
  end
end
)";

// Answers the two host names the scripts call and returns false for every other name.
class FormTestHost : public script::Host {
public:
    bool getValue(const QString& name, script::Arguments& args, script::Value& result) override
    {
        if (script::sameName(name, QLatin1String("hostname"))) {
            result = script::Value(QStringLiteral("ทดสอบ"));
            return true;
        }
        // hostclosed records its first argument and sets no result.
        if (script::sameName(name, QLatin1String("hostclosed"))) {
            closed << args[0].toString();
            return true;
        }
        return false;
    }
    // Arguments of hostclosed, in call order.
    QStringList closed;
};

// A failed ASSERT_TRUE only leaves this helper; the calling test runs on without the file.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(ScriptForm, EventsReachTheScriptAndTheScriptReachesTheComponents)
{
    QTemporaryDir dir;
    // The unit is named VIR_Script but the file VIR-Script, so the form definition is found by the
    // file's name.
    write(dir.filePath("VIR-Script.PAS"), kUnit);
    write(dir.filePath("VIR-Script.DFM"), kForm);          // found in any letter case
    FormTestHost host;
    // While inForce lives, a modal showing calls the onModal callback with the dialog, and
    // runScriptForm returns the callback's result.
    prompts::ScriptedPrompts scripted;
    const prompts::ScopedPrompts inForce(scripted);
    QString caption, labelAfterFirstClick;
    // By the time the callback runs, FormCreate has set the caption and Edit1.
    scripted.onModal([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        EXPECT_EQ(dialog.findChild<QLineEdit*>("Edit1")->text(), "0001");
        dialog.findChild<QLineEdit*>("Edit1")->setText("0042");
        // The window is shown so the visibility checks below mean something.
        dialog.show();
        auto* button = dialog.findChild<QPushButton*>("Button1");
        button->click();                                 // OnCloseQuery keeps the window open the first time
        // The label was written by the first click even though the close was refused.
        labelAfterFirstClick = dialog.findChild<QLabel*>("Label1")->text();
        EXPECT_TRUE(dialog.isVisible());
        // Second click: Tries reaches 2, the window closes and FormClose reports the label.
        button->click();
        EXPECT_FALSE(dialog.isVisible());
        // The ModalResult the script set (mrYes) is passed back as the run's result.
        return static_cast<dfm::FormWindow&>(dialog).modalResult();
    });
    EXPECT_EQ(bridge::runScriptForm(dir.filePath("VIR-Script.PAS"), &host), dfm::mrYes);
    EXPECT_EQ(caption, "แบบฟอร์ม ทดสอบ");
    EXPECT_EQ(labelAfterFirstClick, "0042 ตกลง True");
    EXPECT_EQ(host.closed, QStringList({"0042 ตกลง True"}));
    // One modal showing, recorded under the form's name.
    EXPECT_EQ(scripted.shown(), QStringList({"modal:Form1"}));
}

TEST(ScriptForm, AUnitWithoutItsFormDefinitionIsAnError)
{
    QTemporaryDir dir;
    write(dir.filePath("Launcher.pas"), kUnit);
    // The message takes the unit's name from the source and the expected .dfm from the file's
    // name.
    EXPECT_THROW_MSG(bridge::runScriptForm(dir.filePath("Launcher.pas"), nullptr), script::ScriptError,
                     "the form definition of unit 'VIR_Script' is not there (Launcher.dfm)");
    // A unit file that does not exist also raises ScriptError, and a null host is accepted.
    EXPECT_THROW(bridge::runScriptForm(dir.filePath("Missing.pas"), nullptr), script::ScriptError);
}

TEST(ScriptForm, AScriptCannotFreeTheFormOrItsComponents)
{
    // The window belongs to the run: freed behind its back, it would be freed twice when the run ends.
    const char* const unit = R"(unit Freer;

interface

uses Forms, StdCtrls;

type
  TForm1 = class(TForm)
    Button1: TButton;
    procedure Button1Click(Sender: TObject);
  end;

var
  Form1: TForm1;

implementation

procedure TForm1.Button1Click(Sender: TObject);
begin
  try
    Button1.deleteLater;
  except
    on E: Exception do hostclosed(E.Message);
  end;
  deleteLater;
end;

end.
)";
    // Button1 is the only component and its click the only event.
    const char* const form = R"(object Form1: TForm1
  Caption = 'Form1'
  object Button1: TButton
    Caption = 'x'
    OnClick = Button1Click
  end
end
)";
    QTemporaryDir dir;
    write(dir.filePath("Freer.pas"), unit);
    write(dir.filePath("Freer.dfm"), form);
    FormTestHost host;
    prompts::ScriptedPrompts scripted;
    const prompts::ScopedPrompts inForce(scripted);
    scripted.onModal([&](QDialog& dialog) {
        // Button1.deleteLater raises an exception the script catches and reports through
        // hostclosed; the bare deleteLater on the form escapes the handler and is recorded in
        // scripted.errors as Freer:25:3.
        dialog.findChild<QPushButton*>("Button1")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // what the window's loop would do
        // Button1 still exists after the deferred deletes have been processed.
        EXPECT_TRUE(dialog.findChild<QPushButton*>("Button1"));
        // No ModalResult was set, so the callback's Rejected is what the run returns.
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(bridge::runScriptForm(dir.filePath("Freer.pas"), &host), QDialog::Rejected);
    EXPECT_EQ(host.closed, QStringList({"QPushButton has no member 'deleteLater'"}));
    EXPECT_EQ(scripted.errors(), QStringList({"Freer:25:3: Unknown identifier 'deleteLater'"}));
}

TEST(ScriptForm, MenuItemsActionsAndBarsCallTheScript)
{
    const char* const unit = R"(unit Orders;

interface

uses Forms, Menus, ActnList, ComCtrls, StdCtrls;

type
  TForm1 = class(TForm)
    MainMenu1: TMainMenu;
    FileMenu: TMenuItem;
    CountItem: TMenuItem;
    ActionList1: TActionList;
    SaveAction: TAction;
    SaveButton: TButton;
    StatusBar1: TStatusBar;
    Edit1: TEdit;
    procedure CountItemClick(Sender: TObject);
    procedure SaveActionExecute(Sender: TObject);
    procedure SaveActionUpdate(Sender: TObject);
  private
    Count: Integer;
  end;

var
  Form1: TForm1;

implementation

procedure TForm1.CountItemClick(Sender: TObject);
begin
  Inc(Count);
  TMenuItem(Sender).Caption := 'Counted ' + IntToStr(Count);
  StatusBar1.Panels[0].Text := IntToStr(Count) + ' rows';
end;

procedure TForm1.SaveActionExecute(Sender: TObject);
begin
  hostclosed(TAction(Sender).Caption + ' ' + Edit1.Text + ' ' + StatusBar1.Panels[0].Text);
end;

procedure TForm1.SaveActionUpdate(Sender: TObject);
begin
  SaveAction.Enabled := Edit1.Text <> '';
end;

end.
)";
    // The form takes MainMenu1 as its menu, SaveButton runs SaveAction, and the status bar has one
    // panel for CountItemClick to write.
    const char* const form = R"(object Form1: TForm1
  Caption = 'Orders'
  ClientHeight = 120
  ClientWidth = 300
  Menu = MainMenu1
  object SaveButton: TButton
    Left = 8
    Top = 40
    Action = SaveAction
  end
  object Edit1: TEdit
    Left = 8
    Top = 8
  end
  object StatusBar1: TStatusBar
    Panels = <
      item
        Width = 100
      end>
  end
  object MainMenu1: TMainMenu
    object FileMenu: TMenuItem
      Caption = '&File'
      object CountItem: TMenuItem
        Caption = 'Count'
        OnClick = CountItemClick
      end
    end
  end
  object ActionList1: TActionList
    object SaveAction: TAction
      Caption = 'Save'
      OnExecute = SaveActionExecute
      OnUpdate = SaveActionUpdate
    end
  end
end
)";
    QTemporaryDir dir;
    write(dir.filePath("Orders.pas"), unit);
    write(dir.filePath("Orders.dfm"), form);
    FormTestHost host;
    prompts::ScriptedPrompts scripted;
    const prompts::ScopedPrompts inForce(scripted);
    // Starts true so the check fails if the callback never reads the button.
    bool enabledWhenEmpty = true;
    QString itemCaption;
    scripted.onModal([&](QDialog& dialog) {
        dialog.show();                                   // the window updates its actions once it is up
        auto* button = dialog.findChild<QPushButton*>("SaveButton");
        // Edit1 is empty, so SaveActionUpdate has disabled the action and with it the button.
        enabledWhenEmpty = button->isEnabled();
        // Menu items are found as QActions under their component names.
        auto* item = dialog.findChild<QAction*>("CountItem");
        item->trigger();
        // Two clicks: Count is 2, the item reads "Counted 2" and the panel "2 rows".
        item->trigger();
        itemCaption = item->text();
        dialog.findChild<QLineEdit*>("Edit1")->setText("HN 42");
        item->trigger();                                 // any event lets OnUpdate enable the action again
        // The third trigger left Count at 3 and the panel at "3 rows", so SaveActionExecute
        // reports "Save HN 42 3 rows".
        button->click();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(bridge::runScriptForm(dir.filePath("Orders.pas"), &host), QDialog::Accepted);
    EXPECT_FALSE(enabledWhenEmpty);
    EXPECT_EQ(itemCaption, "Counted 2");
    EXPECT_EQ(host.closed, QStringList({"Save HN 42 3 rows"}));
    EXPECT_EQ(scripted.errors(), QStringList());
}

} // namespace

TEST(ScriptForm, TheScriptDrivesItsDataSetsThroughTheirFieldsAndEvents)
{
    // A dataset made from its persistent fields; the script fills it through the field components, computes a
    // calculated field, refuses a row in BeforePost and follows the cursor through the data source.
    const char* const unit = R"(unit Orders;

interface

uses Forms, StdCtrls, DB, DBClient, cxDBEdit;

type
  TForm1 = class(TForm)
    Items: TClientDataSet;
    Itemsname: TStringField;
    Itemsqty: TIntegerField;
    Itemsprice: TFloatField;
    Itemstotal: TFloatField;
    ItemSource: TDataSource;
    QtyEdit: TcxDBTextEdit;
    Label1: TLabel;
    procedure FormCreate(Sender: TObject);
    procedure ItemsCalcFields(DataSet: TDataSet);
    procedure ItemsBeforePost(DataSet: TDataSet);
    procedure ItemSourceDataChange(Sender: TObject; Field: TField);
  end;

var
  Form1: TForm1;

implementation

procedure TForm1.FormCreate(Sender: TObject);
var
  i: Integer;
begin
  Items.CreateDataSet;
  for i := 1 to 3 do
  begin
    Items.Append;
    Itemsname.AsString := 'ยา ' + IntToStr(i);
    Itemsqty.AsInteger := i * 10;
    Itemsprice.AsFloat := 2.5;
    Items.Post;
  end;
  try
    Items.Append;
    Items.Post;
  except
    on E: Exception do hostclosed(E.Message);
  end;
  Items.Cancel;
  Items.First;
  ItemSource.DataSet := Items;
end;

procedure TForm1.ItemsCalcFields(DataSet: TDataSet);
begin
  Itemstotal.AsFloat := Itemsqty.AsInteger * DataSet.FieldByName('price').AsFloat;
end;

procedure TForm1.ItemsBeforePost(DataSet: TDataSet);
begin
  if Itemsname.AsString = '' then
    raise Exception.Create('ต้องระบุชื่อยา');
end;

procedure TForm1.ItemSourceDataChange(Sender: TObject; Field: TField);
begin
  if Items.Active and (Items.RecNo > 0) then
    Label1.Caption := Itemsname.AsString + ' = ' + FloatToStr(Itemstotal.AsFloat);
end;

end.
)";
    // The three data fields build the dataset; total is calculated. QtyEdit edits qty through
    // ItemSource, and ItemSource's OnDataChange keeps Label1 on the current row.
    const char* const form = R"(object Form1: TForm1
  Caption = 'Orders'
  OnCreate = FormCreate
  object QtyEdit: TcxDBTextEdit
    DataBinding.DataSource = ItemSource
    DataBinding.DataField = 'qty'
  end
  object Label1: TLabel
    Top = 30
    AutoSize = False
    Width = 200
  end
  object Items: TClientDataSet
    BeforePost = ItemsBeforePost
    OnCalcFields = ItemsCalcFields
    object Itemsname: TStringField
      FieldName = 'name'
      Size = 30
    end
    object Itemsqty: TIntegerField
      FieldName = 'qty'
    end
    object Itemsprice: TFloatField
      FieldName = 'price'
    end
    object Itemstotal: TFloatField
      FieldKind = fkCalculated
      FieldName = 'total'
      Calculated = True
    end
  end
  object ItemSource: TDataSource
    DataSet = Items
    OnDataChange = ItemSourceDataChange
  end
end
)";
    QTemporaryDir dir;
    write(dir.filePath("Orders.pas"), unit);
    write(dir.filePath("Orders.dfm"), form);
    FormTestHost host;
    prompts::ScriptedPrompts scripted;
    const prompts::ScopedPrompts inForce(scripted);
    scripted.onModal([&](QDialog& dialog) {
        // FormCreate posted three rows (qty 10, 20, 30, price 2.5); BeforePost refused the
        // nameless fourth, which Cancel dropped; First lands on row 1, whose total is 10 * 2.5 =
        // 25.
        EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text(), "ยา 1 = 25");
        auto* qty = dialog.findChild<QLineEdit*>("QtyEdit");
        EXPECT_EQ(qty->text(), "10");
        // The user changes the quantity; the row is posted when the cursor moves on and its total follows.
        auto* items = dialog.findChild<dataset::ClientDataSet*>("Items");
        // The text is cleared before typing so the quantity becomes 4 rather than 104.
        qty->setText(QString());
        QTest::keyClicks(qty, "4");
        QTest::keyClick(qty, Qt::Key_Return);
        // Moving to the next row posts the edit; back on row 1 the total is 4 * 2.5 = 10.
        items->next();
        items->first();
        EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text(), "ยา 1 = 10");
        // Still three rows: the refused append never joined them.
        EXPECT_EQ(items->recordCount(), 3);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(bridge::runScriptForm(dir.filePath("Orders.pas"), &host), QDialog::Accepted);
    // The BeforePost refusal reached the host once, from FormCreate.
    EXPECT_EQ(host.closed, QStringList({"ต้องระบุชื่อยา"}));
    EXPECT_EQ(scripted.errors(), QStringList());
}

namespace {

// Three rows (id, name) for a form's dataset; an apply refuses every changed row.
class RowsProvider : public dataset::Provider {
public:
    // Each fetch builds the same three rows again and counts the call.
    dataset::DataPacket fetch(const QString&) override
    {
        ++fetches;
        dataset::ClientDataSet ds;
        dataset::FieldDef id, name;
        id.name = QStringLiteral("id");
        id.type = dataset::FieldType::Integer;
        name.name = QStringLiteral("name");
        name.size = 20;
        ds.createDataSet({id, name});
        for (const auto& [key, text] : {std::pair{1, "ก"}, std::pair{2, "ข"}, std::pair{3, "ค"}}) {
            ds.append();
            ds.fieldByName(u"id").setValue(key);
            ds.fieldByName(u"name").setValue(QString::fromUtf8(text));
            ds.post();
        }
        return ds.data();
    }
    // Every delta row fails with the same message and error code 1205, and errorCount equals the
    // number of errors.
    dataset::ApplyResult apply(const dataset::Delta& delta, const QString&) override
    {
        dataset::ApplyResult r;
        for (const dataset::DeltaRow& row : delta.rows)
            r.errors << dataset::RowError{row.id, row.status, QStringLiteral("Lock wait timeout exceeded"), 1205};
        r.errorCount = int(r.errors.size());
        return r;
    }
    int fetches = 0;
};

// Answers `refused` with the event the test wants the script to refuse, and `P` with the provider.
class EventTestHost : public FormTestHost {
public:
    bool getValue(const QString& name, script::Arguments& args, script::Value& result) override
    {
        if (script::sameName(name, QLatin1String("refused"))) {
            result = script::Value(refused);
            return true;
        }
        return FormTestHost::getValue(name, args, result);
    }
    // Only the name P resolves to a provider; any other name gets null.
    dataset::Provider* dataProvider(const QString& name) override { return name == "P" ? &provider : nullptr; }
    QString refused;
    RowsProvider provider;
};

} // namespace

TEST(ScriptForm, DataSetEventsCallTheScriptAndABeforeEventStopsItsAction)
{
    const char* const unit = R"(unit Watch;

interface

uses Forms, DB, DBClient;

type
  TForm1 = class(TForm)
    Rows: TClientDataSet;
    procedure RowsBeforeOpen(DataSet: TDataSet);
    procedure RowsBeforeClose(DataSet: TDataSet);
    procedure RowsBeforeScroll(DataSet: TDataSet);
    procedure RowsBeforeCancel(DataSet: TDataSet);
    procedure RowsAfterCancel(DataSet: TDataSet);
    procedure RowsFilterRecord(DataSet: TDataSet; var Accept: Boolean);
    procedure RowsReconcileError(DataSet: TCustomClientDataSet; E: EReconcileError;
      UpdateKind: TUpdateKind; var Action: TReconcileAction);
  private
    procedure Check(const Event: string; DataSet: TDataSet);
  end;

var
  Form1: TForm1;

implementation

procedure TForm1.Check(const Event: string; DataSet: TDataSet);
var
  Seen: string;
begin
  Seen := Event + ' ' + DataSet.State;
  if DataSet.Active then
    Seen := Seen + ' ' + DataSet.FieldByName('name').AsString;
  hostclosed(Seen);
  if refused = Event then
    Abort;
end;

procedure TForm1.RowsBeforeOpen(DataSet: TDataSet);
begin
  Check('BeforeOpen', DataSet);
end;

procedure TForm1.RowsBeforeClose(DataSet: TDataSet);
begin
  Check('BeforeClose', DataSet);
end;

procedure TForm1.RowsBeforeScroll(DataSet: TDataSet);
begin
  Check('BeforeScroll', DataSet);
end;

procedure TForm1.RowsBeforeCancel(DataSet: TDataSet);
begin
  Check('BeforeCancel', DataSet);
end;

procedure TForm1.RowsAfterCancel(DataSet: TDataSet);
begin
  Check('AfterCancel', DataSet);
end;

procedure TForm1.RowsFilterRecord(DataSet: TDataSet; var Accept: Boolean);
begin
  Accept := DataSet.FieldByName('id').AsInteger <> 2;
end;

procedure TForm1.RowsReconcileError(DataSet: TCustomClientDataSet; E: EReconcileError;
  UpdateKind: TUpdateKind; var Action: TReconcileAction);
begin
  hostclosed('Reconcile ' + E.Message + ' ' + IntToStr(E.ErrorCode));
  if UpdateKind = ukModify then
    Action := raCancel;
end;

end.
)";
    // Rows is fetched from provider P and filtered from the start, and every event of the unit is
    // bound.
    const char* const form = R"(object Form1: TForm1
  object Rows: TClientDataSet
    ProviderName = 'P'
    Filtered = True
    BeforeOpen = RowsBeforeOpen
    BeforeClose = RowsBeforeClose
    BeforeScroll = RowsBeforeScroll
    BeforeCancel = RowsBeforeCancel
    AfterCancel = RowsAfterCancel
    OnFilterRecord = RowsFilterRecord
    OnReconcileError = RowsReconcileError
  end
end
)";
    using Step = std::function<void(dataset::ClientDataSet&)>;
    // Leaves the current row in edit with name x, not posted.
    const auto rename = [](dataset::ClientDataSet& ds) {
        ds.edit();
        ds.fieldByName(u"name").setValue(QStringLiteral("x"));
    };
    struct Case {
        const char* refused;
        Step before;
        Step action;
        const char* sees;
        // A refused action leaves the dataset as it was: closed stays closed, and row 1 stays
        // current, still in edit for BeforeCancel.
        const char* after;         // state, row number and name once the script refused
    };
    const Case cases[] = {
        {"BeforeOpen", [](dataset::ClientDataSet& ds) { ds.close(); }, &dataset::ClientDataSet::open,
         "BeforeOpen dsInactive", "Inactive"},
        {"BeforeClose", nullptr, &dataset::ClientDataSet::close, "BeforeClose dsBrowse ก", "Browse 1 ก"},
        {"BeforeScroll", nullptr, &dataset::ClientDataSet::next, "BeforeScroll dsBrowse ก", "Browse 1 ก"},
        {"BeforeCancel", rename, &dataset::ClientDataSet::cancel, "BeforeCancel dsEdit x", "Edit 1 x"},
    };
    QTemporaryDir dir;
    write(dir.filePath("Watch.pas"), unit);
    write(dir.filePath("Watch.dfm"), form);
    EventTestHost host;
    prompts::ScriptedPrompts scripted;
    const prompts::ScopedPrompts inForce(scripted);
    scripted.onModal([&](QDialog& dialog) {
        EXPECT_EQ(static_cast<dfm::FormWindow&>(dialog).warnings(), QStringList());   // every event is bound
        auto* rows = dialog.findChild<dataset::ClientDataSet*>("Rows");
        const auto where = [rows] {
            QString text = rows->active() ? QStringLiteral("Browse") : QStringLiteral("Inactive");
            if (rows->state() == dataset::ClientDataSet::State::Edit)
                text = QStringLiteral("Edit");
            if (rows->active())
                text += QStringLiteral(" %1 %2").arg(rows->recNo()).arg(rows->fieldByName(u"name").asString());
            return text;
        };
        // Each case reopens on row 1 with no refusal, so the setup steps pass, then refuses only
        // the action under test, which must raise the script's Abort.
        for (const Case& c : cases) {
            host.refused.clear();
            rows->open();
            rows->first();
            if (c.before)
                c.before(*rows);
            host.closed.clear();
            host.refused = QString::fromLatin1(c.refused);
            SCOPED_TRACE(c.refused);
            EXPECT_THROW_MSG(c.action(*rows), script::ScriptError, "Watch:36:5: Operation aborted");
            EXPECT_EQ(host.closed, QStringList(QString::fromUtf8(c.sees))) << c.refused;
            EXPECT_EQ(where(), QString::fromUtf8(c.after)) << c.refused;
        }
        host.refused.clear();
        // With nothing refused, the cancel runs both events, and AfterCancel already sees the old
        // name restored.
        rows->open();
        host.closed.clear();
        rename(*rows);
        rows->cancel();
        EXPECT_EQ(host.closed, QStringList({"BeforeCancel dsEdit x", "AfterCancel dsBrowse ก"}));

        // Filtered in the definition: the script's Accept leaves the second row out.
        const auto names = [rows] {
            QStringList shown;
            for (rows->first(); !rows->eof(); rows->next())
                shown << rows->fieldByName(u"name").asString();
            return shown;
        };
        // RowsFilterRecord accepts every id but 2.
        EXPECT_EQ(names(), QStringList({"ก", "ค"}));
        rows->setFiltered(false);
        EXPECT_EQ(names(), QStringList({"ก", "ข", "ค"}));

        // Both changed rows fail; the script cancels the edit and keeps the deletion for another try.
        rows->first();
        // Two changes: an edit of row 1 and the deletion of row 3.
        rename(*rows);
        rows->last();
        rows->deleteRecord();
        host.closed.clear();
        // Both rows fail, so the reconcile event fires twice and applyUpdates reports 2.
        EXPECT_EQ(rows->applyUpdates(), 2);
        EXPECT_EQ(host.closed, QStringList(2, QStringLiteral("Reconcile Lock wait timeout exceeded 1205")));
        // The edit was cancelled (ukModify sets raCancel) and its name is back; the deletion keeps
        // its default action and stays as the one pending change.
        EXPECT_EQ(rows->changeCount(), 1);
        rows->first();
        EXPECT_EQ(rows->fieldByName(u"name").asString(), "ก");
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(bridge::runScriptForm(dir.filePath("Watch.pas"), &host), QDialog::Accepted);
    EXPECT_EQ(scripted.errors(), QStringList());
}
