// The code checks of the flat view over the code-list fixture on both
// engines: a known code passes, a code its list does not hold fails, and an
// empty code fails unless the check lets it pass.

#include "forest/model/levels/tests/CodeListNamesFixture.h"
#include "forest/views/e_LHCPrezCele.h"
#include "platform/core/elements/PropertyText.h"

namespace {

// One row drives one check through three stored values: known must give 1, unknown 0 and empty the
// number in emptyGives. The element text is a key for checkedElement.
struct CheckCase {
    const char *check;
    const char *element; // where the code is stored
    const char *property;
    const char *known;
    const char *unknown;
    // What counts as no code depends on the property: an empty text, "0", or a single blank for
    // IMISE.
    const char *empty;
    int emptyGives;
};

// PLT is listed twice on purpose, since the group and the nonstocked element each have their own
// check for it. Five checks accept a missing code: those of IMISE, POSKOZ_D, BZL_DRUH, JP_DRUH and
// OP_DRUH.
const CheckCase kCheckCases[] = {
    {"CisLES_OBLvPoradku", "stand", "LES_OBL", "16", "99", "", 0},
    {"CisOLHvPoradku", "stand", "OLH_98n", "7", "9", "", 0},
    {"CisDRUH_POZvPoradku", "stand", "DRUH_POZ", "10", "99", "", 0},
    {"CisORG_UROVEN1vPoradku", "stand", "ORG_UROVEN1", "1", "99", "0", 0},
    {"CisKVAL_PvPoradku", "group", "KVAL_P", "1", "99", "0", 0},
    {"CisTER_TYPvPoradku", "group", "TER_TYP", "B", "Q", "", 0},
    {"CisPLT_PSKvPoradku", "group", "PLT", "3Kp", "9Zz", "", 0},
    {"CisHOSP_ZPvPoradku", "group", "HOSP_ZP", "3", "99", "0", 0},
    {"CisDANvPoradku", "group", "DAN", "a", "q", "", 0},
    {"CisPOT_VLASTvPoradku", "group", "POT_VLAST", "1", "99", "0", 0},
    {"CisPLT_BZLvPoradku", "nonstocked", "PLT", "3Kp", "9Zz", "", 0},
    {"CisM_Z_ZASOBYvPoradku", "storey", "M_Z_ZASOBY", "2", "99", "0", 0},
    {"CisPRO_NALvPoradku", "storey", "PRO_NAL", "1", "Q", "", 0},
    {"CisTV_NALvPoradku", "storey", "TV_NAL", "2", "Q", "", 0},
    {"CisTO_NALvPoradku", "storey", "TO_NAL", "1", "Q", "", 0},
    {"CisZAL_DRUHvPoradku", "storey", "ZAL_DRUH", "S", "Q", "", 0},
    {"CisTO_ZPUSOBvPoradku", "storey", "TO_ZPUSOB", "1", "Q", "", 0},
    {"CisTO_DUVOD_nazevvPoradku", "storey", "TO_DUVOD", "1", "Q", "", 0},
    {"CisHOSP_TVvPoradku", "storey", "HOSP_TV", "V", "Q", "", 0},
    {"CisIMISEvPoradku", "species", "IMISE", "0", "Q", " ", 1},
    {"CisPOSKOZ_DvPoradku", "damage", "POSKOZ_D", "3", "98", "0", 1},
    {"CisBZL_DRUHvPoradku", "nonstocked", "BZL_DRUH", "1", "9", "", 1},
    {"CisJP_DRUHvPoradku", "otherland", "JP_DRUH", "2", "9", "", 1},
    {"CisOP_DRUHvPoradku", "other", "OP_DRUH", "1", "9", "", 1},
};

// Turns the key of a table row into the element that stores the code. "stand" has no branch and is
// reached by falling through, as any unlisted text would be, so a new kind of element needs its
// own branch above the last return.
TElement *checkedElement(TLHC &unit, const char *kind)
{
    const QString k = QString::fromLatin1(kind);
    if (k == QStringLiteral("species"))
        return unit.DrevinaVzdy();
    if (k == QStringLiteral("damage"))
        return unit.PoskozeniVzdy();
    if (k == QStringLiteral("group"))
        return unit.PorostniSkupinaVzdy();
    if (k == QStringLiteral("storey"))
        return unit.EtazVzdy();
    if (k == QStringLiteral("nonstocked"))
        return unit.BezlesiVzdy();
    if (k == QStringLiteral("otherland"))
        return unit.JinyPozemekVzdy();
    if (k == QStringLiteral("other"))
        return unit.OstatniVzdy();
    return unit.PorostVzdy();
}

} // namespace

using FlatViewCodeChecks = NamesOnEngines;

