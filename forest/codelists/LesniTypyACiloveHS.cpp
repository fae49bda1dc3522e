/*
 * Holds the classification tables as compact constants and turns them into Qt strings the first
 * time each is asked for. The two table functions hand out references to those lists, and the two
 * lookups scan them from start to end without stopping, so the last match wins. The order of the
 * entries therefore matters to the results, not just to the display.
 */
#include "forest/codelists/LesniTypyACiloveHS.h"

#include "forest/codelists/ForestTexts.h"

#include <QStringList>

namespace pluvo::forest {

namespace {

// One series with its codes in a single text, parted by blanks. The name is UTF-16 because it has
// Czech letters; the codes are plain ASCII.
struct RadaSKody {
    const char16_t *rada;
    const char *kody;
};

// The series in the order their entries stand in the table.
constexpr RadaSKody kRady[] = {
    {u"EXTRÉMNÍ", "0X 1X 2X 3X 4X 0Z 1Z 2Z 3Z 4Z 5Z 6Z 7Z 8Z 9Z 0Y 2Y 3Y 4Y 5Y 6Y 7Y 8Y 1J 3J 5J 6J"},
    {u"EXPONOVANÁ",
     "0N 1N 2N 3N 4N 5N 6N 7N 8N 3F 4F 5F 6F 7F 8F 1A 2A 3A 4A 5A 6A 8A 0C 1C 2C 3C 4C 5C 0K9 1K9 2K9 3K9 4K9 "
     "5K9 6K9 7K9 8K9 9K9 2S9 3S9 4S9 5S9 6S9 7S9 8S9 0M9 1M9 2M9 3M9 4M9 5M9 6M9 7M9 8M9 1B9 2B9 3B9 4B9 5B9 "
     "6B9 7B9 1D9 2D9 3D9 4D9 5D9 6D9 5U"},
    {u"KYSELÁ", "0M 1M 2M 3M 4M 5M 6M 7M 8M 0K 1K 2K 3K 4K 5K 6K 7K 8K 9K 1I 2I 3I 4I 5I 6I"},
    {u"ŽIVNÁ", "1S 2S 3S 4S 5S 6S 7S 8S 1B 2B 3B 4B 5B 6B 7B 1H 2H 3H 4H 5H 6H 1D 2D 3D 4D 5D 6D 1W 2W 3W 4W 5W"},
    {u"OGLEJENÁ", "1V 2V 3V 4V 5V 6V 7V 8V 0O 1O 2O 3O 4O 5O 6O 7O 8O 0P 1P 2P 3P 4P 5P 6P 7P 8P 0Q 1Q 2Q 3Q 4Q 5Q "
                  "6Q 7Q 8Q"},
    {u"PODMÁČENÁ", "0T 1T 2T 3T 5T 6T 7T 8T 0G 1G 2G 3G 4G 5G 6G 7G 8G 1V9 2V9 3V9 4V9 5V9 6V9 7V9 8V9"},
    {u"RAŠELINNÁ", "0R 3R 4R 5R 6R 7R 8R 9R"},
    {u"LUŽNÍ", "1L 2L 3L 5L 6L 1U 3U"},
};

// One code with its name. The code stays a text so that a leading zero, as in "01", is kept.
struct KodSNazvem {
    const char *kod;
    const char16_t *nazev;
};

// The sets for special-purpose forests follow in a second run, from "12" on. There each code is
// one less than that of its ordinary counterpart: "45" is matched by "44", "13" by "12".
constexpr KodSNazvem kCiloveHS[] = {
    {"00", u"cilový HS nevyplněn"},
    {"01", u"mimořádně nepříznivá stanoviště"},
    {"02", u"Vysokohorské lesy pod hranicí stromové vegetace"},
    {"03", u"Lesy v klečovém vegetačním stupni"},
    {"13", u"Přirozená borová stanoviště"},
    {"19", u"Lužní stanoviště"},
    {"21", u"Exponovaná stanoviště nižších poloh"},
    {"23", u"Kyselá stanoviště nižších poloh"},
    {"25", u"Živná stanoviště nižších poloh"},
    {"27", u"Oglejená chudá stanoviště nižších a středních poloh"},
    {"29", u"Olšová stanoviště na podmáčených půdách"},
    {"31", u"Vysychavá a sušší acerozní a bazická stanoviště středních poloh"},
    {"35", u"Živná bazická stanoviště středních poloh"},
    {"39", u"Podmáčená chudá stanoviště"},
    {"41", u"Exponovaná stanoviště středních poloh"},
    {"43", u"Kyselá stanoviště středních poloh"},
    {"45", u"Živná stanoviště středních poloh"},
    {"47", u"Oglejená stanoviště středních poloh"},
    {"51", u"Exponovaná stanoviště vyšších poloh"},
    {"53", u"Kyselá stanoviště vyšších poloh"},
    {"55", u"Živná stanoviště vyšších poloh"},
    {"57", u"Oglejená stanoviště vyšších poloh"},
    {"59", u"Podmáčená stanoviště vyšších a středních poloh"},
    {"71", u"Exponovaná stanoviště horských poloh"},
    {"73", u"Kyselá stanoviště horských poloh"},
    {"75", u"Živná stanoviště horských poloh"},
    {"77", u"Oglejená stanoviště horských poloh"},
    {"79", u"Podmáčená stanoviště horských poloh"},
    {"12", u"Přirozená borová stanoviště, les zvláštního určení"},
    {"18", u"Lužní stanoviště, les zvláštního určení"},
    {"20", u"Exponovaná stanoviště nižších poloh, les zvláštního určení"},
    {"22", u"Kyselá stanoviště nižších poloh, les zvláštního určení"},
    {"24", u"Živná stanoviště nižších poloh, les zvláštního určení"},
    {"26", u"Oglejená chudá stanoviště nižších a středních poloh, les zvl. urč."},
    {"28", u"Olšová stanoviště na podmáčených půdách, les zvláštního určení"},
    {"30", u"Vysychavá a sušší acerozní a bazická stan. středních p., les zvl.urč."},
    {"34", u"Živná bazická stanoviště středních poloh, les zvláštního určení"},
    {"38", u"Podmáčená chudá stanoviště, les zvláštního určení"},
    {"40", u"Exponovaná stanoviště středních poloh, les zvláštního určení"},
    {"42", u"Kyselá stanoviště středních poloh, les zvláštního určení"},
    {"44", u"Živná stanoviště středních poloh, les zvláštního určení"},
    {"46", u"Oglejená stanoviště středních poloh, les zvláštního určení"},
    {"50", u"Exponovaná stanoviště vyšších poloh, les zvláštního určení"},
    {"52", u"Kyselá stanoviště vyšších poloh, les zvláštního určení"},
    {"54", u"Živná stanoviště vyšších poloh, les zvláštního určení"},
    {"56", u"Oglejená stanoviště vyšších poloh, les zvláštního určení"},
    {"58", u"Podmáčená stanoviště vyšších a středních poloh, les zvláštního určení"},
    {"70", u"Exponovaná stanoviště horských poloh, les zvláštního určení"},
    {"72", u"Kyselá stanoviště horských poloh, les zvláštního určení"},
    {"74", u"Živná stanoviště horských poloh, les zvláštního určení"},
    {"76", u"Oglejená stanoviště horských poloh, les zvláštního určení"},
    {"78", u"Podmáčená stanoviště horských poloh, les zvláštního určení"},
};

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Each code becomes an entry of its own: "0R 3R" under RAŠELINNÁ gives two entries with
// that series.
const std::vector<LesniTypRady> &TabulkaLesnichTypu()
{
    static const std::vector<LesniTypRady> tabulka = [] {
        std::vector<LesniTypRady> out;
        for (const RadaSKody &r : kRady) {
            const QString rada = QString::fromUtf16(r.rada);
            for (const QString &kod : QString::fromLatin1(r.kody).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                out.push_back({kod, rada});
        }
        return out;
    }();
    return tabulka;
}

QString EkolRadaDleKodu(const QString &kod)
{
    // Guards the at(1) below, which needs a second character.
    if (kod.size() < 2)
        return {};
    QString rada;
    // Only two-character entries take part. Otherwise "8V9", which stands under PODMÁČENÁ, would
    // override OGLEJENÁ for every code with V. The given code may be longer: "4K9" is judged by
    // its K and gives KYSELÁ, while the table itself lists it under EXPONOVANÁ. U stands in two
    // series, and the later one wins, so even "5U" gives LUŽNÍ. Hence an exact search of the table
    // has to come first. Letter case counts: "5s" finds nothing.
    for (const LesniTypRady &t : TabulkaLesnichTypu())
        if (t.kod.size() == 2 && t.kod.at(1) == kod.at(1))
            rada = t.rada;
    return rada;
}

// Built once in the same way as the forest types, in the order of kCiloveHS.
const std::vector<CilovyHS> &TabulkaCilovychHS()
{
    static const std::vector<CilovyHS> tabulka = [] {
        std::vector<CilovyHS> out;
        for (const KodSNazvem &k : kCiloveHS)
            out.push_back({QString::fromLatin1(k.kod), QString::fromUtf16(k.nazev)});
        return out;
    }();
    return tabulka;
}

QString NazevCilovehoHS(int cislo)
{
    QString nazev;
    // Codes are compared as numbers, so 1 finds "01" and 45 finds "45". 0 is a real entry, the
    // name for a set not filled in, while a number without an entry, such as 4, gives an empty
    // text.
    for (const CilovyHS &c : TabulkaCilovychHS())
        if (DigitsToInt(c.kod) == cislo)
            nazev = c.nazev;
    return nazev;
}

} // namespace pluvo::forest
