/*
 * Tests the small dialogs and lookups around the code lists: the yes/no question with its for-all
 * answers, the login to the enterprise database, code names read by SQL, numbers of edit boxes and
 * the search for a stand row. No window opens: a ScriptedHost hands out the queued answers and
 * logins and records what would have been shown. Answers must therefore be queued before the call
 * that uses them.
 */
#include "forest/codelists/DotazF1.h"
#include "forest/codelists/KEditNumbers.h"
#include "forest/codelists/KSekvenFind.h"
#include "forest/codelists/LoginForms.h"
#include "platform/port/sql/SqliteConnection.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace pluvo;
using port::MsgButton;

TEST(DotazF1, AnswersAndTheirForAllFlags)
{
    port::ScriptedHost host;
    struct Case {
        MsgButton button;
        bool odpoved, vsem;
    };
    const Case cases[] = {{MsgButton::Yes, true, false},
                          {MsgButton::No, false, false},
                          {MsgButton::YesToAll, true, true},
                          {MsgButton::NoToAll, false, true},
                          {MsgButton::Cancel, false, false}}; // closed: no
    for (const Case &c : cases) {
        host.answers.push_back(c.button);
        TdotazF1 dialog;
        dialog.Caption = "Dotaz na smazání souboru";
        dialog.Label1 = "Tabulka \"X\" ";
        dialog.Label3 = "Mám ji smazat?";
        // Both flags start as true, so a false afterwards proves that ShowModal wrote it and did
        // not just leave the old value.
        dialog.odpoved = dialog.vsem = true;
        dialog.ShowModal();
        EXPECT_EQ(dialog.odpoved, c.odpoved);
        EXPECT_EQ(dialog.vsem, c.vsem);
    }
    ASSERT_EQ(host.calls.size(), 5u);
    // Label1 and Label3 are joined by a line break, and the blank at the end of Label1 is kept.
    EXPECT_EQ(host.calls[0].text, "Tabulka \"X\" \nMám ji smazat?");
    EXPECT_EQ(host.calls[0].caption, "Dotaz na smazání souboru");
}

TEST(DotazF1, ForAllAnswerLastsOneRun)
{
    port::ScriptedHost host;
    // The run takes the first two answers, Yes and NoToAll. The third must still be waiting for
    // nextRun, which it would not be if "třetí" were asked.
    host.answers = {MsgButton::Yes, MsgButton::NoToAll, MsgButton::Yes};
    {
        TRememberedAnswer run;
        EXPECT_TRUE(run.Ask("Dotaz", "první"));
        EXPECT_FALSE(run.Ask("Dotaz", "druhý"));
        EXPECT_TRUE(run.HasAnswerForAll());
        EXPECT_FALSE(run.Ask("Dotaz", "třetí")); // not asked again
        EXPECT_EQ(host.calls.size(), 2u);
    }
    TRememberedAnswer nextRun; // a new run asks again
    EXPECT_TRUE(nextRun.Ask("Dotaz", "první"));
    EXPECT_EQ(host.calls.size(), 3u);
}

namespace {

// A server that accepts one password.
class FakeServer : public EnterpriseDatabase {
public:
    bool Connected() const override { return connected; }
    void Connect(const QString &alias, const QStringList &params) override
    {
        // The attempt is noted before the password is checked, so refused logins are counted too.
        attempts.append(alias + "|" + params.join("|"));
        if (!params.contains("PASSWORD=" + accepted))
            throw std::runtime_error("ORA-01017: invalid username/password");
        connected = true;
    }
    bool connected = false;
    QString accepted = "spravne";
    QStringList attempts;
};

} // namespace

TEST(LoginForms, CredentialsFromConfigurationThenFromThePerson)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("vorem.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[LCR]\r\nUserName=LHP\r\nPassword=spatne\r\n");
    f.close();
    const EnterpriseLogin login = ReadEnterpriseLogin(ini);
    EXPECT_EQ(login.userName, "LHP");
    EXPECT_EQ(login.alias, "LCR");
    // A missing file raises no error and gives an empty password.
    EXPECT_EQ(ReadEnterpriseLogin(dir.filePath("neni.ini")).password, "");

    port::ScriptedHost host;
    host.logins.push_back(port::LoginData{"LHP", "spravne", "LCR2"});
    FakeServer server;
    // True means that this call made the connection: the password of the configuration fails, then
    // the one from the form works. The repeated call below returns false although the server is
    // connected, so false does not mean that there is no connection.
    EXPECT_TRUE(ConnectDatabaseNaAno(server, login));
    ASSERT_EQ(server.attempts.size(), 2);
    EXPECT_EQ(server.attempts[0], "LCR|SQLPASSTHRU MODE=SHARED NOAUTOCOMMIT|USER NAME=LHP|PASSWORD=spatne");
    EXPECT_EQ(server.attempts[1], "LCR2|SQLPASSTHRU MODE=SHARED NOAUTOCOMMIT|USER NAME=LHP|PASSWORD=spravne");
    EXPECT_EQ(host.messages(), (QStringList{"ORA-01017: invalid username/password",
                                            "Databázi nelze připojit. Zkuste to znovu."}));
    ASSERT_EQ(host.loginsShown.size(), 1u);
    EXPECT_EQ(host.loginsShown[0].password, "spatne"); // the form shows the values used
    // Connected already: nothing to do.
    EXPECT_FALSE(ConnectDatabaseNaAno(server, login));

    FakeServer refusing;
    refusing.accepted = "nikdy";
    // With no login queued, the form comes back without one. Only the attempt with the configured
    // values is made, and the loop ends instead of asking again.
    host.logins.clear(); // the person gives up at the form
    EXPECT_FALSE(ConnectDatabaseNaAno(refusing, login));
    EXPECT_EQ(refusing.attempts.size(), 1);
}

