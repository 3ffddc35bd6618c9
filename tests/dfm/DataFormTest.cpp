// Forms that show and edit data: a client dataset made from its persistent fields, a data source, grids of both
// kinds, bound editors and a navigator, all bound through the data source; dataset events reaching the caller.
#include "dfm/ComponentProperties.h"
#include "dfm/QtFormBuilder.h"
#include "dfm/TextReader.h"

#include "dataset/ClientDataSet.h"
#include "dataset/Provider.h"
#include "widgets/BoundEditors.h"
#include "widgets/DataGrid.h"
#include "widgets/DataNavigator.h"
#include "widgets/DataSetModel.h"
#include "widgets/LookupComboBox.h"

#include <ui/ScriptedPrompts.h>

#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace dfm;

// The definition under test, kept in the text form that readText parses. Visits has eight
// persistent fields, including clinicName, which looks up Clinics.name by matching clinic to code,
// and feeText, which OnCalcFields fills. The cx view has four columns, and Note is hidden. Plain
// has no columns of its own and leaves dgEditing out of its Options. KindGroup pairs each caption
// with a stored value: 'Outpatient' with 'O' and 'Inpatient' with 'I'. The tests' counts and
// expected texts come from here.
const char16_t* const kForm = uR"(object DataForm: TDataForm
  Caption = 'Visits'
  ClientHeight = 300
  ClientWidth = 500
  object Grid: TcxGrid
    Left = 8
    Top = 8
    Width = 480
    Height = 150
    object GridView: TcxGridDBTableView
      DataController.DataSource = VisitSource
      OptionsView.Footer = True
      DataController.Summary.FooterSummaryItems = <
        item
          Kind = skSum
          FieldName = 'fee'
        end>
      OnDblClick = GridViewDblClick
      object GridViewHn: TcxGridDBColumn
        Caption = 'HN'
        DataBinding.FieldName = 'hn'
        Width = 80
      end
      object GridViewClinic: TcxGridDBColumn
        Caption = 'Clinic'
        DataBinding.FieldName = 'clinic'
        PropertiesClassName = 'TcxLookupComboBoxProperties'
        Properties.KeyFieldNames = 'code'
        Properties.ListColumns = <
          item
            FieldName = 'name'
          end>
        Properties.ListSource = ClinicSource
      end
      object GridViewPaid: TcxGridDBColumn
        Caption = 'Paid'
        DataBinding.FieldName = 'paid'
        PropertiesClassName = 'TcxCheckBoxProperties'
        Properties.ValueChecked = 'Y'
        Properties.ValueUnchecked = 'N'
      end
      object GridViewNote: TcxGridDBColumn
        DataBinding.FieldName = 'note'
        Visible = False
      end
    end
    object GridLevel: TcxGridLevel
      GridView = GridView
    end
  end
  object Plain: TDBGrid
    Left = 8
    Top = 160
    Width = 200
    Height = 80
    DataSource = VisitSource
    Options = [dgTitles, dgIndicator]
  end
  object HnEdit: TcxDBTextEdit
    Left = 220
    Top = 160
    DataBinding.DataSource = VisitSource
    DataBinding.DataField = 'hn'
  end
  object ClinicNameEdit: TDBEdit
    Left = 220
    Top = 240
    DataSource = VisitSource
    DataField = 'clinicName'
  end
  object HnText: TDBText
    Left = 220
    Top = 190
    DataSource = VisitSource
    DataField = 'hn'
  end
  object PaidBox: TcxDBCheckBox
    Left = 350
    Top = 160
    Caption = 'paid'
    DataBinding.DataSource = VisitSource
    DataBinding.DataField = 'paid'
    Properties.ValueChecked = 'Y'
    Properties.ValueUnchecked = 'N'
  end
  object ClinicBox: TcxDBLookupComboBox
    Left = 350
    Top = 190
    DataBinding.DataSource = VisitSource
    DataBinding.DataField = 'clinic'
    Properties.KeyFieldNames = 'code'
    Properties.ListFieldNames = 'name'
    Properties.ListSource = ClinicSource
  end
  object KindGroup: TDBRadioGroup
    Left = 220
    Top = 215
    Width = 120
    Height = 60
    Caption = 'Kind'
    DataSource = VisitSource
    DataField = 'kind'
    Items.Strings = (
      'Outpatient'
      'Inpatient')
    Values.Strings = (
      'O'
      'I')
  end
  object Navigator: TDBNavigator
    Left = 8
    Top = 250
    DataSource = VisitSource
    VisibleButtons = [nbFirst, nbNext, nbPost]
  end
  object VisitSource: TDataSource
    DataSet = Visits
    OnDataChange = VisitSourceDataChange
  end
  object Visits: TClientDataSet
    Active = True
    Aggregates = <>
    Params = <>
    BeforePost = VisitsBeforePost
    AfterScroll = VisitsAfterScroll
    OnNewRecord = VisitsNewRecord
    OnCalcFields = VisitsCalcFields
    Left = 100
    Top = 100
    object Visitshn: TStringField
      DisplayLabel = 'Patient'
      DisplayWidth = 12
      FieldName = 'hn'
      Size = 9
    end
    object Visitsclinic: TStringField
      FieldName = 'clinic'
      Size = 3
    end
    object Visitspaid: TStringField
      FieldName = 'paid'
      Visible = False
      Size = 1
    end
    object Visitskind: TStringField
      FieldName = 'kind'
      Size = 1
    end
    object Visitsfee: TBCDField
      FieldName = 'fee'
      Precision = 10
      Size = 2
    end
    object Visitsnote: TMemoField
      FieldName = 'note'
    end
    object VisitsclinicName: TStringField
      FieldKind = fkLookup
      FieldName = 'clinicName'
      DisplayLabel = 'Clinic name'
      LookupDataSet = Clinics
      LookupKeyFields = 'code'
      LookupResultField = 'name'
      KeyFields = 'clinic'
      Size = 40
      Lookup = True
    end
    object VisitsfeeText: TStringField
      FieldKind = fkCalculated
      FieldName = 'feeText'
      Visible = False
      Size = 20
      Calculated = True
    end
  end
  object ClinicSource: TDataSource
    DataSet = Clinics
  end
  object Clinics: TClientDataSet
    Active = True
    object Clinicscode: TStringField
      FieldName = 'code'
      Size = 3
    end
    object Clinicsname: TWideStringField
      FieldName = 'name'
      Size = 40
    end
  end
