// Clearing planned fellings and urgencies: which storeys each rule selects
// by transport code, special statuses, age and reason, and what it clears.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_RadkyPorostu.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// The transport code is read through its getter, which gives "I" for a
// stand with special status 6 and "D" for one without restrictions.
struct Porost {
    const char *transport = "D";
    std::vector<const char *> statuses;
    int age = 60;
    int regeneration = 0; // PROC_HS is derived; a felling area over the storey makes it
};

// Every case builds a fresh compartment through stand(), because the operations clear the very
// values that the next case needs.
class CisteniTezeb : public ::testing::Test {
protected:
    // One stand with one storey and one species carrying thinning and
    // regeneration volumes.
    TEtaz *stand(MaleOddeleni &m, const Porost &p)
    {
        TPorost *por = m.porost("A", "1");
        // Copied because the transport code "I" needs status 6 in addition to those of the case;
        // without it the getter would not return "I".
        std::vector<const char *> statuses = p.statuses;
        // The QByteArray makes this a comparison of the text; two plain char pointers would be
        // compared by address.
        if (QByteArray(p.transport) == "I")
            statuses.push_back("6");
        for (const char *status : statuses) {
            por->ZvlStMn()->SetNovyPrvek(QString::fromLatin1(status));
            // The row just added is the last one in the set, so back() reaches it even when the
            // stand has several statuses.
            ChildrenOf<TZvlSt>(por->ExistujiciZvlStMn()).back()->FZVL_STATUT = QString::fromLatin1(status);
        }
        TEtaz *storey = m.etaz(*m.skupina(*por, "1", 1.0), "1", p.age, 1.0);
        storey->FODVOZ_TEZ = QString::fromLatin1(p.transport);
        TDrevina *row = m.drevina(*storey, "SM", 100);
        row->FDR_TV2 = 30;
        row->FN_ProcentoTV = 10;
        row->FN_ObjemHaTV2 = 30;
        // The regeneration volume is there to be left alone: a thinning rule that touched it would
        // show up as a further difference.
        row->FDR_TO2 = 80;
        return storey;
    }
    static bool thinningsCleared(TEtaz &storey)
    {
        const TDrevina *row = ChildrenOf<TDrevina>(storey.ExistujiciDrevinaMN()).front();
        // All three fields have to be zero, so a rule that clears only some of them does not count
        // as clearing.
        return row->FDR_TV2 == 0 && row->FN_ProcentoTV == 0 && row->FN_ObjemHaTV2 == 0;
    }
};

TEST_F(CisteniTezeb, ThinningRulesSelectByTransportStatusesAndAge)
{
    struct Case {
        const char *operation;
        Porost stand;
        bool cleared;
    };
    // Status 56 alone stops the MimoPtObl rule, but the rule with 7 and 56 in its name stops only
    // when both are present. Status 155 never counts as 55 or 56. The age limit is strict, so 41
    // is cleared and 40 is kept. stand() sets no felling area, and under SmazKubProbKdyzProcTO the
    // volumes stay.
    const Case cases[] = {
        {"SmazKubikyVProbirkachVcetnePtObl", {"D", {"55"}}, true},
        {"SmazKubikyVProbirkachVcetnePtObl", {"I", {}}, false},
        {"SmazKubikyVProbirkachMimoPtObl", {"D", {}}, true},
        {"SmazKubikyVProbirkachMimoPtObl", {"D", {"56"}}, false},
        {"SmazKubikyVProbirkachMimoPtObl", {"D", {"7", "155"}}, true},
        {"SmazKubikyVProbirkachMimoPtObl", {"I", {}}, false},
        {"SmazKubikyVProbirkachMimoZvlST7azaroven56", {"I", {}}, false},
        {"SmazKubikyVProbirkachMimoZvlST7azaroven56", {"D", {"7", "155"}}, true},
        {"SmazKubikyVProbirkachMimoZvlST7azaroven56", {"D", {"7", "56"}}, false},
        {"SmazKubikyVProbirkachMimoZvlST7azaroven56", {"D", {"56"}}, true},
        {"SmazKubikyVProbirkachNad40", {"D", {}, 41}, true},
        {"SmazKubikyVProbirkachNad40", {"D", {}, 40}, false},
        {"SmazKubikyVProbirkachNad40", {"D", {"55"}, 90}, false},
        {"SmazKubProbKdyzProcTO", {"D", {}, 90}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " transport " + c.stand.transport + " statuses " +
                     std::to_string(c.stand.statuses.size()) + " age " + std::to_string(c.stand.age));
        MaleOddeleni m;
        TEtaz *storey = stand(m, c.stand);
        const Snimek before = Vyfot(*m.odd);
        const VysledekOperace r = m.spust(QString::fromLatin1(c.operation));
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        EXPECT_EQ(thinningsCleared(*storey), c.cleared);
        const QStringList changed = RozdilHodnot(before, Vyfot(*m.odd));
        // One species row with three cleared fields gives exactly three lines; a fourth would mean
        // that something else was changed.
        EXPECT_EQ(changed.size(), c.cleared ? 3 : 0) << changed.join('\n').toStdString();
    }
}

