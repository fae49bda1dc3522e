// The compartment walk of an SQLite store: the reader fetches the rows of
// one compartment level by level (each level's rows found through the
// VAZBA of their parents' IDs) and builds the elements in the order of the
// hierarchy; the writer appends a whole compartment in one transaction.

#include "forest/stores/sqlite/LiteCompartment.h"

#include "forest/codelists/ForestFiles.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/mensuration/BarkAndSiteClass.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/sets/ScopedSwitch.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/sqlite/LiteStoreCache.h"
#include "forest/stores/sqlite/Ovr98VCL.h"

#include "platform/port/ui/Host.h"

#include <array>
#include <functional>

namespace pluvo {

using namespace lite;
using gen98::hasProp;
using gen98::propInt;
using gen98::propText;
using gen98::setProp;

namespace {

// The levels in the order of hierarchyMaps().
enum Level { LOdd, LDil, LPor, LKtg, LZvl, LBzl, LJp, LOst, LPsk, LEtaz, LZal, LDr, LPosk, LevelCount };

constexpr Level kParentOf[LevelCount] = {LOdd, LOdd, LDil, LPor, LPor, LPor, LPor, LPor, LPor, LPsk, LEtaz, LEtaz, LDr};

const LevelMap &mapOf(Level l)
{
    return *hierarchyMaps()[std::size_t(l)];
}

QString tableName(Level l)
{
    return sql::SqliteConnection::quoteIdentifier(QLatin1String(mapOf(l).table));
}

// "VAZBA = :P" for the sub-compartments; for a deeper level the IDs of its
// parents' rows under the same compartment.
QString underCompartment(Level l)
{
    if (l == LDil)
        return QStringLiteral("VAZBA = ?");
    const Level parent = kParentOf[l];
    return QStringLiteral("VAZBA IN (SELECT ID FROM ") + tableName(parent) + QStringLiteral(" WHERE ") +
           underCompartment(parent) + QLatin1Char(')');
}

QString fullName(const TObecnyLesniPrvek *e)
{
    if (!e)
        return {};
    return hasProp(*e, "CeleOznaceni") ? propText(*e, "CeleOznaceni") : e->GetName();
}

// The rows of one level under one compartment, grouped by their parent.
struct LevelRows {
    ColumnIndex cols;
    QList<sql::Row> rows;
    QHash<qint64, std::vector<int>> byParent;
};

class Reader {
public:
    Reader(TFOVR98VCL &m, TVcetneBarev barvy) : m(m), ctx(m.mapContext(barvy)) {}

    std::unique_ptr<TOddeleni> compartment(const LiteCompartmentRow &row)
    {
        m_oddId = row.id;
        auto odd = std::make_unique<TOddeleni>();
        const sql::ResultSet rs = m.FDConLHP().select(QStringLiteral("SELECT * FROM Oddeleni WHERE rowid = :R"),
                                                      {{QStringLiteral("R"), row.rowid}});
        if (rs.rows.isEmpty())
            return nullptr;
        LevelRows &top = m_levels[LOdd];
        top.cols = ColumnIndex(rs.columns);
        top.rows = rs.rows;
        fetch();
        const sql::Row &r = top.rows.front();
        odd->SetName(textOr(r, top.cols, "ODD"));
        odd->SetRId(int(row.id));
        odd->SetVazba(int(row.vazba));
        read(LOdd, *odd, r, nullptr, "Chyba při načítání oddělení : ");
        for (const sql::Row *d : children(LDil, row.id)) {
            auto *dil = AlwaysCreate<TDilec>(odd->DilecMN(), textOr(*d, m_levels[LDil].cols, "DIL"));
            read(LDil, *dil, *d, nullptr, "Chyba při načítání dílce : ");
            for (const sql::Row *p : children(LPor, idOf(LDil, *d)))
                stand(*dil, *p);
            if (dil->PorostMN()->GetCount() > 0)
                dil->PorostMN()->SetAktualniPrvek(dil->PorostMN()->Get(0));
        }
        if (odd->DilecMN()->GetCount() > 0)
            odd->DilecMN()->SetAktualniPrvek(odd->DilecMN()->Get(0));
        if (m_halfRead)
            m.oznacCastecneNactene(row.id);
        return odd;
    }

private:
    // Every level's rows under the compartment, one statement per level.
    void fetch()
    {
        for (int l = LDil; l < LevelCount; ++l) {
            const Level level = Level(l);
            LevelRows &lr = m_levels[l];
            // Prepared once per module: the same statement serves every compartment.
            std::shared_ptr<sql::PreparedStatement> &st = m.cache().levelRows[l];
            if (!st)
                st = std::make_shared<sql::PreparedStatement>(m.FDConLHP().prepare(
                    QStringLiteral("SELECT * FROM ") + tableName(level) + QStringLiteral(" WHERE ") +
                    underCompartment(level) + QStringLiteral(" ORDER BY ") + QLatin1String(mapOf(level).order)));
            const sql::ResultSet rs = st->select({m_oddId});
            lr.cols = ColumnIndex(rs.columns);
            lr.rows = rs.rows;
            lr.byParent.clear();
            const int vazba = lr.cols.of("VAZBA");
            for (int i = 0; i < int(lr.rows.size()); ++i)
                lr.byParent[vazba >= 0 ? lr.rows[i].at(vazba).toLongLong() : -1].push_back(i);
        }
    }

