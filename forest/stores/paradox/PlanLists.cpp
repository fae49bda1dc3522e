/*
 * Moves the plan-level code lists between the Paradox tables of a plan and the container held in
 * memory. Reading turns table rows into new elements of the lists. Writing goes through refill,
 * which empties a table under exclusive access and lets a callback insert the rows again. The
 * table components belong to TOvr98 and are shared with the rest of the store, so refill gives
 * exclusive access up again on success and on failure alike. On saving, managers come before
 * properties, because a manager table that cannot be widened ends the save there.
 */
#include "forest/stores/paradox/PlanLists.h"

#include "forest/stores/paradox/Ovr98.h"

#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/plan/CiselPluvo.h"

#include "platform/port/ui/Host.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace pluvo {

using bde::BdeError;
using bde::Table;

namespace {

// A column the table lacks raises BdeError here; readThinningRules relies on that to recognise the
// older layout.
QString str(Table &t, const char *column)
{
    return t.fieldByName(QString::fromLatin1(column)).asString();
}

int num(Table &t, const char *column)
{
    return t.fieldByName(QString::fromLatin1(column)).asInteger();
}

// Appends one element per row and does not look at what the list already holds, so a second read
// into the same list doubles its rows. The element name joins both columns: code 1 with
// description Sever gives "1 - Sever".
void readOrgLevel(Table &t, TOrgUrMN &out)
{
    // A store opened for reading leaves a list it lacks uncreated: empty.
    if (!t.active() && !t.exists())
        return;
    t.open();
    for (t.first(); !t.eof(); t.next()) {
        auto *level = new TOrgUr;
        level->FKod = str(t, "KOD");
        level->FPopis = str(t, "POPIS");
        level->SetName(level->FKod + QStringLiteral(" - ") + level->FPopis);
        out.AddElement(level);
    }
    t.close();
}

// Closes the component, opens it for this program alone and empties it;
// `fill` writes its rows; then the component is open for everyone again.
// The code-list store's handles over the file are closed meanwhile and show
// the new rows afterwards.
template <typename Fill> void refill(TOvr98 &ovr, Table &t, Fill fill)
{
    ovr.withFacadeTablesClosed(t, [&] {
        t.close();
        // Exclusive access can only be switched while the table is closed, and emptying a Paradox
        // table requires it, hence the close before and the open after.
        t.setExclusive(true);
        try {
            t.open();
            t.emptyTable();
            fill();
        } catch (...) {
            // A failure in opening, emptying or filling still returns the component to shared mode
            // before the error goes on. The table is then left closed, and nothing here brings
            // back rows that were already emptied.
            t.close();
            t.setExclusive(false);
            throw;
        }
        t.close();
        t.setExclusive(false);
        t.open();
    });
}

void writeOrgLevel(TOvr98 &ovr, Table &t, TLesniMnozina *list)
{
    refill(ovr, t, [&] {
        for (TKodPopis *o : ChildrenOf<TKodPopis>(list)) {
            // A blank description is replaced in the list element itself, not only in the stored
            // row, so the container also shows "-" after a save.
            if (o->FPopis.trimmed().isEmpty())
                o->FPopis = QStringLiteral("-");
            t.insert();
            t.setValue(QStringLiteral("KOD"), o->FKod);
            t.setValue(QStringLiteral("POPIS"), o->FPopis);
            t.post();
        }
    });
}

void readManagers(TOLHMN &list, Table &t)
{
    t.open();
    // The two optional columns are looked up once, before the loop. Without OKR_URAD the forest
    // office stays empty; without CIS_LIC the licence number is taken from OLH_LIC, which must
    // then exist.
    const bool cisLic = t.fieldIndex(QStringLiteral("CIS_LIC")) >= 0;
    const bool okrUrad = t.fieldIndex(QStringLiteral("OKR_URAD")) >= 0;
    for (t.first(); !t.eof(); t.next()) {
        auto *m = new TOLH;
        m->FKOD = str(t, "KOD");
        m->FJMENO = str(t, "POPIS");
        m->FOKR_URAD = okrUrad ? str(t, "OKR_URAD") : QString();
        m->FCIS_LIC = cisLic ? str(t, "CIS_LIC") : str(t, "OLH_LIC");
        m->SetName(m->FKOD);
        list.AddElement(m);
    }
    t.close();
}

void readManagementSets(TCisHsMN &list, TOvr98 &ovr)
{
    Table &t = ovr.TB_HS;
    if (!t.active())
        t.open();
    try {
        // A table without SEST_DTO gets the column first, because the loop below reads it from
        // each row.
        ovr.upgradeWhenMissing(t, QStringLiteral("SEST_DTO"), TOvr98::UpgradeMethod::ByName,
                               {QStringLiteral("ADD SEST_DTO CHAR(2)")});
    } catch (const BdeError &) {
        // A failed upgrade may leave the table closed, and the loop needs it open.
        if (!t.active())
            t.open();
    }
    for (t.first(); !t.eof(); t.next()) {
        auto *h = new TCisHs;
        h->FCISLO_HS = str(t, "CISLO_HS");
        h->FNAZEV_HS = str(t, "NAZEV_HS");
        h->FOBMYTI = num(t, "OBMYTI");
        h->FOBN_DOBA = num(t, "OBN_DOBA");
        h->FMZD = num(t, "POD_MEL_DR");
        h->FODVOZ_TEZ = str(t, "ODVOZ_TEZ");
        h->SetJdeDoSestavDTO(str(t, "SEST_DTO"));
        h->SetName(h->FCISLO_HS);
        list.AddElement(h);
    }
    t.close();
}

// Reads one rule per row, with a percentage for each age class. The table is closed only at the
// normal end, so a caller that catches an error has to close it.
void readThinningRules(TProbirkaPhsMN &list, Table &t)
{
    if (!t.active())
        t.open();
    for (t.first(); !t.eof(); t.next()) {
        auto *p = new TProbirkaPhs;
        p->FDrevina = str(t, "DREVINA");
        p->FPodminka = str(t, "PODMINKA");
        p->SetName(p->FDrevina);
        // The layout is found by trying: a missing ProcTV1 to ProcTV16 raises BdeError and the
        // whole row is read again by the older names, overwriting what was already set. There i =
        // 0 gives Proc06_10 and i = 18 gives Proc96_100. A missing ProcTV17 or later only stops
        // the loop and leaves the remaining classes as they were.
        try {
            for (int i = 0; i < kThinningClasses; ++i) {
                const QString name = QStringLiteral("ProcTV%1").arg(i + 1);
                if (i >= 16 && t.fieldIndex(name) < 0)
                    break; // ProcTV17 to 19 are optional
                p->FProcTV[size_t(i)] = t.fieldByName(name).asInteger();
            }
        } catch (const BdeError &) {
            // The older layout: five-year age classes from 6 to 100.
            for (int i = 0; i < kThinningClasses; ++i)
                p->FProcTV[size_t(i)] =
                    t.fieldByName(QStringLiteral("Proc%1_%2").arg(6 + 5 * i, 2, 10, QLatin1Char('0')).arg(10 + 5 * i))
                        .asInteger();
        }
        list.AddElement(p);
    }
    t.close();
}

} // namespace

