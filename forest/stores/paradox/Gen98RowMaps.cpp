// The row maps of every level and the one engine that applies them.

#include "forest/stores/paradox/Gen98RowMaps.h"

#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/PhsSettings.h"

#include "platform/core/elements/Reflection.h"
#include "platform/core/elements/StoredValues.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace pluvo::gen98 {

// Values the stores move under a name the element does not publish (a
// stand's main category as a number, the owner of a land row), and the
// stored values of published names whose read form is not the value kept:
// a code trimmed or replaced for output, a class computed from the tables.
// Those are written as stored and read back as they were (through the
// published setter where `set` is none), so a row read and saved again
// keeps its values byte for byte.
struct StoreProperty {
    bool (*holds)(const TObecnyLesniPrvek &e);
    const char *name;
    QString (*get)(const TObecnyLesniPrvek &e);
    void (*set)(TObecnyLesniPrvek &e, const QString &text);
    bool storedForm = false; // the name is published; the stores take the stored value
    // A whole number set as `set` sets its text, without the text; none
    // for the values set only from texts.
    void (*setWhole)(TObecnyLesniPrvek &e, qint64 value) = nullptr;
    // The whole number `get` gives the text of, without the text; none
    // for the values read only as texts.
    qint64 (*getWhole)(const TObecnyLesniPrvek &e) = nullptr;
};