    std::vector<const sql::Row *> children(Level l, qint64 parentId) const
    {
        std::vector<const sql::Row *> out;
        const LevelRows &lr = m_levels[l];
        auto it = lr.byParent.constFind(parentId);
        if (it != lr.byParent.cend())
            for (int i : *it)
                out.push_back(&lr.rows[i]);
        return out;
    }

    // An identity column; -1 for a value that is no number (reported with
    // the row's other values).
    qint64 identity(Level l, const sql::Row &row, const char *column) const
    {
        const int at = m_levels[l].cols.of(column);
        if (at < 0)
            return -1;
        try {
            return intValue(row.at(at), column);
        } catch (const LiteValueError &) {
            return -1;
        }
    }
    qint64 idOf(Level l, const sql::Row &row) const { return identity(l, row, "ID"); }

    QString textOr(const sql::Row &row, const ColumnIndex &cols, const char *column) const
    {
        const int at = cols.of(column);
        if (at < 0)
            return {};
        const QVariant &v = row.at(at);
        return v.typeId() == QMetaType::QByteArray ? QString() : v.toString();
    }
    qint64 numberOr(const sql::Row &row, const ColumnIndex &cols, const char *column) const
    {
        try {
            const int at = cols.of(column);
            return at < 0 ? 0 : intValue(row.at(at), column);
        } catch (const LiteValueError &) {
            return 0;
        }
    }

    QString where(Level l, const sql::Row &row) const
    {
        return QStringLiteral("soubor %1, tabulka %2, ID %3")
            .arg(m.sourcePath(), QLatin1String(mapOf(l).table), textOr(row, m_levels[l].cols, "ID"));
    }

    // Reads the row into the element; a value that cannot be read is
    // reported with its place, and the compartment counts as half-read.
    bool read(Level l, TObecnyLesniPrvek &e, const sql::Row &row, const TObecnyLesniPrvek *,
              const char *message, const MapContext *own = nullptr)
    {
        const LevelRows &lr = m_levels[l];
        // The identity is read as strictly as any value: an ID that is no
        // number is reported, not taken as none.
        auto key = [&](const char *column) -> qint64 {
            const int at = lr.cols.of(column);
            return at < 0 ? -1 : intValue(row.at(at), column);
        };
        try {
            e.SetRId(l == LPosk ? 0 : int(key("ID")));
            if (l != LOdd)
                e.SetVazba(int(key("VAZBA")));
            readRow(planOf(l, own), e, row);
            return true;
        } catch (const LiteValueError &error) {
            m_halfRead = true;
            port::showMessage(QString::fromUtf8(message) + fullName(&e) + QStringLiteral(" (") + where(l, row) +
                              QStringLiteral(", sloupec ") + error.column() + QStringLiteral(": ") + error.detail() +
                              QStringLiteral(")"));
        } catch (const std::exception &error) {
            m_halfRead = true;
            port::showMessage(QString::fromUtf8(message) + fullName(&e) + QStringLiteral(" (") + where(l, row) +
                              QStringLiteral(": ") + QString::fromUtf8(error.what()) + QStringLiteral(")"));
        }
        return false;
    }

