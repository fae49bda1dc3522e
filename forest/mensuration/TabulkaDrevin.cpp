/*
 * Finds a species code in a fixed table and turns its position and group into a proposed felling
 * percentage. PoradiDreviny and SkupinaDreviny both search through indexOf. SpoctiN_ProcentoTV
 * uses the group to choose a category of the percentage table, mixes the values of two
 * neighbouring decades by age, and then uses the position to lower or raise the result for a small
 * share. That last step holds positions as plain numbers, so the order of the table is part of the
 * calculation.
 */
#include "forest/mensuration/TabulkaDrevin.h"

#include "platform/core/text/TextHelpers.h"
#include "platform/port/ui/Host.h"

#include <algorithm>
#include <array>

namespace pluvo::forest {

// SpoctiN_ProcentoTV does not read this switch; it gets the choice as its last argument.
bool ZasetrovatHodnotnePrimesy = false;
bool probirky_Z_Tabulky = false;

namespace {

// The code is stored in normal form, three characters with a trailing blank where needed, because
// indexOf tests for exact equality.
struct SpeciesEntry {
    const char *code;
    int group;
};

// In the fixed order of the plan forms; the position is the index plus one.
constexpr std::array<SpeciesEntry, kSpeciesTableSize> kSpecies = {{
    {"SM ", 0},  {"SMP", 0},  {"SMC", 0},  {"SMS", 0},  {"SMO", 0}, {"SME", 0},  {"SMX", 0}, {"JD ", 3},
    {"JDO", 3},  {"JDJ", 3},  {"JDK", 3},  {"JDV", 3},  {"JDX", 3}, {"DG ", 12}, {"BO ", 1}, {"BOC", 1},
    {"BKS", 1},  {"VJ ", 1},  {"LMB", 1},  {"BOP", 1},  {"BOX", 1}, {"KOS", 13}, {"BL ", 1}, {"MD ", 2},
    {"MDX", 2},  {"TS ", 13}, {"JAL", 13}, {"JX ", 13}, {"DB ", 4}, {"DBS", 4},  {"DBZ", 4}, {"DBC", 4},
    {"DBP", 4},  {"DBB", 4},  {"DBX", 4},  {"CER", 4},  {"BK ", 5}, {"HB ", 10}, {"JV ", 5}, {"KL ", 5},
    {"BB ", 5},  {"JVJ", 5},  {"JVX", 5},  {"JS ", 6},  {"JSA", 6}, {"JSU", 6},  {"JL ", 4}, {"JLH", 4},
    {"JLV", 4},  {"AK ", 11}, {"BR ", 7},  {"BRP", 7},  {"JR ", 7}, {"BRK", 7},  {"MK ", 7}, {"OR ", 4},
    {"ORC", 4},  {"PL ", 4},  {"TR ", 5},  {"STR", 5},  {"HR ", 5}, {"JB ", 5},  {"LTX", 5}, {"LP ", 5},
    {"LPV", 5},  {"LPS", 5},  {"OL ", 8},  {"OLS", 8},  {"OLZ", 8}, {"OS ", 9},  {"TP ", 9}, {"TPC", 9},
    {"TPX", 9},  {"TPS", 9},  {"JIV", 9},  {"VR ", 9},  {"KS ", 5}, {"KJ ", 13}, {"PJ ", 9}, {"LMX", 9},
    {"KR ", 13}, {"SOU", 0},
}};

// Percentages by category 1..5, stocking 7..10, decade 1..9.
constexpr int kTvPercent[5][4][9] = {
    {{0, 1, 2, 2, 2, 2, 2, 2, 2},
     {0, 2, 3, 3, 2, 2, 2, 2, 2},
     {0, 7, 4, 3, 3, 3, 3, 2, 2},
     {0, 14, 12, 11, 9, 8, 7, 6, 6}},
    {{10, 4, 4, 4, 3, 2, 2, 2, 2},
     {29, 4, 4, 4, 4, 3, 3, 3, 2},
     {38, 16, 7, 5, 4, 4, 3, 3, 3},
     {47, 24, 17, 12, 10, 8, 7, 6, 6}},
    {{4, 4, 5, 5, 4, 3, 3, 3, 2},
     {6, 4, 6, 6, 5, 4, 3, 3, 3},
     {14, 7, 7, 6, 6, 5, 4, 3, 3},
     {19, 15, 14, 12, 11, 10, 9, 8, 8}},
    {{0, 2, 1, 2, 2, 2, 1, 1, 1},
     {0, 10, 4, 2, 2, 2, 2, 1, 1},
     {0, 16, 13, 10, 6, 4, 2, 1, 1},
     {0, 21, 21, 18, 16, 13, 11, 10, 9}},
    {{0, 3, 3, 3, 3, 2, 2, 2, 2},
     {0, 8, 3, 4, 3, 3, 2, 2, 2},
     {0, 17, 9, 3, 3, 3, 2, 2, 2},
     {0, 26, 17, 12, 10, 8, 7, 6, 6}},
};

// A code of two or three characters as the table compares it, in one
// number: the letters a-z upper-cased and a two-character code padded with
// a blank, as UpravZkratkuDreviny makes it.
quint64 packedSpeciesCode(QStringView code)
{
    // Each character takes 16 bits, so equal keys mean equal codes: "sm" and "SM " both give
    // 0x0053004D0020. Characters past the third are not read, so the caller has to check the
    // length first.
    quint64 key = 0;
    for (qsizetype i = 0; i < 3; ++i) {
        char16_t c = i < code.size() ? code[i].unicode() : u' ';
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        key = key << 16 | c;
    }
    return key;
}

// Index of the normalised code in the table, -1 when absent. Species rows
// ask it several times a read; a code of two or three characters (every
// code the table holds) is compared as one number, without a normalised
// copy, and the other lengths take the normalising way with its message.
int indexOf(const QString &code)
{
    if (code.size() == 2 || code.size() == 3) {
        static const std::array<quint64, kSpeciesTableSize> packed = [] {
            std::array<quint64, kSpeciesTableSize> keys{};
            for (std::size_t i = 0; i < kSpecies.size(); ++i)
                keys[i] = packedSpeciesCode(QString::fromLatin1(kSpecies[i].code));
            return keys;
        }();
        const quint64 key = packedSpeciesCode(code);
        for (std::size_t i = 0; i < packed.size(); ++i)
            if (packed[i] == key)
                return int(i);
        return -1;
    }
    // Normalising keeps the length of these codes, so none can equal a three-character entry and
    // the answer is -1. The call still matters for the message it shows on an empty or
    // one-character code.
    QString normal = code;
    UpravZkratkuDreviny(normal);
    for (std::size_t i = 0; i < kSpecies.size(); ++i) {
        if (normal == QLatin1String(kSpecies[i].code))
            return int(i);
    }
    return -1;
}

bool inRanges(int n, std::initializer_list<std::pair<int, int>> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [n](const auto &r) { return n >= r.first && n <= r.second; });
}

// Category of the percentage table by species group and site; 0 for none.
int categoryOf(int group, int bonA, QChar forestTypeChar)
{
    switch (group) {
    case 1:
    case 2:
        return 3;
    case 4:
    case 11:
        return 5;
    case 0:
    case 3:
    case 12:
        // A site index of 0 counts as not given and the forest type letter decides instead; a
        // blank there gives category 1.
        if (bonA != 0)
            return bonA >= 24 ? 2 : 1;
        return QStringLiteral("BDGHLOPQRSTV").contains(forestTypeChar) && forestTypeChar.isUpper() ? 2 : 1;
    // Group 13 and the answer 14 for an absent code end here with 0, which makes
    // SpoctiN_ProcentoTV skip the table.
    default:
        return group >= 5 && group <= 10 ? 4 : 0;
    }
}

} // namespace