void DoplnNeniSCHU(TCisSCHUMN &list)
{
    // Only the code counts, not the name or text. The row added below has code 0 itself, so
    // calling this again adds nothing.
    const auto rows = ChildrenOf<TCisSCHU>(&list);
    if (std::any_of(rows.begin(), rows.end(), [](const TCisSCHU *c) { return c->FSCHU_KOD == 0; }))
        return;
    auto *none = new TCisSCHU;
    none->FSCHU_KOD = 0;
    none->FSCHU_NAZEV = QStringLiteral("Není SCHU");
    none->SetName(QStringLiteral("0 - ") + none->FSCHU_NAZEV);
    none->FSCHU_SML = QStringLiteral("Není");
    none->FSCHU_POPIS = QStringLiteral("Plocha není součástí žádného smluvně chráněného území");
    list.AddElement(none);
}

void NactiCiselPluvo_DB98(TCiselPluvo &pluvo, TOvr98 &ovr)
{
    // A list made here is added to the container and also set as its manager list; both steps are
    // needed for later calls to find it.
    if (!pluvo.OLHMN()) {
        auto *list = new TOLHMN;
        pluvo.AddElement(list);
        pluvo.SetOLHMN(list);
    }
    // The count check keeps managers already loaded from being read twice; the organisation levels
    // further down have no such check.
    if (pluvo.OLHMN()->GetCount() == 0)
        readManagers(*pluvo.OLHMN(), ovr.TB_OLH);
    if (!pluvo.cisHsMN()) {
        auto *list = new TCisHsMN;
        pluvo.AddElement(list);
        pluvo.SetcisHsMN(list);
    }
    if (pluvo.cisHsMN()->GetCount() == 0)
        readManagementSets(*pluvo.cisHsMN(), ovr);
    if (TMZDHospSoubMN *mzd = pluvo.MZDHospSoubMN())
        mzd->TransformujSe1();
    if (TCisSCHUMN *schu = pluvo.CisSCHUMN())
        DoplnNeniSCHU(*schu);
    // From here on the container must already have the target lists: they are dereferenced without
    // a check, unlike the managers and management sets above.
    readOrgLevel(ovr.TB_OrgUr1, *pluvo.OrgUr1MN());
    readOrgLevel(ovr.TB_OrgUr2, *pluvo.OrgUr2MN());
    // The third level is optional. A read error is swallowed, and the rows added before it stay in
    // the list.
    if (ovr.DB_ph98.tableExists(QStringLiteral("ORGUR3.DB"))) {
        try {
            readOrgLevel(ovr.Tb_OrgUr3, *pluvo.OrgUr3MN());
        } catch (const BdeError &) {
        }
    }
    if (ovr.DB_ph98.tableExists(QStringLiteral("probir.DB"))) {
        try {
            readThinningRules(*pluvo.ProbirkaPhsMN(), ovr.Tb_probir);
        } catch (const BdeError &) {
            // readThinningRules leaves the table open when it fails, so it is closed here; the
            // rules read up to then are kept.
            ovr.Tb_probir.close();
        }
    }
    if (ovr.DB_ph98.tableExists(QStringLiteral("ZiduvRSH.DB"))) {
        // Read through a handle of its own, as the rules' set reads any table.
        std::unique_ptr<TMujTFDQueryTTable> table(
            TMujTFDQueryTTable::CreateParadoxTable(ovr.AdresarPHS(), QStringLiteral("ZiduvRSH.DB")));
        pluvo.ZiduvRSHMN()->Nactise(table.get());
    }
}

