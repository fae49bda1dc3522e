/*
 * Makes the unit's statistic sets on demand. A constant table pairs each published slot name with
 * a set class and, for some slots, a thinning type; a row's position is also the index of the set
 * the unit holds. Declaring the slots creates no set: StatistickaSada works out the class name,
 * finds the class in the registry, checks its base, creates the set and keeps it, so later
 * requests get the same object.
 */
#include "forest/unit/LesniCelekStatSlots.h"

#include "forest/model/sets/e_LesniMnozina.h"
#include "forest/unit/e_LesniCelek.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/port/ui/Host.h"

#include <utility>

namespace pluvo {

namespace {

constexpr const char *kProbirky = "TProbirkyVEtazichMN";

// The position is the slot number, shared with m_statistickeSady and the property order, so a row
// moved here renumbers the slots around it. A row left out would still compile, as the array's
// size is fixed, and would leave a last entry with a null slot name.
constexpr std::array<StatistickySlot, 63> kSloty{{
    {"LPlanovaneProrezavky", kProbirky, PlanovaneProrezavky},
    {"LPlanovaneProrezavkyNal1", kProbirky, PlanovaneProrezavkyNal1},
    {"LProbirkaDo40", kProbirky, ProbirkaDo40},
    {"LProbirkaDo40Nal1", kProbirky, ProbirkaDo40Nal1},
    {"LProbirkaNad40", kProbirky, ProbirkaNad40},
    {"LUkolyTVDo40", "TUkolyTVDo40MN"},
    {"LUkolyTV", "TUkolyTVMN"},
    {"LUkolyTezby", "TUkolyTezbyMN"},
    {"LUkolyTVNad40", "TUkolyTVNad40MN"},
    {"LUkolyProrez", "TUkolyProrezMN"},
    {"LUkolyZalesneni", "TUkolyZalesneniMN"},
    {"LKubikyTezbyDleDrevin", "TKubikyTezbyDleDrevinMN"},
    {"LProbirkaNad40Nal1", kProbirky, ProbirkaNad40Nal1},
    {"OddeleniPoOrgUrovnichMN", nullptr},
    {"PlochyLesnichTypu1MN", "TPlochyLesnichTypuMN"},
    {"PlochyLesnichTypuCil_HSMN", "TPlochyLesnichTypuMN"},
    {"VybLHPZurnakMN", nullptr},
    {"VybLHPZurnakDrevinyMN", nullptr},
    {"PlochyDR_LoupaniMN", nullptr},
    {"PlochyOLHMN", nullptr},
    {"PlochyDR_ImiseMN", nullptr},
    {"PlochyORP_FenKlasMN", nullptr},
    {"PlochyORP_KatParKodMN", nullptr},
    {"PlochyORP_SK_BzlJpOstMN", nullptr},
    {"PlochyVychZasahMN", nullptr},
    {"PlochyAPocetJPRLMN", nullptr},
    {"PlochyVEK_STMN", nullptr},
    {"PlochyVEK_VyskaMN", nullptr},
    {"KubikyVEK_STdrevMN", nullptr},
    {"PlochyObmytObnDobaMN", nullptr},
    {"PlochyZAl_DRUHMN", nullptr},
    {"PlochyTrofickychRadMN", nullptr},
    {"PlochyLesnichTypuDobrevanMN", nullptr},
    {"KubikySousiMN", nullptr},
    {"PlochyCilHSzLTMN", nullptr},
    {"PlochyCilHSDrevMN", nullptr},
    {"PlochyCilHSzHSMN", nullptr},
    {"PlochyLvsMN", nullptr},
    {"PlochyPloMN", "TPlochyPLOMN"},
    {"UznanePorostyMN", nullptr},
    {"LEtazStup1MN", "TEtazStup1MN"},
    {"LEtazStup1DrevMN", "TEtazStup1DrevMN"},
    {"LViceEtazStup1aMN", "TViceEtazStup1aMN"},
    {"LViceEtazStup2aMN", "TViceEtazStup2aMN"},
    {"LViceEtazStup3aMN", "TViceEtazStup3aMN"},
    {"LViceEtazStup4aMN", "TViceEtazStup4aMN"},
    {"LViceEtazStupVseMN", "TViceEtazStupVseMN"},
    {"LSeznDrevinHmotnMN", "TSeznDrevinHmotnMN"},
    {"LZpusobZjZasobMN", "TZpusobZjZasobMN"},
    {"LHoliny_vxyzMN", "THoliny_vxyzMN"},
    {"LMytEtZakm6MN", "TMytEtZakm6MN"},
    {"LVelkeTezbyMN", "TVelkeTezbyMN"},
    {"LDuvodyTezbyVsechnyMN", "TDuvodyTezbyVsechnyMN"},
    {"LDuvodyTezbyPod80letMN", "TDuvodyTezbyPod80letMN"},
    {"LDuvodyTezbyVetsi1HaMN", "TDuvodyTezbyVetsi1HaMN"},
    {"LEtazeDleKtgHSMN", nullptr},
    {"LEtazeDleReviruHSMN", nullptr},
    {"PorostyPoKategoriichMN", nullptr},
    {"PorostyPoKategoriichBzlJpMN", nullptr},
    {"KategPorMN", nullptr},
    {"PrirustyPoHS_ZvlSt_KtgMN", nullptr},
    {"PlochyOchrPrirMN", nullptr},
    {"SkupinyOchrPrirMN", nullptr},
}};

// StatistickaSada checks a slot against kStatistickychSad alone and then indexes both arrays, so
// the two sizes have to agree.
static_assert(kSloty.size() == size_t(TLesniCelek::kStatistickychSad));

// The slot number is a template argument of the getter, so a run-time loop could not do this; the
// comma fold declares the properties in table order.
template <size_t... I> void declareSlots(PropertyTable<TLesniCelek> &t, std::index_sequence<I...>)
{
    (t.readOnly(kSloty[I].slot, &TLesniCelek::StatistickaSadaProp<int(I)>), ...);
}

} // namespace

const std::array<StatistickySlot, 63> &StatistickeSloty()
{
    return kSloty;
}

QString TridaStatistikyDleJmena(const QString &slot)
{
    // LUkolyTV becomes UkolyTV, then UkolyTVMN, then TUkolyTVMN; LEtazeDleKtgHSMN already ends in
    // MN and gives TEtazeDleKtgHSMN. One leading L goes, and a small one would stay.
    QString name = slot.startsWith(QLatin1Char('L')) ? slot.mid(1) : slot;
    if (!name.endsWith(QLatin1String("MN")))
        name += QLatin1String("MN");
    return QLatin1Char('T') + name;
}

QString TridaStatistiky(const StatistickySlot &slot)
{
    return slot.trida ? QString::fromLatin1(slot.trida)
                      : TridaStatistikyDleJmena(QString::fromLatin1(slot.slot));
}

void TLesniCelek::declareStatisticSlots(PropertyTable<TLesniCelek> &t)
{
    declareSlots(t, std::make_index_sequence<kSloty.size()>());
}

TLesniMnozina *TLesniCelek::StatistickaSada(int slot)
{
    if (slot < 0 || slot >= kStatistickychSad)
        return nullptr;
    ChildField<TLesniMnozina> &held = m_statistickeSady[size_t(slot)];
    if (held)
        return held;
    const StatistickySlot &def = kSloty[size_t(slot)];
    const QString className = TridaStatistiky(def);
    // Shared start of the three failure messages. After a failure the slot stays empty, so the
    // next request tries again.
    const QString what = QStringLiteral("Statistiku ") + QString::fromLatin1(def.slot) +
                         QStringLiteral(" nelze vytvořit: třída ") + className;
    const ClassInfo *c = GetRegisteredClass(className);
    if (!c || !c->create) {
        port::showError(what + QStringLiteral(" není registrována."));
        return nullptr;
    }
    // Has to come before the static_cast below, which checks nothing at run time.
    if (!c->inheritsFrom(TLesniMnozina::staticClass())) {
        port::showError(what + QStringLiteral(" není množinou lesních prvků."));
        return nullptr;
    }
    // Held by the unique_ptr until release, so the early return for a missing property frees the
    // set.
    std::unique_ptr<TLesniMnozina> set(static_cast<TLesniMnozina *>(c->create()));
    // The set's class is known here by name alone, so the type goes in through reflection, as the
    // enumerator's text, before the unit takes the set.
    if (def.typProbirky >= 0) {
        const QString property = QStringLiteral("TypProbirkyVEtazich");
        if (!set->HasPropertyByName(property)) {
            port::showError(what + QStringLiteral(" nemá vlastnost ") + property + QLatin1Char('.'));
            return nullptr;
        }
        set->SetPropertyStringByName(property,
                                     enumInfoOf(TTypProbirkyVEtazich{}).names.value(def.typProbirky));
    }
    held.replace(*this, set.release());
    return held;
}

} // namespace pluvo