    // The level's read plan for the columns of its last fetch, made again
    // only when they change (they are the same for every compartment).
    const ReadPlan &planOf(Level l, const MapContext *own)
    {
        ReadPlan &plan = m_plans[own ? LevelCount : l];
        const LevelRows &lr = m_levels[l];
        if (plan.entries.empty() || plan.columns != lr.cols.names())
            plan = readPlan(mapOf(l), lr.cols, own ? *own : ctx);
        return plan;
    }

    void duplicate(const TObecnyLesniPrvek *parent, Level l, const sql::Row &row, const QString &designation,
                   const char *text, const char *beforeVazba)
    {
        const ColumnIndex &cols = m_levels[l].cols;
        port::showMessage(fullName(parent) + designation + QString::fromUtf8(text) + QLatin1String(beforeVazba) +
                          textOr(row, cols, "VAZBA") + QStringLiteral("  id=") + textOr(row, cols, "ID"));
    }

    void ownerTransfer(TObecnyLesniPrvek &e, TPorost &por)
    {
        setProp(e, "MAJ_KODtransf", propText(por, "MAJ_KOD"));
        setProp(e, "MAJ_DRUHtransf", propInt(por, "MAJ_DRUH"));
    }

    void stand(TDilec &dil, const sql::Row &row)
    {
        const QString designation = textOr(row, m_levels[LPor].cols, "POR");
        auto *por = CreateIfNew<TPorost>(dil.PorostMN(), designation);
        if (!por) {
            // The original skipped the second row in silence.
            duplicate(&dil, LPor, row, designation, " vyskytuje se duplicitní označení porostu.", "vazba=");
            return;
        }
        read(LPor, *por, row, &dil, "Chyba při načítání porostu : ");
        TZvlStMN *statuses = por->ZvlStMn();
        if (statuses->GetCount() == 1)
            setProp(*ChildAt<TObecnyLesniPrvek>(statuses, 0), "Z_Porostu", 1);
        else if (statuses->GetCount() > 1)
            port::showMessage(QStringLiteral(" V porostu ") + fullName(por) + QStringLiteral(" už jsou zvláštní statuty."));
        const qint64 id = idOf(LPor, row);
        for (const sql::Row *r : children(LKtg, id)) {
            const QString ktg = textOr(*r, m_levels[LKtg].cols, "KTG_STR");
            auto *e = CreateIfNew<TKategorie1>(por->Kategorie1Mn(), ktg);
            if (!e) {
                duplicate(por, LKtg, *r, ktg, " vyskytuje se duplicitní označení kategorie v překryvu.", "vazba=");
                continue;
            }
            const MapContext plain{BezBarvy1};
            read(LKtg, *e, *r, por, "Chyba při načítání kategorie : ", &plain);
        }
        specialStatuses(*por, id);
        for (const sql::Row *r : children(LBzl, id))
            nonStocked(*por, *r);
        for (const sql::Row *r : children(LJp, id)) {
            auto *e = AlwaysCreate<TJinyPozemek>(por->JinyPozemekMN(), textOr(*r, m_levels[LJp].cols, "JP"));
            ownerTransfer(*e, *por);
            read(LJp, *e, *r, por, "Chyba při načítání jiného pozemku : ");
        }
        for (const sql::Row *r : children(LOst, id)) {
            auto *e = AlwaysCreate<TOstatni>(por->OstatniMN(), textOr(*r, m_levels[LOst].cols, "OST"));
            ownerTransfer(*e, *por);
            read(LOst, *e, *r, por, "Chyba při načítání ostatní plochy : ");
        }
        for (const sql::Row *r : children(LPsk, id))
            group(*por, *r);
        if (por->PorostniSkupinaMN()->GetCount() > 0)
            por->PorostniSkupinaMN()->SetAktualniPrvek(por->PorostniSkupinaMN()->Get(0));
    }

