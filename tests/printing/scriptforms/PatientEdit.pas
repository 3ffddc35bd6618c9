unit PatientEdit;

interface

uses
  Windows, SysUtils, Classes, Controls, Forms, StdCtrls, ExtCtrls, Menus, ActnList, DB, DBClient, DBCtrls,
  cxGrid, cxGridDBTableView, cxDBEdit, cxDBLookupComboBox, cxButtons;

type
  TPatientEditForm = class(TForm)
    TopPanel: TPanel;
    TitleLabel: TLabel;
    OpenButton: TcxButton;
    PatientGrid: TcxGrid;
    PatientGridView: TcxGridDBTableView;
    DetailBox: TcxGroupBox;
    HnLabel: TcxDBLabel;
    FnameEdit: TcxDBTextEdit;
    LnameEdit: TcxDBTextEdit;
    BirthEdit: TcxDBDateEdit;
    PttypeBox: TcxDBLookupComboBox;
    DeathBox: TcxDBCheckBox;
    PatientNavigator: TDBNavigator;
    StatusLabel: TLabel;
    SaveButton: TcxButton;
    CloseButton: TcxButton;
    PatientData: TClientDataSet;
    PatientDatahn: TStringField;
    PatientDatafname: TStringField;
    PatientSource: TDataSource;
    PttypeData: TClientDataSet;
    PttypeSource: TDataSource;
    MainMenu1: TMainMenu;
    FileMenu: TMenuItem;
    SaveItem: TMenuItem;
    UndoItem: TMenuItem;
    FileSeparator: TMenuItem;
    CloseItem: TMenuItem;
    GridPopup: TPopupMenu;
    ReloadPopupItem: TMenuItem;
    SavePopupItem: TMenuItem;
    ActionList1: TActionList;
    SaveAction: TAction;
    procedure FormCreate(Sender: TObject);
    procedure OpenButtonClick(Sender: TObject);
    procedure SaveActionExecute(Sender: TObject);
    procedure UndoItemClick(Sender: TObject);
    procedure CloseItemClick(Sender: TObject);
    procedure PatientDataBeforePost(DataSet: TDataSet);
    procedure PatientDataAfterScroll(DataSet: TDataSet);
  private
    procedure OpenPatients;
    procedure SaveChanges;
  end;

var
  PatientEditForm: TPatientEditForm;

implementation

procedure TPatientEditForm.FormCreate(Sender: TObject);
begin
  PttypeData.CommandText := 'select pttype, name from pttype order by pttype';
  PttypeData.Open;
  OpenPatients;
end;

procedure TPatientEditForm.OpenPatients;
begin
  PatientData.Close;
  PatientData.CommandText := 'select hn, pname, fname, lname, birthday, pttype, death from patient order by hn';
  PatientData.Open;
  PatientDataAfterScroll(PatientData);
end;

procedure TPatientEditForm.SaveChanges;
begin
  PatientData.CheckBrowseMode;
  if PatientData.ChangeCount = 0 then
  begin
    StatusLabel.Caption := 'ไม่มีรายการที่แก้ไข';
    Exit;
  end;
  HOSxP_UpdateDelta(PatientData.Delta, PatientData.CommandText);
  PatientData.MergeChangeLog;
  StatusLabel.Caption := 'บันทึกแล้ว HN ' + PatientDatahn.AsString;
end;

procedure TPatientEditForm.OpenButtonClick(Sender: TObject);
begin
  OpenPatients;
end;

// The save button, the menu's and the grid menu's items all run this action.
procedure TPatientEditForm.SaveActionExecute(Sender: TObject);
begin
  SaveChanges;
end;

procedure TPatientEditForm.UndoItemClick(Sender: TObject);
begin
  PatientData.CancelUpdates;
  StatusLabel.Caption := 'ยกเลิกการแก้ไขแล้ว';
end;

procedure TPatientEditForm.CloseItemClick(Sender: TObject);
begin
  ModalResult := mrOk;
end;

procedure TPatientEditForm.PatientDataBeforePost(DataSet: TDataSet);
begin
  if Trim(DataSet.FieldByName('fname').AsString) = '' then
    raise Exception.Create('กรุณาระบุชื่อผู้ป่วย');
end;

procedure TPatientEditForm.PatientDataAfterScroll(DataSet: TDataSet);
begin
  StatusLabel.Caption := Format('รายการที่ %d จาก %d', [DataSet.RecNo, DataSet.RecordCount]);
end;

end.
