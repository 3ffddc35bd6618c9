{ A constructor called through a class reference (a `class of` variable, whose class is known only when it runs)
  runs: the class's own constructor, an override of a virtual one, its var parameter written back, an exception
  class's message; a class without a constructor of that name still makes an object with empty fields. }
program P;
type
  TShape = class
  public
    Name: string;
    constructor Create(var count: Integer); virtual;
  end;
  TCircle = class(TShape)
  public
    constructor Create(var count: Integer); override;
  end;
  TPlain = class public N: Integer; end;
  TShapeClass = class of TShape;
  EMine = class(Exception);
constructor TShape.Create(var count: Integer); begin Name := 'shape'; Inc(count); end;
constructor TCircle.Create(var count: Integer); begin inherited Create(count); Name := 'circle'; Inc(count, 10); end;
var c: TShapeClass; s: TShape; made: Integer; e: Variant; p: Variant;
begin
  made := 0;
  c := TShape; s := c.Create(made); WriteLn(s.Name, ' ', made);
  c := TCircle; s := c.Create(made); WriteLn(s.Name, ' ', made, ' ', s.ClassName);
  e := EMine;
  try raise e.Create('from a class reference'); except on x: Exception do WriteLn(x.ClassName, ': ', x.Message); end;
  p := TPlain; p := p.Create; WriteLn(p.ClassName, ' ', p.N);
end.
