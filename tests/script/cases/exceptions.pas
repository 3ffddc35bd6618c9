{ try/except with handlers by class, try/finally, raise and raise again; errors of the library are exceptions too. }
program Exceptions;
type
  EOutOfStock = class(Exception)
    Item: string;
  end;

var
  log: string;
  i: Integer;

procedure Take(const item: string; count: Integer);
var
  e: EOutOfStock;
begin
  if count > 3 then
  begin
    e := EOutOfStock.CreateFmt('only %d %s left', [3, item]);
    e.Item := item;
    raise e;
  end;
  log := log + item;
end;

function Guarded(n: Integer): string;
begin
  Result := 'start';
  try
    if n = 1 then Exit;
    if n = 2 then raise Exception.Create('two');
    Result := 'body';
  finally
    log := log + '[finally ' + IntToStr(n) + ']';
  end;
end;

begin
  log := '';
  try
    Take('egg', 2);
    Take('milk', 9);
    Take('never', 1);
  except
    on E: EOutOfStock do
      WriteLn('out of stock: ', E.Message, ' (', E.Item, ', ', E.ClassName, ')');
    on E: Exception do
      WriteLn('other: ', E.Message);
  end;
  WriteLn(log);
  // library errors have their classes
  try
    i := StrToInt('12x');
  except
    on E: EConvertError do WriteLn('convert: ', E.Message);
  end;
  try
    i := 0;
    i := 10 div i;
  except
    on EDivByZero do WriteLn('div by zero');
  end;
  try
    WriteLn(1 / 0);
  except
    on E: EMathError do WriteLn(E.ClassName, ': ', E.Message);
  end;
  // handlers are tried in order, else catches the rest
  try
    raise EOutOfStock.Create('rice');
  except
    on E: EConvertError do WriteLn('wrong');
    else WriteLn('else part');
  end;
  // a bare except catches everything
  try
    raise Exception.Create('anything');
  except
    WriteLn('caught');
  end;
  // finally runs on exit, on exceptions and on break
  log := '';
  WriteLn(Guarded(1), ' ', Guarded(3));
  try
    Guarded(2);
  except
    on E: Exception do WriteLn('after finally: ', E.Message);
  end;
  for i := 1 to 3 do
    try
      if i = 2 then Break;
    finally
      log := log + '[loop ' + IntToStr(i) + ']';
    end;
  WriteLn(log);
  // raise again from a handler, caught outside
  try
    try
      raise EOutOfStock.Create('inner');
    except
      on E: Exception do
      begin
        WriteLn('handling ', E.Message);
        raise;
      end;
    end;
  except
    on E: EOutOfStock do WriteLn('again: ', E.Message);
  end;
  // an exception raised in finally replaces the one in flight
  try
    try
      raise Exception.Create('first');
    finally
      raise Exception.Create('second');
    end;
  except
    on E: Exception do WriteLn(E.Message);
  end;
  raise EOutOfStock.Create('unhandled');
end.