namespace {

using V = Val;
using C = Conv;
using L = plancols::ParadoxLists;

// ---------------------------------------------------------------- the maps

// The kind column of an afforestation row belongs to the owning storey and
// is moved by the traversal.
constexpr ColumnMap kZalesneni[] = {
    {"N_Plocha", "ZAL_P", V::Real, C::Rounded},
    {"N_Zkratka_dreviny", "ZAL_DR", V::Text},
    {"N_Procento", "ZAL_DR_P", V::Int},
    {"ZpZadTV", "ZpZadZal", V::Text, C::DigitsToInt},
};
constexpr ColourMap kZalesneniBr[] = {
    {"N_Plocha_br", "ZAL_P"},
    {"N_Zkratka_dreviny_br", "ZAL_DR"},
    {"N_Procento_br", "ZAL_DR_P"},
};

constexpr ColumnMap kProrezavka[] = {
    {"N_Plocha", "PRO_P", V::Real, C::Rounded},
    {"N_Nalehavost", "PRO_NAL", V::Text, C::Trim},
    {"Pocet_Zasahu", "PRO_POC", V::Int},
};
constexpr ColourMap kProrezavkaBr[] = {
    {"N_Plocha_br", "PRO_P"},
    {"N_Nalehavost_br", "PRO_NAL"},
    {"Pocet_Zasahu_br", "PRO_POC"},
};
constexpr ColumnMap kEtazTV[] = {
    {"N_Plocha", "TV_P", V::Real, C::Rounded, NoWrite},
    {"N_Nalehavost", "TV_NAL", V::Text, C::Trim},
    {"Pocet_Zasahu", "TV_POC", V::Int},
};
constexpr ColourMap kEtazTVBr[] = {
    {"N_Plocha_br", "TV_P_QOB"},
    {"N_Nalehavost_br", "TV_NAL"},
    {"Pocet_Zasahu_br", "TV_POC"},
};
constexpr ColumnMap kEtazTO[] = {
    {"N_Plocha", "TO_P", V::Real, C::Rounded, NoWrite},
    {"N_Nalehavost", "TO_NAL", V::Text, C::StripBlanks},
    {"Duvod", "TO_DUVOD", V::Text},
};
constexpr ColourMap kEtazTOBr[] = {
    {"N_Plocha_br", "TO_P_QOB"},
    {"N_Nalehavost_br", "TO_NAL"},
    {"Pocet_Zasahu_br", "TO_POC", NoWrite},
    {"Duvod_br", "TO_DUVOD", NoRead},
};
constexpr ColumnMap kDrevinaTV[] = {
    {"N_Objem", "DR_TV", V::Int},
    {"N_Procento", "N_ProcentoTV", V::Int},
    {"N_ObjemHa", "N_ObjemHaTV", V::Int},
    {"ZpZadTV", "ZpZadTV", V::Text},
    {"STAV_ZPRAC", "TV_STAV_ZPRAC", V::Text, C::Empty},
};
constexpr ColourMap kDrevinaTVBr[] = {
    {"N_Objem_br", "DR_TV"},
    {"N_Procento_br", "N_ProcentoTV"},
    {"N_ObjemHa_br", "N_ObjemHaTV"},
};
constexpr ColumnMap kDrevinaTO[] = {
    {"N_Objem", "DR_TO", V::Int},
    {"ZpZadTV", "ZpZadTO", V::Text},
    {"STAV_ZPRAC", "TO_STAV_ZPRAC", V::Text, C::Empty},
};
constexpr ColourMap kDrevinaTOBr[] = {
    {"N_Objem_br", "DR_TO"},
};

const LevelMap kMaps[] = {
    {"ODDELENI", L::kOddeleni, L::kOddeleniBr},
    {"DILEC", L::kDilec, L::kDilecBr},
    {"POROST", L::kPorost, L::kPorostBr},
    {"PS", L::kSkupina, L::kSkupinaBr, Identity::IdAndVazba, &kMaps[4], true},
    {"sdílené sloupce", L::kSdilene, L::kSdileneBr},
    {"ETAZ", L::kEtaz, L::kEtazBr},
    {"DREVINA", L::kDrevina, L::kDrevinaBr},
    {"POSKOZ", L::kPoskozeni, L::kPoskozeniBr, Identity::VazbaOnly},
    {"NAVRH", kZalesneni, kZalesneniBr},
    {"BEZLESI", L::kBezlesi, L::kBezlesiBr, Identity::IdAndVazba, &kMaps[4], true},
    {"JINE_POZ", L::kJinyPozemek, L::kJinyPozemekBr, Identity::IdAndVazba, &kMaps[4], true},
    {"OST_POZ", L::kOstatni, L::kOstatniBr, Identity::IdAndVazba, &kMaps[4], false},
    {"PREKRYV", L::kKategorie, L::kKategorieBr},
    {"ZvlSt", L::kZvlSt, L::kZvlStBr},
    {"NAVRH prořezávka", kProrezavka, kProrezavkaBr, Identity::None},
    {"NAVRH výchova", kEtazTV, kEtazTVBr, Identity::None},
    {"NAVRH obnova", kEtazTO, kEtazTOBr, Identity::None},
    {"NAVRH výchova dřeviny", kDrevinaTV, kDrevinaTVBr, Identity::None},
    {"NAVRH obnova dřeviny", kDrevinaTO, kDrevinaTOBr, Identity::None},
};

// ---------------------------------------------------------------- properties

TPorost *standOf(const TObecnyLesniPrvek &e)
{
    return dynamic_cast<TPorost *>(const_cast<TObecnyLesniPrvek *>(&e));
}

QString mainCategory(const TObecnyLesniPrvek &e)
{
    TPorost *stand = standOf(e);
    auto *first = stand ? ChildAt<TKategorie1>(stand->ExistujiciKategorie1Mn(), 0) : nullptr;
    return QString::number(first ? forest::DigitsToInt(first->FKATEGORIE) : 0);
}

void noWrite(TObecnyLesniPrvek &, const QString &) {}
QString nothing(const TObecnyLesniPrvek &) { return {}; }

bool isStand(const TObecnyLesniPrvek &e) { return standOf(e) != nullptr; }

// Land rows store the owner of the stand they belong to.
bool takesOwner(const TObecnyLesniPrvek &e)
{
    return e.classInfo().property(u"MAJ_KODtransf") != nullptr;
}
// The owner of the stand the row belongs to; the value taken over on
// reading for a row outside a stand.
template <const char *Own, const char *Transferred> QString ownerValue(const TObecnyLesniPrvek &e)
{
    if (auto *stand = e.OwnerTypu<TPorost>())
        return propText(*stand, Own);
    return propText(e, Transferred);
}
constexpr char kMajKod[] = "MAJ_KOD";
constexpr char kMajDruh[] = "MAJ_DRUH";
constexpr char kMajKodTransf[] = "MAJ_KODtransf";
constexpr char kMajDruhTransf[] = "MAJ_DRUHtransf";
bool anyElement(const TObecnyLesniPrvek &) { return true; }

template <typename T> bool isA(const TObecnyLesniPrvek &e)
{
    return dynamic_cast<const T *>(&e) != nullptr;
}
template <typename T, auto Field> QString storedText(const TObecnyLesniPrvek &e)
{
    const auto &value = static_cast<const T &>(e).*Field;
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, QString>)
        return value;
    else
        return QString::number(value);
}
template <typename T, int T::*Field> qint64 storedWhole(const TObecnyLesniPrvek &e)
{
    return static_cast<const T &>(e).*Field;
}
template <typename T, int T::*Field> void setStoredNumber(TObecnyLesniPrvek &e, const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    static_cast<T &>(e).*Field = ok ? n : int(forest::DigitsToInt(text));
}
template <typename T, int T::*Field> void setStoredWhole(TObecnyLesniPrvek &e, qint64 value)
{
    // As the number's text is read by setStoredNumber.
    static_cast<T &>(e).*Field = value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
                                     ? int(value)
                                     : int(forest::DigitsToInt(QString::number(value)));
}
// A stored value of a published name, read back through the published
// setter; a stored number read back as it is.
template <typename T, auto Field> constexpr StoreProperty storedForm(const char *name)
{
    return {isA<T>, name, storedText<T, Field>, nullptr, true};
}
template <typename T, int T::*Field> constexpr StoreProperty storedNumber(const char *name)
{
    return {isA<T>,
            name,
            storedText<T, Field>,
            setStoredNumber<T, Field>,
            true,
            setStoredWhole<T, Field>,
            storedWhole<T, Field>};
}

