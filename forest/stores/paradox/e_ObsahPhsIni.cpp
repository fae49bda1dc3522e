/*
 * Fills the print settings from one ini section and publishes them as named properties.
 * NactiZPhsIni assigns every setting on each call, so nothing from an earlier plan survives a
 * second read. Yes/no keys, numbers and the language go through small readers that supply a
 * default for a missing key. The page layout is the exception: five keys are reduced to one
 * number.
 */
#include "forest/stores/paradox/e_ObsahPhsIni.h"

#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "platform/core/elements/Reflection.h"

#include "platform/core/text/IniFile.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TObsahPhsIni, TObecnyLesniPrvek, "e_ObsahPhsIni")

void TObsahPhsIni::declareProperties(PropertyTable<TObsahPhsIni> &t)
{
    // Scripts and report definitions look settings up by these strings, so renaming one breaks
    // them even though the code still compiles.
    t.field("Strana1", &Self::Strana1);
    t.field("Strana_Pozadovana_k_tisku", &Self::Strana_Pozadovana_k_tisku);
    t.field("PenWidth3", &Self::PenWidth3);
    t.field("TisknoutMajitele", &Self::TisknoutMajitele);
    t.field("TisknoutNasobnost", &Self::TisknoutNasobnost);
    t.field("mistoDilcePorost", &Self::mistoDilcePorost);
    t.field("dilecIPorost", &Self::dilecIPorost);
    t.field("tiskniEvidenciLCR", &Self::tiskniEvidenciLCR);
    t.field("tiskniEvidenciObce", &Self::tiskniEvidenciObce);
    t.field("levaPrava", &Self::levaPrava);
    t.field("tisknoutDruh_maj", &Self::tisknoutDruh_maj);
    t.field("tisknoutOdb_hosp", &Self::tisknoutOdb_hosp);
    t.field("tisknoutPlDrZal", &Self::tisknoutPlDrZal);
    t.field("Zhustene", &Self::Zhustene);
    t.field("mistoRelSchw", &Self::mistoRelSchw);
    t.field("vymeru", &Self::vymeru);
    t.field("nasobneZasahy", &Self::nasobneZasahy);
    t.field("t0vimisich", &Self::t0vimisich);
    t.field("AniDilecAniPorost", &Self::AniDilecAniPorost);
    // The language goes through accessors as a number, so a value set by name passes the range
    // check in SetJazykCislo.
    t.add("jazyk", &Self::JazykCislo, &Self::SetJazykCislo);
}

void TObsahPhsIni::SetJazykCislo(int value)
{
    // A number outside the range from cesky to Rakousko becomes cesky, so the enum never gets a
    // value beyond its ends here.
    jazyk = (value >= int(cesky) && value <= int(Rakousko)) ? TJazyk(value) : cesky;
}

void TObsahPhsIni::NactiZPhsIni(const QString &planFolder)
{
    const IniFile ini(planFolder + QStringLiteral("/PHS.ini"));
    const QString section = QStringLiteral("Hosp_Kniha");
    auto read = [&](const char *key, const char *def) {
        return ini.ReadString(section, QString::fromLatin1(key), QString::fromLatin1(def));
    };
    auto yes = [&](const char *key, const char *def) { return forest::IsAnoText(read(key, def)); };
    auto number = [&](const char *key) { return forest::DigitsToInt(read(key, "0")); };

    Strana1 = number("Cislovat_od_strany");
    Strana_Pozadovana_k_tisku = number("Tisknout_jen_stranu");
    PenWidth3 = number("TloustkaSilneCary");
    TisknoutMajitele = yes("Tisk_Majitele", "ANO");
    TisknoutNasobnost = yes("Tisk_Nasobnost", "ANO");
    mistoDilcePorost = yes("Misto_Dilce_Porost", "NE");
    dilecIPorost = yes("I_Dilec_I_Porost", "ANO");
    // No key is read for these two; each read switches them off.
    tiskniEvidenciLCR = false;
    tiskniEvidenciObce = false;

    // Page layout: one of five keys may say yes; each extra yes is reported
    // and the last one wins; none gives one-sided right pages.
    static const char *const layoutKeys[] = {"Jednostr_jako_leve", "Jen_leve_stranky", "Jen_prave_stranky",
                                             "Oboustranne", "Jednostr_jako_prave"};
    QStringList quoted;
    for (const char *k : layoutKeys)
        quoted << QLatin1Char('"') + QString::fromLatin1(k) + QLatin1Char('"');
    const QString conflict = QStringLiteral("Z parametrů ") + quoted.join(QLatin1Char(',')) +
                             QStringLiteral("  může mít ANO jen jeden.");
    // 99 means that no layout has been chosen yet; real values are the positions 0 to 4 in
    // layoutKeys, so the order of that array is part of the setting's meaning.
    levaPrava = 99;
    for (int i = 0; i < 5; ++i) {
        // Only the first key counts as yes when it is missing, so without a file the result is 0.
        // With the first key at NE and only Oboustranne at ANO it is 3.
        if (!yes(layoutKeys[i], i == 0 ? "ANO" : "NE"))
            continue;
        if (levaPrava != 99)
            port::showMessage(conflict);
        levaPrava = i;
    }
    // Reached only when the first key is present and not yes, and no other key says yes.
    if (levaPrava == 99)
        levaPrava = 4;

    tisknoutDruh_maj = yes("Tisk_Druh_maj", "ANO");
    tisknoutOdb_hosp = yes("Tisk_OLH", "ANO");
    tisknoutPlDrZal = yes("Tisk_Plocha_dreviny_k_zalesneni", "ANO");
    Zhustene = yes("Zhusteny_Tisk", "ANO");
    mistoRelSchw = yes("Rel_Bon_Dle_Schwappacha", "ANO");
    vymeru = yes("Tisk_Vymera", "NE");
    nasobneZasahy = yes("Tisk_Nasobnost_Zasahu", "ANO");
    t0vimisich = yes("Tisk_Nasobnost_Zasahu", "AN0");
    AniDilecAniPorost = yes("Tisk_VEvidenciLCR_DilecPorost", "ANO");
    jazyk = TextNaJazyk(read("Jazyk", "CESKY"));
}

} // namespace pluvo
