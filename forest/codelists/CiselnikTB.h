#pragma once

// The Paradox code-list store: one slot per code-list or attribute table.
// Most lists are opened by the store itself, on the first read of their
// slot, from the program's "ciselnik" folder; a file that is missing or
// cannot be opened leaves the slot empty for the rest of the run, and the
// store never tries that file again. The other slots are filled only when a
// data source binds its own tables into them (or through the property
// setter); a filled slot is returned as it is, so a bound table wins over
// the program's file.
//
// The store owns the tables it opened itself; a bound table belongs to the
// source that bound it and the slot only refers to it.

#include "forest/codelists/CodeListSlots.h"
#include "platform/core/elements/WeakRef.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/e_Entity.h"

#include <array>
#include <memory>
#include <vector>

namespace pluvo {

class TDatabaseClass;

enum class TbSlot : int {
#define PLUVO_SLOT_ENUM(name, file) name,
    PLUVO_CISELNIK_TB_SLOTS(PLUVO_SLOT_ENUM)
#undef PLUVO_SLOT_ENUM
        Count
};
inline constexpr int kTbSlotCount = int(TbSlot::Count);

// The element wrappers of the store's lists: property name, table slot,
// address field, name field, element name.
#define PLUVO_CISELNIK_TB_WRAPPERS(X)                                                                        \
    X(Tb_LTClass, Tb_LT, "KOD", "KOD", "LT")                                                                 \
    X(Tb_SLTClass, Tb_SLT, "KOD", "KOD", "SLT")                                                              \
    X(Tb_KTGClass, Tb_Ktg, "KOD", "KOD", "KATEGORIE")                                                        \
    X(Tb_NalClass, tb_nal, "KOD", "KOD", "NALEHAVOST")                                                       \
    X(Tb_TvarClass, tb_tvar, "KOD", "KOD", "HOSP_TV")                                                        \
    X(Tb_HZClass, tb_HZ, "KOD", "KOD", "HOSP_ZP")                                                            \
    X(Tb_ZJZClass, tb_ZJZ, "KOD", "KOD", "ZJZ")                                                              \
    X(Tb_ZVL_StatClass, tb_ZVL_Stat, "KOD", "KOD", "ZVL_STATUT")                                             \
    X(Tb_ZVL_StatZkrClass, tb_ZVL_StatZkr, "KOD", "KOD", "ZVL_STATUT")                                       \
    X(Tb_Druh_vlaClass, tb_Druh_vla, "KOD", "KOD", "DRUH_VLAST")                                             \
    X(Tb_RustTabClass, Tb_RustTab, nullptr, nullptr, nullptr)                                                \
    X(Tb_PaOhClass, Tb_PaOh, "KOD", "KOD", "PASMA_OHR")                                                      \
    X(Tb_LeOb99Class, tb_LeOb99, "KOD", "KOD", "LES_OBL")                                                    \
    X(Tb_LeOb98Class, tb_LeOb98, "KOD", "KOD", "LES_OBL")                                                    \
    X(Tb_PodobClass, tb_Podob, "KOD", "KOD", "LES_OBL")                                                      \
    X(Tb_Sdr_porClass, tb_sdr_por, "KOD", "KOD", "Sdr_Por")                                                  \
    X(Tb_Druh_pozClass, tb_Druh_poz, "KOD", "KOD", "DRUH_POZ")                                               \
    X(Tb_BiotopClass, tb_Biotop, "KOD", "KOD", "popis")                                                      \
    X(Tb_Pot_vlaClass, tb_Pot_vla, "KOD", "KOD", "Pot_Vla")                                                  \
    X(Tb_TetyClass, tb_TeTy1, "KOD", "KOD", "TER_TYPY")                                                      \
    X(Tb_TypManagClass, tb_TeTy1, "KOD", "KOD", "TypManag")                                                  \
    X(Tb_Kval_PClass, tb_Kval_P, "KOD", "KOD", "KVAL_P")                                                     \
    X(Tb_Duv_tezbClass, tb_Duv_tezb, "KOD", "KOD", "DUV_TEZBY")                                              \
    X(Tb_OmezeniTOClass, tb_OmezeniTO, "KOD", "KOD", "DUV_TEZBY")                                            \
    X(Tb_Druh_zalClass, tb_Druh_Zal, "KOD", "KOD", "DRUH_ZAL")                                               \
    X(Tb_DanClass, tb_Dan, "KOD", "KOD", "Dan")                                                              \
    X(Tb_KatastryClass, tb_Katastry, "KOD", "KOD", "Katastry")                                               \
    X(Tb_OLHClass, tb_OLH, "KOD", "KOD", "OLH")                                                              \
    X(Tb_GenKLClass, tb_genKl, "KOD", "KOD", "GEN_KLAS")                                                     \
    X(Tb_Imise98Class, tb_imise98, "KOD", "KOD", "IMISE")                                                    \
    X(Tb_Imise99Class, tb_imise99, "KOD", "KOD", "IMISE")                                                    \
    X(Tb_PuvodClass, Tb_puvod, "KOD", "KOD", "PUVOD_DR")                                                     \
    X(Tb_PoskClass, tb_posk, "KOD", "KOD", "SKODY")                                                          \
    X(Tb_OrgUr1Class, Tb_OrgUr1, "KOD", "KOD", "OrgUr1")                                                     \
    X(TB_Cis_JineClass, TB_Cis_Jine, "KOD", "KOD", "Cis_Jine")                                               \
    X(TB_Cis_OstClass, TB_Cis_Ost, "KOD", "KOD", "Cis_ost")                                                  \
    X(TB_Cis_BezlClass, TB_Cis_Bezl, "KOD", "KOD", "Cis_bezl")                                               \
    X(TB_Zp_TEZBYClass, TB_Zp_TEZBY, "KOD", "KOD", "Zp_TEZBY")                                               \
    X(TB_ODVOZ_TEZClass, TB_ODVOZ_TEZ, "KOD", "KOD", "ODVOZ_TEZ")                                            \
    X(Tb_OrgUr2Class, Tb_OrgUr2, "KOD", "KOD", "OrgUr2")                                                     \
    X(Tb_OrgUr3Class, Tb_OrgUr3, "KOD", "KOD", "OrgUr3")                                                     \
    X(Tb_HSClass, Tb_HS, "CISLO_HS", "CISLO_HS", "HS")                                                       \
    X(Tb_PorKtgClass, Tb_PorKtg1, "ID", "ID", "PorKtg")                                                      \
    X(Tb_MAjetkyClass, tb_Majetky, "MAJ_KOD", "MAJ_KOD", "Majetky")                                          \
    X(Tb_DrevCisClass, tb_DrevCis, "", "CKOD", "DREVINY")

enum class TbWrapper : int {
#define PLUVO_WRAPPER_ENUM(name, slot, address, nameField, elementName) name,
    PLUVO_CISELNIK_TB_WRAPPERS(PLUVO_WRAPPER_ENUM)
#undef PLUVO_WRAPPER_ENUM
        Count
};
inline constexpr int kTbWrapperCount = int(TbWrapper::Count);

class tciselnik_TB : public TOwnerEntity {
    PLUVO_CLASS(tciselnik_TB, TOwnerEntity)
public:
    tciselnik_TB();
    ~tciselnik_TB() override;

