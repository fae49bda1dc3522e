// The journal the view's commands run under: a stand changed in its values,
// colours, edit marks, names and rows is put back exactly as it was
// recorded, rows added since are freed and rows moved away come back.

#include "CommandFixture.h"

#include "forest/views/ZurnalPrikazu.h"

using namespace pluvo;
using namespace pluvo::flatviewtest;

namespace {

using CommandJournal = Commands;

// The stand's tree as text: each element's name, its edit mark and the
// values asked for, the rows of each set in order, the current species.
QString treeText(TEtaz &storey)
{
    QStringList out;
    out << storey.GetName() + (storey.BylEditovan() ? QStringLiteral("*") : QString()) +
               GetPropertyTextByName(&storey, QStringLiteral("ETAZ"));
    for (int i = 0; i < storey.DrevinaMN()->GetCount(); ++i) {
        auto *row = dynamic_cast<TDrevina *>(storey.DrevinaMN()->Get(i));
        QString line = row->GetName() + (row->BylEditovan() ? QStringLiteral("*") : QString()) + QLatin1Char(' ') +
                       GetPropertyTextByName(row, QStringLiteral("ZAST")) + QLatin1Char(' ') +
                       QString::number(KodZBarvy(row->GetBarva(QStringLiteral("ZAST"))));
        line += QStringLiteral(" poškození ") + QString::number(row->PoskozeniMN()->GetCount());
        out << line;
    }
    out << QStringLiteral("smazané ") + QString::number(storey.SmazanyDrevinaMN()->GetCount());
    out << QStringLiteral("aktuální ") +
               (storey.DrevinaMN()->AktualniPrvek() ? storey.DrevinaMN()->AktualniPrvek()->GetName() : QString());
    return out.join(QStringLiteral(" | "));
}

} // namespace

TEST_F(CommandJournal, EverythingRecordedComesBack)
{
    TDrevina *spruce = addSpecies(storey, "SM", 60);
    spruce->VlastnostiMNCreateKdyzNejsou();
    spruce->SetBarva(QStringLiteral("ZAST"), clWhite);
    TDrevina *beech = addSpecies(storey, "BK", 40);
    // Rows read from a store: a removed one is listed among the deleted rows.
    storey->SetPuvodni_oznaceni(QStringLiteral(" 1"));
    beech->SetPuvodni_oznaceni(QStringLiteral("BK"));
    addDamage(spruce, 3, 1);
    storey->DrevinaMN()->SetAktualniPrvek(spruce);
    for (TObecnyLesniPrvek *e : std::initializer_list<TObecnyLesniPrvek *>{storey, spruce, beech})
        e->SetBylEditovan(false);
    const QString before = treeText(*storey);

    ZurnalPrikazu journal;
    journal.zaznamenej(*unit.PorostkdyzJe(), true);
    // Values, colours, marks and names.
    spruce->SetPropertyIntByName(QStringLiteral("ZAST"), 70);
    spruce->SetBarva(QStringLiteral("ZAST"), clAqua);
    spruce->SetBylEditovan(true);
    SetPropertyTextByName(storey, QStringLiteral("ETAZ"), QStringLiteral(" 2"));
    // Rows: one added with damage and a colour list of its own, one moved
    // to the deleted rows, one damage row added, the current one moved.
    TDrevina *fir = addSpecies(storey, "JD", 10);
    fir->VlastnostiMNCreateKdyzNejsou();
    addDamage(fir, 5, 2);
    storey->PresunDoSmazDrevina(beech);
    addDamage(spruce, 7, 1);
    ASSERT_NE(treeText(*storey), before);

    journal.vratZpet();
    EXPECT_EQ(treeText(*storey), before);
    EXPECT_EQ(storey->DrevinaMN()->IndexOf(beech), 1);
    EXPECT_EQ(spruce->FDR_ZKR, QStringLiteral("SM "));
}

TEST_F(CommandJournal, AColourListMadeWhileTheCommandRanGoesAgain)
{
    TDrevina *spruce = addSpecies(storey, "SM", 100);
    ASSERT_EQ(spruce->GetVlastnostiMN(), nullptr);
    ZurnalPrikazu journal;
    journal.zaznamenej(*unit.PorostkdyzJe(), true);
    spruce->VlastnostiMNCreateKdyzNejsou();
    spruce->SetBarva(QStringLiteral("ZAST"), clAqua);
    journal.vratZpet();
    EXPECT_EQ(spruce->GetVlastnostiMN(), nullptr);
    EXPECT_EQ(KodZBarvy(spruce->GetBarva(QStringLiteral("ZAST"))), -1);
}

TEST_F(CommandJournal, ValuesOfEveryKindCompare)
{
    struct Case {
        TypeKind kind;
        PropValue a, b;
        bool same;
    };
    PropValue one, two, text1, text2, real1, real2;
    one.ordinal = 1;
    two.ordinal = 2;
    text1.text = QStringLiteral("A");
    text2.text = QStringLiteral("a");
    real1.real = 0.1;
    real2.real = 0.1000001;
    const Case cases[] = {
        {tkInteger, one, one, true},     {tkInteger, one, two, false},  {tkUString, text1, text1, true},
        {tkUString, text1, text2, false}, {tkFloat, real1, real1, true}, {tkFloat, real1, real2, false},
    };
    for (const Case &c : cases) {
        PropInfo info;
        info.kind = c.kind;
        EXPECT_EQ(StejnaHodnota(info, c.a, c.b), c.same) << int(c.kind);
    }
}
