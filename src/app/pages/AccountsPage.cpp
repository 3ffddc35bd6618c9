/*
 * Implements the accounts page. Showing it looks up the admission of the current visit in ipt and
 * enables both buttons only when there is one. Each button checks account 1 in person, then its
 * own register, by row counts. It then calls its opener from startWindowOpeners with the
 * admission's identifiers.
 */
#include "app/pages/AccountsPage.h"

#include "ui_AccountsPage.h"

#include "app/StartWindows.h"
#include "data/WXDMu.h"
#include "data/WXDMuGlobals.h"
#include "data/WXDMuLookups.h"
#include "ui/Guarded.h"
#include "ui/UserPrompts.h"

namespace {

// A count that is null or not a number reads as 0, so the register counts as empty.
int countOf(const QString& sql)
{
    return GetSQLValue(sql).toInt();
}

void say(const QString& message)
{
    prompts::userPrompts().showMessage(message);
}

} // namespace

AccountsPage::AccountsPage(QWidget* parent)
    : StartPage(parent)
    , ANCCds(this)
    , ui(std::make_unique<Ui::AccountsPage>())
{
    ui->setupUi(this);
    ANCCds.setObjectName(QStringLiteral("ANCCds"));
    connect(ui->cxButton18, &QPushButton::clicked, this, prompts::guard([this] { cxButton18Click(); }));
    connect(ui->cxButton24, &QPushButton::clicked, this, prompts::guard([this] { cxButton24Click(); }));
}

AccountsPage::~AccountsPage() = default;

QPushButton* AccountsPage::cxButton18() const
{
    return ui->cxButton18;
}

QPushButton* AccountsPage::cxButton24() const
{
    return ui->cxButton24;
}

void AccountsPage::cxTabSheet6Show()
{
    CurrentAN = GetSQLValueText(QStringLiteral("select an from ipt where vn=") + SqlStr(CurrentVN));
    ui->cxButton18->setEnabled(!CurrentAN.isEmpty());
    ui->cxButton24->setEnabled(!CurrentAN.isEmpty());
}

QString AccountsPage::registeredPerson()
{
    // CurrentHN is quoted once and reused by both the count and the person_id query.
    const QString hn = SqlStr(CurrentHN);
    // person_id is read as well as counted: a row without one is no registration either
    const QString person =
        countOf(QStringLiteral("select count(*) as cc from person where patient_hn=") + hn) > 0
            ? GetSQLValueText(QStringLiteral("select person_id from person where patient_hn=") + hn)
            : QString();
    if (person.isEmpty())
        say(QStringLiteral("คนไข้ไม่ได้อยู่ในทะเบียน บัญชี1 !!"));
    return person;
}

void AccountsPage::cxButton18Click()
{
    const QString person = registeredPerson();
    if (person.isEmpty())
        return;
    if (countOf(QStringLiteral("select count(*) as cc from person_wbc where person_id=") + SqlStr(person)) <= 0) {
        say(QStringLiteral("คนไข้ไม่ได้อยู่ในทะเบียน บัญชี 3 !!"));
        return;
    }
    // The opener gets the visit that opened the admission, read from ipt by AN, which can differ
    // from CurrentVN.
    const QString admissionVisit = GetSQLValueText(QStringLiteral("select vn from ipt where an=") + SqlStr(CurrentAN));
    startWindowOpeners().person_wbc_service_f(CurrentAN, admissionVisit, CurrentHN);
}

void AccountsPage::cxButton24Click()
{
    const QString person = registeredPerson();
    if (person.isEmpty())
        return;
    if (countOf(QStringLiteral("select count(*) as cc from person_anc where person_id=") + SqlStr(person)) <= 0) {
        say(QStringLiteral("คนไข้ไม่ได้อยู่ในทะเบียน บัญชี 2 !!"));
        return;
    }
    // a person with several account-2 rows gets the first one the server lists
    const QString anc =
        GetSQLValueText(QStringLiteral("select person_anc_id from person_anc where person_id=") + SqlStr(person));
    // The account-2 row is reloaded into ANCCds, and both ids handed over come from it. When that
    // row is gone after the count, the button does nothing and says nothing.
    LoadDataSet(ANCCds, QStringLiteral("select * from person_anc where person_anc_id=") + SqlStr(anc));
    if (ANCCds.isEmpty())
        return;
    startWindowOpeners().person_anc_service_f(ANCCds.fieldByName(u"person_id").asInteger(),
                                              ANCCds.fieldByName(u"person_anc_id").asInteger());
}