TEST_P(FlatViewCodeChecks, KnownUnknownAndEmptyCodes)
{
    TLHCPrezCele view;
    view.LHCpc = &header;
    for (const CheckCase &c : kCheckCases) {
        TElement *element = checkedElement(header, c.element);
        const std::pair<const char *, int> values[] = {{c.known, 1}, {c.unknown, 0}, {c.empty, c.emptyGives}};
        for (const auto &[value, expected] : values) {
            // The code goes straight into the element and the check is read through the view, so a
            // pass also shows that the view looks at this very element. For CisLES_OBLvPoradku the
            // values 16, 99 and the empty text must give 1, 0 and 0 in turn.
            element->SetPropertyStringByName(QString::fromLatin1(c.property), QString::fromLatin1(value));
            EXPECT_EQ(view.GetPropertyIntByName(QString::fromLatin1(c.check)), expected)
                << c.check << " with \"" << value << "\"";
        }
    }
}

TEST_P(FlatViewCodeChecks, AManagementSetNameIsInOrderWhenEmptyOrKnown)
{
    TLHCPrezCele view;
    view.LHCpc = &header;
    TEtaz *storey = header.EtazVzdy();
    storey->SetPropertyStringByName(QStringLiteral("HS"), QString());
    // A name that starts with an asterisk marks a code its list does not hold. The name is read
    // first because the result expected for an empty code depends on what the list gives for it.
    const QString name = storey->GetPropertyStringByName(QStringLiteral("HS_nazev"));
    // The || binds tighter than ?:, so an empty name or one without the asterisk expects 1 and a
    // starred name expects 0.
    EXPECT_EQ(view.GetPropertyIntByName(QStringLiteral("CisHSvPoradku")),
              name.isEmpty() || !name.startsWith(u'*') ? 1 : 0);
    storey->SetPropertyStringByName(QStringLiteral("HS"), QStringLiteral("Q9"));
    // Makes sure that Q9 really is unknown to the list, without which the 0 expected next would
    // prove nothing.
    ASSERT_TRUE(storey->GetPropertyStringByName(QStringLiteral("HS_nazev")).startsWith(u'*'));
    EXPECT_EQ(view.GetPropertyIntByName(QStringLiteral("CisHSvPoradku")), 0);
}

TEST_P(FlatViewCodeChecks, ASpecialStatusCheckPassesWithoutRows)
{
    TLHCPrezCele view;
    view.LHCpc = &header;
    EXPECT_EQ(view.GetPropertyIntByName(QStringLiteral("CisZVL_STATUTvPoradku")), 1);
    // Reading the check must not create the stand's list of special statuses, so it is still null
    // here.
    EXPECT_EQ(stand->ExistujiciZvlStMn(), nullptr);
    // Writing this column adds a status row with an unknown code, which turns the same check from
    // 1 to 0.
    view.SetPropertyStringByName(QStringLiteral("ZVL_ST_Pridej"), QStringLiteral("Q9"));
    EXPECT_EQ(view.GetPropertyIntByName(QStringLiteral("CisZVL_STATUTvPoradku")), 0);
}

TEST_P(FlatViewCodeChecks, CodeTextColumnsForwardToTheirLevels)
{
    TLHCPrezCele view;
    view.LHCpc = &header;
    // The codes are set on the stand itself and their texts read through the view, which shows
    // that the view passes the question on to the right level.
    stand->FLES_OBL = QStringLiteral("16");
    stand->FLES_PODOBL = QStringLiteral("16a");
    EXPECT_EQ(view.GetPropertyStringByName(QStringLiteral("LES_OBL_nazev")), QStringLiteral("Českomoravská vrchovina"));
    EXPECT_EQ(view.GetPropertyStringByName(QStringLiteral("LES_PODOBL_nazev")), QStringLiteral("Jihlavské vrchy"));
    header.PorostniSkupinaVzdy()->SetPropertyStringByName(QStringLiteral("TER_TYP"), QStringLiteral("B"));
    EXPECT_EQ(view.GetPropertyStringByName(QStringLiteral("TER_TYP_Nazev")), QStringLiteral("svah"));
    header.PorostniSkupinaVzdy()->SetPropertyStringByName(QStringLiteral("TER_TYP"), QStringLiteral("Q"));
    // The same column now answers for the changed code, so its text follows what the group stores
    // at the moment of reading.
    EXPECT_TRUE(view.GetPropertyStringByName(QStringLiteral("TER_TYP_Nazev")).startsWith(u'*'));
    // Without a species row the origin text is empty and no row is made.
    EXPECT_EQ(view.GetPropertyStringByName(QStringLiteral("DR_PUVOD_nazev")), QString());
    EXPECT_EQ(header.DrevinakdyzJe(), nullptr);
}

// Runs each TEST_P above once per engine. The lambda puts the engine's name into the test name,
// where gtest needs names that are unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Engines, FlatViewCodeChecks, ::testing::Values(Engine::Paradox, Engine::Sqlite),
                         [](const auto &info) { return std::string(pluvo::testing::EngineName(info.param)); });