    // The slot's table; a list the store opens itself is opened on the first
    // read. None when nothing fills the slot or opening failed.
    TMujTFDQueryTTable *Table(TbSlot slot);
    // What the slot holds, without opening anything.
    TMujTFDQueryTTable *SlotTable(TbSlot slot) const;
    // Fills the slot (binding a source, the property setter); the table it
    // held before is neither closed nor freed.
    void SetTable(TbSlot slot, TMujTFDQueryTTable *table);
    // Whether the store has tried to open the slot's file.
    bool TriedToOpen(TbSlot slot) const { return m_tried[size_t(slot)]; }

    static QString SlotName(TbSlot slot);
    // The file the store opens for the slot; empty for a slot only binding fills.
    static QString ProgramFile(TbSlot slot);
    static bool OpensItself(TbSlot slot) { return !ProgramFile(slot).isEmpty(); }
    // The program's code-list folder ("ciselnik" beside the program).
    static QString CodeListFolder();

    // The element wrapper of a list: built on first request and kept as one
    // of the store's elements.
    TDatabaseClass *Wrapper(TbWrapper wrapper);

    // The ORP code of a cadastral area from the store's tables.
    int VypORP(int kuKod);

private:
    // The published properties: one per slot, one per wrapper.
    template <TbSlot S> TMujTFDQueryTTable *slotProperty() { return Table(S); }
    template <TbSlot S> void setSlotProperty(TMujTFDQueryTTable *table) { SetTable(S, table); }
    template <TbWrapper W> TDatabaseClass *wrapperProperty() { return Wrapper(W); }

    TMujTFDQueryTTable *openOwnTable(TbSlot slot);

    std::array<WeakRef<TMujTFDQueryTTable>, kTbSlotCount> m_slots;
    std::array<bool, kTbSlotCount> m_tried{};
    // The tables the store opened itself; they live as long as the store.
    std::vector<std::unique_ptr<TMujTFDQueryTTable>> m_ownTables;
    // Children of the store (its elements), built on request; a wrapper that
    // leaves the store (a script frees it) empties its field.
    std::array<ChildField<TDatabaseClass>, kTbWrapperCount> m_wrappers;
};

// The program-wide Paradox store: the one a management unit made last, else
// the program's own (made on first need). In SQLite mode the call is
// reported by a message, and answered all the same.
tciselnik_TB *GlobalCiselnikTB();
// The same without the message, for the facade.
tciselnik_TB *CurrentCiselnikTB();
// Makes a store the program-wide one (a management unit's, when it makes
// its own); none goes back to the program's own store. Not owned.
void SetGlobalCiselnikTB(tciselnik_TB *store);

} // namespace pluvo
