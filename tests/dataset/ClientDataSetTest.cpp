// The client dataset without a database: cursor, states, values, the change log and its delta.
#include "dataset/ClientDataSet.h"
#include "dataset/Error.h"
#include "dataset/Provider.h"
#include "support/ExpectThrow.h"

#include "Fixtures.h"

#include <QMetaEnum>
#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

using dataset::ClientDataSet;
using dataset::UpdateStatus;
using fixtures::patients;

namespace {

// Walks from the first row to eof, so the cursor is left past the last row. If a row is pending,
// the first move posts it or cancels it.
QStringList names(ClientDataSet& ds)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.fieldByName(u"name").asString();
    return out;
}

// The same walk as names, collecting the id column as integers.
QList<int> ids(ClientDataSet& ds)
{
    QList<int> out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.fieldByName(u"id").asInteger();
    return out;
}

// The state, the row number and the name of the current row, as a hook sees them.
QString where(ClientDataSet& ds)
{
    // The state's name comes from the enum's meta data, so ClientDataSet::State must be registered
    // with Qt's meta-object system for valueToKey to find it.
    QString text = QString::fromLatin1(QMetaEnum::fromType<ClientDataSet::State>().valueToKey(int(ds.state())));
    // An inactive dataset yields the state name alone, as in "Inactive"; otherwise the text is,
    // for example, "Edit 1 x" for the first row with the name x.
    if (ds.active())
        text += QStringLiteral(" %1 %2").arg(ds.recNo()).arg(ds.fieldByName(u"name").asString());
    return text;
}

// Hands out the three patients and answers an apply with the result it is given.
class PatientsProvider : public dataset::Provider {
public:
    // Counts each fetch so the hook cases can check that a refused action did not load the rows
    // again.
    dataset::DataPacket fetch(const QString&) override
    {
        ++fetches;
        return patients();
    }
    dataset::ApplyResult apply(const dataset::Delta& delta, const QString&) override
    {
        // Delegates to answer, which a test must set before applyUpdates reaches the provider;
        // calling an empty std::function throws std::bad_function_call.
        return answer(delta);
    }
    int fetches = 0;
    std::function<dataset::ApplyResult(const dataset::Delta&)> answer;
};

} // namespace

TEST(ClientDataSet, WalksRowsWithEofAndBof)
{
    ClientDataSet ds;
    EXPECT_FALSE(ds.active());
    // setData opens the dataset on the packet with the cursor on the first row, where bof is still
    // true.
    ds.setData(patients());
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(names(ds), (QStringList{QStringLiteral("สมชาย"), QString(), QStringLiteral("Ann")}));
    EXPECT_TRUE(ds.eof());
    // Once eof is set the cursor still counts as row 3, so prior lands on row 2.
    EXPECT_EQ(ds.recNo(), 3);
    ds.prior();
    EXPECT_EQ(ds.recNo(), 2);
    ds.first();
    // prior on the first row only sets bof; the cursor stays on row 1.
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 1);
    ds.setRecNo(3);
    EXPECT_EQ(ds.fieldByName(u"ID").asInteger(), 3); // names are found in any letter case

    ClientDataSet empty;
    // A packet with a field and no rows reaches both ends at once, reports recNo 0 and reads every
    // field as null.
    empty.setData(fixtures::packet({fixtures::field("id", dataset::FieldType::Integer)}, {}));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.eof() && empty.bof());
    EXPECT_EQ(empty.recNo(), 0);
    EXPECT_TRUE(empty.fieldByName(u"id").isNull());
}

