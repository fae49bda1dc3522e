/*
 * Builds small forest hierarchies in memory for tests and reads designations back from them. The
 * set builders return a set made with new, so the caller takes ownership. Nested levels grow from
 * the top down: a set is told to make an element, which is then fetched as the current one and
 * filled. Registering the classes is a separate step that no builder takes itself.
 */
#include "ForestTestSupport.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/model/ForestModelModule.h"
#include "platform/core/startup/CoreRegistration.h"

namespace pluvo::test {

void EnsureForestClasses()
{
    RegisterCoreClasses();
    InitCodeListsModule();
    InitForestModelModule();
}

TOddeleniMN *CompartmentsNumbered(const std::vector<int> &numbers)
{
    auto *set = new TOddeleniMN;
    for (int n : numbers) {
        auto *compartment = new TOddeleni;
        set->AddElement(compartment);
        compartment->SetODD(n);
    }
    return set;
}

TOddeleniMN *UnitOfStands(int compartments, int subs, int stands,
                          const std::function<void(TPorost &, int, int, int)> &fill)
{
    auto *unit = new TOddeleniMN;
    for (int o = 1; o <= compartments; ++o) {
        unit->SetNovyPrvek(QString::number(o));
        auto *compartment = static_cast<TOddeleni *>(unit->AktualniPrvek());
        compartment->SetODD(o);
        for (int d = 0; d < subs; ++d) {
            // Letters count on from 'A', so index 0 gives "A" and index 2 gives "C"; more than 26
            // would run past "Z".
            compartment->DilecMN()->SetNovyPrvek(QString(QChar(u'A' + d)));
            TDilec *sub = compartment->Dilec();
            sub->SetDIL(QString(QChar(u'A' + d)));
            for (int p = 1; p <= stands; ++p) {
                sub->PorostMN()->SetNovyPrvek(QString::number(p));
                TPorost *stand = sub->Porost();
                stand->SetPOR(QString::number(p));
                // Called last, so the callback finds the stand already in its place and
                // designated.
                fill(*stand, o, d, p);
            }
        }
    }
    return unit;
}

TPorostMN *StandsWithHos(const std::vector<QString> &values)
{
    auto *set = new TPorostMN;
    int i = 0;
    for (const QString &v : values) {
        auto *stand = new TPorost;
        set->AddElement(stand);
        // Numbered by position (p0, p1, ...), so blank or repeated texts still give distinct
        // designations.
        stand->SetPOR(QStringLiteral("p%1").arg(i++));
        stand->FHOS = v;
    }
    return set;
}

QStringList Designations(const TLesniMnozina &set)
{
    QStringList out;
    // An element's name is the set's prefix, one more character and then the designation; the
    // first two are cut off.
    const int skip = set.PredponaName().size() + 1;
    for (TElement *e : set.Children())
        out << e->GetName().mid(skip);
    return out;
}

TPorostniSkupina *AddGroup(TPorost &stand, const char *designation, const char *slt, const char *lt,
                           double area)
{
    stand.PorostniSkupinaMN()->SetNovyPrvekVzdy(QString::fromLatin1(designation));
    TPorostniSkupina *g = stand.PorostniSkupinaMN()->PorostniSkupina();
    g->SetPSK(QString::fromLatin1(designation));
    g->FSLT = QString::fromLatin1(slt);
    g->FLT = QString::fromLatin1(lt);
    g->SetPlocha(area);
    return g;
}

} // namespace pluvo::test
