#pragma once

// The logic of the login form and of the data form of the state forest
// enterprise's SQL database. The forms themselves come with the shell; the
// login form is shown through the Host.
//
// No credential is part of the program: the user name, alias and password
// come from the configuration (section [LCR] of the settings file) or from
// the person at the login form. Every statement binds its values.

#include "platform/port/sql/Connection.h"

#include <QString>

namespace pluvo {

// The login form: "Vyběr database LHP :".
class TFVybBase {
public:
    QString EUserName;
    QString EPassword;
    QString EAlias;
    bool vybrano = false;
    // Shows the form with the values; "OK" takes the edited values and sets
    // vybrano, "Storno" leaves them.
    bool ShowModal();
};

// What the enterprise's database component must do.
class EnterpriseDatabase {
public:
    virtual ~EnterpriseDatabase() = default;
    virtual bool Connected() const = 0;
    // Connects under the alias with the parameters ("NAME=value" lines);
    // throws with the server's message when it cannot.
    virtual void Connect(const QString &alias, const QStringList &params) = 0;
};

// The enterprise login as the configuration gives it: keys UserName, Alias
// and Password of section [LCR]; "LCR" for a missing user name or alias, an
// empty password.
struct EnterpriseLogin {
    QString userName = QStringLiteral("LCR");
    QString alias = QStringLiteral("LCR");
    QString password;
};
EnterpriseLogin ReadEnterpriseLogin(const QString &settingsFile);

// Connects the database with the login, asking the person again (through
// the login form) after each failure until it connects or the person gives
// up. An already connected database answers false. Answers whether the
// database is connected.
bool ConnectDatabaseNaAno(EnterpriseDatabase &database, const EnterpriseLogin &login);

// The code-name lookups of the enterprise's data form, over its code-table
// connection ("LCR_ORAC"). A code without a row answers the code between two
// "-".
class TFOraLCR {
public:
    explicit TFOraLCR(sql::Connection *codeTables = nullptr) : m_codeTables(codeTables) {}
    void SetCodeTables(sql::Connection *codeTables) { m_codeTables = codeTables; }

    // The identifier of the management unit in the enterprise's database.
    QString VLHC_ID;

    QString OLH_NAZEV(const QString &code);
    QString MAJ_NAZ(const QString &ownerCode, const QString &ownerKind);
    QString ORG_UROVEN_nazev(const QString &levelOrder, const QString &code);
    QString KU_nazev(const QString &code);

private:
    QString lookup(const QStringList &statement, const QVariantMap &params, const QString &resultField,
                   const QString &code);
    sql::Connection *m_codeTables; // not owned
};

// What an element holding the enterprise's data form offers: the plan-level
// code lists refer to such an element when the plan is linked to the
// enterprise's database, and the forest elements ask it for names.
class OraLCRHolder {
public:
    virtual ~OraLCRHolder() = default;
    virtual TFOraLCR &OraLCR() = 0;
};

} // namespace pluvo
