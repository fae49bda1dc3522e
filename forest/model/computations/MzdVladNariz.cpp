/*
 * Computes how far the share of regulation MZD species in a storey lies above or below the basic
 * percentage of its management set. The set's code is reduced to a family number, which selects a
 * basic percentage from one table and the counted species from another. The storey methods then
 * add up the shares of the counted rows and subtract the basic percentage.
 */
#include "forest/model/computations/MzdVladNariz.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_PorostniSkupina.h"

#include <initializer_list>

namespace pluvo {

namespace {

// A percent of -1 is a marker, not a share: the storey method then takes the value from
// MZDDleHS(). The lists only refer to their elements, so rows belong in static tables like the one
// below.
struct ZakladMzdRodiny {
    std::initializer_list<int> families;
    int percent;
};

// Families not listed have a basic percentage of 0.
const ZakladMzdRodiny kZakladMzd[] = {
    {{1}, -1},
    {{13, 19, 71, 73, 75}, 15},
    {{21, 31, 41, 51}, 30},
    {{23, 43, 45, 47, 53, 55, 57}, 25},
    {{25, 27, 59}, 20},
    {{29, 35}, 70},
    {{39, 77}, 10},
    {{79}, 5},
};

// Codes are written in upper case without padding, because the lookup brings the storey's code to
// that form before comparing.
struct MzdDrevinyRodiny {
    std::initializer_list<int> families;
    std::initializer_list<const char *> codes;
};

// Families not listed count no species.
const MzdDrevinyRodiny kMzdDreviny[] = {
    {{1},
     {"BK", "DB", "DBZ", "LP", "HB", "JV", "KL", "JS", "JL", "JD", "BRK", "MK", "BB", "TS", "JR", "OL", "OLS",
      "KOS"}},
    {{2}, {"BK", "JR", "JV", "KL"}},
    {{3}, {"JR"}},
    {{13}, {"BK", "DB", "DBZ", "JR", "JD", "HB", "LP"}},
    {{19},
     {"LP", "JV", "KL", "HB", "BB", "BRK", "DB", "DBZ", "BK", "JL", "JLH", "JLV", "OL", "VR", "OS", "JD"}},
    {{21}, {"BK", "DB", "DBZ", "LP", "HB", "JS", "JL", "JLH", "JLV", "JD", "JV", "KL", "BRK", "BB", "TS"}},
    {{23}, {"BK", "DB", "DBZ", "LP", "HB", "JD"}},
    {{25}, {"BK", "LP", "HB", "JV", "KL", "JS", "JL", "JLH", "JLV", "JD", "TR", "BRK", "BB", "DB", "DBZ"}},
    {{27}, {"BK", "DB", "DBZ", "JD", "OS"}},
    {{29}, {"DB", "OL", "VR", "JV", "KL"}},
    {{31}, {"BK", "DB", "DBZ", "LP", "JD", "HB", "JV", "KL", "BRK", "TR", "JS", "JL", "JLH", "JLV"}},
    {{35}, {"BK", "DB", "DBZ", "JV", "KL", "JS", "LP", "JD", "JL", "JLH", "JLV", "HB", "BRK", "TR"}},
    {{39}, {"DB", "JD", "OS"}},
    {{41}, {"BK", "JD", "LP", "DB", "DBZ", "JV", "KL", "JS", "JL", "JLH", "JLV"}},
    {{43}, {"BK", "JD", "LP", "DB", "DBZ", "HB"}},
    {{45}, {"BK", "JD", "LP", "JV", "KL", "JS", "JL", "JLH", "JLV", "DB", "DBZ", "HB", "TR"}},
    {{47}, {"BK", "JD", "DB", "DBZ", "LP", "JV", "KL", "JS", "JL", "JLH", "JLV", "HB"}},
    {{51}, {"BK", "JD", "JV", "KL", "LP", "JS", "JL", "JLH", "JLV"}},
    {{53}, {"BK", "JD", "LP"}},
    {{55}, {"BK", "JD", "JV", "KL", "JL", "JLH", "JLV", "LP", "JS", "TR"}},
    {{57}, {"BK", "JD", "JV", "KL", "JS", "JL", "JLH", "JLV", "LP", "OS"}},
    {{59}, {"BK", "JD", "DB", "DBZ", "JV", "KL", "LP", "OL", "OS"}},
    {{71, 75, 77}, {"BK", "JD", "JV", "KL", "JR"}},
    {{73}, {"BK", "JD", "JR"}},
    {{79}, {"JD", "JR"}},
};

bool rodinaVSeznamu(std::initializer_list<int> families, int family)
{
    for (int f : families)
        if (f == family)
            return true;
    return false;
}

} // namespace

// Each family stands in one row only, so the order of the rows does not matter. Callers must
// handle the -1 returned for family 1.
int BasicMzdOfFamily(int family)
{
    for (const ZakladMzdRodiny &row : kZakladMzd)
        if (rodinaVSeznamu(row.families, family))
            return row.percent;
    return 0;
}

// The first row holding the family decides, so its species cannot be spread over several rows.
// Padding and letter case do not matter: "bk " counts as "BK".
bool CountsAsRegulationMzd(int family, const QString &speciesCode)
{
    const QString code = forest::StripBlanks(speciesCode.toUpper());
    for (const MzdDrevinyRodiny &row : kMzdDreviny) {
        if (!rodinaVSeznamu(row.families, family))
            continue;
        for (const char *c : row.codes)
            if (code == QLatin1String(c))
                return true;
        return false;
    }
    return false;
}

// Resolves the -1 marker, so callers here get a percentage they can calculate with.
int TEtaz::ZakladniMZDDleCilHS() const
{
    const int basic = BasicMzdOfFamily(forest::ManagementSetFamily(FHS));
    return basic == -1 ? MZDDleHS() : basic;
}

// For family 21 the basic share is 30 and the cap 40. With BK leading at 60, JD at 15 and SM at
// 25, BK counts 40, JD 15 and SM nothing, so the result is 55 - 30 = 25. The result is negative
// when the counted species fall short, down to -30 here if none is present.
int TEtaz::procentoMZDProVladNariz() const
{
    const int family = forest::ManagementSetFamily(FHS);
    const int basic = ZakladniMZDDleCilHS();
    // The leading species counts only up to ten points above the basic
    // share, so that one dominant MZD species alone does not carry a stand.
    const int cap = basic + 10;
    int sum = 0;
    for (const TDrevina *row : ChildrenOf<TDrevina>(ExistujiciDrevinaMN())) {
        if (!CountsAsRegulationMzd(family, row->FDR_ZKR))
            continue;
        // The cap applies only when the leading row is itself a counted species; the other counted
        // rows enter with their full share, even above the cap.
        sum += MaNejvyssiZastZEtaze(*row) && row->FZAST > cap ? cap : row->FZAST;
    }
    return sum - basic;
}

} // namespace pluvo
