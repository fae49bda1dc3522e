/*
 * Connects to the enterprise's database and looks up names for codes in its code tables. The login
 * read from the settings file is tried first, and the login form appears only after a failed
 * attempt. The name lookups don't use that connection object: they run over the one given to
 * TFOraLCR, and share one helper that answers the code between dashes when it finds no name.
 * VLHC_ID must be set before the lookups that filter by it.
 */
#include "forest/codelists/LoginForms.h"

#include "platform/core/text/IniFile.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/sql/FieldValues.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

namespace {

// A code given as a text travels as a number when it is one, so that it
// compares with the numeric code columns as the statements always did.
QVariant codeValue(const QString &text)
{
    bool ok = false;
    // The whole trimmed text must be an integer: " 012 " travels as 12, while "12a" stays a text
    // with its blanks untouched.
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(text);
}

} // namespace

bool TFVybBase::ShowModal()
{
    // Reset first, so that an earlier "OK" doesn't count for a cancelled form.
    vybrano = false;
    port::LoginData data{EUserName, EPassword, EAlias};
    if (port::host().askLogin(QStringLiteral("Vyběr database LHP :"), data)) {
        EUserName = data.userName;
        EPassword = data.password;
        EAlias = data.alias;
        vybrano = true;
    }
    return vybrano;
}

EnterpriseLogin ReadEnterpriseLogin(const QString &settingsFile)
{
    const IniFile ini(settingsFile);
    const QString section = QStringLiteral("LCR");
    EnterpriseLogin login;
    // The defaults passed are the struct's own initial values, so they are set in one place only.
    login.userName = ini.ReadString(section, QStringLiteral("UserName"), login.userName);
    login.alias = ini.ReadString(section, QStringLiteral("Alias"), login.alias);
    login.password = ini.ReadString(section, QStringLiteral("Password"));
    return login;
}

bool ConnectDatabaseNaAno(EnterpriseDatabase &database, const EnterpriseLogin &login)
{
    if (database.Connected())
        return false;
    TFVybBase form;
    form.EUserName = login.userName;
    form.EAlias = login.alias;
    form.EPassword = login.password;
    // The form keeps the values last entered, so after a failure the person corrects them instead
    // of starting afresh. Only a connection or a cancelled form ends the loop.
    for (;;) {
        try {
            database.Connect(form.EAlias, {QStringLiteral("SQLPASSTHRU MODE=SHARED NOAUTOCOMMIT"),
                                           QStringLiteral("USER NAME=") + form.EUserName,
                                           QStringLiteral("PASSWORD=") + form.EPassword});
        } catch (const std::exception &e) {
            port::showError(ExceptionText(e));
        }
        // The state of the database decides, not the absence of an exception: a Connect that
        // returns without connecting also leads to the form.
        if (database.Connected())
            return true;
        port::showMessage(QStringLiteral("Databázi nelze připojit. Zkuste to znovu."));
        if (!form.ShowModal())
            return false;
    }
}

QString TFOraLCR::lookup(const QStringList &statement, const QVariantMap &params, const QString &resultField,
                         const QString &code)
{
    // Built from the code as given, not from the bound value: a missing "012" is shown as "-012-"
    // although 12 was searched for.
    const QString missing = QLatin1Char('-') + code + QLatin1Char('-');
    if (!m_codeTables)
        return missing;
    const sql::ResultSet r = m_codeTables->select(statement.join(QLatin1Char('\n')), params);
    const int field = r.columnIndex(resultField);
    // A missing result column is treated like a missing row. A row that is found but has an empty
    // name answers that field's text, without dashes.
    if (r.rows.isEmpty() || field < 0)
        return missing;
    return sql::valueText(r.rows.first().value(field));
}

QString TFOraLCR::OLH_NAZEV(const QString &code)
{
    return lookup(
        {QStringLiteral("select * from C_054 "), QStringLiteral("where (LHC_ID=:LHC_ID)and(KOD=:KOD)")},
        {{QStringLiteral("LHC_ID"), codeValue(VLHC_ID)}, {QStringLiteral("KOD"), codeValue(code)}},
        QStringLiteral("JMENO"), code);
}

// A code is looked up within its kind, but when there is no row only the code appears between the
// dashes.
QString TFOraLCR::MAJ_NAZ(const QString &ownerCode, const QString &ownerKind)
{
    return lookup({QStringLiteral("select * from C_MAJ "),
                   QStringLiteral("where (LHC_ID=:LHC_ID)and(MAJ_KOD=:MAJ_KOD)and(MAJ_DRUH=:MAJ_DRUH)")},
                  {{QStringLiteral("LHC_ID"), codeValue(VLHC_ID)},
                   {QStringLiteral("MAJ_KOD"), codeValue(ownerCode)},
                   {QStringLiteral("MAJ_DRUH"), codeValue(ownerKind)}},
                  QStringLiteral("MAJ_NAZ"), ownerCode);
}

QString TFOraLCR::ORG_UROVEN_nazev(const QString &levelOrder, const QString &code)
{
    return lookup({QStringLiteral("select * from C_ORG_UR "),
                   QStringLiteral("where (KOD=:KOD)and(LHC_ID=:LHC_ID)and(PORADI=:PORADI)")},
                  {{QStringLiteral("KOD"), codeValue(code)},
                   {QStringLiteral("LHC_ID"), codeValue(VLHC_ID)},
                   {QStringLiteral("PORADI"), codeValue(levelOrder)}},
                  QStringLiteral("POPIS"), code);
}

// The one lookup without LHC_ID, so it works even when VLHC_ID is not set.
QString TFOraLCR::KU_nazev(const QString &code)
{
    return lookup({QStringLiteral("select * from C_KU "), QStringLiteral("where (KOD=:KOD)")},
                  {{QStringLiteral("KOD"), codeValue(code)}}, QStringLiteral("POPIS"), code);
}

} // namespace pluvo