// Values whose computation the model does not offer yet answer nothing, and
// their columns are then left as they are.
constexpr StoreProperty kStoreProperties[] = {
    {isStand, "KATEGORIEint", mainCategory, noWrite},
    {takesOwner, "MAJ_KOD", ownerValue<kMajKod, kMajKodTransf>, noWrite},
    {takesOwner, "MAJ_DRUH", ownerValue<kMajDruh, kMajDruhTransf>, noWrite},
    {anyElement, "PROC_HS", nothing, noWrite},
    {anyElement, "STP", nothing, noWrite},
    // The region written two characters wide in old plans, the codes
    // trimmed or named "SOJ"/"SOL" for dead standing trees, the zone "0"
    // for none: the stores keep what was given.
    storedForm<TPorost, &TPorost::FLES_OBL>("LES_OBL"),
    storedForm<TPorost, &TPorost::FLES_PODOBL>("LES_PODOBL"),
    storedForm<TDrevina, &TDrevina::FDR_ZKR>("DR_ZKR"),
    storedForm<TZalesneni, &TZalesneni::FZAL_DR>("ZAL_DR"),
    storedForm<TLesniPlosnyPrvek, &TLesniPlosnyPrvek::FNP_Z_KOD_2020>("NP_Z_KOD_2020"),
    // The site index as stored: a relative class 1 to 9 written to BON_A by
    // name becomes an absolute index, BON_R reads from the tables.
    storedNumber<TDrevina, &TDrevina::FBON_A>("BON_A"),
    storedNumber<TDrevina, &TDrevina::FBON_R>("BON_R"),
};

const StoreProperty *storeProperty(const TObecnyLesniPrvek &e, const char *property)
{
    const bool published = e.classInfo().property(QString::fromLatin1(property)) != nullptr;
    for (const StoreProperty &p : kStoreProperties)
        if (p.storedForm == published && qstrcmp(p.name, property) == 0 && p.holds(e))
            return &p;
    return nullptr;
}

// A property of a class by name, looked up once: the names are the maps'
// literals, so their addresses key the answers.
using Resolved = ResolvedProperty;

const Resolved &resolve(const TObecnyLesniPrvek &e, const char *property)
{
    static QHash<std::pair<const void *, const void *>, Resolved> cache;
    const std::pair<const void *, const void *> key{&e.classInfo(), property};
    auto it = cache.constFind(key);
    if (it != cache.cend())
        return *it;
    Resolved r;
    r.store = storeProperty(e, property);
    r.info = e.classInfo().property(QString::fromLatin1(property));
    if (r.info) {
        r.formsGeneration = StoredFormsGeneration();
        r.form = StoredFormOf(*r.info);
    }
    return *cache.insert(key, r);
}

const PropInfo &prop(const TObecnyLesniPrvek &e, const Resolved &r, const char *property)
{
    const PropInfo *p = r.info;
    if (!p || !p->hasGetter())
        throw std::runtime_error(QStringLiteral("Třída %1 nemá vlastnost %2.")
                                     .arg(e.classInfo().name, QLatin1String(property))
                                     .toStdString());
    return *p;
}

// How the columns of a map resolve in one class, in the order of
// forColumns; found once per map and class, not per row.
const std::vector<Resolved> &resolvedColumns(const LevelMap &map, const TObecnyLesniPrvek &e);

bool isWhole(TypeKind k)
{
    return k == tkInteger || k == tkInt64 || k == tkChar || k == tkEnumeration || k == tkSet || k == tkWChar;
}

// Whether the column takes part in this direction under the context.
bool applies(unsigned flags, const MapContext &ctx, bool reading, bool areal = false)
{
    if (flags & (reading ? NoRead : NoWrite))
        return false;
    if ((flags & Park) && !ctx.park)
        return false;
    if ((flags & ParkWrite) && !reading && !ctx.park)
        return false;
    if ((flags & Zuru) && !ctx.zuru)
        return false;
    if ((flags & Ziduv) && !ctx.ziduv)
        return false;
    if ((flags & ZiduvOrAzor) && !ctx.ziduv && !ctx.vovAzor)
        return false;
    if ((flags & ArealOnly) && !areal)
        return false;
    if ((flags & ArealWrite) && !reading && !areal)
        return false;
    if (reading && (flags & NotOld) && ctx.oldData)
        return false;
    if (reading && (flags & OldOnly) && !ctx.oldData)
        return false;
    if (reading && (flags & CurrentOnly) && ctx.oldData)
        return false;
    return true;
}

// Whether the table offers the column; false for an optional one it lacks.
// A mandatory one it lacks is an error of the operation.
bool present(bde::Table &t, const char *column, unsigned flags)
{
    if ((flags & Protection) && t.fieldIndex(QStringLiteral("EVL_KOD")) < 0)
        return false;
    if ((flags & ProtColour) && t.fieldIndex(QStringLiteral("EVL_KOD_br")) < 0)
        return false;
    if (t.fieldIndex(QLatin1String(column)) >= 0)
        return true;
    if (flags & (Optional | ProtColour))
        return false;
    (void)t.fieldByName(QLatin1String(column)); // raises the engine's error naming the column
    return false;
}

// The field number of a map's column in the table (-1: an optional column
// the table lacks), as present() answers it, looked up once per opening of
// the component rather than once per row; the column names are the maps'
// literals, so their addresses key the answers.
struct PresentKey {
    const bde::Table *table;
    const char *column;
    unsigned flags;
    bool operator==(const PresentKey &) const = default;
};

size_t qHash(const PresentKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.table, k.column, k.flags);
}

int presentColumn(bde::Table &t, const char *column, unsigned flags)
{
    struct Known {
        quint64 opening = 0;
        int index = -1;
    };
    static QHash<PresentKey, Known> cache;
    Known &known = cache[PresentKey{&t, column, flags}];
    if (known.opening != t.opening()) {
        const int index = present(t, column, flags) ? t.fieldIndex(QLatin1String(column)) : -1;
        known = {t.opening(), index};
    }
    return known.index;
}

