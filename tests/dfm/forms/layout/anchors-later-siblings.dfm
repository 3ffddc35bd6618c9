object Form1: TForm1
  ClientWidth = 300
  ClientHeight = 200
  object Body: TPanel
    Left = 0
    Top = 0
    Width = 260
    Height = 180
    Align = alClient
    BevelOuter = bvNone
    object OkButton: TButton
      Left = 8
      Top = 150
      Anchors = [akLeft, akBottom]
      Caption = 'OK'
    end
    object HelpButton: TButton
      Left = 180
      Top = 8
      Anchors = [akTop, akRight]
      Caption = 'Help'
    end
    object Notes: TMemo
      Left = 8
      Top = 40
      Width = 244
      Height = 100
      Anchors = [akLeft, akTop, akRight, akBottom]
    end
  end
  object Status: TPanel
    Left = 0
    Top = 180
    Width = 300
    Height = 20
    Align = alBottom
  end
  object Side: TPanel
    Left = 260
    Top = 0
    Width = 40
    Height = 180
    Align = alRight
  end
end