end
)";

// Each test builds a fresh form, fills both datasets, and starts with an empty list of recorded
// events.
class DataForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtFormBuilder builder;
        // The handler records every event as "sender.event". It also acts for three events: it
        // throws from BeforePost while refusePost is set, it puts 'O' into kind for a new record,
        // and it fills feeText from fee on each calculation.
        builder.setEventHandler([this](EventCall& call) {
            calls << QStringLiteral("%1.%2").arg(call.sender->objectName(), call.eventName);
            // The exception leaves through the post that fired BeforePost, so the caller of post()
            // receives it.
            if (call.eventName == QLatin1String("BeforePost") && refusePost)
                throw std::runtime_error("the fee is missing");
            if (call.eventName == QLatin1String("OnNewRecord"))
                visits()->fieldByName(u"kind").setValue(QStringLiteral("O"));
            // feeText is fee's text with the suffix appended, so the fee 20.0 becomes "20"
            // followed by the suffix.
            if (call.eventName == QLatin1String("OnCalcFields"))
                visits()->fieldByName(u"feeText").setValue(visits()->fieldByName(u"fee").asString() + " บาท");
        });
        // Active = True opens both datasets from their persistent fields while the form is built,
        // so the rows below can be appended straight away.
        form = builder.build(readText(QStringView(kForm)));
        auto* clinics = qobject_cast<dataset::ClientDataSet*>(form->component(u"Clinics"));
        // Clinics is filled before Visits so that each visit row can resolve its clinic code into
        // clinicName when it is posted.
        for (const auto& [code, name] : {std::pair{"010", "อายุรกรรม"}, std::pair{"020", "ศัลยกรรม"}}) {
            clinics->append();
            clinics->fieldByName(u"code").setValue(QString::fromLatin1(code));
            clinics->fieldByName(u"name").setValue(QString::fromUtf8(name));
            clinics->post();
        }
        auto* ds = visits();
        // Two visits are added, with clinics 010 and 020 and fees 100.5 and 20.0, both paid 'Y'.
        // These two appended rows are the changeCount of 2 that the edit test reads.
        for (const auto& [hn, clinic, fee] : {std::tuple{"000000001", "010", 100.5}, std::tuple{"000000002", "020", 20.0}}) {
            ds->append();
            ds->fieldByName(u"hn").setValue(QString::fromLatin1(hn));
            ds->fieldByName(u"clinic").setValue(QString::fromLatin1(clinic));
            ds->fieldByName(u"paid").setValue(QStringLiteral("Y"));
            ds->fieldByName(u"fee").setValue(fee);
            ds->post();
        }
        // The cursor goes back to the first visit, so bound controls show 000000001. Clearing the
        // list drops the events that filling the datasets raised.
        ds->first();
        calls.clear();
    }

    // The fixture's Visits is always built as a ClientDataSet. Any other class would give nullptr
    // here.
    dataset::ClientDataSet* visits() { return qobject_cast<dataset::ClientDataSet*>(form->component(u"Visits")); }
    template <typename T>
    T* get(const char16_t* name)
    {
        // A missing component, or one of another class, fails the test with its name in the
        // message, and the null is still returned to the caller.
        auto* w = qobject_cast<T*>(form->component(QStringView(name)));
        EXPECT_NE(w, nullptr) << QString::fromUtf16(name).toStdString();
        return w;
    }

    // Members are initialised in declaration order, so prompts exists before inForce is built from
    // it, and inForce is destroyed before it.
    prompts::ScriptedPrompts prompts;
    prompts::ScopedPrompts inForce{prompts};
    QStringList calls;
    // The handler reads this flag on every BeforePost, so a test can switch it between two posts.
    bool refusePost = false;
    // Declared last, so it is destroyed first, while calls, refusePost and the prompts that the
    // handler reaches through this are still alive.
    std::unique_ptr<FormWindow> form;
};

