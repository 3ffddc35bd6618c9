object PatientForm: TPatientForm
  Left = 200
  Top = 120
  BorderStyle = bsDialog
  Caption = 'บันทึกข้อมูลผู้ป่วย'
  ClientHeight = 420
  ClientWidth = 560
  Color = clBtnFace
  Font.Charset = THAI_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'Tahoma'
  Font.Style = []
  KeyPreview = True
  OldCreateOrder = False
  Position = poScreenCenter
  OnCreate = FormCreate
  OnShow = FormShow
  OnClose = FormClose
  OnKeyDown = FormKeyDown
  PixelsPerInch = 96
  TextHeight = 16
  object TopPanel: TPanel
    Left = 0
    Top = 0
    Width = 560
    Height = 41
    Align = alTop
    BevelOuter = bvNone
    Caption = 'ข้อมูลผู้ป่วย'
    Color = $00FFE8D0
    Font.Charset = THAI_CHARSET
    Font.Color = clNavy
    Font.Height = -16
    Font.Name = 'Tahoma'
    Font.Style = [fsBold]
    ParentFont = False
    TabOrder = 3
  end
  object Pages: TPageControl
    Left = 8
    Top = 48
    Width = 544
    Height = 321
    ActivePage = HistorySheet
    Anchors = [akLeft, akTop, akRight, akBottom]
    TabOrder = 0
    OnChange = PagesChange
    object GeneralSheet: TTabSheet
      Caption = #3607#3633#3656#3623#3652#3611
      object HnLabel: TLabel
        Left = 12
        Top = 14
        Width = 22
        Height = 16
        Caption = '&HN'
        FocusControl = HnEdit
      end
      object NameLabel: TcxLabel
        Left = 12
        Top = 44
        Caption = 'ชื่อ-สกุล'
        Style.TextColor = clMaroon
        Transparent = True
      end
      object HnEdit: TEdit
        Left = 96
        Top = 10
        Width = 121
        Height = 24
        MaxLength = 9
        TabOrder = 1
        Text = '000012345'
        OnChange = HnEditChange
        OnKeyPress = HnEditKeyPress
      end
      object NameEdit: TcxTextEdit
        Left = 96
        Top = 40
        Properties.ReadOnly = True
        TabOrder = 0
        Text = 'นายสมชาย ใจดี'
        Width = 250
      end
      object SexGroup: TRadioGroup
        Left = 12
        Top = 76
        Width = 185
        Height = 70
        Caption = 'เพศ'
        Columns = 2
        ItemIndex = 1
        Items.Strings = (
          'ชาย'
          'หญิง')
        TabOrder = 2
        OnClick = SexGroupClick
      end
      object PttypeCombo: TComboBox
        Left = 216
        Top = 84
        Width = 145
        Height = 24
        Style = csDropDownList
        ItemIndex = 2
        TabOrder = 3
        Items.Strings = (
          'ชำระเงินเอง'
          'บัตรทอง'
          'ข้าราชการ')
      end
      object ClinicCombo: TcxComboBox
        Left = 216
        Top = 116
        Properties.DropDownListStyle = lsFixedList
        Properties.Items.Strings = (
          'OPD'
          'ER')
        Properties.OnChange = ClinicComboChange
        TabOrder = 4
        Text = 'ER'
        Width = 145
      end
      object VisitDate: TcxDateEdit
        Left = 376
        Top = 10
        Date = 45292.000000000000000000
        TabOrder = 5
        Width = 121
      end
      object VisitTime: TcxTimeEdit
        Left = 376
        Top = 40
        EditValue = 0.5625
        Properties.TimeFormat = tfHourMin
        TabOrder = 6
        Width = 121
      end
      object Picker: TDateTimePicker
        Left = 376
        Top = 70
        Width = 121
        Height = 24
        Date = 36526.750000000000000000
        Time = 36526.750000000000000000
        Kind = dtkTime
        TabOrder = 7
      end
      object Smoker: TCheckBox
        Left = 12
        Top = 160
        Width = 120
        Height = 17
        Caption = 'สูบบุหรี่'
        Checked = True
        State = cbChecked
        TabOrder = 8
        OnClick = SmokerClick
      end
      object Drinker: TcxCheckBox
        Left = 140
        Top = 156
        Caption = 'ดื่มสุรา'
        Properties.OnChange = DrinkerChange
        TabOrder = 9
        Width = 100
      end
      object InRadio: TRadioButton
        Left = 12
        Top = 186
        Width = 80
        Height = 17
        Caption = 'ในเขต'
        Checked = True
        TabOrder = 10
        TabStop = True
      end
      object OutRadio: TcxRadioButton
        Left = 100
        Top = 186
        Width = 80
        Height = 17
        Caption = 'นอกเขต'
        TabOrder = 11
      end
      object Logo: TImage
        Left = 440
        Top = 150
        Width = 64
        Height = 64
        Picture.Data = {
          07544269746D617036030000424D360300000000000036000000280000001000
          000010000000010018000000000000030000130B0000130B0000000000000000
          0000C85000C85000C85000C85000C85000C85000C85000C85000C85000C85000
          C85000C85000C85000C85000C85000C85000C85000FFFFFFFFFFFFFFFFFFFFFF
          FFFFFFFFFFFFFF3CAA143CAA14FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC8
          5000C85000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF3CAA143CAA14FFFFFF
          FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC85000C85000FFFFFFFFFFFFFFFFFFFFFF
          FFFFFFFFFFFFFF3CAA143CAA14FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC8
          5000C85000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF3CAA143CAA14FFFFFF
          FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC85000C85000FFFFFFFFFFFFFFFFFFFFFF
          FFFFFFFFFFFFFF3CAA143CAA14FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC8
          5000C85000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF3CAA143CAA14FFFFFF
          FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC85000C850003CAA143CAA143CAA143CAA
          143CAA143CAA143CAA143CAA143CAA143CAA143CAA143CAA143CAA143CAA14C8
          5000C850003CAA143CAA143CAA143CAA143CAA143CAA143CAA143CAA143CAA14
          3CAA143CAA143CAA143CAA143CAA14C85000C85000FFFFFFFFFFFFFFFFFFFFFF
          FFFFFFFFFFFFFF3CAA143CAA14FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC8
          5000C85000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF3CAA143CAA14FFFFFF
          FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC85000C85000FFFFFFFFFFFFFFFFFFFFFF
          FFFFFFFFFFFFFF3CAA143CAA14FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC8
          5000C85000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF3CAA143CAA14FFFFFF
          FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC85000C85000FFFFFFFFFFFFFFFFFFFFFF
          FFFFFFFFFFFFFF3CAA143CAA14FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC8
          5000C85000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF3CAA143CAA14FFFFFF
          FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFC85000C85000C85000C85000C85000C850
          00C85000C85000C85000C85000C85000C85000C85000C85000C85000C85000C8
          5000}
        Stretch = True
        OnClick = LogoClick
      end
    end
    object HistorySheet: TTabSheet
      Caption = 'ประวัติ'
      ImageIndex = 1
      object NoteMemo: TMemo
        Left = 0
        Top = 0
        Width = 536
        Height = 150
        Align = alTop
        Lines.Strings = (
          'แพ้ยา penicillin'
          'ความดันสูง')
        ScrollBars = ssVertical
        TabOrder = 0
      end
      object DrugList: TListBox
        Left = 8
        Top = 158
        Width = 200
        Height = 100
        ItemHeight = 16
        Items.Strings = (
          'Paracetamol 500 mg'
          'Amlodipine 5 mg')
        TabOrder = 1
        OnClick = DrugListClick
      end
      object ResultGrid: TcxGrid
        Left = 216
        Top = 158
        Width = 312
        Height = 100
        TabOrder = 2
        object ResultGridView: TcxGridDBTableView
          DataController.DataSource = ResultSource
        end
        object ResultGridLevel: TcxGridLevel
          GridView = ResultGridView
        end
      end
    end
  end
  object OkButton: TButton
    Left = 384
    Top = 384
    Width = 80
    Height = 28
    Anchors = [akRight, akBottom]
    Caption = 'ตกลง'
    Default = True
    ModalResult = 1
    TabOrder = 1
    OnClick = OkButtonClick
  end
  object CancelButton: TcxButton
    Left = 472
    Top = 384
    Width = 80
    Height = 28
    Anchors = [akRight, akBottom]
    Cancel = True
    Caption = 'ยกเลิก'
    ModalResult = 2
    TabOrder = 2
  end
  object NoteBox: TGroupBox
    Left = 8
    Top = 374
    Width = 200
    Height = 42
    Anchors = [akLeft, akBottom]
    Caption = 'สถานะ'
    TabOrder = 4
    object StatusLabel: TLabel
      Left = 10
      Top = 18
      Caption = 'พร้อม'
      Font.Color = clGreen
      ParentFont = False
    end
  end
  object RefreshTimer: TTimer
    Enabled = False
    Interval = 5000
    OnTimer = RefreshTimerTimer
    Left = 240
    Top = 380
  end
  object ResultData: TClientDataSet
    Aggregates = <>
    Params = <>
    Left = 272
    Top = 380
  end
  object ResultSource: TDataSource
    DataSet = ResultData
    Left = 304
    Top = 380
  end
  object Chart1: TDBChart
    Left = 216
    Top = 374
    Width = 20
    Height = 20
  end
end