TEST(ClientDataSet, NullEmptyTextAndZeroDateStayApart)
{
    ClientDataSet ds;
    ds.setData(patients());
    // Row 2 holds an empty name, a NULL amount and the zero date, and each is kept apart from the
    // others.
    ds.setRecNo(2);
    // Field handles are taken once and read whatever row the cursor is on, as the later setRecNo
    // calls show.
    const auto name = ds.fieldByName(u"name"), amount = ds.fieldByName(u"amount"), date = ds.fieldByName(u"vstdate");
    EXPECT_FALSE(name.isNull());
    EXPECT_EQ(name.value(), QVariant(QString()));
    EXPECT_TRUE(amount.isNull());
    // A NULL number reads as 0.0 through asFloat while isNull still reports it.
    EXPECT_EQ(amount.asFloat(), 0.0);
    EXPECT_FALSE(date.isNull());
    // The zero date is an invalid QDate that is not NULL: it prints as 0000-00-00 and gives an
    // invalid QDateTime.
    EXPECT_EQ(date.value(), QVariant(QDate()));
    EXPECT_EQ(date.asString(), QStringLiteral("0000-00-00"));
    EXPECT_FALSE(date.asDateTime().isValid());
    ds.setRecNo(3);
    // Row 3 has a NULL date, which prints as an empty text, unlike the zero date.
    EXPECT_TRUE(date.isNull());
    EXPECT_EQ(date.asString(), QString());

    ds.setRecNo(1);
    EXPECT_EQ(amount.asFloat(), 10.5);
    // 10.5 is printed with two decimals as "10.50", and a date read as a QDateTime becomes
    // midnight of that day.
    EXPECT_EQ(amount.asString(), QStringLiteral("10.50"));
    EXPECT_EQ(date.asDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
}

TEST(ClientDataSet, DateTimeInADaylightSavingGapKeepsItsValue)
{
    // a DATETIME holds the wall clock as written; where the computer's clock skips that hour it is still no
    // zero date
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C library read TZ again, so local-time conversions from here on use that
    // zone, where 02:30 on that day is skipped.
    tzset();
    ClientDataSet ds;
    ds.setData(fixtures::packet({fixtures::field("stamp", dataset::FieldType::DateTime)}, {{"2024-03-31 02:30:00"}}));
    const QDateTime stamp = ds.fieldByName(u"stamp").asDateTime();
    ds.edit();
    // Writing the value back through setValue and reading it as text checks that the write path
    // also keeps 02:30 instead of moving it across the gap.
    ds.fieldByName(u"stamp").setValue(ds.fieldByName(u"stamp").value());
    const QString written = ds.fieldByName(u"stamp").asString();
    // TZ is restored before the checks. A null QByteArray means it was unset, so it is removed
    // again rather than set to an empty value.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
    EXPECT_TRUE(stamp.isValid());
    EXPECT_EQ(stamp.date(), QDate(2024, 3, 31));
    EXPECT_EQ(stamp.time(), QTime(2, 30));
    EXPECT_EQ(written, QStringLiteral("2024-03-31 02:30:00"));
}

TEST(ClientDataSet, SettersConvertAndRefuse)
{
    ClientDataSet ds;
    ds.setData(patients());
    const auto amount = ds.fieldByName(u"amount"), date = ds.fieldByName(u"vstdate"), id = ds.fieldByName(u"id");
    // Writing outside edit or insert mode throws, and so does looking up an unknown field, with
    // the name in the message.
    EXPECT_THROW_MSG(amount.setValue(1), dataset::Error, "Dataset not in edit or insert mode");
    EXPECT_THROW_MSG(ds.fieldByName(u"nosuch"), dataset::Error, "Field 'nosuch' not found");
    ds.edit();
    // an empty text put into a numeric or date field stores NULL
    amount.setAsString(QStringLiteral("  "));
    date.setAsString(QString());
    EXPECT_TRUE(amount.isNull());
    EXPECT_TRUE(date.isNull());
    date.setValue(QDate()); // the zero date, not NULL
    EXPECT_EQ(date.asString(), QStringLiteral("0000-00-00"));
    date.setAsString(QStringLiteral("2024-12-31"));
    EXPECT_EQ(date.value(), QVariant(QDate(2024, 12, 31)));
    // Integer text is trimmed before parsing, so " 42 " stores 42, while trailing letters are
    // refused.
    id.setAsString(QStringLiteral(" 42 "));
    EXPECT_EQ(id.value(), QVariant(42));
    EXPECT_THROW_MSG(id.setAsString(QStringLiteral("4x")), dataset::Error,
                     "'4x' is not a valid integer value for field 'id'");
    // A date given day/month/year is refused.
    EXPECT_THROW_MSG(date.setAsString(QStringLiteral("31/12/2024")), dataset::Error,
                     "'31/12/2024' is not a valid date value for field 'vstdate'");
    amount.setAsFloat(0.1);
    EXPECT_EQ(amount.asString(), QStringLiteral("0.1"));
    // numbers the field cannot hold are refused, not stored as something else
    EXPECT_THROW_MSG(id.setAsFloat(1e20), dataset::Error, "'1e+20' is not a valid integer value for field 'id'");
    for (const char* text : {"nan", "inf", "-inf"})
        EXPECT_THROW(amount.setAsString(QString::fromLatin1(text)), dataset::Error) << text;
    // The refused calls left the earlier values in place.
    EXPECT_EQ(id.value(), QVariant(42));
    EXPECT_EQ(amount.asString(), QStringLiteral("0.1"));
    ds.post();
    EXPECT_EQ(ds.fieldByName(u"id").asInteger(), 42);
}

TEST(ClientDataSet, PendingRowIsPostedWhenModifiedAndCancelledOtherwise)
{
    ClientDataSet ds;
    ds.setData(patients());
    // onNewRecord runs for both append and insert and fills in an amount of 0.
    ds.onNewRecord = [](ClientDataSet& d) { d.fieldByName(u"amount").setAsInteger(0); };

    ds.append();
    EXPECT_EQ(ds.state(), ClientDataSet::State::Insert);
    // The pending row is counted by rowCount but not by recordCount until it is posted.
    EXPECT_EQ(ds.recordCount(), 3); // a pending row is not counted
    EXPECT_EQ(ds.rowCount(), 4);
    EXPECT_FALSE(ds.modified()); // defaults of onNewRecord alone are not worth a row
    // Moving away cancels the unmodified pending row, so neither a row nor a change is added.
    ds.first();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.changeCount(), 0);

    // insert puts the new row before the current one, here the first, so once posted it becomes
    // row 1.
    ds.insert();
    ds.fieldByName(u"id").setAsInteger(9);
    ds.last(); // moving posts the modified pending row
    EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.changeCount(), 1);
    ds.first();
    EXPECT_EQ(ds.fieldByName(u"id").asInteger(), 9); // inserted before the row that was current
    EXPECT_EQ(ds.fieldByName(u"amount").asInteger(), 0);

    // edit on an empty dataset inserts
    ClientDataSet empty;
    empty.setData(fixtures::packet({fixtures::field("id", dataset::FieldType::Integer)}, {}));
    // edit on a dataset with no rows turns into an insert, so the state is Insert, not Edit.
    empty.edit();
    EXPECT_EQ(empty.state(), ClientDataSet::State::Insert);
}

