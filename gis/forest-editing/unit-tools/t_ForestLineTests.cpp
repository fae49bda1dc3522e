/*
 * Decides whether single lines of the forest map are boundaries of units or lie in given layers.
 * The border test finds the unit above the area on each side through sideOf and compares the two
 * in TestLine, where a hash table can keep the answers per area between lines. That table holds
 * only for the ownership epoch it was filled at, so TestLine compares epochs before using it. The
 * hatch test compares the units TwoSideUnits finds, and the layer tools go from the polyline to
 * its TopoL owners and on to the layers owning those.
 */
#include "gis/forest-editing/unit-tools/t_ForestLineTests.h"

#include "gis/forest-editing/unit-tools/ForestLineSides.h"
#include "gis/models/forest/build/e_ForestMapElements.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/core/elements/OwnershipEpoch.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/port/ui/Host.h"

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS(TForestBorderTestTool, TBooleanTool, "t_ForestLineTests")
PLUVO_DEFINE_CLASS(TSRFBorderTestTool, TBooleanTool, "t_ForestLineTests")
PLUVO_DEFINE_CLASS_NOPROPS(TPolyLineISFromZAKTool, TBooleanTool, "t_ForestLineTests")
PLUVO_DEFINE_CLASS(TPolyLineISFromLayerTool, TBooleanTool, "t_ForestLineTests")
PLUVO_DEFINE_CLASS(TPresnostTestTool, TBooleanTool, "t_ForestLineTests")

void TForestBorderTestTool::declareProperties(PropertyTable<TForestBorderTestTool> &t)
{
    t.add("FrameClassName", &Self::FrameClassName, &Self::SetFrameClassName);
    t.add("RefFrameClassName", &Self::RefFrameClassName, &Self::SetRefFrameClassName);
    t.add("KURespect", &Self::KURespect, &Self::SetKURespect);
}

void TSRFBorderTestTool::declareProperties(PropertyTable<TSRFBorderTestTool> &t)
{
    t.add("TEZ", &Self::TEZ, &Self::SetTEZ);
}

void TPolyLineISFromLayerTool::declareProperties(PropertyTable<TPolyLineISFromLayerTool> &t)
{
    t.add("Layers", &Self::Layers, &Self::SetLayers);
}

void TPresnostTestTool::declareProperties(PropertyTable<TPresnostTestTool> &t)
{
    t.add("Values", &Self::Values, &Self::SetValues);
    t.add("LayerName", &Self::LayerName, &Self::SetLayerName);
}

void ResolveBorderClass(const ClassInfo *&c, const QString &name, const ClassInfo &fallback)
{
    if (c)
        return;
    if (!name.isEmpty()) {
        c = GetRegisteredClass(name);
        if (!c)
            port::showMessage(QStringLiteral("ForestBorderTestTool: UnknownClass - ") + name);
    }
    // Covers an empty name as well as an unknown one, so c is not null after the call. Once set it
    // is kept, and the name is not read again until the pointer is reset.
    if (!c)
        c = &fallback;
}

void TForestBorderTestTool::ResolveClasses()
{
    ResolveBorderClass(m_frameClass, m_frameClassName, Tgis_Porost::staticClass());
    ResolveBorderClass(m_refFrameClass, m_refFrameClassName, Tgis_PorostniSkupina::staticClass());
}

TForestBorderTestTool::SideAnswer TForestBorderTestTool::sideOf(TAreaElement *area, const ClassInfo &frame,
                                                                 const ClassInfo &reference) const
{
    // Climbs from the side's area to the reference unit and from there to the frame unit. An empty
    // answer (unit 0) means that the side counts for none; the code stays 0 unless KURespect is on
    // and the reference unit is a stand group.
    const ClassInfo &group = Tgis_PorostniSkupina::staticClass();
    TElement *ref = nullptr;
    if (&reference == &group) {
        ref = UnitAboveArea(area, group);
    } else {
        // Stand-group areas count on neither side when another level is
        // the reference.
        if (UnitAboveArea(area, group))
            return {};
        ref = UnitAboveArea(area, reference);
    }
    if (!ref)
        return {};
    SideAnswer answer;
    if (m_kuRespect)
        if (auto *standGroup = ElementAs<Tgis_PorostniSkupina>(ref))
            answer.code = standGroup->KU_KOD();
    answer.unit = identityOf(&reference == &frame ? ref : FindUnitAbove(ref, frame));
    return answer;
}

size_t TForestBorderTestTool::SideAnswers::slotOf(Identity area) const
{
    // Fibonacci hashing of the address; the table's size is a power of two.
    const auto bits = quint64(area) * 0x9E3779B97F4A7C15ull;
    // The mask needs a table that has slots, so find tests m_used first and insert grows first.
    // With 64 slots the mask is 63.
    return size_t(bits >> 32) & (m_keys.size() - 1);
}

