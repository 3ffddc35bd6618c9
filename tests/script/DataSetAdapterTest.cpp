// Client datasets through the dataset adapter: editing, navigation, search, filter, change log, data packets, and
// the dataset's errors as exceptions a script catches.
#include "TestHost.h"

#include "script/DataSetAdapter.h"

#include <gtest/gtest.h>

using namespace script;

namespace {

// Builds the five column definitions the test's client dataset is created with. Their order
// matters, because the script reads Fields[4] and expects the field named visits.
QVector<dataset::FieldDef> patientFields()
{
    // Fills one FieldDef. The size is given only for the string columns; date, float and integer
    // columns keep the default 0.
    auto field = [](const char* name, dataset::FieldType type, int size = 0) {
        dataset::FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.size = size;
        return f;
    };
    return {field("hn", dataset::FieldType::String, 9), field("name", dataset::FieldType::String, 50),
            field("birth", dataset::FieldType::Date), field("weight", dataset::FieldType::Float),
            field("visits", dataset::FieldType::Integer)};
}

TEST(DataSetAdapter, ScriptsEditSearchAndCopyClientDataSets)
{
    // Both datasets live on the test's stack. `copy` starts empty and receives its rows only
    // through the script's `fcds2.Data := fcds.Data`.
    dataset::ClientDataSet patients, copy;
    patients.createDataSet(patientFields());
    scripttest::TestHost host;
    // The lambdas capture the datasets by reference, so each lookup of fcds or fcds2 wraps the
    // same object, and the script's edits land in `patients` itself.
    host.names.insert(QStringLiteral("fcds"), [&](Arguments&) { return wrapDataSet(&patients); });
    host.names.insert(QStringLiteral("fcds2"), [&](Arguments&) { return wrapDataSet(&copy); });
    // The script appends three rows, with hn 0002 left without a name or birth date. It then walks
    // them sorted by hn, searches, filters, merges the change log and makes one edit. It copies
    // the data packet, catches two dataset errors, and finally moves on a closed dataset.
    const QString output = scripttest::runScript(QStringLiteral(R"(
begin
  with fcds do
  begin
    Append;
    FieldByName('hn').AsString := '0003';
    FieldByName('name').AsString := 'Malee';
    FieldByName('birth').AsDateTime := EncodeDate(1980, 5, 1);
    FieldByName('visits').AsInteger := 2;
    Post;
    Append;
    FieldValues['hn'] := '0001';
    fcds['name'] := 'Somchai';
    FieldByName('weight').Value := 61.5;
    Post;
    Append;
    FieldByName('hn').AsString := '0002';
    Post;
  end;
  WriteLn(fcds.RecordCount, ' ', fcds.ChangeCount, ' ', fcds.State, ' ', fcds is TDataSet);
  fcds.IndexFieldNames := 'hn';
  fcds.First;
  while not fcds.Eof do
  begin
    Write(fcds['hn'], '/', VarToStr(fcds['name']), ';');
    fcds.Next;
  end;
  WriteLn;
  WriteLn(fcds.Locate('name', 'somchai', [loCaseInsensitive]), ' ', fcds.FieldByName('hn').AsString, ' ',
    fcds.FieldByName('weight').AsFloat, ' ', fcds.Locate('name', 'nobody', []));
  WriteLn(fcds.FindKey(['0003']), ' ', FormatDateTime('yyyy-mm-dd', fcds.FieldByName('birth').AsDateTime), ' ',
    fcds.Fields[4].AsInteger, ' ', fcds.Fields[4].FieldName);
  fcds.FindKey(['0002']);
  WriteLn(VarIsNull(fcds['name']), ' ', fcds.FieldByName('name').IsNull, ' [', fcds.FieldByName('name').AsString,
    '] ', fcds.FieldByName('birth').AsDateTime = 0, ' ', fcds.FindField('none') = nil);
  fcds.Filter := 'visits >= 1';
  fcds.Filtered := True;
  WriteLn(fcds.RecordCount);
  fcds.Filtered := False;
  fcds.MergeChangeLog;
  fcds.Edit;
  fcds.FieldByName('visits').AsInteger := 9;
  fcds.Post;
  WriteLn(fcds.ChangeCount, ' ', fcds.Delta.RecordCount);
  fcds2.Data := fcds.Data;
  WriteLn(fcds2.RecordCount, ' ', fcds2.Active, ' ', fcds2.ChangeCount);
  try
    fcds.FieldByName('nothing');
  except
    on E: EDatabaseError do WriteLn(E.Message);
  end;
  try
    fcds.Edit;
    fcds.FieldByName('visits').AsString := 'many';
  except
    on E: EDatabaseError do
    begin
      WriteLn(E.Message);
      fcds.Cancel;
    end;
  end;
  fcds.Close;
  WriteLn(fcds.Active, ' ', fcds.RecordCount);
  fcds.First;
end.)"),
                                                 host);
    // Traced: three appended rows give three logged changes. Sorting by hn puts 0002 between 0001
    // and 0003. Only Malee has visits >= 1, so the filter leaves 1 row. After MergeChangeLog the
    // single edit logs 1 change. The copied packet carries no change log, so fcds2 shows
    // ChangeCount 0. The final fcds.First on the closed dataset is uncaught, and its column 8 is
    // where First follows `fcds.`.
    EXPECT_EQ(output, QStringLiteral("3 3 dsBrowse True\n"
                                     "0001/Somchai;0002/;0003/Malee;\n"
                                     "True 0001 61.5 False\n"
                                     "True 1980-05-01 2 visits\n"
                                     "True True [] True True\n"
                                     "1\n"
                                     "1 1\n"
                                     "3 True 0\n"
                                     "Field 'nothing' not found\n"
                                     "'many' is not a valid integer value for field 'visits'\n"
                                     "False 0\n"
                                     "error: test:64:8: Cannot perform this operation on a closed dataset\n"));
}

} // namespace