    void specialStatuses(TPorost &por, qint64 id)
    {
        TZvlStMN *set = por.ZvlStMn();
        for (const sql::Row *r : children(LZvl, id)) {
            const QString code = textOr(*r, m_levels[LZvl].cols, "ZVL_STATUT");
            auto *e = CreateIfNew<TZvlSt>(set, code);
            if (!e) {
                auto *existing = dynamic_cast<TZvlSt *>(set->prvekDleJmena(code));
                if (!existing || !existing->GetBylNoveVytvoren()) {
                    duplicate(&por, LZvl, *r, code, " vyskytuje se duplicitní označení zvláštního statutu.", "vazba=");
                    continue;
                }
                set->SetAktualniPrvek(existing);
                e = existing;
            }
            read(LZvl, *e, *r, &por, "Chyba při načítání ZvlSt : ");
        }
        auto *first = ChildAt<TZvlSt>(set, 0);
        auto *second = ChildAt<TZvlSt>(set, 1);
        if (first && second && first->GetBylNoveVytvoren()) {
            second->SetZVL_STATUT(first->ZVL_STATUT());
            second->SetBylEditovan(true);
            por.SetBylEditovan(true);
            set->FreeElementIndex(0);
        }
    }

    void nonStocked(TPorost &por, const sql::Row &row)
    {
        const qint64 bzl = numberOr(row, m_levels[LBzl].cols, "BZL");
        if (bzl == 0) {
            port::showMessage(fullName(&por) + QStringLiteral(" vyskytuje se chybné označení bezlesi."));
            return;
        }
        const QString base = QString::number(bzl);
        auto *e = CreateIfNew<TBezlesi>(por.BezlesiMN(), base);
        for (char suffix = 'a'; !e && suffix <= 'z'; ++suffix)
            e = CreateIfNew<TBezlesi>(por.BezlesiMN(), base + QLatin1Char(suffix));
        if (!e)
            return;
        ownerTransfer(*e, por);
        read(LBzl, *e, row, &por, "Chyba při načítání bezlesí : ");
    }

    void group(TPorost &por, const sql::Row &row)
    {
        const ColumnIndex &cols = m_levels[LPsk].cols;
        const QString psk = textOr(row, cols, "PSK");
        auto *e = CreateIfNew<TPorostniSkupina>(por.PorostniSkupinaMN(), psk);
        if (!e) {
            duplicate(&por, LPsk, row, psk, " vyskytuje se duplicitní označení porostní skupiny.", "vazba=");
            return;
        }
        ownerTransfer(*e, por);
        read(LPsk, *e, row, &por, "Nemohu nacist polozky skupiny ");
        for (const sql::Row *r : children(LEtaz, idOf(LPsk, row)))
            storey(*e, *r);
    }

    void storey(TPorostniSkupina &psk, const sql::Row &row)
    {
        const ColumnIndex &cols = m_levels[LEtaz].cols;
        const QString designation = textOr(row, cols, "ETAZ");
        auto *etaz = CreateIfNew<TEtaz>(psk.EtazMN(), designation);
        if (!etaz) {
            duplicate(&psk, LEtaz, row, designation, " vyskytuje se duplicitní označení etáže.", "vazba=");
            return;
        }
        read(LEtaz, *etaz, row, &psk, "Nemohu načíst etáž ");
        // The group's structure is kept on its storeys' rows: the last wins.
        if ((ctx.np || ctx.pod) && cols.has("STR_VRS"))
            setProp(psk, "STR_VRS", textOr(row, cols, "STR_VRS"));
        const qint64 id = idOf(LEtaz, row);
        for (const sql::Row *r : children(LZal, id)) {
            const QString code = textOr(*r, m_levels[LZal].cols, "ZAL_DR");
            auto *e = CreateIfNew<TZalesneni>(etaz->ZalesneniMN(), code);
            if (!e) {
                duplicate(etaz, LZal, *r, code, " vyskytuje se duplicitní drevina k zalesnění.", " vazba=");
                continue;
            }
            read(LZal, *e, *r, etaz, "Chyba při načítání zalesnění : ");
        }
        etaz->SrovnejZalesneniPodleZastoupeni();
        for (const sql::Row *r : children(LDr, id))
            species(*etaz, *r);
        // Sorting puts the rows back into their set, which names them anew:
        // the dead wood takes its own name after it.
        etaz->SrovnejDrevinyPodleZastoupeni();
        nameDeadWood(*etaz);
        if (etaz->DrevinaMN()->GetCount() > 0)
            etaz->DrevinaMN()->SetAktualniPrvek(etaz->DrevinaMN()->Get(0));
    }