const TForestBorderTestTool::SideAnswer *TForestBorderTestTool::SideAnswers::find(Identity area) const
{
    if (m_used == 0)
        return nullptr;
    // The probe needs no bound: insert keeps at least half the slots empty, so the walk meets
    // either the area or a 0 key.
    for (size_t slot = slotOf(area);; slot = (slot + 1) & (m_keys.size() - 1)) {
        if (m_keys[slot] == area)
            return &m_values[slot];
        if (!m_keys[slot])
            return nullptr;
    }
}

void TForestBorderTestTool::SideAnswers::insert(Identity area, const SideAnswer &answer)
{
    // The first insert grows an empty table to 64 slots (2 > 0). 32 answers fit there (2 * 32 is
    // not above 64), and the 33rd doubles the table to 128. This comes before slotOf, because the
    // slot depends on the size.
    if (2 * (m_used + 1) > m_keys.size())
        grow();
    size_t slot = slotOf(area);
    while (m_keys[slot] && m_keys[slot] != area)
        slot = (slot + 1) & (m_keys.size() - 1);
    if (!m_keys[slot])
        ++m_used;
    m_keys[slot] = area;
    m_values[slot] = answer;
}

void TForestBorderTestTool::SideAnswers::grow()
{
    rebuild(std::max<size_t>(64, 2 * m_keys.size()));
}

void TForestBorderTestTool::SideAnswers::reserve(size_t areas)
{
    // At most half full with that many answers.
    size_t size = 64;
    // For 100 areas the size goes 64, 128, 256, the first power of two not below 200.
    while (size < 2 * areas)
        size *= 2;
    if (size > m_keys.size())
        rebuild(size);
}

void TForestBorderTestTool::SideAnswers::rebuild(size_t size)
{
    std::vector<Identity> keys(size, 0);
    std::vector<SideAnswer> values(keys.size());
    // After the swaps the locals hold the old contents and the members the blank table that insert
    // refills. m_used restarts at 0 because insert counts each key again.
    keys.swap(m_keys);
    values.swap(m_values);
    m_used = 0;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i])
            insert(keys[i], values[i]);
}

void TForestBorderTestTool::SideAnswers::clear()
{
    if (m_used == 0)
        return;
    std::fill(m_keys.begin(), m_keys.end(), 0);
    m_used = 0;
}

bool TForestBorderTestTool::sideAnswersCurrent() const
{
    return m_keepSideAnswers && m_sideEpoch == OwnershipEpoch();
}

void TForestBorderTestTool::sideAnswersMovedByOne()
{
    // A step of exactly one is the owner KeepAnswersOver just added. Any other distance leaves the
    // epoch behind, and the next TestLine clears the table: from 10, an epoch of 11 is followed,
    // 12 is not.
    if (OwnershipEpoch() == m_sideEpoch + 1)
        ++m_sideEpoch;
}

bool TForestBorderTestTool::harmlessOwner(const TElement &owner) const
{
    const ClassInfo &info = owner.classInfo();
    // The two default classes are tested along with the set ones, because sideOf looks at stand
    // groups in either case and TestLine falls back on both when a class is unset.
    for (const ClassInfo *c : {m_frameClass, m_refFrameClass, &Tgis_PorostniSkupina::staticClass(),
                               &Tgis_Porost::staticClass()})
        if (c && info.inheritsFrom(c))
            return false;
    return owner.GetOwnersCount() == 0;
}

void TForestBorderTestTool::dropSideAnswers()
{
    m_sideAnswers.clear();
    m_sideEpoch = 0;
}

void TForestBorderTestTool::SetKeepSideAnswers(bool on)
{
    m_keepSideAnswers = on;
    dropSideAnswers();
}

bool TForestBorderTestTool::TestLine(const TPolyLineElement &line) const
{
    const ClassInfo *frame = m_frameClass ? m_frameClass : &Tgis_Porost::staticClass();
    const ClassInfo *reference = m_refFrameClass ? m_refFrameClass : &Tgis_PorostniSkupina::staticClass();
    // Must come before the first look-up: the keys are bare addresses, and after a change of
    // owners one may belong to another element.
    if (m_keepSideAnswers && m_sideEpoch != OwnershipEpoch()) {
        m_sideAnswers.clear();
        m_sideEpoch = OwnershipEpoch();
    }
    Identity units[2] = {0, 0};
    int codes[2] = {0, 0};
    int sides = 0;
    ForEachLineSideArea(line, [&](TAreaElement *area) {
        SideAnswer answer;
        if (!m_keepSideAnswers) {
            answer = sideOf(area, *frame, *reference);
        } else if (const SideAnswer *kept = m_sideAnswers.find(identityOf(area))) {
            answer = *kept;
        } else {
            answer = sideOf(area, *frame, *reference);
            m_sideAnswers.insert(identityOf(area), answer);
        }
        if (!answer.unit)
            return true;
        units[sides] = answer.unit;
        codes[sides] = answer.code;
        // Sides without a unit take up no entry, and false at the second counted one ends the
        // walk, so sides stays a valid index of the two-entry arrays.
        return ++sides < 2;
    });
    if (!units[0])
        return true;
    // Unit A on one side only gives {A, 0} and false, {A, A} gives true, {A, B} false. With
    // KURespect, {A, A} with codes 5 and 7 is false as well.
    return units[1] && units[0] == units[1] && (!m_kuRespect || codes[0] == codes[1]);
}

