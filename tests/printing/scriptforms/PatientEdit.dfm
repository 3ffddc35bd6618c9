object PatientEditForm: TPatientEditForm
  Left = 0
  Top = 0
  Caption = 'แก้ไขข้อมูลผู้ป่วย'
  ClientHeight = 460
  ClientWidth = 720
  Color = clBtnFace
  Font.Charset = THAI_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'Tahoma'
  Font.Style = []
  Menu = MainMenu1
  OldCreateOrder = False
  Position = poScreenCenter
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 16
  object TopPanel: TPanel
    Left = 0
    Top = 0
    Width = 720
    Height = 41
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 0
    object TitleLabel: TLabel
      Left = 12
      Top = 12
      Caption = 'ทะเบียนผู้ป่วย'
      Font.Charset = THAI_CHARSET
      Font.Color = clNavy
      Font.Height = -15
      Font.Name = 'Tahoma'
      Font.Style = [fsBold]
      ParentFont = False
    end
    object OpenButton: TcxButton
      Left = 596
      Top = 8
      Width = 113
      Height = 27
      Anchors = [akTop, akRight]
      Caption = 'โหลดข้อมูลใหม่'
      TabOrder = 0
      OnClick = OpenButtonClick
    end
  end
  object PatientGrid: TcxGrid
    Left = 8
    Top = 44
    Width = 704
    Height = 232
    Anchors = [akLeft, akTop, akRight, akBottom]
    PopupMenu = GridPopup
    TabOrder = 1
    object PatientGridView: TcxGridDBTableView
      DataController.DataSource = PatientSource
      DataController.Summary.FooterSummaryItems = <
        item
          Kind = skCount
          FieldName = 'hn'
        end>
      OptionsData.Appending = False
      OptionsData.Deleting = False
      OptionsData.Editing = False
      OptionsData.Inserting = False
      OptionsSelection.CellSelect = False
      OptionsView.ColumnAutoWidth = True
      OptionsView.Footer = True
      OptionsView.GroupByBox = False
      object PatientGridViewhn: TcxGridDBColumn
        Caption = 'HN'
        DataBinding.FieldName = 'hn'
        Width = 80
      end
      object PatientGridViewpname: TcxGridDBColumn
        Caption = 'คำนำหน้า'
        DataBinding.FieldName = 'pname'
        Width = 70
      end
      object PatientGridViewfname: TcxGridDBColumn
        Caption = 'ชื่อ'
        DataBinding.FieldName = 'fname'
        Width = 130
      end
      object PatientGridViewlname: TcxGridDBColumn
        Caption = 'นามสกุล'
        DataBinding.FieldName = 'lname'
        Width = 130
      end
      object PatientGridViewbirthday: TcxGridDBColumn
        Caption = 'วันเกิด'
        DataBinding.FieldName = 'birthday'
        Width = 90
      end
      object PatientGridViewpttype: TcxGridDBColumn
        Caption = 'สิทธิการรักษา'
        DataBinding.FieldName = 'pttype'
        PropertiesClassName = 'TcxLookupComboBoxProperties'
        Properties.KeyFieldNames = 'pttype'
        Properties.ListColumns = <
          item
            FieldName = 'name'
          end>
        Properties.ListSource = PttypeSource
        Width = 180
      end
    end
    object PatientGridLevel: TcxGridLevel
      GridView = PatientGridView
    end
  end
  object DetailBox: TcxGroupBox
    Left = 8
    Top = 282
    Anchors = [akLeft, akRight, akBottom]
    Caption = 'รายละเอียด'
    TabOrder = 2
    Height = 130
    Width = 704
    object HnCaption: TLabel
      Left = 16
      Top = 28
      Caption = 'HN'
    end
    object HnLabel: TcxDBLabel
      Left = 104
      Top = 26
      DataBinding.DataField = 'hn'
      DataBinding.DataSource = PatientSource
      Height = 21
      Width = 121
    end
    object FnameCaption: TLabel
      Left = 248
      Top = 28
      Caption = 'ชื่อ'
    end
    object FnameEdit: TcxDBTextEdit
      Left = 320
      Top = 25
      DataBinding.DataField = 'fname'
      DataBinding.DataSource = PatientSource
      TabOrder = 0
      Width = 145
    end
    object LnameCaption: TLabel
      Left = 480
      Top = 28
      Caption = 'นามสกุล'
    end
    object LnameEdit: TcxDBTextEdit
      Left = 548
      Top = 25
      DataBinding.DataField = 'lname'
      DataBinding.DataSource = PatientSource
      TabOrder = 1
      Width = 145
    end
    object BirthCaption: TLabel
      Left = 16
      Top = 62
      Caption = 'วันเกิด'
    end
    object BirthEdit: TcxDBDateEdit
      Left = 104
      Top = 59
      DataBinding.DataField = 'birthday'
      DataBinding.DataSource = PatientSource
      TabOrder = 2
      Width = 121
    end
    object PttypeCaption: TLabel
      Left = 248
      Top = 62
      Caption = 'สิทธิ'
    end
    object PttypeBox: TcxDBLookupComboBox
      Left = 320
      Top = 59
      DataBinding.DataField = 'pttype'
      DataBinding.DataSource = PatientSource
      Properties.KeyFieldNames = 'pttype'
      Properties.ListColumns = <
        item
          FieldName = 'name'
        end>
      Properties.ListSource = PttypeSource
      TabOrder = 3
      Width = 373
    end
    object DeathBox: TcxDBCheckBox
      Left = 318
      Top = 94
      Caption = 'เสียชีวิตแล้ว'
      DataBinding.DataField = 'death'
      DataBinding.DataSource = PatientSource
      Properties.ValueChecked = 'Y'
      Properties.ValueUnchecked = 'N'
      TabOrder = 4
      Width = 121
    end
  end
  object PatientNavigator: TDBNavigator
    Left = 8
    Top = 424
    Width = 160
    Height = 27
    DataSource = PatientSource
    VisibleButtons = [nbFirst, nbPrior, nbNext, nbLast, nbPost, nbCancel]
    Anchors = [akLeft, akBottom]
    TabOrder = 3
  end
  object StatusLabel: TLabel
    Left = 184
    Top = 428
    Width = 320
    Height = 20
    Anchors = [akLeft, akBottom]
    AutoSize = False
    Caption = ''
  end
  object SaveButton: TcxButton
    Left = 520
    Top = 424
    Width = 90
    Height = 27
    Anchors = [akRight, akBottom]
    Action = SaveAction
    TabOrder = 4
  end
  object CloseButton: TcxButton
    Left = 622
    Top = 424
    Width = 90
    Height = 27
    Anchors = [akRight, akBottom]
    Caption = 'ปิด'
    ModalResult = 1
    TabOrder = 5
  end
  object MainMenu1: TMainMenu
    Left = 168
    Top = 120
    object FileMenu: TMenuItem
      Caption = 'แฟ้ม'
      object SaveItem: TMenuItem
        Action = SaveAction
      end
      object UndoItem: TMenuItem
        Caption = 'ยกเลิกการแก้ไขทั้งหมด'
        OnClick = UndoItemClick
      end
      object FileSeparator: TMenuItem
        Caption = '-'
      end
      object CloseItem: TMenuItem
        Caption = 'ปิด'
        ShortCut = 32856
        OnClick = CloseItemClick
      end
    end
  end
  object GridPopup: TPopupMenu
    Left = 200
    Top = 120
    object ReloadPopupItem: TMenuItem
      Caption = 'โหลดข้อมูลใหม่'
      OnClick = OpenButtonClick
    end
    object SavePopupItem: TMenuItem
      Action = SaveAction
    end
  end
  object ActionList1: TActionList
    Left = 232
    Top = 120
    object SaveAction: TAction
      Caption = 'บันทึก'
      ShortCut = 16467
      OnExecute = SaveActionExecute
    end
  end
  object PatientData: TClientDataSet
    Aggregates = <>
    Params = <>
    ProviderName = 'DataSetProvider1'
    BeforePost = PatientDataBeforePost
    AfterScroll = PatientDataAfterScroll
    Left = 40
    Top = 120
    object PatientDatahn: TStringField
      DisplayLabel = 'HN'
      FieldName = 'hn'
      Size = 9
    end
    object PatientDatafname: TStringField
      DisplayLabel = 'ชื่อ'
      FieldName = 'fname'
      Size = 100
    end
  end
  object PatientSource: TDataSource
    DataSet = PatientData
    Left = 72
    Top = 120
  end
  object PttypeData: TClientDataSet
    Aggregates = <>
    Params = <>
    ProviderName = 'DataSetProvider1'
    Left = 104
    Top = 120
  end
  object PttypeSource: TDataSource
    DataSet = PttypeData
    Left = 136
    Top = 120
  end
end