TEST(ClientDataSet, ThrowingHooksAbandonTheAction)
{
    ClientDataSet ds;
    ds.setData(patients());
    // The hook refuses rows with a NULL id, and append leaves id NULL because no onNewRecord is
    // set here.
    ds.beforePost = [](ClientDataSet& d) {
        if (d.fieldByName(u"id").isNull())
            throw std::runtime_error("no key");
    };
    ds.append();
    ds.fieldByName(u"name").setAsString(QStringLiteral("x"));
    // A throwing beforePost leaves the row pending in Insert with the values typed so far, and no
    // change is logged.
    EXPECT_THROW(ds.post(), std::runtime_error);
    EXPECT_EQ(ds.state(), ClientDataSet::State::Insert);
    EXPECT_EQ(ds.fieldByName(u"name").asString(), QStringLiteral("x"));
    EXPECT_THROW(ds.first(), std::runtime_error); // the move posts, and the post is refused again
    EXPECT_EQ(ds.changeCount(), 0);
    // cancel drops the pending row, so the count is back to 3.
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 3);

    ds.beforeDelete = [](ClientDataSet&) { throw std::runtime_error("kept"); };
    // A throwing beforeDelete keeps the row and logs nothing.
    EXPECT_THROW(ds.deleteRecord(), std::runtime_error);
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.changeCount(), 0);
}