// The value the writer puts into the column; null when it writes nothing.
QVariant valueToWrite(const ColumnMap &m, const TObecnyLesniPrvek &e)
{
    switch (m.conv) {
    case C::Empty:
        return QString();
    case C::LesUrad: {
        const qint64 v = propInt(e, m.property);
        return v > 199999 ? v : v + 200000;
    }
    case C::TerTyp:
    case C::DigitsOrZero:
        return forest::DigitsOrZero(propText(e, m.property));
    case C::DigitsToInt:
        return m.val == V::Int ? QVariant(forest::DigitsToInt(propText(e, m.property)))
                               : QVariant(QString::number(forest::DigitsToInt(propText(e, m.property))));
    case C::StripBlanks:
        return forest::StripBlanks(propText(e, m.property));
    case C::Trim:
        return propText(e, m.property).trimmed();
    case C::Cents:
        return forest::RoundToPowerOf10(-2, propReal(e, m.property));
    case C::Year: {
        const qint64 y = propInt(e, m.property);
        if (y <= 0)
            return {};
        if (y > 1000)
            return y < 2000 ? y - 1900 : y - 2000;
        return y;
    }
    case C::Imise: {
        const QString s = propText(e, m.property);
        return s == QLatin1String("0/1") ? QStringLiteral("01") : s;
    }
    case C::None:
    case C::Rounded:
    case C::Lho:
        break;
    }
    if (m.flags & NonEmptyWrite) {
        const QString s = propText(e, m.property);
        if (s.isEmpty())
            return {};
        return m.val == V::Int ? QVariant(s.toLongLong()) : QVariant(s);
    }
    switch (m.val) {
    case V::Int:
        return propInt(e, m.property);
    case V::Real:
        return propReal(e, m.property);
    case V::Text:
        return propText(e, m.property);
    }
    return {};
}

// The property value read from the column.
// A stored number: most number columns come as doubles, taken as they are.
double numberOf(const QVariant &f)
{
    return f.typeId() == QMetaType::Double ? *static_cast<const double *>(f.constData()) : f.toDouble();
}

QVariant valueRead(const ColumnMap &m, const QVariant &f)
{
    switch (m.conv) {
    case C::DigitsToInt:
        return forest::DigitsToInt(f.toString());
    case C::TerTyp: {
        const QString s = f.toString();
        return forest::StripBlanks(s) == QLatin1String("0") ? QString() : s;
    }
    case C::Year: {
        qint64 y = qint64(std::llround(numberOf(f)));
        if (y < 50)
            y += 2000;
        else if (y < 100)
            y += 1900;
        return y;
    }
    default:
        break;
    }
    switch (m.val) {
    case V::Int:
        return qint64(std::llround(numberOf(f)));
    case V::Real:
        return m.conv == C::Rounded ? forest::RoundTo6Decimals(numberOf(f)) : numberOf(f);
    case V::Text:
        return f.toString();
    }
    return {};
}

// The field numbers of a level's columns in a table, in the order of
// forColumns then forColours: -1 for a column the table may lack, -2 for
// a mandatory one it lacks. Looked up once per table and map.
const std::vector<int> &columnNumbers(const LevelMap &map, bde::Table &t);

int intOf(bde::Table &t, const char *column)
{
    return int(std::llround(t.fieldByName(QLatin1String(column)).asFloat()));
}

bool sameValue(QVariant want, const QVariant &have, Val val, int width)
{
    if (want.typeId() == QMetaType::QString) {
        // The table keeps as many characters as its column holds, and no
        // trailing blanks.
        QString text = want.toString();
        if (width > 0)
            text.truncate(width);
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        QString stored = have.toString();
        while (stored.endsWith(QLatin1Char(' ')))
            stored.chop(1);
        if (val == V::Text || val == V::Int)
            return text == stored || (val == V::Int && text == stored.trimmed());
    }
    switch (val) {
    case V::Int:
        if (want.typeId() == QMetaType::QString)
            return want.toString() == have.toString().trimmed();
        return want.toLongLong() == qint64(std::llround(have.toDouble()));
    case V::Real:
        return std::fabs(want.toDouble() - have.toDouble()) <= 5e-7 * std::max(1.0, std::fabs(want.toDouble()));
    case V::Text:
        return want.toString() == have.toString();
    }
    return false;
}

// The columns of a level in their order (its own, then the shared block),
// each with whether the areal-only entries apply.
template <typename Visit> void forColumns(const LevelMap &map, Visit visit)
{
    for (const ColumnMap &m : map.columns)
        visit(m, map.areal);
    if (map.shared)
        for (const ColumnMap &m : map.shared->columns)
            visit(m, map.areal);
}

// The colour columns: the shared block's first, so that a level's own
// colour of the same column wins.
template <typename Visit> void forColours(const LevelMap &map, Visit visit)
{
    if (map.shared)
        for (const ColourMap &c : map.shared->colours)
            visit(c, map.areal);
    for (const ColourMap &c : map.colours)
        visit(c, map.areal);
}

