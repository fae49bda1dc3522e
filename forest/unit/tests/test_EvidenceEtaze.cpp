// A storey's rows of the record book: the rows of the unit's book with the
// storey's key, the book's current row when it has the key, the same set on
// a second read, and an empty set for a storey outside a unit.

#include "forest/unit/e_LesniCelek.h"

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/testing/ForestTestSupport.h"
#include "forest/plan/PlanModule.h"
#include "forest/plan/RecordBook.h"
#include "forest/unit/ForestUnitModule.h"

#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace pluvo;

// Adds one row to the book. The first five values form the key that ties it to a storey; vykon
// serves as a tag by which the test recognises the row later. The pointer is returned so that the
// test can make that very row current and compare it by identity.
TRadekLHEvidence *bookRow(TRadekLHEvidenceMN &book, int odd, const char *dil, const char *por, const char *psk,
                          const char *etaz, int vykon)
{
    auto *row = new TRadekLHEvidence;
    row->FODD = odd;
    row->FDIL = QString::fromLatin1(dil);
    row->FPOR = QString::fromLatin1(por);
    row->FPSK = QString::fromLatin1(psk);
    row->FETAZ = QString::fromLatin1(etaz);
    row->FVykon = vykon;
    book.AddElement(row);
    return row;
}

TEST(StoreyRecordBook, StoreyReadsTheRowsOfItsKeyFromItsUnit)
{
    test::EnsureForestClasses();
    InitPlanModule();
    InitForestUnitModule();
    port::ScriptedHost host;
    // Locals are destroyed in reverse order, so declaring the folder before the unit keeps it on
    // disk for as long as the unit points to it.
    QTemporaryDir dir;
    TLesniCelek unit;
    // Both folders are set before the book is first asked for, so the unit works with an empty
    // temporary folder.
    unit.FAdresarPomDat_SC = dir.path();
    unit.SetProgramovyAdresar(dir.path());
    TRadekLHEvidenceMN *book = unit.RadekLHEvidenceMN();
    ASSERT_NE(book, nullptr);
    // Rows 101 and 103 carry the storey's full key. Row 102 differs only in the storey, and 104
    // only in the compartment: 17 ends in 7, so comparing just part of the number would wrongly
    // let it in.
    bookRow(*book, 7, "A", "1", "1a", "1", 101);
    bookRow(*book, 7, "A", "1", "1a", "2", 102);
    TRadekLHEvidence *mine = bookRow(*book, 7, "A", "1", "1a", "1", 103);
    bookRow(*book, 17, "A", "1", "1a", "1", 104);
    // The second matching row is made current, not the first, so a set that simply started on its
    // first row would fail the check below.
    book->SetAktualniPrvek(mine);

    // The hierarchy is built from the top down, because each level is reached through the current
    // element of the level above. SetNovyPrvek makes the new element current, and the setter then
    // gives it the designation that has to agree with the book's key.
    unit.LHC()->OddeleniMN()->SetNovyPrvek(QStringLiteral("7"));
    auto *odd = ElementAs<TOddeleni>(unit.LHC()->OddeleniMN()->AktualniPrvek());
    ASSERT_NE(odd, nullptr);
    odd->SetODD(7);
    odd->DilecMN()->SetNovyPrvek(QStringLiteral("A"));
    odd->Dilec()->SetDIL(QStringLiteral("A"));
    odd->Dilec()->PorostMN()->SetNovyPrvek(QStringLiteral("1"));
    TPorost *por = odd->Dilec()->Porost();
    por->SetPOR(QStringLiteral("1"));
    TPorostniSkupina *psk = test::AddGroup(*por, "1a", "", "", 1.0);
    psk->EtazMN()->SetNovyPrvek(QStringLiteral("1"));
    auto *etaz = ElementAs<TEtaz>(psk->EtazMN()->AktualniPrvek());
    ASSERT_NE(etaz, nullptr);
    etaz->SetETAZ(QStringLiteral("1"));

    TLesniMnozina *rows = etaz->RadekLHEvidenceMN();
    ASSERT_NE(rows, nullptr);
    // Gathers the tags in the order of the set, so the comparison checks the book's order as well
    // as the choice of rows.
    QList<int> operations;
    for (TElement *e : rows->Children())
        if (const auto *row = ElementAs<TRadekLHEvidence>(e))
            operations << row->FVykon;
    EXPECT_EQ(operations, (QList<int>{101, 103}));
    EXPECT_EQ(rows->AktualniPrvek(), mine) << "the book's current row has the storey's key";
    EXPECT_EQ(etaz->RadekLHEvidenceMN(), rows) << "a second read gives the same set";
    EXPECT_EQ(book->GetCount(), 4) << "the unit's book keeps its rows";

    // A storey outside any unit reads an empty set.
    TEtaz alone;
    ASSERT_NE(alone.RadekLHEvidenceMN(), nullptr);
    EXPECT_EQ(alone.RadekLHEvidenceMN()->GetCount(), 0);
}

} // namespace
