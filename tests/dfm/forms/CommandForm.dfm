object CommandForm: TCommandForm
  Caption = 'Orders'
  ClientHeight = 240
  ClientWidth = 400
  Font.Height = -13
  Font.Name = 'Tahoma'
  Menu = MainMenu1
  PopupMenu = FormPopup
  OnCreate = FormCreate
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 400
    Height = 29
    ButtonWidth = 40
    Caption = 'ToolBar1'
    object SaveButton: TToolButton
      Left = 48
      Top = 0
      Action = SaveAction
    end
    object Sep1: TToolButton
      Left = 40
      Top = 0
      Width = 8
      Style = tbsSeparator
    end
    object NewButton: TToolButton
      Left = 0
      Top = 0
      Caption = 'New'
      OnClick = NewButtonClick
    end
  end
  object LeftPanel: TPanel
    Left = 0
    Top = 29
    Width = 120
    Height = 192
    Align = alLeft
    TabOrder = 1
  end
  object Splitter1: TSplitter
    Left = 120
    Top = 29
    Height = 192
    OnMoved = Splitter1Moved
  end
  object ClientPanel: TPanel
    Left = 123
    Top = 29
    Width = 277
    Height = 192
    Align = alClient
    TabOrder = 2
    object NameEdit: TEdit
      Left = 8
      Top = 8
      Width = 121
      Height = 21
      PopupMenu = EditPopup
      TabOrder = 0
    end
    object SaveBtn: TButton
      Left = 8
      Top = 40
      Width = 75
      Height = 25
      Action = SaveAction
      TabOrder = 1
    end
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 221
    Width = 400
    Height = 19
    Panels = <
      item
        Text = 'Ready'
        Width = 80
      end
      item
        Alignment = taRightJustify
        Width = 50
      end>
  end
  object MainMenu1: TMainMenu
    Left = 200
    Top = 8
    object FileMenu: TMenuItem
      Caption = '&File'
      object SaveItem: TMenuItem
        Action = SaveAction
      end
      object N1: TMenuItem
        Caption = '-'
      end
      object ExitItem: TMenuItem
        Caption = 'E&xit'
        ShortCut = 32883
        OnClick = ExitItemClick
      end
    end
    object ViewMenu: TMenuItem
      Caption = '&View'
      object GridItem: TMenuItem
        Caption = 'Grid'
        Checked = True
        OnClick = GridItemClick
      end
      object SmallItem: TMenuItem
        AutoCheck = True
        Caption = 'Small'
        GroupIndex = 1
        RadioItem = True
        Checked = True
      end
      object LargeItem: TMenuItem
        AutoCheck = True
        Caption = 'Large'
        GroupIndex = 1
        RadioItem = True
      end
    end
  end
  object EditPopup: TPopupMenu
    OnPopup = EditPopupPopup
    Left = 232
    Top = 8
    object ClearItem: TMenuItem
      Caption = 'Clear'
      ShortCut = 16430
      OnClick = ClearItemClick
    end
  end
  object FormPopup: TPopupMenu
    AutoPopup = False
    Left = 264
    Top = 8
  end
  object ActionList1: TActionList
    Left = 296
    Top = 8
    object SaveAction: TAction
      Caption = '&Save'
      Hint = 'Save the order'
      ShortCut = 16467
      OnExecute = SaveActionExecute
      OnUpdate = SaveActionUpdate
    end
  end
  object ImageList1: TImageList
    Left = 328
    Top = 8
  end
  object cxStyleRepository1: TcxStyleRepository
    Left = 360
    Top = 8
    PixelsPerInch = 96
    object cxStyle1: TcxStyle
      AssignedValues = [svColor]
      Color = 15451300
    end
  end
  object cxLookAndFeelController1: TcxLookAndFeelController
    Kind = lfFlat
    Left = 360
    Top = 40
  end
end