TEST_F(CisteniTezeb, OldRegenerationFellingsByReasonAgeAndArea)
{
    struct Case {
        int age;
        const char *reason;
        double area;
        bool cancelled, afforestationGone;
    };
    // Age 80 is already included, 79 is not. Reason "4" protects the felling at 80. Reason "5"
    // with the tiny area 0.004 cancels the felling but leaves the afforestation row, whereas "0"
    // or no reason with 0.5 removes both.
    const Case cases[] = {
        {79, "", 0.5, false, false},
        {80, "4", 0.5, false, false},
        {80, "5", 0.004, true, false},
        {80, "0", 0.5, true, true},
        {120, "", 0.5, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.age) + " reason " + c.reason);
        MaleOddeleni m;
        TEtaz *storey = stand(m, Porost{"D", {}, c.age});
        storey->FTO_DUVOD = QString::fromLatin1(c.reason);
        storey->FTO_P = c.area;
        // Filled beforehand, so that an empty urgency after the run can only come from the
        // operation.
        storey->FTO_NAL = QStringLiteral("2");
        storey->ZalesneniMN()->SetNovyPrvek(QStringLiteral("SM"));
        ASSERT_TRUE(m.spust(QStringLiteral("SmazTezbyDedukNad80")).uspech);
        EXPECT_EQ(storey->FTO_P == 0.0 && storey->FTO_NAL.isEmpty(), c.cancelled);
        EXPECT_EQ(storey->ExistujiciZalesneniMN()->GetCount() == 0, c.afforestationGone);
    }
}

TEST_F(CisteniTezeb, UrgenciesWithoutAreaOrVolume)
{
    struct Case {
        const char *operation;
        double regenerationArea, thinningArea;
        int regenerationVolume, thinnings;
        const char *toNal, *tvNal;
    };
    // Either an area or a volume is enough to keep an urgency: in the second row the volume 50
    // saves TO_NAL without an area, and the area 0.3 saves TV_NAL without a volume. SmazPrazdneTV
    // leaves TO_NAL alone and clears TV_NAL for one planned thinning but not for two.
    const Case cases[] = {
        {"SmazTO_NALiTV_NALKdeNeniPlocha", 0.0, 0.0, 0, 1, "", ""},
        {"SmazTO_NALiTV_NALKdeNeniPlocha", 0.0, 0.3, 50, 1, "1", "1"},
        {"SmazPrazdneTV", 0.0, 0.0, 0, 1, "1", ""},
        {"SmazPrazdneTV", 0.0, 0.0, 0, 2, "1", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        MaleOddeleni m;
        TEtaz *storey = stand(m, Porost{});
        TDrevina *row = ChildrenOf<TDrevina>(storey->ExistujiciDrevinaMN()).front();
        // stand() gave this row a thinning volume of 30. It is set to zero so that the thinning
        // area alone separates the first two cases.
        row->FDR_TV2 = 0;
        row->FDR_TO2 = c.regenerationVolume;
        storey->FTO_P = c.regenerationArea;
        storey->FTV_P = c.thinningArea;
        storey->FTV_POC = c.thinnings;
        storey->FTO_NAL = QStringLiteral("1");
        storey->FTO_DUVOD = QStringLiteral("5");
        storey->FTV_NAL = QStringLiteral("1");
        ASSERT_TRUE(m.spust(QString::fromLatin1(c.operation)).uspech);
        EXPECT_EQ(storey->FTO_NAL, QString::fromLatin1(c.toNal));
        // The reason belongs to the urgency: it has to be emptied together with it and kept
        // together with it.
        EXPECT_EQ(storey->FTO_DUVOD.isEmpty(), QString::fromLatin1(c.toNal).isEmpty());
        EXPECT_EQ(storey->FTV_NAL, QString::fromLatin1(c.tvNal));
    }
}

} // namespace