// The field number of the colour column the writer puts the colour into;
// -1 when it writes none there.
int colourColumn(const ColourMap &c, const TObecnyLesniPrvek &e, bde::Table &t, const MapContext &ctx, bool areal)
{
    if (!applies(c.flags, ctx, false, areal))
        return -1;
    const int column = presentColumn(t, c.column, c.flags);
    if (column < 0)
        return -1;
    return !(c.flags & NonEmptyWrite) || !propText(e, c.property).isEmpty() ? column : -1;
}

} // namespace

// ---------------------------------------------------------------- public

MapContext MapContext::from(const PhsSettings &s, TVcetneBarev colours)
{
    MapContext c;
    c.colours = colours;
    c.park = s.VerzeProPark;
    c.zuru = s.VerzeProZURUzezud;
    c.ziduv = s.VerzeProZiduv;
    c.vovAzor = s.VerzeProVovAzor;
    return c;
}

const LevelMap &compartmentMap() { return kMaps[0]; }
const LevelMap &subCompartmentMap() { return kMaps[1]; }
const LevelMap &standMap() { return kMaps[2]; }
const LevelMap &standGroupMap() { return kMaps[3]; }
const LevelMap &arealSharedMap() { return kMaps[4]; }
const LevelMap &storeyMap() { return kMaps[5]; }
const LevelMap &speciesMap() { return kMaps[6]; }
const LevelMap &damageMap() { return kMaps[7]; }
const LevelMap &afforestationMap() { return kMaps[8]; }
const LevelMap &nonStockedMap() { return kMaps[9]; }
const LevelMap &otherLandMap() { return kMaps[10]; }
const LevelMap &otherAreaMap() { return kMaps[11]; }
const LevelMap &categoryMap() { return kMaps[12]; }
const LevelMap &specialStatusMap() { return kMaps[13]; }
const LevelMap &storeyCleaningMap() { return kMaps[14]; }
const LevelMap &storeyTendingMap() { return kMaps[15]; }
const LevelMap &storeyRenewalMap() { return kMaps[16]; }
const LevelMap &speciesTendingMap() { return kMaps[17]; }
const LevelMap &speciesRenewalMap() { return kMaps[18]; }

QString propText(const TObecnyLesniPrvek &e, const ResolvedProperty &r, const char *property)
{
    if (const StoreProperty *sp = r.store)
        return sp->get(e);
    const PropInfo &p = prop(e, r, property);
    const PropValue v = readStored(r, e);
    if (isWhole(p.kind))
        return QString::number(v.ordinal);
    if (p.kind == tkFloat)
        return QString::number(v.real, 'g', 15);
    return v.text;
}

qint64 propInt(const TObecnyLesniPrvek &e, const ResolvedProperty &r, const char *property)
{
    if (const StoreProperty *sp = r.store) {
        if (sp->getWhole)
            return sp->getWhole(e);
        const QString text = sp->get(e);
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        return ok ? n : forest::DigitsToInt(text);
    }
    const PropInfo &p = prop(e, r, property);
    const PropValue v = readStored(r, e);
    if (isWhole(p.kind))
        return v.ordinal;
    if (p.kind == tkFloat)
        return std::llround(v.real);
    bool ok = false;
    const qint64 n = v.text.trimmed().toLongLong(&ok);
    return ok ? n : forest::DigitsToInt(v.text);
}

double propReal(const TObecnyLesniPrvek &e, const ResolvedProperty &r, const char *property)
{
    if (const StoreProperty *sp = r.store)
        return sp->get(e).toDouble();
    const PropInfo &p = prop(e, r, property);
    const PropValue v = readStored(r, e);
    if (isWhole(p.kind))
        return double(v.ordinal);
    if (p.kind == tkFloat)
        return v.real;
    return v.text.trimmed().toDouble();
}

namespace {

// The property is read as entered through its published getter: no stored
// form of its own and no value the store computes.
bool readByGetter(const ResolvedProperty &r)
{
    return !r.store && r.info && r.info->hasGetter() && !r.form &&
           r.formsGeneration == StoredFormsGeneration();
}

} // namespace

const std::function<qint64(const TElement *)> *quickWhole(const ResolvedProperty &r)
{
    if (!readByGetter(r) || !isWhole(r.info->kind) || !r.info->ordinalGetter)
        return nullptr;
    return &r.info->ordinalGetter;
}

bool readsReal(const ResolvedProperty &r)
{
    return !r.store && r.info && r.info->hasGetter() && r.info->kind == tkFloat;
}

const std::function<PropValue(const TElement *)> *quickReal(const ResolvedProperty &r)
{
    if (!readByGetter(r) || r.info->kind != tkFloat)
        return nullptr;
    return &r.info->getter;
}

const std::function<QString(const TElement *)> *quickText(const ResolvedProperty &r)
{
    if (!readByGetter(r) || isWhole(r.info->kind) || r.info->kind == tkFloat || !r.info->textGetter)
        return nullptr;
    return &r.info->textGetter;
}

QString propText(const TObecnyLesniPrvek &e, const char *property)
{
    return propText(e, resolve(e, property), property);
}

qint64 propInt(const TObecnyLesniPrvek &e, const char *property)
{
    return propInt(e, resolve(e, property), property);
}

double propReal(const TObecnyLesniPrvek &e, const char *property)
{
    return propReal(e, resolve(e, property), property);
}

