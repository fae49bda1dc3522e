/*
 * Binds the code-list slots of a tciselnik_TB to tables reached through a TOvr98 data module. A
 * fixed binding list names, for each slot, either a plan table by file name, a code list by
 * component name, or a bare file in the module's code-list folder. PriradCiselnik_DB98 walks that
 * list, resolves each entry to a folder and file, creates a new table handle on it and puts the
 * handle in the slot. The module's own components serve only to find the file and to tell whether
 * it should be open.
 */
#include "forest/stores/paradox/CodeListBinding.h"

#include "forest/stores/paradox/Ovr98.h"

#include "platform/port/ui/Host.h"

#include <QFileInfo>

#include <memory>

namespace pluvo {

namespace {

// Leaves the component name empty, because a plan-level entry is looked up by its file name in
// planTable.
CodeListBindingDef plan(TbSlot slot, const char *file)
{
    return {slot, true, {}, QString::fromLatin1(file)};
}

// Leaves the file empty; the path is taken later from the component that codeList finds under this
// name.
CodeListBindingDef list(TbSlot slot, const char *component)
{
    return {slot, false, QString::fromLatin1(component), {}};
}

// Matches on the table name without regard to case, so "PorPO.DB" also finds a table named
// "porpo.db". The extension must be there, and the first match wins. Returns null when none
// matches, which the caller turns into an error.
bde::Table *planTable(TOvr98 &ovr, const QString &file)
{
    bde::Table *const tables[] = {
        &ovr.Tb_PorPO,    &ovr.Tb_PorPP,     &ovr.Tb_PorPR,   &ovr.Tb_PorNPP,      &ovr.Tb_PorNPR,
        &ovr.Tb_PorSCHU,  &ovr.Tb_PorEVL,    &ovr.Tb_PorNP,   &ovr.Tb_PorCHKO,     &ovr.TB_PorKtg,
        &ovr.Tb_PorZvl,   &ovr.Tb_probir,    &ovr.TB_HS,      &ovr.TB_porKTG1,     &ovr.Tb_porZvlSt,
        &ovr.TB_Majetky,  &ovr.TB_KATAStry,  &ovr.TB_OLH,     &ovr.TB_OrgUr1,      &ovr.TB_OrgUr2,
        &ovr.Tb_OrgUr3,   &ovr.Tb_MelDrVyhl,
    };
    for (bde::Table *t : tables)
        if (t->tableName().compare(file, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

} // namespace

const std::vector<CodeListBindingDef> &Gen98CodeListBindings()
{
    using S = TbSlot;
    // Built once on the first call, so the returned reference stays valid for later callers. A new
    // plan-level entry also needs its table in the array in planTable, or the lookup fails.
    static const std::vector<CodeListBindingDef> bindings = {
        plan(S::Tb_PorPO, "PorPO.DB"),
        plan(S::Tb_PorPP, "PorPP.DB"),
        plan(S::Tb_PorPR, "PorPR.DB"),
        plan(S::Tb_PorNPP, "PorNPP.DB"),
        plan(S::Tb_PorNPR, "PorNPR.DB"),
        plan(S::Tb_PorSCHU, "PorSCHU.DB"),
        plan(S::Tb_PorEVL, "PorEVL.DB"),
        plan(S::Tb_PorNP, "PorNP.DB"),
        plan(S::Tb_PorCHKO, "PorCHKO.DB"),
        plan(S::Tb_PorKtg, "PorKtg.DB"),
        plan(S::Tb_PorZvl, "PorZvl.DB"),
        plan(S::Tb_Probir, "Probir.DB"),
        plan(S::Tb_HS, "TAB_HS.DB"),
        plan(S::Tb_PorKtg1, "KATEGPOR.DB"),
        plan(S::Tb_PorZvlSt, "ZvlStPOR.DB"),
        plan(S::tb_Majetky, "MAJETKY.DB"),
        plan(S::tb_Katastry, "KATASTRY.DB"),
        plan(S::tb_OLH, "OLH.DB"),
        plan(S::Tb_OrgUr1, "ORGUR1.DB"),
        plan(S::Tb_OrgUr2, "ORGUR2.DB"),
        plan(S::Tb_OrgUr3, "ORGUR3.DB"),
        plan(S::TB_MelDrVyhl, "MelDrVyhl.DB"),
        list(S::Tb_LT, "Tb_LT"),
        list(S::Tb_SLT, "Tb_SLT"),
        list(S::Tb_Ktg, "Tb_kategorie"),
        {S::tb_PLT_LT, false, {}, QStringLiteral("PLT_LT.DB")},
        list(S::tb_nal, "Tb_Nal"),
        list(S::tb_tvar, "Tb_tvar"),
        list(S::tb_HZ, "TB_HZ"),
        list(S::tb_ZJZ, "TB_ZJZ"),
        list(S::tb_ZVL_Stat, "Tb_Zvl_Stat"),
        list(S::tb_Druh_vla, "Tb_DRUH_VLA"),
        list(S::Tb_PaOh, "Tb_paoh"),
        list(S::tb_LeOb98, "Tb_leob98"),
        list(S::tb_LeOb99, "Tb_leob99"),
        list(S::tb_sdr_por, "Tb_sdr_por"),
        list(S::tb_Druh_poz, "Tb_druh_poz"),
        list(S::tb_Pot_vla, "Tb_pot_vla"),
        list(S::tb_TeTy1, "Tb_tety1"),
        list(S::tb_Kval_P, "Tb_kval_p"),
        list(S::tb_Duv_tezb, "Tb_duv_tezb"),
        list(S::tb_OmezeniTO, "Tb_OmezeniTO"),
        list(S::tb_Druh_Zal, "Tb_druh_zal"),
        list(S::tb_Dan, "Tb_dan"),
        list(S::tb_genKl, "TB_GenKL"),
        list(S::tb_imise98, "tb_imise98"),
        list(S::tb_imise99, "TB_Imise99"),
        list(S::Tb_puvod, "Tb_Puvod"),
        list(S::tb_posk, "TB_POSK"),
        list(S::tb_DrevCis, "Tb_DrevCis"),
        list(S::TB_Cis_Bezl, "Tb_CIS_BEZL"),
        list(S::TB_Cis_Jine, "TB_Cis_Jine"),
        list(S::TB_Zp_TEZBY, "Tb_ZP_TEZBY"),
        list(S::TB_ODVOZ_TEZ, "Tb_ODVOZ_TEZ"),
        list(S::Tb_RustTab, "Tb_RustTab"),
    };
    return bindings;
}

void PriradCiselnik_DB98(tciselnik_TB &store, TOvr98 &ovr)
{
    try {
        for (const CodeListBindingDef &b : Gen98CodeListBindings()) {
            // PLT_LT.DB is the one entry with neither a plan level nor a component name, so null
            // is its normal result and must not raise the error below.
            bde::Table *component = b.planLevel ? planTable(ovr, b.file)
                                    : b.component.isEmpty() ? nullptr
                                                            : ovr.codeList(b.component);
            // Each entry that can get here has just one of the two names filled, so joining them
            // gives the missing one, such as "Tb_LT" or "PorPO.DB".
            if ((b.planLevel || !b.component.isEmpty()) && !component)
                throw bde::BdeError(bde::BdeError::Kind::InvalidRequest,
                                    QStringLiteral("Datový modul nemá tabulku %1.").arg(b.component + b.file));
            QString folder;
            QString file;
            if (component) {
                const QFileInfo info(component->filePath());
                folder = info.absolutePath();
                file = info.fileName();
            } else {
                folder = ovr.Db_cisel98.folder();
                file = b.file;
            }
            // The module is handed the new table to keep, while the store receives a plain pointer
            // and so depends on the module keeping it alive.
            TMujTFDQueryTTable *handle =
                ovr.keepFacadeTable(std::unique_ptr<TMujTFDQueryTTable>(TMujTFDQueryTTable::CreateParadoxTable(folder, file)));
            // A module for reading lends only handles for reading.
            if (ovr.readOnly())
                handle->SetReadOnly(true);
            // The handle follows the component's open state. A bare file is probed first, so when
            // it is absent the slot still gets a handle, left closed.
            const bool open = component ? component->active() : bde::Database(folder).tableExists(file);
            if (open)
                handle->Open();
            store.SetTable(b.slot, handle);
        }
    } catch (const std::exception &) {
        // A failure ends the whole loop: slots set earlier keep their new handles and later ones
        // are not touched. The caller gets no result to test, only the message is shown.
        port::showMessage(QStringLiteral("chyba v PriradCiselnik_DB98"));
    }
}

} // namespace pluvo
