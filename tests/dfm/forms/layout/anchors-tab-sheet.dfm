object Form1: TForm1
  ClientWidth = 300
  ClientHeight = 200
  object Pages: TPageControl
    Left = 0
    Top = 0
    Width = 300
    Height = 180
    ActivePage = Sheet1
    Align = alClient
    object Sheet1: TTabSheet
      Caption = 'One'
      object OkButton: TButton
        Left = 8
        Top = 120
        Anchors = [akLeft, akBottom]
        Caption = 'OK'
      end
      object HelpButton: TButton
        Left = 200
        Top = 8
        Anchors = [akTop, akRight]
        Caption = 'Help'
      end
    end
  end
  object Status: TPanel
    Left = 0
    Top = 180
    Width = 300
    Height = 20
    Align = alBottom
  end
end