namespace {

void setResolved(TObecnyLesniPrvek &e, const Resolved &r, const char *property, const QVariant &value)
{
    if (const StoreProperty *sp = r.store; sp && sp->set) {
        sp->set(e, value.toString());
        return;
    }
    const PropInfo &p = prop(e, r, property);
    if (!p.hasSetter())
        throw std::runtime_error(QStringLiteral("Vlastnost %1 třídy %2 nelze zapsat.")
                                     .arg(QLatin1String(property), e.classInfo().name)
                                     .toStdString());
    PropValue v;
    if (isWhole(p.kind)) {
        if (value.typeId() == QMetaType::QString) {
            bool ok = false;
            v.ordinal = value.toString().trimmed().toLongLong(&ok);
            if (!ok)
                v.ordinal = forest::DigitsToInt(value.toString());
        } else {
            v.ordinal = value.toLongLong();
        }
    } else if (p.kind == tkFloat) {
        v.real = value.toDouble();
    } else if (value.typeId() == QMetaType::Double) {
        v.text = QString::number(value.toDouble(), 'g', 15);
    } else {
        v.text = value.toString();
    }
    writeStored(r, e, v);
}

} // namespace

PropValue readStored(const ResolvedProperty &r, const TObecnyLesniPrvek &e)
{
    if (r.formsGeneration != StoredFormsGeneration())
        return ReadStoredValue(*r.info, &e);
    return r.form ? r.form->read(&e) : r.info->getter(&e);
}

void writeStored(const ResolvedProperty &r, TObecnyLesniPrvek &e, const PropValue &v)
{
    if (r.formsGeneration != StoredFormsGeneration())
        WriteStoredValue(*r.info, &e, v);
    else if (r.form)
        r.form->write(&e, v);
    else
        r.info->setter(&e, v);
}

void setProp(TObecnyLesniPrvek &e, const char *property, const QVariant &value)
{
    setResolved(e, resolve(e, property), property, value);
}

bool hasProp(const TObecnyLesniPrvek &e, const char *property)
{
    return hasProp(resolve(e, property));
}

ResolvedProperty resolveProperty(const TObecnyLesniPrvek &e, const char *property)
{
    // Classes describe themselves (and register their stored forms) when
    // first used: the form is looked up again when forms came since.
    ResolvedProperty r = resolve(e, property);
    if (r.info && r.formsGeneration != StoredFormsGeneration()) {
        r.formsGeneration = StoredFormsGeneration();
        r.form = StoredFormOf(*r.info);
    }
    return r;
}

void setProp(TObecnyLesniPrvek &e, const ResolvedProperty &r, const char *property, const QVariant &value)
{
    setResolved(e, r, property, value);
}

bool storeSets(const ResolvedProperty &r)
{
    return r.store && r.store->set;
}

void setThroughStore(const ResolvedProperty &r, TObecnyLesniPrvek &e, const QString &text)
{
    r.store->set(e, text);
}

void setThroughStore(const ResolvedProperty &r, TObecnyLesniPrvek &e, qint64 whole)
{
    if (r.store->setWhole)
        r.store->setWhole(e, whole);
    else if (r.store->set != noWrite)
        r.store->set(e, QString::number(whole));
}

bool hasProp(const ResolvedProperty &r)
{
    return r.store || (r.info && r.info->hasGetter());
}

void readRow(const LevelMap &map, TObecnyLesniPrvek &e, bde::Table &t, const MapContext &ctx)
{
    if (map.identity != Identity::None) {
        e.SetRId(map.identity == Identity::IdAndVazba ? intOf(t, "ID") : 0);
        e.SetVazba(intOf(t, "VAZBA"));
    }
    const std::vector<int> &numbers = columnNumbers(map, t);
    const bde::Row &row = t.currentRow();
    // A mandatory column the table lacks raises the engine's error.
    // The row's values are read in place, not copied.
    static const QVariant none;
    auto valueAt = [&](std::size_t i, const char *column) -> const QVariant & {
        if (numbers[i] == -2)
            (void)t.fieldByName(QLatin1String(column));
        return numbers[i] >= 0 && numbers[i] < row.size() ? row.at(numbers[i]) : none;
    };
    const std::vector<Resolved> &resolved = resolvedColumns(map, e);
    std::size_t i = 0;
    forColumns(map, [&](const ColumnMap &m, bool areal) {
        const std::size_t at = i++;
        if (!applies(m.flags, ctx, true, areal) || numbers[at] == -1)
            return;
        const QVariant v = valueRead(m, valueAt(at, m.column));
        setResolved(e, resolved[at], m.property, v);
        if (m.flags & Designation)
            e.SetPuvodni_oznaceni(m.val == V::Int ? QString::number(v.toLongLong()) : v.toString());
    });
    if (ctx.colours != VcetneBarvy1)
        return;
    e.VlastnostiMNCreateKdyzNejsou();
    forColours(map, [&](const ColourMap &c, bool areal) {
        const std::size_t at = i++;
        if (applies(c.flags, ctx, true, areal) && numbers[at] != -1)
            e.SetBarva(QLatin1String(c.property), BarvaZKodu(int(std::llround(valueAt(at, c.column).toDouble()))));
    });
}

