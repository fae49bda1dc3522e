// A unit of full size in a set file: 300 compartments, 30,000 stand groups
// and 150,000 species rows are saved and read back equal; a save that fails
// half-way leaves the previous file and its backups as they were.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/model/sets/SouboryMnozin.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Fails while it is written, when armed: a write that dies half-way.
class FailingRow : public TLesniMnozina {
    PLUVO_CLASS(FailingRow, TLesniMnozina)
public:
    static bool armed;
    int Poison() const
    {
        if (armed)
            throw EPluvoError(QStringLiteral("disk plný"));
        return 0;
    }
    void SetPoison(int) {}
};
bool FailingRow::armed = false;

PLUVO_DEFINE_CLASS(FailingRow, TLesniMnozina, "test")
void FailingRow::declareProperties(PropertyTable<FailingRow> &t)
{
    t.add("Poison", &FailingRow::Poison, &FailingRow::SetPoison);
}

constexpr int kCompartments = 300;
constexpr int kSubs = 5;
constexpr int kStands = 4;
constexpr int kGroups = 5;  // per stand: 300 * 5 * 4 * 5 = 30,000 groups
constexpr int kSpecies = 5; // one storey per group: 150,000 species rows

const char *kSpeciesCodes[] = {"SM", "BO", "BK", "DB", "MD"};

TOddeleniMN *buildUnit()
{
    return UnitOfStands(kCompartments, kSubs, kStands, [](TPorost &standRef, int o, int d, int p) {
        TPorost *stand = &standRef;
        stand->FPOR_TEXT = QStringLiteral("porost %1/%2/%3").arg(o).arg(d).arg(p);
        for (int s = 1; s <= kGroups; ++s) {
            stand->PorostniSkupinaMN()->SetNovyPrvek(QString::number(s));
            TPorostniSkupina *group = stand->PorostniSkupina();
            group->SetPSK(QString::number(s));
            group->FPlocha = 0.25 * s + o * 0.001;
            group->FLT = QStringLiteral("3K%1").arg(s);
            group->EtazMN()->SetNovyPrvek(QStringLiteral("1"));
            TEtaz *storey = group->Etaz();
            storey->SetETAZ(QStringLiteral("1"));
            storey->FVEK = 10 * s + p;
            storey->FZAKM = 9;
            storey->FETAZ_PS = group->FPlocha;
            for (int k = 0; k < kSpecies; ++k) {
                storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(kSpeciesCodes[k]));
                TDrevina *species = storey->Drevina();
                species->SetDR_ZKR(QString::fromLatin1(kSpeciesCodes[k]));
                species->FZAST = 20;
                species->FVYSKA = 10 + k + s;
                species->FTLOUSTKA = 12 + k;
                species->FDR_ZAS_HA2 = 100 * k + o;
                species->FVYCETNI_ZAKLADNA = 1.5 * k + 0.125;
                if (k == 0 && s == 1 && p == 1)
                    species->VlastnostiMNCreate();
                if (k == 0 && s == 1 && p == 1)
                    species->SetBarva(QStringLiteral("ZAST"), clAqua);
            }
        }
    });
}

