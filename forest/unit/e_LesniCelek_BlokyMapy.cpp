// The unit's map-block indexes: the compartment index and the stand-group
// index, each loaded from its cache in the auxiliary-data folder or built
// by scanning the map folder (and then cached).

#include "forest/unit/e_LesniCelek.h"

#include "forest/unit/BlokyMapy.h"

#include "forest/model/sets/SouboryMnozin.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>

namespace pluvo {

// Reading the first property may load or build the index as a side effect; the second only asks
// whether a cache file is on disk.
void TLesniCelek::declareMapBlockProperties(PropertyTable<TLesniCelek> &t)
{
    t.readOnly("OddDilPorSkABlokMapy", &Self::OddDilPorSkABlokMapy);
    t.readOnly("OddDilPorSkABlokMapyExistuje", &Self::OddDilPorSkABlokMapyExistuje);
}

// Mirrors the compartment list into a named child element. The earlier copy is freed first, so
// repeated loads do not pile up elements of the same name.
void TLesniCelek::drzSeznamBlokuJakoPrvek()
{
    if (TElement *old = FindElementName(QStringLiteral("OddeleniABlokMapy_elem")))
        FreeElement(old);
    auto *copy = new TStringListElement;
    copy->SetName(QStringLiteral("OddeleniABlokMapy_elem"));
    // Splits at the first '=' only: "12=A=B" gives the name "12" and the value "A=B".
    for (const QString &line : std::as_const(m_oddeleniABlokMapy))
        copy->AddNameString(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    AddElement(copy);
}

const QStringList &TLesniCelek::OddeleniABlokMapy()
{
    // The flag decides, not the list's emptiness, so a unit whose list came out empty is not
    // scanned again on each call.
    if (!m_blokyOddeleniNacteny)
        nactiOddeleniABlokMapy();
    return m_oddeleniABlokMapy;
}

void TLesniCelek::nactiOddeleniABlokMapy()
{
    m_blokyOddeleniNacteny = true;
    if (NactiSeznamJakoOdd(m_oddeleniABlokMapy, cestaCache("OddBlMap.ZUK")))
        drzSeznamBlokuJakoPrvek();
    else
        vytvorOddeleniABlokMapy();
}

// Rebuilds even when a list is already held. The flag is set here too, so a later read keeps this
// result instead of replacing it from the cache.
void TLesniCelek::vytvorOddeleniABlokMapy()
{
    m_blokyOddeleniNacteny = true;
    if (TElement *old = FindElementName(QStringLiteral("OddeleniABlokMapy_elem")))
        FreeElement(old);
    m_oddeleniABlokMapy.clear();
    // Without a map folder the list stays empty and the cache file is left as it was.
    if (AdresarMapy().isEmpty())
        return;
    m_oddeleniABlokMapy = VytvorSeznamOddeleniABloku(AdresarMapy());
    UlozSeznam(m_oddeleniABlokMapy, cestaCache("OddBlMap.ZUK"));
    drzSeznamBlokuJakoPrvek();
}

QString TLesniCelek::BlokMapyDleOddeleni(int Odd)
{
    return pluvo::BlokMapyDleOddeleni(OddeleniABlokMapy(), Odd);
}

// Returns null when there is no index to load and no map folder to scan; the empty index is held
// elsewhere, so callers must check.
TOddDilPorSkABlokMapyMN *TLesniCelek::OddDilPorSkABlokMapy()
{
    if (!m_blokySkupin.get())
        NactiOddDilPorSkABlokMapy();
    return m_blokySkupin.get();
}

bool TLesniCelek::OddDilPorSkABlokMapyExistuje() const
{
    return !FAdresarPomDat_SC.isEmpty() && QFileInfo::exists(QDir(FAdresarPomDat_SC).filePath(QStringLiteral("OddSkBlMap.ZUK")));
}

void TLesniCelek::NactiOddDilPorSkABlokMapy()
{
    // Spaces and letter case are dropped before comparing, so " Pluvo" matches "PLUVO".
    const QString type = QString(FTypMapyLHP_St_SC).remove(QLatin1Char(' ')).toUpper();
    const auto load = [&](const char *file) {
        const QString path = cestaCache(file);
        if (path.isEmpty() || !QFileInfo::exists(path))
            return false;
        TElement *read = NactiElementZeSouboru(path, true);
        auto *set = dynamic_cast<TOddDilPorSkABlokMapyMN *>(read);
        if (!set) {
            // An element of another type is not kept; it is deleted here only if nothing owns it.
            if (read && read->NoOwners())
                delete read;
            return false;
        }
        set->SetName(QStringLiteral("OddDilPorSkABlokMapy"));
        m_blokySkupin.replace(*this, set);
        return true;
    };
    if (type == QStringLiteral("PLUVO") && load("OddSkBlMap.ZUK"))
        return;
    if (type == QStringLiteral("TOPOL") && load("OddSkBlMapTP.ZUK"))
        return;
    vytvorOddDilPorSkABlokMapy();
}

void TLesniCelek::vytvorOddDilPorSkABlokMapy()
{
    // The old index goes before the folder check, so the early return below leaves m_blokySkupin
    // null.
    m_blokySkupin.replace(*this, nullptr);
    if (AdresarMapy().isEmpty()) {
        // An empty index, neither saved nor kept among the unit's children.
        m_blokySkupinPrazdne = std::make_unique<TOddDilPorSkABlokMapyMN>();
        return;
    }
    TOddDilPorSkABlokMapyMN *set = VytvorOddDilPorSkABlokMapy(AdresarMapy());
    if (const QString path = cestaCache("OddSkBlMapTP.ZUK"); !path.isEmpty())
        UlozDoSouboruSeZalohami(set, path, 0);
    m_blokySkupin.replace(*this, set);
}

void TLesniCelek::smrskniOddDilPorSkABlokMapy()
{
    if (TOddDilPorSkABlokMapyMN *set = OddDilPorSkABlokMapy())
        SmrskniOddDilPorSkABlokMapy(*set);
}

QString TLesniCelek::BlokMapyDleOddDilPorSk(int Odd, const QString &DIL, const QString &POR, const QString &PSK)
{
    TOddDilPorSkABlokMapyMN *set = OddDilPorSkABlokMapy();
    // With no map folder the lookup runs on the empty index that the call above has just made.
    if (!set)
        set = m_blokySkupinPrazdne.get();
    if (!set)
        return {};
    return pluvo::BlokMapyDleOddDilPorSk(*set, FTypMapyLHP_St_SC, Odd, DIL, POR, PSK, AdresarMapy());
}

} // namespace pluvo