TEST(ClientDataSet, BeforeHooksSeeTheRowAndAThrowStopsTheirAction)
{
    using Step = std::function<void(ClientDataSet&)>;
    const auto rename = [](ClientDataSet& ds) {
        ds.edit();
        ds.fieldByName(u"name").setAsString(QStringLiteral("x"));
    };
    // Each case names the hook to make throwing, a step that brings the dataset to where the
    // action starts, the action itself, and where() both as the hook saw it and after the throw
    // has come back.
    struct Case {
        const char* what;
        // A pointer to a hook member lets one loop install the throwing hook on whichever hook the
        // case names.
        ClientDataSet::Hook ClientDataSet::*hook;
        Step before;           // brings the dataset to where the action starts
        Step action;
        const char* sees;
        const char* after;     // once the hook has thrown
    };
    // "Insert 0 y" shows that a pending appended row reports recNo 0 to the hook.
    const Case cases[] = {
        {"open", &ClientDataSet::beforeOpen, [](ClientDataSet& ds) { ds.close(); }, &ClientDataSet::open,
         "Inactive", "Inactive"},
        {"close", &ClientDataSet::beforeClose, nullptr, &ClientDataSet::close, "Browse 1 สมชาย", "Browse 1 สมชาย"},
        {"next", &ClientDataSet::beforeScroll, nullptr, &ClientDataSet::next, "Browse 1 สมชาย", "Browse 1 สมชาย"},
        // the pending row is posted before the move is asked about, and stays posted
        {"last after an edit", &ClientDataSet::beforeScroll, rename, &ClientDataSet::last, "Browse 1 x",
         "Browse 1 x"},
        {"cancel of an edit", &ClientDataSet::beforeCancel, rename, &ClientDataSet::cancel, "Edit 1 x", "Edit 1 x"},
        {"cancel of a new row", &ClientDataSet::beforeCancel,
         [](ClientDataSet& ds) {
             ds.append();
             ds.fieldByName(u"name").setAsString(QStringLiteral("y"));
         },
         &ClientDataSet::cancel, "Insert 0 y", "Insert 0 y"},
        // a move cancels an unmodified pending row, and the refusal stops the move
        {"next after an unchanged edit", &ClientDataSet::beforeCancel, [](ClientDataSet& ds) { ds.edit(); },
         &ClientDataSet::next, "Edit 1 สมชาย", "Edit 1 สมชาย"},
    };
    // Each case gets a fresh provider and dataset, so a hook from one case cannot fire in the
    // next.
    for (const Case& c : cases) {
        PatientsProvider provider;
        ClientDataSet ds;
        ds.setProvider(&provider);
        ds.open();
        if (c.before)
            c.before(ds);
        QStringList seen;
        // The throwing hook is set only after the preparing step, so that step's own moves and
        // edits are not refused.
        ds.*c.hook = [&](ClientDataSet& d) {
            seen << where(d);
            throw std::runtime_error("refused");
        };
        EXPECT_THROW(c.action(ds), std::runtime_error) << c.what;
        EXPECT_EQ(seen, QStringList(QString::fromUtf8(c.sees))) << c.what;
        EXPECT_EQ(where(ds), QString::fromUtf8(c.after)) << c.what;
        // A single fetch means the refused action, open included, did not load the rows again.
        EXPECT_EQ(provider.fetches, 1) << c.what;
    }

    // The events of a cancel and of a close come in order around it; a scroll is not asked about when the
    // cursor stays.
    PatientsProvider provider;
    ClientDataSet ds;
    ds.setProvider(&provider);
    QStringList seen;
    const auto note = [&](const char* name) {
        return [&seen, name](ClientDataSet& d) { seen << QString::fromLatin1(name) + ": " + where(d); };
    };
    ds.beforeOpen = note("beforeOpen");
    ds.beforeCancel = note("beforeCancel");
    ds.afterCancel = note("afterCancel");
    ds.beforeScroll = note("beforeScroll");
    ds.beforeClose = note("beforeClose");
    ds.afterClose = note("afterClose");
    ds.open();
    // prior on the first row leaves the cursor where it is, so no beforeScroll is noted.
    ds.prior();
    rename(ds);
    // beforeCancel sees the edited name and afterCancel sees the restored one.
    ds.cancel();
    ds.close();
    // The second close, on an inactive dataset, still runs afterClose but not beforeClose, as the
    // last two entries show.
    ds.close();
    EXPECT_EQ(seen, QStringList({"beforeOpen: Inactive", "beforeCancel: Edit 1 x", "afterCancel: Browse 1 สมชาย",
                                 "beforeClose: Browse 1 สมชาย", "afterClose: Inactive", "afterClose: Inactive"}));
}