void TForestBorderTestTool::DoIt()
{
    m_result = true;
    ResolveClasses();
    if (auto *line = ElementAs<TPolyLineElement>(Input()))
        m_result = TestLine(*line);
}

bool SameHatchUnit(const Tgis_ForestUnit &a, const Tgis_ForestUnit &b, bool felling)
{
    if (a.Znacka() != b.Znacka())
        return false;
    if (!felling)
        return true;
    // A unit that is no TTEZPlocha answers false here, so such a pair counts as a boundary.
    const auto *fa = ElementAs<const TTEZPlocha>(&a);
    const auto *fb = ElementAs<const TTEZPlocha>(&b);
    return fa && fb && fa->Zpusob() == fb->Zpusob() && fa->Nalehavost() == fb->Nalehavost() &&
           fa->_Skupina() == fb->_Skupina();
}

namespace {

// Calls found(topolLine) for every TopoL line drawing the polyline; found
// answers true to stop.
template <typename Found> bool lineTestsAnyTopolLine(TElement *input, Found &&found)
{
    // An input that is no polyline gives false, which the callers negate to true.
    auto *line = ElementAs<TPolyLineElement>(input);
    if (!line)
        return false;
    for (int i = 0; i < line->GetOwnersCount(); ++i)
        if (auto *topol = ElementAs<TTopolLineElement>(line->GetOwnerEntity(i)))
            if (found(*topol))
                return true;
    return false;
}

// A direct owner of the element whose name passes the test.
template <typename Test> bool lineTestsInLayer(const TElement &element, Test &&test)
{
    for (int i = 0; i < element.GetOwnersCount(); ++i)
        if (TElement *owner = element.GetOwnerEntity(i); owner && test(owner->GetName()))
            return true;
    return false;
}

} // namespace

void TSRFBorderTestTool::DoIt()
{
    m_result = true;
    auto *line = ElementAs<TPolyLineElement>(Input());
    if (!line)
        return;
    const ClassInfo &areaClass = m_tez ? TTEZPlocha::staticClass() : TSRFPlocha::staticClass();
    TElement *first = nullptr, *second = nullptr;
    const int found = TwoSideUnits(*line, areaClass, first, second);
    if (found == 0)
        return;
    // A unit on one side only makes the line an outer edge, hence a boundary without any
    // comparison.
    if (found == 1) {
        m_result = false;
        return;
    }
    m_result =
        SameHatchUnit(*static_cast<Tgis_ForestUnit *>(first), *static_cast<Tgis_ForestUnit *>(second), m_tez);
}

void TPolyLineISFromZAKTool::DoIt()
{
    m_result = !lineTestsAnyTopolLine(Input(), [](TTopolLineElement &topol) {
        return lineTestsInLayer(topol, [](const QString &name) { return name == QLatin1String("LIN_ZAK"); });
    });
}

void TPolyLineISFromLayerTool::SetLayers(const QString &v)
{
    m_layers = v;
    TStringListElement *names = m_names.getOrCreate(*this, QStringLiteral("LNames"));
    for (const QString &part : v.split(QLatin1Char(',')))
        names->SetNextName(part.trimmed());
}

void TPolyLineISFromLayerTool::DoIt()
{
    TStringListElement *names = m_names.get();
    m_result = !names || !lineTestsAnyTopolLine(Input(), [names](TTopolLineElement &topol) {
        return lineTestsInLayer(topol,
                                [names](const QString &name) { return names->GetStringElementByName(name) != nullptr; });
    });
}

void TPresnostTestTool::SetValues(const QString &v)
{
    m_values = v;
    m_vals.getOrCreate(*this, QStringLiteral("Values"))->SetValuesString(v);
}

void TPresnostTestTool::DoIt()
{
    TIntegerListElement *values = m_vals.get();
    // Both conditions must hold for the same TopoL line: the right Presnost on one and the layer
    // on another do not add up.
    m_result = !values || !lineTestsAnyTopolLine(Input(), [this, values](TTopolLineElement &topol) {
        return values->ValueExists(topol.Presnost()) &&
               lineTestsInLayer(topol, [this](const QString &name) { return name == m_layerName; });
    });
}

} // namespace pluvo
