// Deleting in an SQLite store: a compartment or one species with
// everything below it, a whole table, the source's data tables and the
// plan-level tables. Each deletion is one transaction: it happens whole or
// not at all.

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/stores/sqlite/LiteStoreCache.h"
#include "forest/stores/sqlite/Ovr98VCL.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>

namespace pluvo {

using namespace lite;

int lite::deleteRowsBelow(sql::SqliteConnection &db, Level l, qint64 id)
{
    int deleted = 0;
    for (int c = LDil; c < LevelCount; ++c) {
        if (kParentOf[c] != l || c == l)
            continue;
        const Level child = Level(c);
        if (mapOf(child).counter) {
            const sql::ResultSet ids = db.select(QStringLiteral("SELECT ID FROM ") + tableOf(child) +
                                                     QStringLiteral(" WHERE VAZBA = :V"),
                                                 {{QStringLiteral("V"), id}});
            for (const sql::Row &r : ids.rows)
                deleted += deleteRowsBelow(db, child, r.value(0).toLongLong());
        }
        deleted += db.execute(QStringLiteral("DELETE FROM ") + tableOf(child) + QStringLiteral(" WHERE VAZBA = :V"),
                              {{QStringLiteral("V"), id}});
    }
    return deleted;
}

namespace {

// The question before emptying a whole store: "Ano" goes on, "Ne" (or a
// closed question) leaves all, "ukončit" makes the program's quit request.
bool askToEmpty(const QString &line1, const QString &line2, const QString &line3)
{
    QString text = line1 + QLatin1Char('\n') + line2;
    if (!line3.isEmpty())
        text += QLatin1Char('\n') + line3;
    const port::MsgButton answer =
        port::host().askDestructive(text, QStringLiteral("Dotaz na úplné vymazání zdroje"),
                                    int(port::MsgButton::Yes) | int(port::MsgButton::No) | int(port::MsgButton::Abort));
    if (answer == port::MsgButton::Abort) { // "ukončit"
        if (TWorld *w = World())
            if (TTechnology *tool = w->MainToolIfAny())
                tool->PostMsg(tm_QuitTask, nullptr, nullptr, false);
        return false;
    }
    return answer == port::MsgButton::Yes;
}

// Empties the tables of one database in one transaction; a table the file
// lacks is skipped with one warning line.
void emptyTables(sql::SqliteConnection &db, const char *const *tables, std::size_t count)
{
    QStringList missing;
    LiteTransaction transaction(db);
    for (std::size_t i = 0; i < count; ++i) {
        const QString table = QString::fromLatin1(tables[i]);
        if (!db.tableExists(table)) {
            missing << table;
            continue;
        }
        db.execute(QStringLiteral("DELETE FROM ") + sql::SqliteConnection::quoteIdentifier(table));
    }
    transaction.commit();
    if (!missing.isEmpty())
        port::host().progressText(QStringLiteral("V souboru ") + QDir::toNativeSeparators(db.path()) +
                                  QStringLiteral(" chybí tabulky ") + missing.join(QStringLiteral(", ")) +
                                  QStringLiteral("; vynechány."));
}

// What "delete everything of the plan" empties: the plan's settings and
// lists, the special statuses and categories of the stands too, but never
// the code list of protected areas (cisschu), which the plan only refers to.
constexpr const char *kAllPlanTables[] = {
    "MelDRVyhl", "Majetky",  "PorNPR",   "PorPO",       "porPR",    "PorPP",   "PorSCHU",     "PorZvl",
    "probir",    "ZvlStPor", "HospSoubPHS", "LesTypPHS", "orgur1",  "DrKtgPHS", "SpecPodHSPHS", "KategPor",
    "Tab_HS",    "OLH",      "orgur2",   "orgur3",      "porCHKO",  "porEVL",  "porKTG",      "porNP",
    "porNPP"};
// What a conversion from another store empties before it copies: the
// tables the conversion fills, cisschu among them; the stands' special
// statuses and categories of the plan-level file stay.
constexpr const char *kConvertedPlanTables[] = {
    "porpo",  "pornp",   "porktg",  "porchko",  "porschu", "porEvl",      "pornpp",     "pornpr",
    "porpr",  "porpp",   "porzvl",  "TAB_HS",   "cisschu", "probir",      "meldrvyhl",  "olh",
    "majetky", "orgur1", "orgur2",  "orgur3",   "HospSoubPHS", "LesTypPHS", "DrKtgPHS", "SpecPodHSPhs"};
constexpr const char *kEmptiedCategoryTables[] = {"KategPor"};

} // namespace

namespace {

// Deletes the row of that ID and VAZBA with every row below it, in one
// transaction; false (nothing deleted) when the row is not there.
bool deleteSubtree(sql::SqliteConnection &db, Level l, qint64 id, qint64 vazba)
{
    if (id == -1)
        return false;
    LiteTransaction transaction(db);
    deleteRowsBelow(db, l, id);
    const int n = db.execute(QStringLiteral("DELETE FROM ") + tableOf(l) + QStringLiteral(" WHERE ID = :I AND VAZBA = :V"),
                             {{QStringLiteral("I"), id}, {QStringLiteral("V"), vazba}});
    if (n == 0)
        return false; // the transaction rolls back the rows below
    transaction.commit();
    return true;
}

} // namespace

bool TFOVR98VCL::SmazOddeleniDleObjektuVCL(const TOddeleni &odd)
{
    if (!deleteSubtree(*m_lhp, LOdd, odd.RId(), odd.Vazba()))
        return false;
    zavriSouboryLHP();
    OtevriSouboryLHP();
    return true;
}

bool TFOVR98VCL::SmazDrevinaVCL(const TDrevina &dr)
{
    return deleteSubtree(*m_lhp, LDr, dr.RId(), dr.Vazba());
}

void TFOVR98VCL::SmazVsechnyRadkyVCL(const QString &table)
{
    LiteTransaction transaction(*m_lhp);
    m_lhp->execute(QStringLiteral("DELETE FROM ") + sql::SqliteConnection::quoteIdentifier(table));
    transaction.commit();
}

bool TFOVR98VCL::SmazVseVCL(bool dotazatSe)
{
    zavriSouboryLHP();
    OtevriSouboryLHP();
    const int n = int(m_odd.size());
    const bool onlyEmpty = n == 1 && m_odd.front().odd.toLongLong() == 0;
    if (dotazatSe && n > 0 && !onlyEmpty &&
        !askToEmpty(QDir::toNativeSeparators(m_sourcePath),
                    QStringLiteral("Data obsahují ") + QString::number(n) + QStringLiteral(" různých oddělení."),
                    QStringLiteral("Vymazat všechna data ze zdroje ?")))
        return false;
    static constexpr const char *kDataTables[] = {"ps",      "etaz",   "drevina", "zalesneni", "poskoz",
                                                  "oddeleni", "dilec", "porost",  "prekryv",   "zvlst",
                                                  "bezlesi", "jine_poz", "ost_poz"};
    zavriSouboryLHP();
    emptyTables(*m_lhp, kDataTables, std::size(kDataTables));
    OtevriSouboryLHP();
    return true;
}

bool TFOVR98VCL::SmazVsePHSvcl(bool dotazatSe)
{
    if (dotazatSe && !askToEmpty(QDir::toNativeSeparators(m_phs->path()), QStringLiteral("Vymazat všechna nastavení PHS ?"),
                                 QString()))
        return false;
    emptyTables(*m_phs, kAllPlanTables, std::size(kAllPlanTables));
    if (m_kategpor != m_phs && QFileInfo(m_kategpor->path()).isFile())
        emptyTables(*m_kategpor, kEmptiedCategoryTables, std::size(kEmptiedCategoryTables));
    return true;
}

void TFOVR98VCL::SmazTabulkyPHSVCL()
{
    emptyTables(*m_phs, kConvertedPlanTables, std::size(kConvertedPlanTables));
    if (m_kategpor != m_phs && QFileInfo(m_kategpor->path()).isFile())
        emptyTables(*m_kategpor, kEmptiedCategoryTables, std::size(kEmptiedCategoryTables));
}

} // namespace pluvo
