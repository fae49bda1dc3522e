#include "forest/stores/paradox/PlanLists.h"

#include "forest/stores/paradox/Ovr98.h"

#include "platform/port/ui/Host.h"

#include <algorithm>

namespace pluvo {

using bde::BdeError;
using bde::Table;

namespace {

QString str(Table &t, const char *column)
{
    return t.fieldByName(QString::fromLatin1(column)).asString();
}

int num(Table &t, const char *column)
{
    return t.fieldByName(QString::fromLatin1(column)).asInteger();
}

void readOrgLevel(Table &t, std::vector<TOrgUr> &out)
{
    t.open();
    for (t.first(); !t.eof(); t.next())
        out.push_back({num(t, "KOD"), str(t, "POPIS")});
    t.close();
}

// Closes the component, opens it for this program alone and empties it;
// `fill` writes its rows; then the component is open for everyone again.
template <typename Fill> void refill(Table &t, Fill fill)
{
    t.close();
    t.setExclusive(true);
    try {
        t.open();
        t.emptyTable();
        fill();
    } catch (...) {
        t.close();
        t.setExclusive(false);
        throw;
    }
    t.close();
    t.setExclusive(false);
    t.open();
}

void writeOrgLevel(Table &t, std::vector<TOrgUr> &list)
{
    refill(t, [&] {
        for (TOrgUr &o : list) {
            if (o.Popis.trimmed().isEmpty())
                o.Popis = QStringLiteral("-");
            t.insert();
            t.setValue(QStringLiteral("KOD"), o.Kod);
            t.setValue(QStringLiteral("POPIS"), o.Popis);
            t.post();
        }
    });
}

} // namespace

void NactiCiselPluvo_DB98(PlanLists &lists, TOvr98 &ovr)
{
    if (lists.OLHMN.empty()) {
        Table &t = ovr.TB_OLH;
        t.open();
        const bool cisLic = t.fieldIndex(QStringLiteral("CIS_LIC")) >= 0;
        for (t.first(); !t.eof(); t.next())
            lists.OLHMN.push_back({str(t, "KOD"), str(t, "POPIS"),
                                   t.fieldIndex(QStringLiteral("OKR_URAD")) >= 0 ? str(t, "OKR_URAD") : QString(),
                                   cisLic ? str(t, "CIS_LIC") : str(t, "OLH_LIC")});
        t.close();
    }
    if (lists.cisHsMN.empty()) {
        Table &t = ovr.TB_HS;
        if (!t.active())
            t.open();
        try {
            ovr.upgradeWhenMissing(t, QStringLiteral("SEST_DTO"), TOvr98::UpgradeMethod::ByName,
                                   {QStringLiteral("ADD SEST_DTO CHAR(2)")});
        } catch (const BdeError &) {
            if (!t.active())
                t.open();
        }
        for (t.first(); !t.eof(); t.next())
            lists.cisHsMN.push_back({str(t, "CISLO_HS"), str(t, "NAZEV_HS"), num(t, "OBMYTI"), num(t, "OBN_DOBA"),
                                     num(t, "POD_MEL_DR"), str(t, "ODVOZ_TEZ"), str(t, "SEST_DTO")});
        t.close();
    }
    // Areas outside any contractual protection have a row of their own.
    if (std::none_of(lists.CisSCHUMN.begin(), lists.CisSCHUMN.end(),
                     [](const TCisSCHU &c) { return c.SCHU_KOD == 0; })) {
        const QString none = QStringLiteral("Není SCHU");
        lists.CisSCHUMN.push_back({0, none, QStringLiteral("0 - ") + none, QStringLiteral("Není"),
                                   QStringLiteral("Plocha není součástí žádného smluvně chráněného území")});
    }
    readOrgLevel(ovr.TB_OrgUr1, lists.OrgUr1MN);
    readOrgLevel(ovr.TB_OrgUr2, lists.OrgUr2MN);
    if (ovr.DB_ph98.tableExists(QStringLiteral("ORGUR3.DB"))) {
        try {
            readOrgLevel(ovr.Tb_OrgUr3, lists.OrgUr3MN);
        } catch (const BdeError &) {
        }
    }
    if (ovr.DB_ph98.tableExists(QStringLiteral("probir.DB"))) {
        try {
            Table &t = ovr.Tb_probir;
            if (!t.active())
                t.open();
            for (t.first(); !t.eof(); t.next()) {
                TProbirkaPhs p{str(t, "DREVINA"), str(t, "PODMINKA"), {}};
                try {
                    for (int i = 0; i < 19; ++i) {
                        const QString name = QStringLiteral("ProcTV%1").arg(i + 1);
                        if (i >= 16 && t.fieldIndex(name) < 0)
                            break; // ProcTV17 to 19 are optional
                        p.ProcTV[size_t(i)] = t.fieldByName(name).asInteger();
                    }
                } catch (const BdeError &) {
                    // The older layout: five-year age classes from 6 to 100.
                    for (int i = 0; i < 19; ++i)
                        p.ProcTV[size_t(i)] =
                            t.fieldByName(QStringLiteral("Proc%1_%2").arg(6 + 5 * i, 2, 10, QLatin1Char('0')).arg(10 + 5 * i))
                                .asInteger();
                }
                lists.ProbirkaPhsMN.push_back(p);
            }
            t.close();
        } catch (const BdeError &) {
        }
    }
}

void UlozCiselPluvo_DB98(PlanLists &lists, TOvr98 &ovr)
{
    {
        Table &t = ovr.TB_HS;
        refill(t, [&] {
            for (const TCisHs &h : lists.cisHsMN) {
                try {
                    t.insert();
                    t.setValue(QStringLiteral("CISLO_HS"), h.CISLO_HS);
                    t.setValue(QStringLiteral("NAZEV_HS"), h.NAZEV_HS);
                    t.setValue(QStringLiteral("OBMYTI"), h.OBMYTI);
                    t.setValue(QStringLiteral("OBN_DOBA"), h.OBN_DOBA);
                    t.setValue(QStringLiteral("POD_MEL_DR"), h.POD_MEL_DR);
                    t.setValue(QStringLiteral("ODVOZ_TEZ"), h.ODVOZ_TEZ);
                    t.setValue(QStringLiteral("SEST_DTO"), h.SEST_DTO);
                    t.post();
                } catch (const BdeError &) {
                    // A management set the table refuses is left out.
                    if (t.state() == bde::DataSetState::Insert)
                        t.cancel();
                }
            }
        });
    }
    writeOrgLevel(ovr.TB_OrgUr1, lists.OrgUr1MN);
    writeOrgLevel(ovr.TB_OrgUr2, lists.OrgUr2MN);
    if (!lists.OrgUr3MN.empty())
        writeOrgLevel(ovr.Tb_OrgUr3, lists.OrgUr3MN);
    {
        Table &t = ovr.TB_KATAStry;
        refill(t, [&] {
            for (const TKodPopis &k : lists.KatastryMN) {
                if (k.Kod.isEmpty())
                    continue;
                t.insert();
                t.setValue(QStringLiteral("KOD"), k.Kod);
                t.setValue(QStringLiteral("POPIS"), k.Popis);
                t.post();
            }
        });
    }
    {
        Table &t = ovr.TB_OLH;
        bool widened = true;
        refill(t, [&] {
            if (t.fieldIndex(QStringLiteral("ICO_RC")) >= 0)
                return;
            t.close();
            t.setExclusive(false);
            try {
                for (const char *clause : {"ADD ICO_RC CHAR(12)", "ADD OKR_URAD CHAR(4)", "ADD CIS_LIC CHAR(12)"})
                    ovr.upgradeTable(t, TOvr98::UpgradeMethod::ByName, {QString::fromLatin1(clause)});
                port::showMessage(QStringLiteral("Do tabulky OLH se přidávají kolonky ICO_RC,OKR_URAD,CIS_LIC."));
            } catch (const BdeError &) {
                port::showMessage(QStringLiteral("Nelze rozšířit tabulku OLH"));
                widened = false;
            }
        });
        if (!widened) {
            t.close();
            if (!lists.OLHMN.empty())
                return; // the write ends at the first manager
        }
        if (!t.active())
            t.open();
        for (size_t i = 0; i < lists.OLHMN.size(); ++i) {
            const TOLH &o = lists.OLHMN[i];
            t.insert();
            t.setValue(QStringLiteral("KOD"), QString::number(i));
            t.setValue(QStringLiteral("POPIS"), o.JMENO);
            t.setValue(QStringLiteral("ICO_RC"), o.KOD);
            t.setValue(QStringLiteral("OKR_URAD"), o.OKR_URAD);
            t.setValue(QStringLiteral("CIS_LIC"), o.CIS_LIC);
            t.post();
        }
    }
    {
        Table &t = ovr.TB_Majetky;
        refill(t, [&] {
            for (const Tmajetky &m : lists.majetkyMN) {
                if (t.findKey({m.MAJ_KOD_C}))
                    continue; // every owner code once
                t.insert();
                t.setValue(QStringLiteral("MAJ_KOD"), m.MAJ_KOD_C);
                t.setValue(QStringLiteral("MAJ_DRUH"), m.MAJ_DRUH_C);
                t.setValue(QStringLiteral("MAJ_NAZ"), m.MAJ_NAZ_C);
                t.post();
            }
        });
    }
}

void NactiKatastryZKatasCel(PlanLists &lists, const TOvr98 &ovr)
{
    Table t(&ovr.Db_cisel98);
    t.setTableName(QStringLiteral("KatasCel.DB"));
    t.setReadOnly(true);
    t.open();
    for (TKodPopis &area : lists.KatastryMN) {
        t.findNearest({area.Kod});
        const bool found = !t.eof() && !t.isEmpty() &&
                           t.fieldByName(QStringLiteral("Kod")).asString().trimmed() == area.Kod.trimmed();
        area.Popis = found ? t.fieldByName(QStringLiteral("POPIS")).asString() : QStringLiteral("Není v seznamu.");
    }
    t.close();
}

} // namespace pluvo
