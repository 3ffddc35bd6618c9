{ Classes declared in a script: fields, methods, constructors, Self, inheritance, virtual methods, is and as. }
program Classes;
type
  TShape = class
  private
    FName: string;
  public
    Count: Integer;
    constructor Create(const name: string);
    function Area: Double; virtual;
    function Describe: string;
    procedure Touch;
  end;

  TSquare = class(TShape)
    Side: Double;
    constructor Create(side: Double);
    function Area: Double; override;
  end;

  TCounter = class
    Total: Integer;
    procedure Add(n: Integer);
  end;

constructor TShape.Create(const name: string);
begin
  FName := name;
  Count := 0;
end;

function TShape.Area: Double;
begin
  Result := 0;
end;

function TShape.Describe: string;
begin
  Touch;
  Result := FName + ' of area ' + FloatToStr(Area) + ' (' + ClassName + ')';
end;

procedure TShape.Touch;
begin
  Self.Count := Count + 1;
end;

constructor TSquare.Create(side: Double);
begin
  inherited Create('square');
  Self.Side := side;
end;

function TSquare.Area: Double;
begin
  Result := Side * Side;
end;

procedure TCounter.Add(n: Integer);
begin
  Total := Total + n;
end;

var
  shape: TShape;
  square: TSquare;
  other: TShape;
  counter: TCounter;
  i: Integer;
begin
  shape := TShape.Create('blob');
  square := TSquare.Create(1.5);
  WriteLn(shape.Describe);
  WriteLn(square.Describe);
  WriteLn(square.Count, ' ', shape.Count);
  other := square;
  other.Touch;
  WriteLn(square.Count, ' ', other is TSquare, ' ', shape is TSquare, ' ', other is TShape);
  WriteLn((other as TSquare).Side);
  other := nil;
  WriteLn(other = nil, ' ', Assigned(other), ' ', Assigned(square));
  counter := TCounter.Create;
  for i := 1 to 4 do
    counter.Add(i);
  WriteLn(counter.Total);
  counter.Free;
  try
    other := shape as TSquare;
  except
    on E: EInvalidCast do WriteLn('cast: ', E.Message);
  end;
end.