TEST_F(DataForm, EveryDataClassIsBuiltAndBoundThroughItsDataSource)
{
    EXPECT_EQ(form->warnings(), QStringList());
    ASSERT_TRUE(visits()->active());                   // Active from the file: a table of its persistent fields
    // The eight fields are hn, clinic, paid, kind, fee, note, clinicName and feeText.
    EXPECT_EQ(visits()->fieldCount(), 8);              // the calculated and look-up fields are columns too
    visits()->next();
    // The second visit has clinic 020, so the look-up gives the second clinic's name.
    EXPECT_EQ(visits()->fieldByName(u"clinicName").asString(), "ศัลยกรรม");   // filled when the row was posted
    EXPECT_EQ(visits()->fieldByName(u"feeText").asString(), "20 บาท");
    visits()->first();
    // For the BCD field, Size = 2 in the definition becomes two decimals.
    EXPECT_EQ(visits()->fieldByName(u"fee").def().decimals, 2);

    auto* grid = get<widgets::DataGrid>(u"Grid");
    widgets::DataSetModel* model = grid->model();
    // The three columns are HN, Clinic and Paid, because Note has Visible = False.
    ASSERT_EQ(model->columnCount(), 3);                // the hidden column is left out
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "HN");
    // Row 1, column 1 is the second visit's clinic, shown through the column's ListSource with
    // 'code' as its key.
    EXPECT_EQ(model->cellText(1, 1), "ศัลยกรรม");      // the look-up column shows the clinic's name
    // Row 0 holds 'Y', which equals the column's ValueChecked.
    EXPECT_EQ(model->checkState(0, 2), Qt::Checked);
    EXPECT_EQ(grid->view()->columnWidth(0), 80);
    // The footer sums 'fee', but no column of the view binds fee, so nothing is shown for it.
    EXPECT_EQ(grid->footerText(QStringLiteral("fee")), QString());   // no column of the fee stands in the grid
    EXPECT_EQ(readProperty(form->component(u"GridViewHn"), u"Caption"), "HN");

    // A grid without columns shows the visible persistent fields with their labels and widths.
    auto* plain = get<widgets::DataGrid>(u"Plain");
    QStringList headers;
    for (int c = 0; c < plain->model()->columnCount(); ++c)
        headers << plain->model()->headerData(c, Qt::Horizontal).toString();
    // Six of the eight fields appear, because paid and feeText are hidden. hn shows its
    // DisplayLabel 'Patient', and clinic has no label, so it shows its field name.
    EXPECT_EQ(headers, QStringList({"Patient", "clinic", "kind", "fee", "note", "Clinic name"}));  // visible ones
    // Column 5 is clinicName; in row 0 it shows the first visit's clinic, 010.
    EXPECT_EQ(plain->model()->cellText(0, 5), "อายุรกรรม");
    // DisplayWidth is counted in characters: 12 average characters plus 4.
    EXPECT_EQ(plain->view()->columnWidth(0), 12 * plain->fontMetrics().averageCharWidth() + 4);
    EXPECT_TRUE(plain->model()->isReadOnly());         // its options leave out dgEditing

    EXPECT_EQ(get<QLineEdit>(u"HnEdit")->text(), "000000001");
    EXPECT_EQ(get<QLabel>(u"HnText")->text(), "000000001");
    EXPECT_TRUE(get<QCheckBox>(u"PaidBox")->isChecked());
    EXPECT_EQ(get<widgets::LookupComboBox>(u"ClinicBox")->text(), "อายุรกรรม");
    auto* navigator = get<widgets::DataNavigator>(u"Navigator");
    // VisibleButtons lists only First, Next and Post, so Last stays hidden inside the navigator.
    EXPECT_FALSE(navigator->button(widgets::DataNavigator::Button::Last)->isVisibleTo(navigator));
    EXPECT_TRUE(navigator->button(widgets::DataNavigator::Button::Next)->isVisibleTo(navigator));

    // The controls follow the cursor.
    visits()->next();
    EXPECT_EQ(get<QLineEdit>(u"HnEdit")->text(), "000000002");
    EXPECT_EQ(get<widgets::LookupComboBox>(u"ClinicBox")->text(), "ศัลยกรรม");
}