    // The species element of a row. One code may be held twice: for living
    // trees and for dead standing ones (PROC_SOUS 100). A second living row
    // of a code is a duplicate: none. Dead rows each get their element.
    TDrevina *speciesElement(TEtaz &etaz, const QString &code, bool dead)
    {
        TDrevinaMN *set = etaz.DrevinaMN();
        if (!dead)
            for (TDrevina *d : ChildrenOf<TDrevina>(set))
                if (d->FPROC_SOUS != 100 && d->FDR_ZKR.trimmed() == code.trimmed())
                    return nullptr;
        return AlwaysCreate<TDrevina>(set, code);
    }

    // The dead trees of a code that also has living ones give up the plain
    // code's name.
    static void nameDeadWood(TEtaz &etaz)
    {
        const std::vector<TDrevina *> all = ChildrenOf<TDrevina>(etaz.DrevinaMN());
        for (TDrevina *dead : all) {
            if (dead->FPROC_SOUS != 100)
                continue;
            for (TDrevina *living : all)
                if (living->FPROC_SOUS != 100 && living->FDR_ZKR.trimmed() == dead->FDR_ZKR.trimmed()) {
                    dead->SetName(dead->FDR_ZKR.trimmed() + QStringLiteral("s DREV"));
                    break;
                }
        }
    }

    void species(TEtaz &etaz, const sql::Row &row)
    {
        const ColumnIndex &cols = m_levels[LDr].cols;
        const QString code = textOr(row, cols, "DR_ZKR");
        TDrevina *dr = speciesElement(etaz, code, numberOr(row, cols, "PROC_SOUS") == 100);
        if (!dr) {
            duplicate(&etaz, LDr, row, code, " vyskytuje se duplicitní drevina.", " vazba=");
            return;
        }
        {
            // Rows hold volumes with bark; the model's mode must not convert.
            ScopedSwitch<bool> bark(BezKury, false);
            if (read(LDr, *dr, row, &etaz, "Chyba při načítání dřeviny : "))
                barkCorrections(*dr, row, code);
        }
        for (const sql::Row *p : children(LPosk, idOf(LDr, row))) {
            const ColumnIndex &pc = m_levels[LPosk].cols;
            const qint64 kind = numberOr(*p, pc, "Druh_poskozeni");
            if (kind == 0 && numberOr(*p, pc, "Stupen_poskozeni") == 0)
                continue;
            const QString name = QString::number(kind);
            auto *e = CreateIfNew<TPoskozeni>(dr->PoskozeniMN(), name);
            if (!e) {
                duplicate(dr, LPosk, *p, name, " vyskytuje se duplicitní označení poškození.", " vazba=");
                continue;
            }
            read(LPosk, *e, *p, dr, "Chyba při načítání poškození : ");
        }
    }

    // Volumes a correction code marks as stored without bark are turned
    // back into volumes with bark; the code is 5 plus the difference.
    void barkCorrections(TDrevina &dr, const sql::Row &row, const QString &code)
    {
        const ColumnIndex &cols = m_levels[LDr].cols;
        auto correction = [&](const char *column) { return forest::DigitsToInt(textOr(row, cols, column)); };
        auto withBark = [&](const char *p) { return forest::VolumeUnderToOverBark(int(propInt(dr, p)), code); };
        if (const int c = correction("STAV_ZPRAC")) {
            setProp(dr, "DR_ZAS_CEL", withBark("DR_ZAS_CEL") - (c - 5));
            setProp(dr, "DR_ZAS_HA", withBark("DR_ZAS_HA"));
        }
        if (const int c = correction("TV_STAV_ZPRAC")) {
            setProp(dr, "DR_TV", withBark("DR_TV") - (c - 5));
            setProp(dr, "N_ObjemHaTV", withBark("N_ObjemHaTV"));
        }
        if (const int c = correction("TO_STAV_ZPRAC"))
            setProp(dr, "DR_TO", withBark("DR_TO") - (c - 5));
    }

