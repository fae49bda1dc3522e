/*
 * Spreads the columns of one data row over the unit's tree, from the header down to species,
 * non-stocked land and other land. DoIt takes the columns in header order and hands each to nastav
 * or hodnota, as Nastavuj says. The two passes meet in the tree's current elements: nastav selects
 * or creates them and hodnota writes to whatever is current, so a row's designation pass has to
 * come first. Plain copies follow the table in pravidla() and are converted by preved(); columns
 * that need more have branches of their own.
 */
#include "forest/unit/sources/ImportStandardu.h"

#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/computations/UpravaEtazi.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/stores/paradox/JoqIni.h"
#include "forest/unit/sources/PrenasecZeStandardu.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QHash>

namespace pluvo {

namespace {

// How a column's text becomes the text stored in the property. Of the integer kinds, Cele checks
// the number and throws, while Cislice and CeleZCislic go through DigitsToInt, the latter without
// stripping blanks first.
enum class Prevod { Text, Cp852, Cislice, Cele, CeleZCislic, Realne, BezMezer };
// The level whose current element takes the value. Hlavicka belongs to the designation pass and
// the others to the value pass; DleSouboru leaves the choice to JmenoTextFile.
enum class Cil { Hlavicka, Porost, Skupina, Etaz, Drevina, JinyPozemek, Bezlesi, DleSouboru };

// The property name is not owned: it must point at text that lives as long as the table, such as a
// literal.
struct Pravidlo {
    Cil cil;
    Prevod prevod;
    const char *vlastnost; // nullptr: the column's name
};

// Numbers come back as text too, because the properties are filled through
// SetPropertyStringByName.
QString preved(Prevod prevod, const QString &value)
{
    switch (prevod) {
    case Prevod::Text: return value;
    case Prevod::Cp852: return forest::ConvertFromCp852(value);
    case Prevod::Cislice: return QString::number(forest::DigitsToInt(forest::StripBlanksOrZero(value)));
    case Prevod::Cele: {
        const QString t = forest::StripBlanksOrZero(value);
        bool ok = false;
        const int n = t.toInt(&ok);
        // Text such as "12a" ends here. DoIt does not catch the exception, so columns of the row
        // handled earlier stay written and the later ones are not reached.
        if (!ok)
            throw EPluvoError(QStringLiteral("'%1' není platné celé číslo").arg(t));
        return QString::number(n);
    }
    case Prevod::CeleZCislic: return QString::number(forest::DigitsToInt(value));
    // Written with up to 15 significant digits and a decimal point whatever the locale: "2.50"
    // becomes "2.5".
    case Prevod::Realne: return QString::number(ParseFloatAnySeparator(forest::StripBlanksOrZero(value)), 'g', 15);
    case Prevod::BezMezer: return forest::StripBlanksOrZero(value);
    }
    // Reached only by a value outside the enumeration, as each case above returns or throws.
    return value;
}

// Header columns of the designation pass and the columns of the value pass
// that copy one value into one property.
const QHash<QString, Pravidlo> &pravidla()
{
    // Built on the first call and then shared by both passes. A column missing here and without a
    // branch of its own is ignored.
    static const QHash<QString, Pravidlo> table = [] {
        QHash<QString, Pravidlo> t;
        auto add = [&](Cil cil, Prevod prevod, std::initializer_list<const char *> columns,
                       const char *vlastnost = nullptr) {
            // One property name applies to the whole list, so a renamed column such as OLH needs a
            // call to itself.
            for (const char *c : columns)
                t.insert(QString::fromLatin1(c), {cil, prevod, vlastnost});
        };
        add(Cil::Hlavicka, Prevod::Cp852, {"LHC_NAZ"});
        add(Cil::Hlavicka, Prevod::Text,
            {"LHP_OD", "LHP_DO", "LHP_Z_OD", "LHP_Z_DO", "LHP_Z_TAX", "LHP_TAX", "LHP_LIC", "LHP_Z_LIC"});
        add(Cil::Hlavicka, Prevod::Cislice, {"ETAT_TV", "ETAT_TO", "ETAT_TVYB"});
        add(Cil::Hlavicka, Prevod::Cele, {"TEZ_PROC", "NOR_PAS", "LHC_PN_PRO", "LHC_IND", "LHC_MAX"});
        add(Cil::Hlavicka, Prevod::Realne, {"MVYCH_DO40"});

        add(Cil::Porost, Prevod::Text, {"SDR_POR", "PAS_OHR", "LES_OBL", "ZVL_STATUT"});
        add(Cil::Porost, Prevod::Text, {"OLH"}, "OLH_98");
        add(Cil::Porost, Prevod::Cele, {"KAT_SPEC"});
        add(Cil::Porost, Prevod::Cp852, {"POR_TEXT"});
        add(Cil::Skupina, Prevod::Realne, {"PSK_P0", "PSK_P", "PSK_V"});
        add(Cil::Skupina, Prevod::Text, {"SLT", "TER_TYP", "LT", "DAN"});
        add(Cil::Skupina, Prevod::Cele, {"PRIB_VZD", "HOSP_ZP"});
        add(Cil::Skupina, Prevod::Cp852, {"PSK_TEXT"});
        add(Cil::DleSouboru, Prevod::CeleZCislic, {"KVAL_P"});
        add(Cil::DleSouboru, Prevod::Cele, {"KAT_PAR_KOD", "KU_KOD", "LES_URAD"});
        add(Cil::JinyPozemek, Prevod::Text, {"JP_PUPFL"});
        add(Cil::JinyPozemek, Prevod::Realne, {"JP_P0", "JP_P", "JP_V"});
        add(Cil::JinyPozemek, Prevod::Cp852, {"JP_VYUZ", "JP_DRUH"});
        add(Cil::Bezlesi, Prevod::Realne, {"BZL_P0", "BZL_P", "BZL_V"});
        add(Cil::Bezlesi, Prevod::Cp852, {"BZL_VYUZ", "BZL_DRUH"});
        add(Cil::Etaz, Prevod::Realne, {"ETAZ_PS", "ETAZ_PP", "PRO_P", "TV_P", "TO_P", "TVYB_P"});
        add(Cil::Etaz, Prevod::BezMezer, {"HS"});
        add(Cil::Etaz, Prevod::Cele, {"OBMYTI", "OBN_DOBA", "POC_OBNOVY", "VEK", "ZAKM", "M_Z_ZASOBY", "M_TEZ_PROC"});
        add(Cil::Etaz, Prevod::CeleZCislic, {"PRO_POC", "TV_POC"});
        add(Cil::Etaz, Prevod::Text,
            {"ODVOZ_TEZ", "HOSP_TV", "PRO_NAL", "TV_NAL", "TO_NAL", "TO_DUVOD", "TO_ZPUSOB", "TVYB_NAL"});
        add(Cil::Drevina, Prevod::Text, {"DR_PUVOD", "GEN_KLAS", "VYB_STR", "DR_KVAL", "IMISE"});
        add(Cil::Drevina, Prevod::CeleZCislic, {"ZAST", "VYSKA", "TLOUSTKA", "PROC_SOUS", "DR_TV", "DR_TO"});
        add(Cil::Drevina, Prevod::Cele, {"BON_A", "BON_R", "DR_ZAS_HA", "DR_ZAS_CEL", "DR_TVYB"});
        add(Cil::Drevina, Prevod::Cele, {"DR_ZAS_TAB"}, "ZAS_TAB_HA");
        return t;
    }();
    return table;
}

// The comparison is exact, so JmenoTextFile has to be given in capitals.
bool jePP(const QString &file)
{
    return file == QLatin1String("PP.FST") || file == QLatin1String("PSK.FST");
}

// The current species of the current storey, none when the storey has none.
TDrevina *aktualniDrevina(TLHC &lhc)
{
    // The cast of a null pointer is null as well, so callers need a single test for "no species".
    return dynamic_cast<TDrevina *>(lhc.EtazVzdy()->DrevinaMN()->AktualniPrvek());
}

// A set gets one element per part of the value, each holding its part in
// the property.
void nasobne(TLesniMnozina *set, const char *property, const QString &value, const QString &separator)
{
    // The elements come first, then their values. ZAL_P and ZAL_DR_P use the second step alone and
    // so lean on the rows that ZAL_DR made.
    set->SetStringNasobnychPrvku(value, separator);
    set->SetStringNasobnychHodnot(QString::fromLatin1(property), value, separator);
}

} // namespace

// Columns are taken from left to right, and several branches below depend on what an earlier
// column did.
void ImportStandardPP_FST::DoIt(TPrenasecZeStandarduData &reader, TLHC &lhc, TTypDatLHP kind) const
{
    TStringListElement *nosic = reader.NosicHlavicka();
    for (int i = 0; i < nosic->GetCount(); ++i) {
        const QString column = nosic->GetNameAtIndex(i);
        const QString value = nosic->GetString(i);
        if (Nastavuj)
            nastav(column, value, lhc);
        else
            hodnota(column, value, lhc, kind);
    }
}

// Every lower designation is sought beneath the current element of the level above, so the columns
// must run from the compartment downwards. A stand handled before its compartment would land under
// the element left current by the previous row.
void ImportStandardPP_FST::nastav(const QString &column, const QString &value, TLHC &lhc) const
{
    auto setProp = [](TElement *e, const char *name, const QString &v) {
        e->SetPropertyStringByName(QString::fromLatin1(name), v);
    };
    if (column == QLatin1String("LHC_KOD")) {
        lhc.FLHC_KOD = forest::DigitsToInt(forest::StripBlanksOrZero(value));
        // The origin is written here alone, so a file without the LHC_KOD column leaves it
        // untouched.
        lhc.FPUVOD_DAT = PUVOD_DAT_PP;
    } else if (column == QLatin1String("ODD")) {
        const QString n = preved(Prevod::Cele, value);
        TOddeleniMN *set = lhc.OddeleniMN();
        // The name compared is the converted number, so "012" and "12" mean the same compartment.
        // Consecutive rows of one compartment keep the current element.
        if (!NevytvaretNoveOddeleni && (!set->AktualniPrvek() || set->GetJmenoAktualnihoPrvku() != n))
            set->SetNovyPrvek(n);
        setProp(lhc.OddeleniVzdy(), "ODD", n);
    } else if (column == QLatin1String("DIL")) {
        lhc.OddeleniVzdy()->DilecMN()->SetNovyNeboAktualniPrvek(value);
        setProp(lhc.DilecVzdy(), "DIL", value);
    } else if (column == QLatin1String("POR")) {
        lhc.DilecVzdy()->PorostMN()->SetNovyNeboAktualniPrvek(value);
        setProp(lhc.PorostVzdy(), "POR", value);
    } else if (column == QLatin1String("PSK")) {
        // The normalised form serves both as the name searched for and as the stored value, so the
        // two cannot drift apart.
        const QString designation = forest::NormalizeDesignation(value);
        lhc.PorostVzdy()->PorostniSkupinaMN()->SetNovyNeboAktualniPrvek(designation);
        setProp(lhc.PorostniSkupinaVzdy(), "PSK", designation);
    } else if (column == QLatin1String("ETAZ")) {
        lhc.PorostniSkupinaVzdy()->EtazMN()->SetNovyNeboAktualniPrvek(value);
        setProp(lhc.EtazVzdy(), "ETAZ", value);
    } else if (column == QLatin1String("DR_ZKR")) {
        TDrevinaMN *species = lhc.EtazVzdy()->DrevinaMN();
        if (value.isEmpty()) {
            // With no current species, hodnota drops the species columns of this row instead of
            // writing them over the species of the row before.
            species->SetAktualniPrvek(nullptr);
        } else {
            species->SetNovyPrvekVzdy(value);
            setProp(species->AktualniPrvek(), "DR_ZKR", value);
        }
    } else if (column == QLatin1String("BZL")) {
        // Converted before anything is added, so a bad number throws without leaving an empty
        // element behind. The element's name keeps the raw text, while the property gets the
        // number.
        const QString n = preved(Prevod::Cele, value);
        TBezlesiMN *set = lhc.PorostVzdy()->BezlesiMN();
        set->SetNovyPrvekVzdy(value);
        setProp(set->AktualniPrvek(), "BZL", n);
    } else if (column == QLatin1String("JP")) {
        // As with BZL, the number is checked before the tree is touched.
        const QString n = preved(Prevod::Cele, value);
        TPorost *stand = lhc.PorostVzdy();
        // Other land outside any stand hangs on the stand "-" of the
        // sub-compartment "-".
        if (stand->GetPropertyStringByName(QStringLiteral("POR")).isEmpty())
            setProp(stand, "POR", QStringLiteral("-"));
        if (lhc.DilecVzdy()->GetPropertyStringByName(QStringLiteral("DIL")).isEmpty())
            setProp(lhc.DilecVzdy(), "DIL", QStringLiteral("-"));
        TJinyPozemekMN *set = stand->JinyPozemekMN();
        set->SetNovyPrvekVzdy(value);
        setProp(set->AktualniPrvek(), "JP", n);
    } else if (auto it = pravidla().constFind(column); it != pravidla().constEnd() && it->cil == Cil::Hlavicka) {
        lhc.SetPropertyStringByName(it->vlastnost ? QString::fromLatin1(it->vlastnost) : column,
                                    preved(it->prevod, value));
    }
}

// Special columns are handled first and return; the rest go through the table. Which element gets
// a value depends on the current elements and, for some columns, on the file name.
void ImportStandardPP_FST::hodnota(const QString &column, const QString &value, TLHC &lhc, TTypDatLHP kind) const
{
    if (column == QLatin1String("MAJ_KOD") || column == QLatin1String("MAJ_DRUH")) {
        // The owner is kept on the stand. Rows of JP.FST write it there only when the source kind
        // is IsHul98, and LHC.FST does not write it.
        const bool doPorostu = jePP(JmenoTextFile) || JmenoTextFile == QLatin1String("BZL.FST") ||
                               (JmenoTextFile == QLatin1String("JP.FST") && kind == IsHul98);
        if (JmenoTextFile == QLatin1String("JP.FST"))
            lhc.JinyPozemekVzdy();
        if (JmenoTextFile == QLatin1String("BZL.FST"))
            lhc.BezlesiVzdy();
        if (doPorostu)
            lhc.PorostVzdy()->SetPropertyStringByName(
                column, preved(column == QLatin1String("MAJ_KOD") ? Prevod::BezMezer : Prevod::Cele, value));
        return;
    }
    if (column == QLatin1String("KATEGORIE")) {
        nasobne(lhc.PorostVzdy()->Kategorie1Mn(), "KATEGORIE", value, Oddelovac);
        return;
    }
    if (column == QLatin1String("ORG_UROVEN")) {
        nasobne(lhc.PorostVzdy()->Org_UrovenMn(), "ORG_UROVEN", value, Oddelovac);
        return;
    }
    if (column == QLatin1String("MZD")) {
        // Blanks are removed and the result goes to MZDs, not to a property named like the column.
        lhc.EtazVzdy()->SetPropertyStringByName(QStringLiteral("MZDs"), QString(value).remove(QLatin1Char(' ')));
        return;
    }
    if (column == QLatin1String("ETAZ_TEXT")) {
        TPorostniSkupina *group = lhc.PorostniSkupinaVzdy();
        // The storey's text is appended to the group's: "A" followed by a storey text "B" gives "A
        // ETÁŽ: B". The PSK_TEXT column therefore has to be handled before this one, as it sets
        // the whole property.
        const QString text = group->GetPropertyStringByName(QStringLiteral("PSK_TEXT"));
        group->SetPropertyStringByName(QStringLiteral("PSK_TEXT"),
                                       text + QStringLiteral(" ETÁŽ: ") + forest::ConvertFromCp852(value));
        return;
    }
    if (column == QLatin1String("DRUH_POZ")) {
        // Outside JP.FST the column is dropped on purpose of this branch: it returns without
        // reaching the table.
        if (JmenoTextFile == QLatin1String("JP.FST"))
            lhc.JinyPozemekVzdy()->SetPropertyStringByName(column, value);
        return;
    }
    if (column == QLatin1String("ZAL_DR")) {
        if (!value.isEmpty())
            nasobne(lhc.EtazVzdy()->ZalesneniMN(), "ZAL_DR", value, Oddelovac);
        return;
    }
    if (column == QLatin1String("ZAL_DRUH")) {
        // With afforestation rows the kind would go to each row, which keeps
        // none of its own: only a storey without rows takes it.
        TEtaz *storey = lhc.EtazVzdy();
        // The count covers rows made so far, so ZAL_DR has to stand to the left of this column.
        if (!value.isEmpty() && storey->ZalesneniMN()->GetCount() == 0)
            storey->SetPropertyStringByName(column, value);
        return;
    }
    if (column == QLatin1String("ZAL_P")) {
        TEtaz *storey = lhc.EtazVzdy();
        const double area = ParseFloatAnySeparator(forest::StripBlanksOrZero(value));
        // Areas up to 0.001 count as none and leave the rows as they are.
        if (area <= 0.001)
            return;
        // An empty separator would make split cut between all characters; the null character keeps
        // the value in one piece instead.
        QStringList parts = value.split(Oddelovac.isEmpty() ? QString(QChar(0)) : Oddelovac.left(1));
        for (QString &part : parts)
            part = preved(Prevod::Realne, part);
        storey->ZalesneniMN()->SetStringNasobnychHodnot(column, parts.join(Oddelovac.left(1)), Oddelovac);
        // One area for several rows is a total: "0.60" beside two rows goes to SetPlochaZalesneni
        // as 0.6, while "0.40+0.20" already has a part for each row.
        if (!value.isEmpty() && (Oddelovac.isEmpty() || !value.contains(Oddelovac.left(1))) &&
            storey->ZalesneniMN()->GetCount() > 1)
            SetPlochaZalesneni(*storey, area);
        return;
    }
    if (column == QLatin1String("ZAL_DR_P")) {
        TEtaz *storey = lhc.EtazVzdy();
        const QString shares = forest::StripBlanksOrZero(value);
        // A zero share is no information, so neither the shares nor the areas are touched.
        if (shares == QLatin1String("0"))
            return;
        storey->ZalesneniMN()->SetStringNasobnychHodnot(column, shares, Oddelovac);
        // The area is read and set again after the shares are stored, so that the rows' areas are
        // worked out with the new shares.
        SetPlochaZalesneni(*storey, PlochaZalesneni(*storey));
        return;
    }
    if (column == QLatin1String("POSKOZ_D")) {
        // An empty value and a row without a species both end up as null and add nothing.
        if (TDrevina *species = value.isEmpty() ? nullptr : aktualniDrevina(lhc))
            nasobne(species->PoskozeniMN(), "POSKOZ_D", value, Oddelovac);
        return;
    }
    // Designation columns such as ODD are not in the table, and header columns were taken by the
    // other pass; both leave here.
    const auto it = pravidla().constFind(column);
    if (it == pravidla().constEnd() || it->cil == Cil::Hlavicka)
        return;
    TElement *target = nullptr;
    switch (it->cil) {
    case Cil::Hlavicka: return;
    case Cil::Porost: target = lhc.PorostVzdy(); break;
    case Cil::Skupina: target = lhc.PorostniSkupinaVzdy(); break;
    case Cil::Etaz: target = lhc.EtazVzdy(); break;
    case Cil::Drevina: target = aktualniDrevina(lhc); break;
    case Cil::JinyPozemek: target = lhc.JinyPozemekVzdy(); break;
    case Cil::Bezlesi: target = lhc.BezlesiVzdy(); break;
    case Cil::DleSouboru:
        // For a file name that matches none of these the target stays null and the value is
        // dropped.
        if (JmenoTextFile == QLatin1String("JP.FST"))
            target = lhc.JinyPozemekVzdy();
        else if (jePP(JmenoTextFile))
            target = lhc.PorostniSkupinaVzdy();
        else if (JmenoTextFile == QLatin1String("BZL.FST"))
            target = lhc.BezlesiVzdy();
        break;
    }
    // The conversion runs only when there is a target, so a faulty number in a species column
    // raises nothing on a row without a species.
    if (target)
        target->SetPropertyStringByName(it->vlastnost ? QString::fromLatin1(it->vlastnost) : column,
                                        preved(it->prevod, value));
}

// The caller has to compare the result with the cancel text before using it as a path.
QString VyberAdresarStandardu(const QString &programFolder)
{
    JoqSettings joq = JoqSettings::read(programFolder);
    QString folder = QDir(joq.IS_HUL).exists() ? joq.IS_HUL : QStringLiteral("C:\\");
    // Leaving here on cancel skips the write, so the remembered folder stays as it was.
    if (!port::host().chooseFolder(QStringLiteral("Vyhledej adresář IS HÚL ."), folder))
        return QStringLiteral("NicSeNevybralo");
    joq.IS_HUL = folder;
    joq.write(programFolder);
    return folder;
}

} // namespace pluvo