TEST_F(DataForm, EditorsWriteTheDataSetAndItsEventsReachTheCaller)
{
    // A look-up field is read-only: typing into its editor changes nothing.
    auto* clinicName = get<QLineEdit>(u"ClinicNameEdit");
    EXPECT_EQ(clinicName->text(), "อายุรกรรม");
    QTest::keyClicks(clinicName, "x");
    // The look-up field's editor does not put the dataset into Edit, so it stays in Browse.
    EXPECT_EQ(visits()->state(), dataset::ClientDataSet::State::Browse);

    auto* edit = get<QLineEdit>(u"HnEdit");
    edit->setFocus();
    // End and Backspace remove the final '1'. Typing '9' then gives 000000009 and puts the dataset
    // into Edit.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "9");
    EXPECT_EQ(visits()->state(), dataset::ClientDataSet::State::Edit);
    EXPECT_EQ(get<QLabel>(u"HnText")->text(), "000000009");   // the label shows the pending value
    // Button 1 is 'Inpatient', whose value 'I' goes into kind.
    get<widgets::DBRadioGroup>(u"KindGroup")->button(1)->click();

    // A BeforePost that throws keeps the row pending; the error is the post's.
    refusePost = true;
    // The handler throws inside BeforePost, so the row stays in Edit and keeps its pending values.
    EXPECT_THROW(visits()->post(), std::runtime_error);
    EXPECT_EQ(visits()->state(), dataset::ClientDataSet::State::Edit);
    refusePost = false;
    // Pressing Post on the navigator posts Visits through VisitSource, and BeforePost now passes.
    get<widgets::DataNavigator>(u"Navigator")->press(widgets::DataNavigator::Button::Post);
    EXPECT_EQ(visits()->state(), dataset::ClientDataSet::State::Browse);
    EXPECT_EQ(visits()->fieldByName(u"hn").asString(), "000000009");
    EXPECT_EQ(visits()->fieldByName(u"kind").asString(), "I");
    EXPECT_EQ(visits()->changeCount(), 2);             // the edited row is one of the two appended

    visits()->next();
    // The handler's OnNewRecord puts 'O' into kind, which is item 0 of KindGroup's values.
    visits()->append();                                // OnNewRecord fills the kind in
    EXPECT_EQ(get<widgets::DBRadioGroup>(u"KindGroup")->itemIndex(), 0);
    // Cancel drops the appended row, so only the events it raised remain in the list.
    visits()->cancel();
    EXPECT_TRUE(calls.contains("Visits.BeforePost"));
    EXPECT_TRUE(calls.contains("Visits.AfterScroll"));
    EXPECT_TRUE(calls.contains("Visits.OnNewRecord"));
    EXPECT_TRUE(calls.contains("VisitSource.OnDataChange"));

    // A grid column renamed and hidden by a script.
    ASSERT_TRUE(writeProperty(form->component(u"GridViewHn"), u"Caption", QStringLiteral("เลขที่")));
    EXPECT_EQ(get<widgets::DataGrid>(u"Grid")->model()->headerData(0, Qt::Horizontal).toString(), "เลขที่");
    ASSERT_TRUE(writeProperty(form->component(u"GridViewHn"), u"Visible", false));
    // With Hn hidden, Clinic and Paid are left.
    EXPECT_EQ(get<widgets::DataGrid>(u"Grid")->model()->columnCount(), 2);
}