TEST(ClientDataSet, FilterRecordHookLeavesRowsOut)
{
    ClientDataSet ds;
    ds.setData(patients());
    QList<int> asked;
    ds.onFilterRecord = [&](ClientDataSet& d) {
        asked << d.fieldByName(u"id").asInteger();   // the row asked about, not the cursor's
        return !d.fieldByName(u"amount").isNull();
    };
    EXPECT_EQ(ids(ds), QList<int>({1, 2, 3}));        // asked only while filtered
    EXPECT_TRUE(asked.isEmpty());
    ds.setFiltered(true);
    // Turning filtering on asks the hook once for each row, in row order.
    EXPECT_EQ(asked, QList<int>({1, 2, 3}));
    EXPECT_EQ(ids(ds), QList<int>({1, 3}));
    ds.setFilter(QStringLiteral("id <> 1"));          // the text and the hook must both let a row through
    EXPECT_EQ(ids(ds), QList<int>({3}));
    // An empty filter text leaves the hook alone to decide.
    ds.setFilter(QString());

    // A posted row is asked again: emptying the amount filters it out.
    ds.first();
    ds.edit();
    ds.fieldByName(u"amount").clear();
    // post asks the hook again about the row, and with its amount now NULL, row 1 drops out.
    ds.post();
    EXPECT_EQ(ids(ds), QList<int>({3}));
    // cancelUpdates restores the amount, and the restored row passes the hook again.
    ds.cancelUpdates();
    EXPECT_EQ(ids(ds), QList<int>({1, 3}));

    // Moving or editing from inside the hook is refused; so is any error of the hook: the rows are shown
    // unfiltered, filtering is off, and the error is the caller's.
    ds.setFiltered(false);
    // A hook that moves the cursor makes setFiltered throw a dataset::Error.
    ds.onFilterRecord = [](ClientDataSet& d) {
        d.next();
        return true;
    };
    EXPECT_THROW_MSG(ds.setFiltered(true), dataset::Error,
                     "Cannot move, edit or reload a dataset while its rows are being filtered");
    // The failed setFiltered leaves filtering off and all three rows visible.
    EXPECT_FALSE(ds.filtered());
    EXPECT_EQ(ids(ds), QList<int>({1, 2, 3}));
    ClientDataSet later;
    later.onFilterRecord = [](ClientDataSet& d) -> bool {
        if (d.fieldByName(u"id").asInteger() == 2)
            throw std::runtime_error("no amount");
        return true;
    };
    // Filtering is switched on before there is any data, so the hook first runs inside setData.
    later.setFiltered(true);
    EXPECT_THROW_MSG(later.setData(patients()), std::runtime_error, "no amount");
    // The hook's own exception reaches the caller, and the data stays loaded but unfiltered.
    EXPECT_TRUE(later.active());
    EXPECT_FALSE(later.filtered());
    EXPECT_EQ(ids(later), QList<int>({1, 2, 3}));
}

TEST(ClientDataSet, ReconcileHookCancelsSkipsOrStopsAtFailedRows)
{
    using Action = ClientDataSet::ReconcileAction;
    // Each case lists the answers given to the failed rows, how many rows get asked, the names
    // afterwards and how many changes stay in the log.
    struct Case {
        const char* what;
        QList<Action> answers;     // in the order the failed rows are asked about
        int asked;
        QStringList names;         // the rows afterwards
        int changesLeft;
    };
    // the changes: the first name edited, the second row deleted, a row appended; the provider writes the
    // appended row and refuses the other two
    const Case cases[] = {
        {"skip", {Action::Skip, Action::Skip}, 2, {"changed", "Ann", "new"}, 2},
        {"cancel both", {Action::Cancel, Action::Cancel}, 2, {"สมชาย", "", "Ann", "new"}, 0},
        {"cancel the edit only", {Action::Skip, Action::Cancel}, 2, {"สมชาย", "Ann", "new"}, 1},
        {"abort at the first", {Action::Abort, Action::Cancel}, 1, {"changed", "Ann", "new"}, 2},
    };
    for (const Case& c : cases) {
        PatientsProvider provider;
        // Writes every inserted row and refuses every other one with the message refused, so of
        // the three changes the delete and the edit fail.
        provider.answer = [](const dataset::Delta& d) {
            dataset::ApplyResult r;
            for (const dataset::DeltaRow& row : d.rows) {
                if (row.status == UpdateStatus::Inserted)
                    r.applied << row.id;
                else
                    r.errors << dataset::RowError{row.id, row.status, QStringLiteral("refused"), 1205};
            }
            r.errorCount = int(r.errors.size());
            return r;
        };
        ClientDataSet ds;
        ds.setProvider(&provider);
        ds.open();
        // Row 2 is deleted first, then row 1 is edited and a row appended, so the log runs delete,
        // edit, insert.
        ds.setRecNo(2);
        ds.deleteRecord();
        ds.first();
        ds.edit();
        ds.fieldByName(u"name").setAsString(QStringLiteral("changed"));
        ds.append();
        ds.fieldByName(u"name").setAsString(QStringLiteral("new"));
        ds.post();
        QList<UpdateStatus> asked;
        QList<Action> answers = c.answers;
        // Each failed row gets the case's next answer, and the hook records the status of the row
        // it is asked about.
        ds.onReconcileError = [&](ClientDataSet&, const dataset::RowError& e) {
            EXPECT_EQ(e.message, "refused");
            asked << e.status;
            return answers.takeFirst();
        };
        // applyUpdates gives 2 in every case, matching the two refused rows, even when Abort stops
        // the asking after one.
        EXPECT_EQ(ds.applyUpdates(), 2) << c.what;
        EXPECT_EQ(asked.size(), c.asked) << c.what;
        EXPECT_EQ(asked.value(0), UpdateStatus::Deleted) << c.what;   // in the order of the changes
        // The written insert is kept in every case. Cancel brings back the deleted row in its
        // place or restores the edited name, while Skip and Abort leave the change pending.
        EXPECT_EQ(names(ds), c.names) << c.what;
        EXPECT_EQ(ds.changeCount(), c.changesLeft) << c.what;
    }
}