// Whether a property reads the same raw value on both elements: equal
// whole numbers, equal bits of a real or equal texts give equal property
// texts, so only values that differ here are put into text and compared
// as text (a set file keeps the text). Making the texts of every value of
// both trees took a fifth of this test's time.
bool sameRawValue(const TElement *a, const TElement *b, const PropInfo &p)
{
    // Through the property's reader of the one value where it has one.
    const auto same = [&](const auto &reader, auto part) {
        return reader ? reader(a) == reader(b) : part(p.getter(a)) == part(p.getter(b));
    };
    try {
        switch (p.kind) {
        case tkInteger:
        case tkChar:
        case tkWChar:
        case tkEnumeration:
        case tkSet:
        case tkInt64:
            return same(p.ordinalGetter, [](const PropValue &v) { return v.ordinal; });
        case tkFloat: {
            const double x = p.getter(a).real, y = p.getter(b).real;
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        case tkString:
        case tkLString:
        case tkUString:
            return same(p.textGetter, [](const PropValue &v) { return v.text; });
        default:
            return false;
        }
    } catch (...) {
        return false; // the texts say what the reads made of it
    }
}

// The two trees hold the same elements, names and stored values. Which
// element of a set is current is no data: a set read back has its last
// element current.
void expectEqualTrees(const TElement *a, const TElement *b, int &compared)
{
    ASSERT_EQ(a->ClassName(), b->ClassName());
    ASSERT_EQ(a->GetName(), b->GetName()) << a->ClassName().toStdString();
    for (const PropInfo *p : a->classInfo().properties()) {
        if (!p->hasGetter() || !p->hasSetter() || !p->storedFor(a))
            continue;
        if (p->name == QStringLiteral("AktualniPrvek") || p->name == QStringLiteral("JmenoStarehoPrvku"))
            continue;
        if (p->kind == tkClass) {
            const TElement *ta = p->getter(a).object;
            const TElement *tb = p->getter(b).object;
            ASSERT_EQ(ta == nullptr, tb == nullptr) << p->name.toStdString();
            if (ta) {
                ASSERT_EQ(ta->GetName(), tb->GetName()) << p->name.toStdString();
            }
            continue;
        }
        if (sameRawValue(a, b, *p))
            continue;
        ASSERT_EQ(GetPropertyText(a, *p), GetPropertyText(b, *p))
            << a->GetName().toStdString() << "." << p->name.toStdString();
    }
    ++compared;
    const auto *ea = dynamic_cast<const TEntity *>(a);
    const auto *eb = dynamic_cast<const TEntity *>(b);
    ASSERT_EQ(ea == nullptr, eb == nullptr);
    if (!ea)
        return;
    ASSERT_EQ(ea->GetCount(), eb->GetCount()) << a->GetName().toStdString();
    for (int i = 0; i < ea->GetCount(); ++i) {
        expectEqualTrees(ea->Children()[size_t(i)], eb->Children()[size_t(i)], compared);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(VelkyCelek, FullSizeUnitSavesAndReadsBackEqualAndSurvivesAFailedSave)
{
    EnsureForestClasses();
    port::ScriptedHost host;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Celek.zuk"));

    std::unique_ptr<TOddeleniMN> unit(buildUnit());
    ASSERT_EQ(unit->GetPocetPrvku(), kCompartments);
    ASSERT_EQ(unit->SumaPodleProperty(QStringLiteral("ZAST")),
              20 * kCompartments * kSubs * kStands * kGroups * kSpecies);

    ASSERT_TRUE(UlozDoSouboruSeZalohami(unit.get(), file, 2));
    ASSERT_TRUE(QFile::copy(file, CestaZalohy(file, 1))); // as an earlier save would have left it

    std::unique_ptr<TElement> read(NactiElementZeSouboru(file, true));
    ASSERT_NE(read, nullptr);
    int compared = 0;
    expectEqualTrees(unit.get(), read.get(), compared);
    EXPECT_GT(compared, 150000 + 30000 * 2 + 6000 + 1500 + 300);
    auto *readUnit = dynamic_cast<TOddeleniMN *>(read.get());
    ASSERT_NE(readUnit, nullptr);
    // The levels read back find their sets and colours again.
    auto *first = static_cast<TOddeleni *>(readUnit->prvekDleJmena(QStringLiteral("1")));
    ASSERT_NE(first, nullptr);
    TDrevina *species = first->DilecJmenem(QStringLiteral("A"))
                            ->PorostJmenem(QStringLiteral("1"))
                            ->PorostniSkupinaMN()
                            ->Aktualni()
                            ->Etaz()
                            ->DrevinaMN()
                            ->Drevina();
    ASSERT_NE(species, nullptr);
    EXPECT_EQ(first->GetCount(), 1); // its sub-compartment set, taken over and not made again
    read.reset();

    // A second save dies half-way: the file and its backups stay as they were.
    const QByteArray before = contents(file);
    const QByteArray backupBefore = contents(CestaZalohy(file, 1));
    auto *poison = new FailingRow;
    first = static_cast<TOddeleni *>(unit->prvekDleJmena(QString::number(kCompartments / 2)));
    first->Dilec()->Porost()->PorostniSkupina()->Etaz()->Drevina()->AddElement(poison);
    FailingRow::armed = true;
    EXPECT_FALSE(UlozDoSouboruSeZalohami(unit.get(), file, 2));
    FailingRow::armed = false;
    EXPECT_EQ(contents(file), before);
    EXPECT_EQ(contents(CestaZalohy(file, 1)), backupBefore);
    EXPECT_FALSE(QFile::exists(CestaZalohy(file, 2)));
}