// A dataset opens through the provider its definition names; a name nobody knows is a warning, and the data
// source follows a dataset given to it later.
class OneTableProvider : public dataset::Provider {
public:
    // Each fetch records the command text it was asked for and returns the data of a new
    // one-column table holding the single row 000000123.
    dataset::DataPacket fetch(const QString& commandText) override
    {
        asked << commandText;
        dataset::ClientDataSet ds;
        dataset::FieldDef hn;
        hn.name = QStringLiteral("hn");
        hn.size = 9;
        ds.createDataSet({hn});
        ds.append();
        ds.fieldByName(u"hn").setValue(QStringLiteral("000000123"));
        ds.post();
        return ds.data();
    }
    QStringList asked;
};

TEST(DataFormProviders, DataSetsOpenThroughTheProviderTheyName)
{
    OneTableProvider provider;
    QtFormBuilder builder;
    // Only the name DataSetProvider1 has a provider. Any other name gets nullptr, which produces
    // B's warning.
    builder.setProviders([&](const QString& name) { return name == "DataSetProvider1" ? &provider : nullptr; });
    builder.setEventHandler([](EventCall& call) {
        auto* ds = qobject_cast<dataset::ClientDataSet*>(call.sender);
        // OnCalcFields is the only event A names in the definition below. Any other event fails
        // the test.
        ASSERT_EQ(call.eventName, "OnCalcFields");
        ds->fieldByName(u"label").setValue("HN " + ds->fieldByName(u"hn").asString());
    });
    const auto form = builder.build(readText(uR"(object F: TF
  object E: TDBEdit
    DataSource = S
    DataField = 'hn'
  end
  object S: TDataSource
    DataSet = A
  end
  object A: TClientDataSet
    Active = True
    CommandText = 'select hn from patient'
    ProviderName = 'DataSetProvider1'
    OnCalcFields = ACalcFields
    object Ahn: TStringField
      FieldName = 'hn'
      Size = 9
    end
    object Alabel: TStringField
      FieldKind = fkCalculated
      FieldName = 'label'
      Size = 20
    end
  end
  object B: TClientDataSet
    ProviderName = 'Elsewhere'
  end
end)"));
    // A is fetched exactly once. B never reaches fetch, because its provider name is unknown.
    EXPECT_EQ(provider.asked, QStringList({"select hn from patient"}));
    EXPECT_EQ(qobject_cast<QLineEdit*>(form->component(u"E"))->text(), "000000123");
    EXPECT_EQ(form->warnings(), QStringList({"TClientDataSet 'B' (line 24): there is no provider 'Elsewhere' to open it through"}));
    // The calculated field came with the rows, and filling it left nothing to save.
    auto* a = qobject_cast<dataset::ClientDataSet*>(form->component(u"A"));
    EXPECT_EQ(a->fieldByName(u"label").asString(), "HN 000000123");
    // Filling the calculated field during the fetch leaves no changes pending.
    EXPECT_EQ(a->changeCount(), 0);
    EXPECT_TRUE(a->fieldByName(u"label").def().originTable.isEmpty());   // saving leaves it out

    // The data source takes the dataset by its name. B never opened, so the bound editor is
    // emptied.
    writeProperty(form->component(u"S"), u"DataSet", QStringLiteral("B"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(form->component(u"E"))->text(), QString());
    // Switching the data source away from A leaves A's own ProviderName unchanged.
    EXPECT_EQ(readProperty(form->component(u"A"), u"ProviderName"), "DataSetProvider1");
}

} // namespace