TEST(ClientDataSet, DeltaHoldsOriginalAndNewValuesInChangeOrder)
{
    ClientDataSet ds;
    ds.setData(patients());
    // Row 3 is deleted, row 1 edited and id 4 appended, so the delta lists deleted, modified and
    // inserted in that order.
    ds.setRecNo(3);
    ds.deleteRecord();
    ds.first();
    ds.edit();
    ds.fieldByName(u"name").setAsString(QStringLiteral("สมหญิง"));
    ds.fieldByName(u"amount").clear();
    ds.post();
    ds.append();
    ds.fieldByName(u"id").setAsInteger(4);
    ds.post();
    // an inserted row that is deleted again leaves nothing in the log
    ds.append();
    ds.fieldByName(u"id").setAsInteger(5);
    ds.post();
    // Row 5 was inserted and posted, so deleting it now drops both the insert and the row, and
    // changeCount stays at 3.
    ds.deleteRecord();

    EXPECT_EQ(ds.changeCount(), 3);
    const dataset::Delta d = ds.delta();
    ASSERT_EQ(d.count(), 3);
    EXPECT_EQ(d.rows[0].status, UpdateStatus::Deleted);
    // oldValue and newValue take the delta row and the column: column 0 is id, 1 name, 2 amount
    // and 3 vstdate.
    EXPECT_EQ(d.oldValue(0, 0), QVariant(3));
    EXPECT_EQ(d.rows[1].status, UpdateStatus::Modified);
    EXPECT_EQ(d.oldValue(1, 1), QVariant(QStringLiteral("สมชาย")));
    EXPECT_EQ(d.newValue(1, 1), QVariant(QStringLiteral("สมหญิง")));
    // Clearing the amount counts as a change whose new value is an invalid QVariant, that is NULL;
    // vstdate was not touched, so isChanged is false.
    EXPECT_TRUE(d.isChanged(1, 2));
    EXPECT_FALSE(d.newValue(1, 2).isValid());
    EXPECT_FALSE(d.isChanged(1, 3));
    EXPECT_EQ(d.rows[2].status, UpdateStatus::Inserted);
    EXPECT_EQ(d.newValue(2, 0), QVariant(4));
    // An inserted row has no old values.
    EXPECT_FALSE(d.oldValue(2, 0).isValid());
}