    TFOVR98VCL &m;
    MapContext ctx;
    qint64 m_oddId = -1;
    bool m_halfRead = false;
    std::array<LevelRows, LevelCount> m_levels;
    std::array<ReadPlan, LevelCount + 1> m_plans; // the last one for the categories' own context
};

// ---------------------------------------------------------------- writing

// What a failed save puts back into the elements.
struct Identity {
    TObecnyLesniPrvek *e;
    int rid, vazba;
    QString puvodni;
};

class Writer {
public:
    Writer(TFOVR98VCL &m, TVcetneBarev barvy) : m(m), ctx(m.mapContext(barvy)) {}

    void compartment(TOddeleni &odd)
    {
        const QString ODD = QString::number(odd.ODD());
        forest::ShowProgressText(QStringLiteral("V UlozOddeleni_DB98 ") + ODD);
        forest::ShowProgressText(QStringLiteral("Pred uloz polozky ") + ODD);
        append(LOdd, odd, m.lhcId().value_or(0));
        forest::ShowProgressText(QStringLiteral("Za uloz polozky ") + ODD);
        for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN())) {
            forest::ShowProgressText(QStringLiteral("Pred uloz dilec  ") + ODD + dil->DIL());
            append(LDil, *dil, odd.RId());
            for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN())) {
                forest::ShowProgressText(QStringLiteral("Pred uloz porost  ") + por->CeleOznaceni());
                stand(*por, dil->RId());
            }
            forest::ShowProgressText(QStringLiteral("Za uloz dilec  ") + ODD + dil->DIL());
        }
        forest::ShowProgressText(QStringLiteral("Koncim UlozOddeleni_DB98 ") + ODD);
    }

    // The counters of table id, raised to the highest ID a table holds, so
    // that a damaged counter cannot hand out a number twice.
    void saveCounters()
    {
        for (auto it = m_next.cbegin(); it != m_next.cend(); ++it) {
            const QVariantMap params{{QStringLiteral("T"), it.key()}, {QStringLiteral("N"), it.value() - 1}};
            if (m.FDConLHP().execute(QStringLiteral("UPDATE id SET ID = :N WHERE TABULKA = :T"), params) == 0)
                m.FDConLHP().execute(QStringLiteral("INSERT INTO id (TABULKA, ID) VALUES (:T, :N)"), params);
        }
    }

    void restore()
    {
        for (const Identity &i : m_identities) {
            i.e->SetRId(i.rid);
            i.e->SetVazba(i.vazba);
            i.e->SetPuvodni_oznaceni(i.puvodni);
        }
    }

