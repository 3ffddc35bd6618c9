{ TStringList, which scripts create themselves. }
program StringLists;
var
  list, other: TStringList;
  i: Integer;
begin
  list := TStringList.Create;
  try
    list.Add('pear');
    list.Add('apple');
    WriteLn(list.Add('fig'), ' ', list.Count, ' ', list[0], ' ', list.Strings[1]);
    list.Insert(0, 'kiwi');
    list.Delete(2);
    list[1] := 'PEAR';
    WriteLn(list.CommaText, ' ', list.IndexOf('FIG'), ' ', list.IndexOf('none'));
    list.Sort;
    Write(list.Text);
    list.Clear;
    list.Values['hn'] := '0001';
    list.Values['vn'] := '6701';
    WriteLn(list.Values['HN'], ' ', list.Names[1], ' ', list.Count, ' [', list.Values['none'], ']');
    list.CommaText := 'a,"b c",d e,"x""y"';
    WriteLn(list.Count, ': ', list[1], '|', list[2], '|', list[3], '|', list[4]);
    other := TStringList.Create;
    other.Delimiter := ';';
    other.StrictDelimiter := True;
    other.DelimitedText := 'one;two words;three';
    for i := 0 to other.Count - 1 do
      Write('<', other[i], '>');
    WriteLn;
    other.Sorted := True;
    other.Add('apple');
    WriteLn(other.DelimitedText, ' ', other is TStrings);
    other.Free;
    WriteLn(list[10]);
  finally
    list.Free;
    WriteLn('freed');
  end;
end.
