// Text corrections of stands and stand groups, and one sub-compartment per
// stand: designations, where the stands go, the old sub-compartment in the
// deleted set, and a split undone when it fails half-way.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/model/levels/HierarchyHelpers.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Each case runs on a new compartment. The first operation cuts the piece from its label to the
// semicolon, or to the end of the text if there is none, then appends the old designation, so "abc
// Pův.ozn:12;def" with "14" ends in "Pův.ozn:14;". An empty or blank designation appends nothing.
// An empty search text makes the replacement do nothing.
TEST(TextyAStruktura, LabelledPiecesAndReplacedTexts)
{
    struct Case {
        const char *operation;
        QStringList arguments;
        const char *groupText, *oldDesignation;
        const char *expected;
    };
    const Case cases[] = {
        {"DoplnStareOznDoPSK_text", {}, "abc Pův.ozn:12;def", "14", "abc def Pův.ozn:14;"},
        {"DoplnStareOznDoPSK_text", {}, "abc Pův.ozn:12", "", "abc "},
        {"DoplnStareOznDoPSK_text", {}, "abc", " ", "abc"},
        {"NahrazeniTextu", {QString(), QStringLiteral("x")}, "abc", "", "abc"},
        {"NahrazeniTextu", {QStringLiteral("b"), QStringLiteral("xy")}, "abcb", "", "axycxy"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.groupText);
        MaleOddeleni m;
        TPorostniSkupina *psk = m.skupina(*m.porost("A", "1"), "1", 1.0);
        // The table holds UTF-8 bytes. Read as Latin-1, the ů of the label would become two
        // characters and the label would not be found.
        psk->FPSK_TEXT = QString::fromUtf8(c.groupText);
        psk->FStareOzn = QString::fromUtf8(c.oldDesignation);
        ASSERT_TRUE(m.spust(QString::fromLatin1(c.operation), c.arguments).uspech);
        EXPECT_EQ(psk->FPSK_TEXT, QString::fromUtf8(c.expected));
        // A second run changes nothing more.
        if (QByteArray(c.operation) != "NahrazeniTextu") {
            ASSERT_TRUE(m.spust(QString::fromLatin1(c.operation), c.arguments).uspech);
            EXPECT_EQ(psk->FPSK_TEXT, QString::fromUtf8(c.expected));
        }
    }
}

// Only the labelled piece is cut out, so the blanks on both sides of it stay and "x" and "y" end
// up two blanks apart. The expected text takes its name from MAJ_NAZ(), so the label and semicolon
// are required even when that name is empty.
TEST(TextyAStruktura, OwnerLabelEvenWithoutAnOwnerName)
{
    MaleOddeleni m;
    TPorost *por = m.porost("A", "1");
    por->FPOR_TEXT = QStringLiteral("x Majitel:Novák; y");
    ASSERT_TRUE(m.spust(QStringLiteral("DoplnJmenoMajiteleDoPOR_text")).uspech);
    EXPECT_EQ(por->FPOR_TEXT, QStringLiteral("x  y Majitel:") + por->MAJ_NAZ() + QStringLiteral(";"));
}

TEST(TextyAStruktura, OneSubCompartmentPerStand)
{
    MaleOddeleni m;
    TPorost *first = m.porost("A", "1a");
    TPorost *second = m.porost("A", "2");
    // Fetched before the run, because afterwards this sub-compartment is in the deleted set and no
    // longer among the existing ones.
    TDilec *old = m.odd->DilecJmenem(QStringLiteral("A"));
    old->SetPuvodni_oznaceni(QStringLiteral("A"));
    const VysledekOperace r = m.spust(QStringLiteral("vytvorDilceDlePorostu"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    const std::vector<TDilec *> dilce = ChildrenOf<TDilec>(m.odd->ExistujiciDilecMN());
    // Stops the test here on a wrong count, since the next lines index both elements.
    ASSERT_EQ(dilce.size(), 2u);
    EXPECT_EQ(dilce[0]->DIL(), QStringLiteral("1A"));
    EXPECT_EQ(dilce[1]->DIL(), QStringLiteral("2"));
    // Compares addresses: the stand itself has to move under the new sub-compartment, a copy with
    // equal values would fail.
    EXPECT_EQ(ChildrenOf<TPorost>(dilce[0]->ExistujiciPorostMN()), std::vector{first});
    EXPECT_EQ(ChildrenOf<TPorost>(dilce[1]->ExistujiciPorostMN()), std::vector{second});
    EXPECT_EQ(ChildrenOf<TDilec>(m.odd->SmazanyDilecMN()), std::vector{old});
    EXPECT_EQ(old->ExistujiciPorostMN()->GetCount(), 0) << "the deleted sub-compartment takes no stand with it";
}

// With two sub-compartments the first operation only reports and still counts as successful. The
// second splits just the first one, A, and its new parts come after B.
TEST(TextyAStruktura, SeveralSubCompartmentsAreNamedAndLeftUnlessOnlyTheFirstIsSplit)
{
    MaleOddeleni m;
    m.porost("A", "1");
    m.porost("A", "2");
    m.porost("B", "1");
    const Snimek before = Vyfot(*m.odd);
    const VysledekOperace r = m.spust(QStringLiteral("vytvorDilceDlePorostu"));
    ASSERT_TRUE(r.uspech);
    EXPECT_EQ(r.protokol, QStringList{QStringLiteral("V oddeleni 1 je vice dilcu")});
    EXPECT_EQ(Rozdil(before, Vyfot(*m.odd)), QStringList());

    ASSERT_TRUE(m.spust(QStringLiteral("doplnDilceKPorostum")).uspech);
    QStringList designations;
    for (TDilec *dil : ChildrenOf<TDilec>(m.odd->ExistujiciDilecMN()))
        designations << dil->DIL();
    EXPECT_EQ(designations, (QStringList{QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("2")}));
}

TEST(TextyAStruktura, ASplitFailingHalfWayIsUndone)
{
    MaleOddeleni m;
    m.porost("A", "1");
    TPorost *second = m.porost("A", "2");
    m.porost("A", "3");
    const Snimek before = Vyfot(*m.odd);
    // The callback throws for one stand, picked by address. It is the middle one of three, so
    // there is work both before and after the failure.
    const VysledekOperace r = m.spust(QStringLiteral("vytvorDilceDlePorostu"), {}, [&](TObecnyLesniPrvek &e) {
        if (&e == second)
            throw ChybaZapisu(QStringLiteral("vložená chyba"));
    });
    ASSERT_FALSE(r.uspech);
    EXPECT_EQ(Rozdil(before, Vyfot(*m.odd)), QStringList());
    EXPECT_EQ(ChildrenOf<TDilec>(m.odd->ExistujiciDilecMN()).size(), 1u);
}

} // namespace