TEST(LoginForms, EnterpriseCodeNamesBindTheirValues)
{
    QTemporaryDir dir;
    sql::SqliteConnection c(dir.filePath("lcr.s3db"), sql::SqliteConnection::Mode::Create);
    c.execute("CREATE TABLE C_054 (LHC_ID INTEGER, KOD INTEGER, JMENO TEXT)");
    c.execute("CREATE TABLE C_KU (KOD INTEGER, POPIS TEXT)");
    c.execute("CREATE TABLE C_MAJ (LHC_ID INTEGER, MAJ_KOD INTEGER, MAJ_DRUH INTEGER, MAJ_NAZ TEXT)");
    c.execute("CREATE TABLE C_ORG_UR (LHC_ID INTEGER, KOD TEXT, PORADI INTEGER, POPIS TEXT)");
    c.execute("INSERT INTO C_054 VALUES (510, 3, 'Ing. Novák')");
    c.execute("INSERT INTO C_KU VALUES (602060, 'Čáslav')");
    c.execute("INSERT INTO C_MAJ VALUES (510, 12, 1, 'Obec Lhota')");
    c.execute("INSERT INTO C_ORG_UR VALUES (510, 'R1', 2, 'Revír Jih')");
    TFOraLCR form(&c);
    // Set before the lookups because C_054, C_MAJ and C_ORG_UR hold their codes per LHC_ID; C_KU
    // has no such column.
    form.VLHC_ID = "510";
    EXPECT_EQ(form.OLH_NAZEV("3"), "Ing. Novák");
    // A code without a row comes back between dashes, so the text still shows which code was
    // meant.
    EXPECT_EQ(form.OLH_NAZEV("4"), "-4-");
    EXPECT_EQ(form.KU_nazev("602060"), "Čáslav");
    EXPECT_EQ(form.MAJ_NAZ("12", "1"), "Obec Lhota");
    EXPECT_EQ(form.MAJ_NAZ("12", "2"), "-12-");
    // The level (PORADI) comes first and the code second, the reverse of the column order in the
    // table.
    EXPECT_EQ(form.ORG_UROVEN_nazev("2", "R1"), "Revír Jih");
    // A code that would end the statement is only a value.
    EXPECT_EQ(form.KU_nazev("0) or (1=1"), "-0) or (1=1-");
    // A form without a connection gives the same dashed text and raises nothing.
    EXPECT_EQ(TFOraLCR().KU_nazev("1"), "-1-");
}

TEST(KEditNumbers, ReadingNumbersOfEditBoxes)
{
    port::ScriptedHost host;
    EXPECT_EQ(KEditAsFloat(""), 0);
    EXPECT_TRUE(host.messages().isEmpty());
    // Text that is no number also reads as 0, but with a message; an empty box gives 0 silently.
    // The value alone does not tell them apart.
    EXPECT_EQ(KEditAsFloat("abc"), 0);
    EXPECT_EQ(host.messages(), QStringList{"Chyba převodu."});
    EXPECT_EQ(KEditAsFloat("2.5"), 2.5);
    EXPECT_EQ(KEditAsStringRound("3.14159", 15, 2), "3.14");
    EXPECT_EQ(KEditAsFloatRound("3.14159", 15, 2), 3.14);
    // Empty input stays empty and does not turn into "0.00"; text that is no number ends up empty
    // as well.
    EXPECT_EQ(KEditAsStringRound("", 15, 2), "");
    EXPECT_EQ(KEditAsStringRound("x", 15, 2), "");
}

TEST(FindStandRow, LastMatchingRowWins)
{
    auto store = std::make_unique<sql::MemoryRowStore>(
        QList<sql::FieldInfo>{{"DILEC", sql::FieldKind::Text, 2, false},
                              {"POROST", sql::FieldKind::Text, 1, false},
                              {"SKUPINA", sql::FieldKind::Text, 2, false},
                              {"NODDELENI", sql::FieldKind::Text, 3, false},
                              {"NDILEC", sql::FieldKind::Text, 2, false},
                              {"NPOROST", sql::FieldKind::Text, 1, false}});
    // Searching for "A", " 1", "1" matches the first two rows, because outer blanks are ignored,
    // and the second wins with 6, C, 3. The third row differs by its small "a"; were letter case
    // ignored, it would win with 7, D, 4.
    for (sql::Row r : QList<sql::Row>{{"A", "1", " 1", "5", "B", "2"},
                                      {"A ", "1", "1", "6", "C", "3"},
                                      {"a", "1", "1", "7", "D", "4"}})
        store->insertRow(r);
    sql::DataSet query(std::move(store));
    query.open();
    const StandRow row = FindStandRow(query, "A", " 1", "1");
    EXPECT_TRUE(row.found);
    EXPECT_EQ(row.oddeleni, "6");
    EXPECT_EQ(row.dilec, "C");
    EXPECT_EQ(row.porost, "3");
    EXPECT_FALSE(FindStandRow(query, "B", "1", "1").found);
    EXPECT_TRUE(FindStandRow(query, "B", "1", "1").oddeleni.isEmpty());
}