void UpravZkratkuDreviny(QString &code)
{
    QString result = VelkaPismenaAZ(code);
    // Padding comes before the length test, so only an empty or one-character code raises the
    // message.
    if (result.size() == 2)
        result += QLatin1Char(' ');
    if (result.size() < 3)
        port::showMessage(QStringLiteral("Chybné zadání dřeviny"), port::MsgIcon::Information);
    code = result;
}

int PoradiDreviny(const QString &code)
{
    const int i = indexOf(code);
    return i < 0 ? kSpeciesNotInTable : i + 1;
}

int SkupinaDreviny(const QString &code)
{
    const int i = indexOf(code);
    return i < 0 ? kGroupNotInTable : kSpecies[std::size_t(i)].group;
}

QString KodDrevinyNaPozici(int position)
{
    if (position < 1 || position > kSpeciesTableSize)
        return {};
    return QLatin1String(kSpecies[std::size_t(position - 1)].code);
}

QString VelkaPismenaAZ(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

int TabulkoveProcentoTV(int category, int stocking, int decade)
{
    // These limits must hold before the lookup, because the array indexes are formed by
    // subtracting 7 and 1 from the arguments.
    if (stocking < 7 || category < 1 || category > 5)
        return 0;
    stocking = std::min(stocking, 10);
    decade = std::clamp(decade, 1, 9);
    return kTvPercent[category - 1][stocking - 7][decade - 1];
}

int SpoctiN_ProcentoTV(const QString &speciesCode, int zakm, int vek, int zast, int bonA,
                       QChar forestTypeChar, bool keepValuableAdmixtures)
{
    const int group = SkupinaDreviny(speciesCode);
    const int category = categoryOf(group, bonA, forestTypeChar);
    // 99 stays for a species without a category, yet the share step below still applies to it: JX,
    // at position 28, drops to 33 when its share is under 25 and valuable admixtures are kept.
    int r = 99;
    if (category != 0) {
        // The last digit of the age is the weight of the next decade. SM aged 37 with site index
        // 26 and stocking 9 has category 2, decade 2 and year 7: (16 * 3 + 7 * 7) / 10 = 9.7,
        // rounded to 10.
        int decade = vek / 10 - 1;
        int year = vek % 10;
        // From age 110 the full weight falls on decade + 1, which TabulkoveProcentoTV limits to 9,
        // so the value of the last column stays in force.
        if (decade > 9) {
            decade = 9;
            year = 10;
        }
        // Below age 20 the value of decade 1 counts alone, as the next decade gets weight 0.
        if (decade < 1) {
            decade = 1;
            year = 0;
        }
        const int z = std::min(zakm, 10);
        const double mixed = (TabulkoveProcentoTV(category, z, decade) * (10 - year) +
                              TabulkoveProcentoTV(category, z, decade + 1) * year) /
                             10.0;
        r = int(RoundHalfEven(mixed));
    }
    if (r > 0 && zast < 25) {
        const int n = PoradiDreviny(speciesCode);
        // These are positions in kSpecies counted from one, so inserting or moving an entry there
        // shifts species into other ranges. Positions in none of the three lists, such as 17
        // (BKS), keep their percentage. The divisions drop the remainder, so 2 / 3 becomes 0.
        if (inRanges(n, {{1, 16}, {18, 21}, {23, 25}, {28, 28}, {56, 57}})) {
            if (keepValuableAdmixtures)
                r /= 3;
        } else if (inRanges(n, {{29, 49}, {63, 69}, {71, 72}})) {
            if (keepValuableAdmixtures)
                r /= 2;
        } else if (inRanges(n, {{50, 55}, {59, 62}, {70, 70}, {75, 76}})) {
            // Doubling does not depend on keepValuableAdmixtures.
            r *= 2;
        }
        // With the present table the largest doubled value is 2 * 26 = 52, so the limit would act
        // only after larger percentages were entered.
        r = std::min(r, 100);
    }
    return r;
}

} // namespace pluvo::forest