void writeRow(const LevelMap &map, TObecnyLesniPrvek &e, bde::Table &t, const MapContext &ctx)
{
    forColumns(map, [&](const ColumnMap &m, bool areal) {
        if (!applies(m.flags, ctx, false, areal))
            return;
        const int column = presentColumn(t, m.column, m.flags);
        if (column < 0)
            return;
        const QVariant v = valueToWrite(m, e);
        if (!v.isValid())
            return;
        t.field(column).setValue(v);
        if (m.flags & Designation)
            e.SetPuvodni_oznaceni(v.toString());
    });
    if (ctx.colours != VcetneBarvy1)
        return;
    forColours(map, [&](const ColourMap &c, bool areal) {
        if (const int column = colourColumn(c, e, t, ctx, areal); column >= 0)
            t.field(column).setValue(KodZBarvy(e.GetBarva(QLatin1String(c.property))));
    });
}

bool rowDiffers(const LevelMap &map, const TObecnyLesniPrvek &e, bde::Table &t, const MapContext &ctx)
{
    // The last write of a column is the one that stays, so the row is
    // compared with what would be left after the whole write.
    QHash<QString, std::pair<QVariant, Val>> wanted;
    forColumns(map, [&](const ColumnMap &m, bool areal) {
        if (!applies(m.flags, ctx, false, areal) || !present(t, m.column, m.flags))
            return;
        QVariant v = valueToWrite(m, e);
        if (v.isValid() && (m.flags & PostRounds))
            v = RoundTo2Decimals(v.toDouble());
        if (v.isValid())
            wanted.insert(QLatin1String(m.column), {v, m.val});
    });
    if (ctx.colours == VcetneBarvy1)
        forColours(map, [&](const ColourMap &c, bool areal) {
            if (colourColumn(c, e, t, ctx, areal) >= 0)
                wanted.insert(QLatin1String(c.column), {KodZBarvy(e.GetBarva(QLatin1String(c.property))), V::Int});
        });
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const int column = t.fieldIndex(it.key());
        if (!sameValue(it->first, t.value(it.key()), it->second, t.fieldDef(column).size))
            return true;
    }
    return false;
}

RenderedRow renderRow(const LevelMap &map, const TObecnyLesniPrvek &e, const MapContext &ctx)
{
    RenderedRow out;
    forColumns(map, [&](const ColumnMap &m, bool areal) {
        out.push_back(applies(m.flags, ctx, false, areal) ? valueToWrite(m, e) : QVariant());
    });
    if (ctx.colours == VcetneBarvy1)
        forColours(map, [&](const ColourMap &c, bool areal) {
            const bool written = applies(c.flags, ctx, false, areal) &&
                                 (!(c.flags & NonEmptyWrite) || !propText(e, c.property).isEmpty());
            out.push_back(written ? QVariant(KodZBarvy(e.GetBarva(QLatin1String(c.property)))) : QVariant());
        });
    return out;
}

int writeRowChanges(const LevelMap &map, TObecnyLesniPrvek &e, bde::Table &t, const MapContext &ctx,
                    const RenderedRow &now, const RenderedRow &before)
{
    int set = 0;
    std::size_t i = 0;
    auto put = [&](const char *column, unsigned flags, Val val, bool designation) {
        const std::size_t at = i++;
        if (at >= now.size() || !now[at].isValid() || !present(t, column, flags))
            return;
        if (at < before.size() ? now[at] == before[at]
                               : sameValue(now[at], t.value(QLatin1String(column)), val,
                                           t.fieldDef(t.fieldIndex(QLatin1String(column))).size))
            return;
        t.setValue(QLatin1String(column), now[at]);
        if (designation)
            e.SetPuvodni_oznaceni(now[at].toString());
        ++set;
    };
    forColumns(map, [&](const ColumnMap &m, bool) { put(m.column, m.flags, m.val, m.flags & Designation); });
    if (ctx.colours == VcetneBarvy1)
        forColours(map, [&](const ColourMap &c, bool) { put(c.column, c.flags, V::Int, false); });
    return set;
}

namespace {

// The record hung on an element: one rendered row per map, one value per
// property kept outside rows.
struct Remembered : TJakNacteno {
    std::vector<std::pair<const LevelMap *, RenderedRow>> rows;
    std::vector<std::pair<const char *, RenderedRow>> values;
};

Remembered &recordOf(TObecnyLesniPrvek &e)
{
    auto *r = dynamic_cast<Remembered *>(e.JakNacteno());
    if (!r) {
        auto made = std::make_unique<Remembered>();
        r = made.get();
        e.SetJakNacteno(std::move(made));
    }
    return *r;
}

template <typename Key> void putEntry(std::vector<std::pair<Key, RenderedRow>> &list, Key key, RenderedRow values)
{
    for (auto &[k, v] : list)
        if (k == key) {
            v = std::move(values);
            return;
        }
    list.emplace_back(key, std::move(values));
}

} // namespace

const RenderedRow *rememberedRow(const TObecnyLesniPrvek &e, const LevelMap &map)
{
    if (const auto *r = dynamic_cast<const Remembered *>(e.JakNacteno()))
        for (const auto &[k, v] : r->rows)
            if (k == &map)
                return &v;
    return nullptr;
}

const RenderedRow *rememberedValue(const TObecnyLesniPrvek &e, const char *property)
{
    if (const auto *r = dynamic_cast<const Remembered *>(e.JakNacteno()))
        for (const auto &[k, v] : r->values)
            if (std::strcmp(k, property) == 0)
                return &v;
    return nullptr;
}