TEST(ClientDataSet, MergeCancelAndReconcile)
{
    ClientDataSet ds;
    ds.setData(patients());
    // change edits row 1's name, deletes row 2 and appends id 7, adding three changes each time it
    // runs.
    const auto change = [&] {
        ds.first();
        ds.edit();
        ds.fieldByName(u"name").setAsString(QStringLiteral("changed"));
        ds.post();
        ds.setRecNo(2);
        ds.deleteRecord();
        ds.append();
        ds.fieldByName(u"id").setAsInteger(7);
        ds.post();
    };
    change();
    // cancelUpdates undoes all three: the name is restored, the deleted row returns in its place
    // and the appended row goes.
    ds.cancelUpdates();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(names(ds), (QStringList{QStringLiteral("สมชาย"), QString(), QStringLiteral("Ann")}));
    // a deleted row comes back in its place, also when a row inserted above it goes
    ds.first();
    // Insert id 9 above row 1, then delete what is now row 3, the row with the empty name.
    ds.insert();
    ds.fieldByName(u"id").setAsInteger(9);
    ds.post();
    ds.setRecNo(3);
    ds.deleteRecord();
    ds.cancelUpdates();
    EXPECT_EQ(names(ds), (QStringList{QStringLiteral("สมชาย"), QString(), QStringLiteral("Ann")}));

    change();
    // mergeChangeLog makes the current rows the base, so the log empties and a later cancelUpdates
    // has nothing to undo.
    ds.mergeChangeLog();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ds.recordCount(), 3);
    ds.cancelUpdates();
    // Row 7 was appended with a NULL name, which reads as an empty text.
    EXPECT_EQ(names(ds), (QStringList{QStringLiteral("changed"), QStringLiteral("Ann"), QString()}));

    // reconcile merges the rows written; a failed row and a row changed again after the delta stay pending
    ds.setData(patients());
    change();
    // The delta is taken before row 1 is edited again, so it holds the modified, deleted and
    // inserted rows.
    const dataset::Delta d = ds.delta();
    ds.first();
    ds.edit();
    ds.fieldByName(u"name").setAsString(QStringLiteral("again"));
    ds.post();
    dataset::ApplyResult r;
    // The edit and the delete are reported as written, and the insert as failed.
    r.applied = {d.rows[0].id, d.rows[1].id};
    r.errors = {{d.rows[2].id, UpdateStatus::Inserted, QStringLiteral("Duplicate entry"), 1062}};
    r.errorCount = 1;
    ds.reconcile(r);
    const dataset::Delta left = ds.delta();
    ASSERT_EQ(left.count(), 2);
    // The failed insert stays pending ahead of the row edited again after the delta, which stays
    // Modified and keeps the original name as its old value.
    EXPECT_EQ(left.rows[0].status, UpdateStatus::Inserted);
    EXPECT_EQ(left.rows[1].status, UpdateStatus::Modified);
    EXPECT_EQ(left.oldValue(1, 1), QVariant(QStringLiteral("สมชาย")));
    EXPECT_EQ(left.newValue(1, 1), QVariant(QStringLiteral("again")));
}

TEST(ClientDataSet, LocateIndexAndFindKey)
{
    ClientDataSet ds;
    ds.setData(patients());
    // The text "3" finds the integer id 3, and 10.5 finds the amount of row 1.
    EXPECT_TRUE(ds.locate(QStringLiteral("id"), {QStringLiteral("3")}));
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_TRUE(ds.locate(QStringLiteral("amount"), {10.5}));
    EXPECT_EQ(ds.recNo(), 1);
    // An empty QString matches the empty name and an empty QVariant matches the NULL amount, so
    // row 2 is found.
    EXPECT_TRUE(ds.locate(QStringLiteral("name;amount"), {QString(), QVariant()}));
    EXPECT_EQ(ds.recNo(), 2);
    // With both options, "an" matches the start of "Ann" in any letter case; without them it finds
    // nothing and the cursor stays where it is.
    EXPECT_TRUE(ds.locate(QStringLiteral("name"), {QStringLiteral("an")},
                          ClientDataSet::CaseInsensitive | ClientDataSet::PartialKey));
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_FALSE(ds.locate(QStringLiteral("name"), {QStringLiteral("an")}));
    EXPECT_EQ(ds.recNo(), 3);

    // Ordering by name puts the empty text first and the Thai name after the Latin one.
    ds.setIndexFieldNames(QStringLiteral("name"));
    EXPECT_EQ(names(ds), (QStringList{QString(), QStringLiteral("Ann"), QStringLiteral("สมชาย")}));
    // findKey searches the index fields, here name, and recNo then counts in index order, giving
    // 2.
    EXPECT_TRUE(ds.findKey({QStringLiteral("Ann")}));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.fieldByName(u"id").asInteger(), 3);
    ds.append(); // a new row takes its place in the order
    ds.fieldByName(u"id").setAsInteger(4);
    ds.fieldByName(u"name").setAsString(QStringLiteral("Bob"));
    // Posting places Bob between Ann and the Thai name, at recNo 3, with the cursor still on it.
    ds.post();
    EXPECT_EQ(ds.fieldByName(u"name").asString(), QStringLiteral("Bob"));
    EXPECT_EQ(ds.recNo(), 3);
    // Clearing the order shows the rows as stored again, with the appended row last.
    ds.setIndexFieldNames(QString());
    EXPECT_EQ(names(ds).last(), QStringLiteral("Bob"));
}