private:
    void stand(TPorost &por, int vazba)
    {
        append(LPor, por, vazba);
        const int id = por.RId();
        for (auto *e : ChildrenOf<TKategorie1>(por.ExistujiciKategorie1Mn()))
            append(LKtg, *e, id);
        for (auto *e : ChildrenOf<TZvlSt>(por.ExistujiciZvlStMn()))
            append(LZvl, *e, id);
        for (auto *e : ChildrenOf<TBezlesi>(por.ExistujiciBezlesiMN()))
            append(LBzl, *e, id);
        for (auto *e : ChildrenOf<TPorostniSkupina>(por.ExistujiciPorostniSkupinaMN())) {
            append(LPsk, *e, id);
            for (TEtaz *etaz : ChildrenOf<TEtaz>(e->ExistujiciEtazMN()))
                storey(*etaz, e->RId());
        }
        for (auto *e : ChildrenOf<TJinyPozemek>(por.ExistujiciJinyPozemekMN()))
            append(LJp, *e, id);
        for (auto *e : ChildrenOf<TOstatni>(por.ExistujiciOstatniMN()))
            append(LOst, *e, id);
    }

    void storey(TEtaz &etaz, int vazba)
    {
        append(LEtaz, etaz, vazba);
        etaz.SrovnejDrevinyPodleZastoupeni();
        const PlochyDrevinSpocteny areas(etaz);
        for (TDrevina *dr : ChildrenOf<TDrevina>(etaz.ExistujiciDrevinaMN())) {
            {
                ScopedSwitch<bool> bark(BezKury, false);
                append(LDr, *dr, etaz.RId());
            }
            for (TPoskozeni *p : ChildrenOf<TPoskozeni>(dr->ExistujiciPoskozeniMN()))
                append(LPosk, *p, dr->RId());
        }
        for (TZalesneni *zal : ChildrenOf<TZalesneni>(etaz.ExistujiciZalesneniMN()))
            append(LZal, *zal, etaz.RId());
    }

    TFOVR98VCL::Cache::Insert &insert(Level l)
    {
        const QPair<const void *, int> key{&mapOf(l), int(ctx.colours)};
        auto it = m.cache().inserts.find(key);
        if (it != m.cache().inserts.end())
            return **it;
        auto ins = std::make_shared<TFOVR98VCL::Cache::Insert>();
        const QString table = QLatin1String(mapOf(l).table);
        ins->columns = writeColumns(mapOf(l), m.columnsOf(table), ctx);
        QStringList names{QStringLiteral("ID"), QStringLiteral("VAZBA")};
        for (const WriteColumn &c : ins->columns)
            names << sql::SqliteConnection::quoteIdentifier(QLatin1String(c.column));
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        ins->statement.emplace(m.FDConLHP().prepare(QStringLiteral("INSERT INTO ") + tableName(l) +
                                                    QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                                                    QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
                                                    QLatin1Char(')')));
        return **m.cache().inserts.insert(key, ins);
    }

    qint64 nextId(Level l)
    {
        const QString counter = QLatin1String(mapOf(l).counter);
        auto it = m_next.find(counter);
        if (it == m_next.end()) {
            qint64 last = 0;
            const sql::ResultSet c = m.FDConLHP().select(QStringLiteral("SELECT max(ID) FROM id WHERE TABULKA = :T"),
                                                         {{QStringLiteral("T"), counter}});
            if (!c.rows.isEmpty())
                last = c.rows.first().value(0).toLongLong();
            const sql::ResultSet t = m.FDConLHP().select(QStringLiteral("SELECT max(ID) FROM ") + tableName(l));
            if (!t.rows.isEmpty())
                last = std::max(last, t.rows.first().value(0).toLongLong());
            it = m_next.insert(counter, last + 1);
        }
        return (*it)++;
    }

    // Appends the element's row under its parent's row; the element takes
    // the row's ID and VAZBA and its designation as the one stored.
    void append(Level l, TObecnyLesniPrvek &e, qint64 vazba)
    {
        TFOVR98VCL::Cache::Insert &ins = insert(l);
        m_identities.push_back({&e, e.RId(), e.Vazba(), e.Puvodni_oznaceni()});
        const bool numbered = mapOf(l).counter != nullptr;
        const qint64 id = numbered ? nextId(l) : 0;
        QList<QVariant> values;
        values.reserve(qsizetype(ins.columns.size() + 2));
        values << (numbered ? QVariant(id) : QVariant()) << vazba;
        QString designation;
        for (const WriteColumn &c : ins.columns) {
            QVariant v = writeValue(c, e);
            if (c.value && (c.value->flags & Designation))
                designation = v.toString();
            values << v;
        }
        ins.statement->execute(values);
        e.SetRId(int(id));
        e.SetVazba(int(vazba));
        e.SetPuvodni_oznaceni(designation);
    }

    TFOVR98VCL &m;
    MapContext ctx;
    QHash<QString, qint64> m_next;
    std::vector<Identity> m_identities;
};

} // namespace

void NactiLHC_DBVCL(TLHC &lhc, TFOVR98VCL &module)
{
    const sql::ResultSet rs = module.FDConLHP().select(QStringLiteral("SELECT * FROM lhc ORDER BY rowid LIMIT 1"));
    if (rs.rows.isEmpty())
        throw LiteStoreError(QStringLiteral("V souboru %1 nemá tabulka lhc žádný řádek.").arg(module.sourcePath()));
    const ColumnIndex cols(rs.columns);
    const sql::Row &row = rs.rows.first();
    try {
        const int id = cols.of("ID");
        lhc.SetRId(id >= 0 ? int(intValue(row.at(id), "ID")) : -1);
        readRow(headerMap(), lhc, cols, row, module.mapContext(BezBarvy1));
    } catch (const LiteValueError &e) {
        throw LiteStoreError(QStringLiteral("Soubor %1, tabulka lhc, sloupec %2: %3.").arg(module.sourcePath(), e.column(), e.detail()));
    }
    lhc.FPUVOD_DAT = QStringLiteral("LITE");
}