void rememberRow(TObecnyLesniPrvek &e, const LevelMap &map, const MapContext &ctx)
{
    putEntry(recordOf(e).rows, &map, renderRow(map, e, ctx));
}

RenderedRow renderValue(const TObecnyLesniPrvek &e, const char *property, const MapContext &ctx)
{
    RenderedRow out{propText(e, property)};
    if (ctx.colours == VcetneBarvy1)
        out.push_back(KodZBarvy(e.GetBarva(QLatin1String(property))));
    return out;
}

void rememberValue(TObecnyLesniPrvek &e, const char *property, const MapContext &ctx)
{
    putEntry(recordOf(e).values, property, renderValue(e, property, ctx));
}

bool hasRemembered(const TObecnyLesniPrvek &e)
{
    return dynamic_cast<const Remembered *>(e.JakNacteno()) != nullptr;
}

namespace {

// A rendering compared with its record: a colour part only one of them
// holds (read without colours, saved with them) is no change.
bool sameAsRecorded(const RenderedRow &now, const RenderedRow &before)
{
    const std::size_t n = std::min(now.size(), before.size());
    return std::equal(now.begin(), now.begin() + std::ptrdiff_t(n), before.begin());
}

} // namespace

bool rowChangedSinceRead(const LevelMap &map, const TObecnyLesniPrvek &e, const MapContext &ctx)
{
    const RenderedRow *before = rememberedRow(e, map);
    return !before || !sameAsRecorded(renderRow(map, e, ctx), *before);
}

bool valueChangedSinceRead(const char *property, const TObecnyLesniPrvek &e, const MapContext &ctx)
{
    const RenderedRow *before = rememberedValue(e, property);
    return !before || !sameAsRecorded(renderValue(e, property, ctx), *before);
}

bool differsFromRemembered(const TObecnyLesniPrvek &e, const MapContext &ctx)
{
    const auto *r = dynamic_cast<const Remembered *>(e.JakNacteno());
    if (!r)
        return false;
    for (const auto &[map, before] : r->rows)
        if (!sameAsRecorded(renderRow(*map, e, ctx), before))
            return true;
    for (const auto &[property, before] : r->values)
        if (!sameAsRecorded(renderValue(e, property, ctx), before))
            return true;
    return false;
}

namespace {

const std::vector<Resolved> &resolvedColumns(const LevelMap &map, const TObecnyLesniPrvek &e)
{
    struct Entry {
        const LevelMap *map;
        const void *classInfo;
        std::vector<Resolved> columns;
    };
    static std::deque<Entry> cache; // a few maps by a few classes; answers stay where they are
    for (auto it = cache.crbegin(); it != cache.crend(); ++it) // the latest first
        if (it->map == &map && it->classInfo == &e.classInfo())
            return it->columns;
    std::vector<Resolved> columns;
    forColumns(map, [&](const ColumnMap &m, bool) { columns.push_back(resolve(e, m.property)); });
    cache.push_back({&map, &e.classInfo(), std::move(columns)});
    return cache.back().columns;
}

const std::vector<int> &columnNumbers(const LevelMap &map, bde::Table &t)
{
    // The table's opening stands for its file and fields: it changes when
    // the table is opened again, perhaps on another file or restructured.
    struct Key {
        const LevelMap *map;
        quint64 opening;
        int fields;
        bool operator==(const Key &) const = default;
    };
    struct Entry {
        Key key;
        std::vector<int> numbers;
    };
    static std::deque<Entry> cache; // answers stay where they are while the cache grows
    const Key key{&map, t.opening(), t.fieldCount()};
    for (auto e = cache.crbegin(); e != cache.crend(); ++e) // the latest first
        if (e->key == key)
            return e->numbers;
    const bool protection = t.fieldIndex(QStringLiteral("EVL_KOD")) >= 0;
    const bool protColours = t.fieldIndex(QStringLiteral("EVL_KOD_br")) >= 0;
    std::vector<int> numbers;
    auto number = [&](const char *column, unsigned flags) {
        if (((flags & Protection) && !protection) || ((flags & ProtColour) && !protColours))
            return -1;
        const int n = t.fieldIndex(QLatin1String(column));
        if (n >= 0)
            return n;
        return (flags & (Optional | ProtColour)) ? -1 : -2;
    };
    forColumns(map, [&](const ColumnMap &m, bool) { numbers.push_back(number(m.column, m.flags)); });
    forColours(map, [&](const ColourMap &c, bool) { numbers.push_back(number(c.column, c.flags)); });
    if (cache.size() > 256)
        cache.clear();
    cache.push_back({key, std::move(numbers)});
    return cache.back().numbers;
}

} // namespace

TBezlesi *NoveBezlesiSVolnymOznacenim(TPorost &por, int bzl)
{
    const QString base = QString::number(bzl);
    auto *e = CreateIfNew<TBezlesi>(por.BezlesiMN(), base);
    for (char suffix = 'a'; !e && suffix <= 'z'; ++suffix)
        e = CreateIfNew<TBezlesi>(por.BezlesiMN(), base + QLatin1Char(suffix));
    return e;
}

} // namespace pluvo::gen98