TEST(ClientDataSet, FilterShowsMatchingRows)
{
    struct Case {
        const char* filter;
        QList<int> ids;
    };
    // The notation takes comparisons; and, or and not with brackets; is null; a trailing * as a
    // wildcard with =; like with %; dates as quoted text; and field names in square brackets.
    const Case cases[] = {
        {"id = 2", {2}},
        {"id <> 2", {1, 3}},
        {"amount >= 7 and amount < 10.5", {3}},
        {"name = 'An*'", {3}},
        {"name like '%ช%'", {1}},
        {"amount is null or vstdate is null", {2, 3}},
        {"not (id = 1) and name is not null", {2, 3}},
        {"vstdate = '2024-03-05'", {1}},
        {"[name] = ''", {2}},
    };
    ClientDataSet ds;
    ds.setData(patients());
    for (const Case& c : cases) {
        ds.setFilter(QString::fromUtf8(c.filter));
        ds.setFiltered(true);
        QList<int> ids;
        for (ds.first(); !ds.eof(); ds.next())
            ids << ds.fieldByName(u"id").asInteger();
        EXPECT_EQ(ids, c.ids) << c.filter;
        ds.setFiltered(false);
    }
    // Turning filtering off shows all three rows again.
    EXPECT_EQ(ds.recordCount(), 3);
    // setFilter itself refuses a malformed text. "id = " is five characters long, and the error
    // points at position 6, just past its end.
    EXPECT_THROW_MSG(ds.setFilter(QStringLiteral("id = ")), dataset::Error,
                     "malformed filter at position 6: a field or a value expected");
    // An unknown field is only noticed when the filter is applied, and the failed setFiltered
    // leaves filtering off.
    ds.setFilter(QStringLiteral("nosuch = 1"));
    EXPECT_THROW_MSG(ds.setFiltered(true), dataset::Error, "Field 'nosuch' not found");
    EXPECT_FALSE(ds.filtered());
    EXPECT_EQ(ds.recordCount(), 3);

    // an order or a filter given before the data must fit it; a misfit leaves nothing half done
    ClientDataSet later;
    // An unknown index field makes setData throw and the dataset stays closed, while an unknown
    // filter field lets the data load with filtering switched off.
    later.setIndexFieldNames(QStringLiteral("nosuch"));
    EXPECT_THROW_MSG(later.setData(patients()), dataset::Error, "Field 'nosuch' not found");
    EXPECT_FALSE(later.active());
    later.setIndexFieldNames(QString());
    later.setFilter(QStringLiteral("nosuch = 1"));
    later.setFiltered(true);
    EXPECT_THROW_MSG(later.setData(patients()), dataset::Error, "Field 'nosuch' not found");
    EXPECT_TRUE(later.active());
    EXPECT_FALSE(later.filtered());
    EXPECT_EQ(later.recordCount(), 3);
}

TEST(ClientDataSet, SignalsFollowRowsAndValues)
{
    ClientDataSet ds;
    ds.setData(patients());
    QSignalSpy inserted(&ds, &ClientDataSet::rowsInserted), removed(&ds, &ClientDataSet::rowsRemoved),
        changed(&ds, &ClientDataSet::rowValuesChanged), current(&ds, &ClientDataSet::currentRowChanged),
        states(&ds, &ClientDataSet::stateChanged);
    // Inserting at row 2 emits rowsInserted with the 0-based row 1, while recNo counts from 1.
    ds.setRecNo(2);
    ds.insert();
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][0].toInt(), 1);
    EXPECT_EQ(ds.rowStatus(1), UpdateStatus::Inserted);
    // Each value set emits rowValuesChanged for its row, and rowText reads row 1, column 1, the
    // name.
    ds.fieldByName(u"name").setAsString(QStringLiteral("new"));
    EXPECT_EQ(ds.rowText(1, 1), QStringLiteral("new"));
    EXPECT_EQ(changed.last()[0].toInt(), 1);
    // cancel removes the pending row and emits rowsRemoved for row 1; deleteRecord then removes
    // the current row, leaving 2.
    ds.cancel();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][0].toInt(), 1);
    ds.deleteRecord();
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(ds.rowCount(), 2);
    EXPECT_GE(states.size(), 2);
    EXPECT_GE(current.size(), 2);
    ds.close();
    EXPECT_FALSE(ds.active());
    // A closed dataset refuses append with a dataset::Error.
    EXPECT_THROW_MSG(ds.append(), dataset::Error, "Cannot perform this operation on a closed dataset");
}