std::unique_ptr<TOddeleni> NactiOddeleni_DBVCL(TFOVR98VCL &module, TVcetneBarev barvy)
{
    const LiteCompartmentRow *row = module.FD_Odd_Current();
    if (!row)
        return nullptr;
    try {
        return Reader(module, barvy).compartment(*row);
    } catch (const sql::SqlError &e) {
        throw LiteStoreError(QStringLiteral("Soubor %1 nelze číst: %2").arg(module.sourcePath(), e.message()));
    }
}

std::unique_ptr<TOddeleni> NactiOddeleniDleCisla_DBVCL(const QString &cislo, TFOVR98VCL &module, TVcetneBarev barvy)
{
    if (!module.nastavOddeleni_dleCislaVCL(cislo))
        return nullptr;
    return NactiOddeleni_DBVCL(module, barvy);
}

void UlozLHC_DBVCL(TLHC &lhc, TFOVR98VCL &module)
{
    sql::SqliteConnection &db = module.FDConLHP();
    const ColumnIndex &cols = module.columnsOf(QStringLiteral("lhc"));
    const std::vector<WriteColumn> columns = writeColumns(headerMap(), cols, module.mapContext(BezBarvy1));
    QStringList names, sets;
    QVariantMap params;
    if (cols.has("ID")) {
        names << QStringLiteral("ID");
        sets << QStringLiteral("ID = :C0");
        params.insert(QStringLiteral("C0"), lhc.RId() == -1 ? QVariant(1) : QVariant(lhc.RId()));
    }
    int n = 1;
    for (const WriteColumn &c : columns) {
        const QString p = QStringLiteral("C") + QString::number(n++);
        names << sql::SqliteConnection::quoteIdentifier(QLatin1String(c.column));
        sets << names.last() + QStringLiteral(" = :") + p;
        params.insert(p, writeValue(c, lhc));
    }
    try {
        db.execute(QStringLiteral("BEGIN IMMEDIATE"));
        const int changed = db.execute(QStringLiteral("UPDATE lhc SET ") + sets.join(QStringLiteral(", ")) +
                                           QStringLiteral(" WHERE rowid = (SELECT min(rowid) FROM lhc)"),
                                       params);
        if (changed == 0) {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral(":C") + QString::number(cols.has("ID") ? i : i + 1);
            db.execute(QStringLiteral("INSERT INTO lhc (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                           marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                       params);
        }
        db.execute(QStringLiteral("COMMIT"));
    } catch (const sql::SqlError &e) {
        try {
            db.execute(QStringLiteral("ROLLBACK"));
        } catch (const sql::SqlError &) {
        }
        throw LiteStoreError(QStringLiteral("Hlavičku LHC nelze uložit do %1: %2").arg(module.sourcePath(), e.message()));
    }
    module.zavriSouboryLHP();
    module.OtevriSouboryLHP();
}

bool UlozOddeleni_DBVCL(TOddeleni &odd, TFOVR98VCL &module, TVcetneBarev barvy)
{
    sql::SqliteConnection &db = module.FDConLHP();
    Writer w(module, barvy);
    try {
        db.execute(QStringLiteral("BEGIN IMMEDIATE"));
        w.compartment(odd);
        w.saveCounters();
        db.execute(QStringLiteral("COMMIT"));
    } catch (const std::exception &e) {
        try {
            db.execute(QStringLiteral("ROLLBACK"));
        } catch (const sql::SqlError &) {
        }
        w.restore();
        const QString reason = dynamic_cast<const sql::SqlError *>(&e)
                                   ? static_cast<const sql::SqlError &>(e).message()
                                   : QString::fromUtf8(e.what());
        port::showMessage(QStringLiteral("Oddělení ") + QString::number(odd.ODD()) +
                          QStringLiteral(" nebylo uloženo do ") + module.sourcePath() + QStringLiteral(": ") + reason);
        return false;
    }
    module.zavriSouboryLHP();
    module.OtevriSouboryLHP();
    return true;
}

} // namespace pluvo