void UlozCiselPluvo_DB98(TCiselPluvo &pluvo, TOvr98 &ovr)
{
    {
        Table &t = ovr.TB_HS;
        refill(ovr, t, [&] {
            for (const TCisHs *h : ChildrenOf<TCisHs>(pluvo.cisHsMN())) {
                // Each row has its own handler, so one refused set does not reach the handler in
                // refill and end the whole write. The state is checked because the error may come
                // from insert itself, when there is no pending row to cancel.
                try {
                    t.insert();
                    t.setValue(QStringLiteral("CISLO_HS"), h->FCISLO_HS);
                    t.setValue(QStringLiteral("NAZEV_HS"), h->FNAZEV_HS);
                    t.setValue(QStringLiteral("OBMYTI"), QString::number(h->FOBMYTI));
                    t.setValue(QStringLiteral("OBN_DOBA"), QString::number(h->FOBN_DOBA));
                    t.setValue(QStringLiteral("POD_MEL_DR"), QString::number(h->FMZD));
                    t.setValue(QStringLiteral("ODVOZ_TEZ"), h->FODVOZ_TEZ);
                    t.setValue(QStringLiteral("SEST_DTO"), h->JdeDoSestavDTO());
                    t.post();
                } catch (const BdeError &) {
                    // A management set the table refuses is left out.
                    if (t.state() == bde::DataSetState::Insert)
                        t.cancel();
                }
            }
        });
    }
    writeOrgLevel(ovr, ovr.TB_OrgUr1, pluvo.OrgUr1MN());
    writeOrgLevel(ovr, ovr.TB_OrgUr2, pluvo.OrgUr2MN());
    // An empty third level leaves its table untouched, whereas empty first and second levels empty
    // theirs.
    if (pluvo.OrgUr3MN() && pluvo.OrgUr3MN()->GetCount() > 0)
        writeOrgLevel(ovr, ovr.Tb_OrgUr3, pluvo.OrgUr3MN());
    {
        Table &t = ovr.TB_KATAStry;
        refill(ovr, t, [&] {
            for (const TKodPopis *k : ChildrenOf<TKodPopis>(pluvo.KatastryMN())) {
                // An area without a code is not stored.
                if (k->FKod.isEmpty())
                    continue;
                t.insert();
                t.setValue(QStringLiteral("KOD"), k->FKod);
                t.setValue(QStringLiteral("POPIS"), k->FPopis);
                t.post();
            }
        });
    }
    const std::vector<TOLH *> managers = ChildrenOf<TOLH>(pluvo.OLHMN());
    bool writeEnded = false;
    Table &olh = ovr.TB_OLH;
    // The managers' rows follow the refill, so the store's handles wait for them.
    ovr.withFacadeTablesClosed(olh, [&] {
        Table &t = olh;
        bool widened = true;
        // This callback inserts no rows: refill is used to empty the table and, when ICO_RC is
        // missing, to widen it. The rows are inserted later, in shared mode.
        refill(ovr, t, [&] {
            if (t.fieldIndex(QStringLiteral("ICO_RC")) >= 0)
                return;
            // Ends this handle's exclusive hold on the file before upgradeTable works on it.
            t.close();
            t.setExclusive(false);
            try {
                // Each column is a separate upgrade, so columns added before a failing one remain
                // in the table.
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
            // With no managers nothing is lost by the missing columns, so the save goes on to the
            // properties; with one or more it stops.
            writeEnded = !managers.empty(); // the write ends at the first manager
            if (writeEnded)
                return;
        }
        if (!t.active())
            t.open();
        for (size_t i = 0; i < managers.size(); ++i) {
            const TOLH &o = *managers[i];
            t.insert();
            // KOD is the position counted from 0, so the third manager is stored under "2"
            // whatever code the element carries.
            t.setValue(QStringLiteral("KOD"), QString::number(i));
            t.setValue(QStringLiteral("POPIS"), o.FJMENO);
            t.setValue(QStringLiteral("ICO_RC"), o.FKOD);
            t.setValue(QStringLiteral("OKR_URAD"), o.FOKR_URAD);
            t.setValue(QStringLiteral("CIS_LIC"), o.FCIS_LIC);
            t.post();
        }
    });
    // The properties are not written either, so their table keeps its old rows.
    if (writeEnded)
        return;
    {
        Table &t = ovr.TB_Majetky;
        refill(ovr, t, [&] {
            for (const Tmajetky *m : ChildrenOf<Tmajetky>(pluvo.majetkyMN())) {
                // The search also sees rows posted earlier in this loop. If code 77 comes twice,
                // the first property's kind and name are kept.
                if (t.findKey({m->MAJ_KOD_C()}))
                    continue; // every owner code once
                t.insert();
                t.setValue(QStringLiteral("MAJ_KOD"), m->MAJ_KOD_C());
                t.setValue(QStringLiteral("MAJ_DRUH"), m->TextValue(Tmajetky::MAJ_DRUH_C));
                t.setValue(QStringLiteral("MAJ_NAZ"), m->MAJ_NAZ_C_DBF());
                t.post();
            }
        });
    }
}

void NactiKatastryZKatasCel(TCiselPluvo &pluvo, const TOvr98 &ovr)
{
    Table t(&ovr.Db_cisel98);
    t.setTableName(QStringLiteral("KatasCel.DB"));
    t.setReadOnly(true);
    t.open();
    for (TKodPopis *area : ChildrenOf<TKodPopis>(pluvo.KatastryMN())) {
        // findNearest stops at the first key equal to or above the code, or at the end, so landing
        // on a row is no proof of a match. With 600001 and 600005 in the list, 600003 lands on
        // 600005 and the text comparison rejects it.
        t.findNearest({area->FKod});
        const bool found = !t.eof() && !t.isEmpty() &&
                           t.fieldByName(QStringLiteral("Kod")).asString().trimmed() == area->FKod.trimmed();
        area->FPopis = found ? t.fieldByName(QStringLiteral("POPIS")).asString() : QStringLiteral("Není v seznamu.");
    }
    t.close();
}

} // namespace pluvo
