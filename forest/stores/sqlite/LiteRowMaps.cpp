// The column maps of the fourteen hierarchy tables and the header, and the
// one engine that reads a row into an element and lists what a level
// writes into a row.

#include "forest/stores/sqlite/LiteRowMaps.h"

#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/stores/paradox/Gen98RowMaps.h"

#include "platform/core/elements/StoredValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace pluvo::lite {

using gen98::hasProp;
using gen98::propInt;
using gen98::propReal;
using gen98::propText;
using gen98::setProp;

namespace {

using V = Val;
using C = Conv;
using L = plancols::SqliteLists;

// ---------------------------------------------------------------- the maps

constexpr ColumnMap kLhc[] = {
    {"LHC_KOD", "LHC_KOD", V::Int},
    {"LHC_NAZ", "LHC_NAZ", V::Text},
    {"LHP_OD", "LHP_OD", V::Text},
    {"LHP_DO", "LHP_DO", V::Text},
    {"Puv_Dat", "PUVOD_DAT", V::Text, C::None, NoRead},
    {"ETAT_TO", "ETAT_TO", V::Int},
    {"ETAT_TV", "ETAT_TV", V::Int},
    {"ETAT", "ETAT", V::Int},
    {"ETAT_TVYB", "ETAT_TVYB", V::Int},
    {"LHP_Z_OD", "LHP_Z_OD", V::Text},
    {"LHP_Z_DO", "LHP_Z_DO", V::Text},
    {"LHP_Z_TAX", "LHP_Z_TAX", V::Text},
    {"LHP_TAX", "LHP_TAX", V::Text},
    {"TEZ_PROC", "TEZ_PROC", V::Int},
    {"NOR_PAS", "NOR_PAS", V::Int},
    {"LHC_PN_PRO", "LHC_PN_PRO", V::Int},
    {"LHC_IND", "LHC_IND", V::Int},
    {"LHC_MAX", "LHC_MAX", V::Int},
    {"LHO", "LHO", V::Text, C::Lho},
    {"LHP_LIC", "LHP_LIC", V::Text},
    {"LHP_Z_LIC", "LHP_Z_LIC", V::Text},
    {"LHP_NEZDAR", "LHP_NEZDAR", V::Int, C::None, NoRead},
    {"MVYCH_DO40", "MVYCH_DO40", V::Real, C::Rounded},
    {"LHC_IND_TV", "LHC_IND_TV", V::Int},
    {"LHC_IND_TO", "LHC_IND_TO", V::Int},
    {"KU_DATUM", "KU_DATUM", V::Text},
    {"LHC_KOD_ID", "LHC_KOD_ID", V::Int, C::None, NoRead},
    {"LHC_PIL", "LHC_PIL", V::Int, C::None, PilGroup},
    {"LHC_PIL_HA", "LHC_PIL_HA", V::Real, C::None, PilGroup},
    {"LHC_PIL_CHYB", "LHC_PIL_CHYB", V::Real, C::None, PilGroup},
    {"PRIR_CEL", "PRIR_CEL", V::Int, C::None, PilGroup},
    {"PRIR_HA", "PRIR_HA", V::Real, C::None, PilGroup},
    {"PRIR_CHYB", "PRIR_CHYB", V::Real, C::None, PilGroup},
    {"LHC_INV_ZAS_CEL", "LHC_INV_ZAS_CEL", V::Int, C::None, PilGroup},
    {"LHC_INV_ZAS_HA", "LHC_INV_ZAS_HA", V::Real, C::None, PilGroup},
    {"LHC_INV_ZAS_CHYB", "LHC_INV_ZAS_CHYB", V::Real, C::None, PilGroup},
    {"PLOCHA_PIL", "PLOCHA_PIL", V::Real, C::None, PilGroup},
};

// ZAL_DR doubles as the element's designation, so reading it sets the property and the original
// designation. ZpZadZal goes through its digits in both directions, because its property need not
// hold a plain number.
constexpr ColumnMap kZalesneni[] = {
    {"ZAL_DR", "ZAL_DR", V::Text, C::Trim, Designation},
    {"ZAL_P", "ZAL_P", V::Real, C::Rounded},
    {"ZAL_DR_P", "ZAL_DR_P", V::Int},
    {"ZpZadZal", "ZpZadZal", V::Int, C::DigitsToInt},
};
// Each pair names the colour column first and then the property whose colour it holds.
constexpr ColourMap kZalesneniBr[] = {
    {"ZAL_P_br", "ZAL_P"},
    {"ZAL_DR_br", "ZAL_DR"},
    {"ZAL_DR_P_br", "ZAL_DR_P"},
};

// The header has no owners, no colour columns and no shared part, so its plan consists of the
// entries of kLhc alone.
const LevelMap kHeader{"lhc", nullptr, kLhc, {}, Parents::None, nullptr, false, "ID"};
// No table of its own: four levels below borrow these columns. Their flags are tested with the
// borrowing level's threeKinds, not with the one of this map.
const LevelMap kShared{"", nullptr, L::kSdilene, L::kSdileneBr};
// The accessor functions and kAll pick entries by position, so an entry added in the middle shifts
// every index after it. The bool is threeKinds: OST_POZ borrows the shared columns with it false,
// and therefore does without the shared entries flagged ArealOnly.
const LevelMap kLevels[] = {
    {"Oddeleni", "ODDELENI", L::kOddeleni, L::kOddeleniBr, Parents::None, nullptr, false, "VAZBA, ODD, ID"},
    {"dilec", "DILEC", L::kDilec, L::kDilecBr, Parents::Odd, nullptr, false, "VAZBA, DIL, ID"},
    {"porost", "POROST", L::kPorost, L::kPorostBr, Parents::Dil, nullptr, false, "VAZBA, POR, ID"},
    {"prekryv", "PREKRYV", L::kKategorie, L::kKategorieBr, Parents::Por, nullptr, false, "VAZBA, ID"},
    {"ZvlSt", "ZVL_STATUT", L::kZvlSt, L::kZvlStBr, Parents::Por, nullptr, false, "VAZBA, ID"},
    {"bezlesi", "BEZLESI", L::kBezlesi, L::kBezlesiBr, Parents::Por, &kShared, true, "VAZBA, BZL, ID"},
    {"jine_poz", "JINE_POZ", L::kJinyPozemek, L::kJinyPozemekBr, Parents::Por, &kShared, true, "VAZBA, JP, ID"},
    {"ost_poz", "OST_POZ", L::kOstatni, L::kOstatniBr, Parents::Por, &kShared, false, "VAZBA, OST, ID"},
    {"ps", "PS", L::kSkupina, L::kSkupinaBr, Parents::Por, &kShared, true, "VAZBA, PSK, ID"},
    {"etaz", "ETAZ", L::kEtaz, L::kEtazBr, Parents::Psk, nullptr, false, "VAZBA, ETAZ, ID"},
    {"zalesneni", "ZALESNENI", kZalesneni, kZalesneniBr, Parents::Etaz, nullptr, false, "VAZBA, ID"},
    {"drevina", "DREVINA", L::kDrevina, L::kDrevinaBr, Parents::Etaz, nullptr, false, "VAZBA, ID"},
    {"poskoz", nullptr, L::kPoskozeni, L::kPoskozeniBr, Parents::Dr, nullptr, false, "VAZBA, Druh_poskozeni"},
};
// The levels run from the compartment downwards and the header comes last, so an index into this
// list matches kLevels up to 12.
const LevelMap *const kAll[] = {&kLevels[0], &kLevels[1], &kLevels[2], &kLevels[3], &kLevels[4],
                                &kLevels[5], &kLevels[6], &kLevels[7], &kLevels[8], &kLevels[9],
                                &kLevels[10], &kLevels[11], &kLevels[12], &kHeader};

// ---------------------------------------------------------------- the engine

QString kindName(const QVariant &v)
{
    // For error messages: a text is quoted up to 40 characters, so that a long note does not flood
    // the message, and of binary data just the kind is told.
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        return QStringLiteral("binární data");
    case QMetaType::QString:
        return QStringLiteral("text \"") + v.toString().left(40) + QLatin1Char('"');
    default:
        return QStringLiteral("hodnota ") + v.toString();
    }
}

// Whether the entry takes part in this direction under the context.
bool applies(unsigned flags, const MapContext &ctx, bool reading, bool threeKinds)
{
    // Each flag can only exclude, so an entry without flags applies everywhere and one with
    // several must meet the condition of each. Park together with Pod, for example, needs both
    // ctx.np and ctx.pod.
    if (flags & (reading ? NoRead : NoWrite))
        return false;
    if ((flags & Park) && !ctx.np)
        return false;
    if ((flags & Zuru) && !ctx.slp && !ctx.pod)
        return false;
    if ((flags & Ziduv) && !ctx.ziduv)
        return false;
    if ((flags & ZiduvOrCs) && !ctx.ziduv && !ctx.cs)
        return false;
    if ((flags & Pod) && !ctx.pod)
        return false;
    if ((flags & NpOrPod) && !ctx.np && !ctx.pod)
        return false;
    // ArealOnly excludes in both directions, ArealWrite in writing alone. A level with threeKinds
    // false therefore still reads an ArealWrite column but leaves it out of its inserts.
    if ((flags & ArealOnly) && !threeKinds)
        return false;
    if ((flags & ArealWrite) && !reading && !threeKinds)
        return false;
    return true;
}

// The column's place in the table; -1 when an entry that may be missing is
// missing. A mandatory column that is missing is an error of the row.
int place(const ColumnIndex &cols, const char *column, unsigned flags)
{
    // One marker column stands for a whole group. Without EVL_KOD in the table each Protection
    // entry is skipped quietly; with it, a missing column of the group is an error again unless
    // the entry is Optional.
    if ((flags & Protection) && !cols.has("EVL_KOD"))
        return -1;
    if ((flags & ProtColour) && !cols.has("EVL_KOD_br"))
        return -1;
    if ((flags & PilGroup) && !cols.has("LHC_PIL"))
        return -1;
    const int at = cols.of(column);
    // ProtColour entries count as optional too: even when the marker colour column is there,
    // another one may be absent and yields -1.
    if (at >= 0 || (flags & (Optional | ProtColour)))
        return at;
    throw LiteValueError(QString::fromLatin1(column), QStringLiteral("sloupec v tabulce chybí"));
}

// The value of the column as its property takes it: a whole number, a
// real or a text, by the column's kind and conversion.
struct ReadValue {
    enum class Kind { Whole, Real, Text };
    Kind kind = Kind::Whole;
    qint64 whole = 0;
    double real = 0.0;
    QString text;
    // A plain int would convert equally well to qint64 and to double and make the call ambiguous,
    // which is why callers cast to qint64 first.
    static ReadValue of(qint64 v) { return {Kind::Whole, v, 0.0, {}}; }
    static ReadValue of(double v) { return {Kind::Real, 0, v, {}}; }
    static ReadValue of(QString v) { return {Kind::Text, 0, 0.0, std::move(v)}; }
    QVariant variant() const
    {
        switch (kind) {
        case Kind::Whole:
            return QVariant(qlonglong(whole));
        case Kind::Real:
            return QVariant(real);
        case Kind::Text:
            break;
        }
        return QVariant(text);
    }
};

// Whether the text holds exactly the bytes: every byte ASCII and the same
// character (a text with other characters is never taken as equal, only
// made again).
bool sameAscii(const QString &text, QByteArrayView bytes)
{
    // Comparing UTF-16 units with bytes is meaningful for ASCII, where each character takes one of
    // both. An "é" is one unit but two bytes, so such a text fails here or at the byte test below.
    if (text.size() != bytes.size())
        return false;
    const QChar *chars = text.constData();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (uchar(bytes[i]) >= 0x80 || chars[i].unicode() != uchar(bytes[i]))
            return false;
    return true;
}

// Whether the text without its blanks is `what` (as forest::StripBlanks
// of it compares), with no text made for the comparison.
bool equalsWithoutBlanks(QStringView text, QLatin1StringView what)
{
    // Walks both texts together and skips plain spaces in the first: " 0 / 1" equals "0/1". The
    // end test comes before the indexing so that a longer text never reads past `what`, and the
    // final test rejects a shorter one.
    qsizetype at = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            continue;
        if (at == what.size() || c != QLatin1Char(what[at]))
            return false;
        ++at;
    }
    return at == what.size();
}

// Conversions with a rule of their own for reading return from the first switch, whatever the
// column's kind. The rest fall through to the switch by kind, where Rounded alone still has an
// effect; Trim, StripBlanks, DigitsOrZero, Cents, LesUrad and Empty change nothing here and act
// when writing.
ReadValue readValue(const ColumnMap &m, const Cell &v, RecentTexts &recent)
{
    using R = ReadValue;
    switch (m.conv) {
    case C::DigitsToInt:
        return R::of(qint64(forest::DigitsToInt(textValue(v, m.column))));
    case C::TerTyp: {
        // The column's texts repeat from row to row: shared, as the
        // column's value texts are.
        QString s = recent.of(v, m.column);
        // A stored "0", blanks aside, becomes an empty text; any other text is passed on
        // unchanged, blanks included. The move takes the local string, so the copy kept in
        // `recent` stays whole.
        return R::of(equalsWithoutBlanks(s, QLatin1StringView("0")) ? QString() : std::move(s));
    }
    case C::Year: {
        // Unknown stays unknown; two-digit years of older files are
        // completed, four-digit ones are taken as they are.
        const qint64 y = intValue(v, m.column);
        // The pivot is 50: 49 becomes 2049 and 50 becomes 1950. Zero, negative numbers and
        // anything from 100 up pass through unchanged.
        if (y > 0 && y < 50)
            return R::of(y + 2000);
        if (y >= 50 && y < 100)
            return R::of(y + 1900);
        return R::of(y);
    }
    case C::Imise: {
        QString s = recent.of(v, m.column);
        // "0/1" and "01" are two spellings of one value. Writing makes the same replacement, so a
        // row read and saved again ends up with "01".
        return R::of(equalsWithoutBlanks(s, QLatin1StringView("0/1")) ? QStringLiteral("01") : std::move(s));
    }
    case C::Lho:
        // Whatever is not a single A in either case, an empty or NULL cell included, becomes "N";
        // the property never receives a third value from here.
        return R::of(forest::StripBlanks(textValue(v, m.column)).toUpper() == QLatin1String("A") ? QStringLiteral("A")
                                                                                                : QStringLiteral("N"));
    default:
        break;
    }
    switch (m.val) {
    case V::Int:
        return R::of(intValue(v, m.column));
    case V::Real: {
        const double r = realValue(v, m.column);
        return R::of(m.conv == C::Rounded ? forest::RoundTo6Decimals(r) : r);
    }
    case V::Text:
        break;
    }
    return R::of(recent.of(v, m.column));
}

// The designation a column gives the element, a text shared with the
// column's recent ones.
QString designationText(const ColumnMap &m, const Cell &v, RecentTexts &recent)
{
    // Taken from the cell itself, before the entry's conversion: a text keeps its blanks here even
    // where writing the property trims them.
    if (m.val == V::Int)
        return QString::number(intValue(v, m.column));
    return recent.of(v, m.column);
}

// The owners' classes and designation properties, from the compartment
// down to the species.
const ClassInfo &ownerClass(int level)
{
    // The numbers are the indexes of kOwnerProperties. The default branch answers for 5, so
    // callers keep the level within 0 to 5 before asking.
    switch (level) {
    case 0:
        return TOddeleni::staticClass();
    case 1:
        return TDilec::staticClass();
    case 2:
        return TPorost::staticClass();
    case 3:
        return TPorostniSkupina::staticClass();
    case 4:
        return TEtaz::staticClass();
    default:
        return TDrevina::staticClass();
    }
}
// The owners' designations, each also the column that carries it in the
// rows below.
constexpr const char *kOwnerProperties[] = {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR"};

// The designation of an owner (none: the compartment's number 0, another
// level's empty text).
WriteCell ownerDesignation(const TObecnyLesniPrvek *owner, int level)
{
    // The compartment's designation is a number and the others are texts, so a missing owner must
    // give a cell of the matching kind: integer 0 for level 0, an empty text otherwise.
    if (!owner)
        return level == 0 ? WriteCell(0) : WriteCell(QString());
    if (level == 0)
        return propInt(*owner, kOwnerProperties[0]);
    return propText(*owner, kOwnerProperties[level]);
}

// The designations of the owners, from the compartment down.
WriteCell parentValue(const TObecnyLesniPrvek &e, int level)
{
    // A level outside 0 to 5 gives a cell without a value instead of reaching past the end of
    // kOwnerProperties.
    if (level < 0 || level > 5)
        return {};
    return ownerDesignation(static_cast<const TObecnyLesniPrvek *>(e.OwnerTypu(ownerClass(level))), level);
}

} // namespace

// The base class is initialised before the members, so the message is put together from `column`
// and `detail` before the two are moved away.
LiteValueError::LiteValueError(QString column, QString detail)
    : std::runtime_error((column + QStringLiteral(": ") + detail).toStdString()), m_column(std::move(column)),
      m_detail(std::move(detail))
{
}

ColumnIndex::ColumnIndex(const QStringList &columns) : m_names(columns)
{
    // Runs backwards because a later insert replaces an earlier one: of two columns with the same
    // name the first in the table wins. For ID, ODD, id the key "id" gets 2 and then 0. Keys are
    // in lower case, so lookups must not depend on case.
    for (int i = int(columns.size()) - 1; i >= 0; --i)
        m_index.insert(columns.at(i).toLower(), i);
}

// Resolves a literal's name once and keeps the answer, the answer for a missing column included.
// The recent slots hold the literal's address, so the caller must pass text that stays where it
// is, such as the names in the maps.
int ColumnIndex::ofLiteral(const char *column) const
{
    auto it = m_literals.constFind(column);
    if (it == m_literals.cend())
        it = m_literals.insert(column, of(QLatin1String(column)));
    // The slot comes from the address with its lowest three bits dropped. Two literals that fall
    // on one slot push each other out, which costs no more than another lookup in m_literals.
    m_recent[(reinterpret_cast<quintptr>(column) >> 3) % kRecent] = {column, *it};
    return *it;
}

const LevelMap &headerMap() { return kHeader; }
const LevelMap &compartmentMap() { return kLevels[0]; }
const LevelMap &subCompartmentMap() { return kLevels[1]; }
const LevelMap &standMap() { return kLevels[2]; }
const LevelMap &categoryMap() { return kLevels[3]; }
const LevelMap &specialStatusMap() { return kLevels[4]; }
const LevelMap &nonStockedMap() { return kLevels[5]; }
const LevelMap &otherLandMap() { return kLevels[6]; }
const LevelMap &otherAreaMap() { return kLevels[7]; }
const LevelMap &standGroupMap() { return kLevels[8]; }
const LevelMap &storeyMap() { return kLevels[9]; }
const LevelMap &afforestationMap() { return kLevels[10]; }
const LevelMap &speciesMap() { return kLevels[11]; }
const LevelMap &damageMap() { return kLevels[12]; }
const LevelMap &arealSharedMap() { return kShared; }
std::span<const LevelMap *const> hierarchyMaps() { return kAll; }

// Accepts whatever stands for a whole number and throws for the rest. NULL and blank text count as
// 0. "12,0" fails as an integer, is read as the real 12.0 and gives 12; "12,5" throws and names
// the column.
qint64 intValue(const QVariant &v, const char *column)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Below 9.0e15 a double still holds each whole number exactly (the limit is 2^53, about
        // 9.007e15), and the cast to qint64 cannot overflow. NaN and infinity are stopped by
        // isfinite.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return qint64(d);
        break;
    }
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        if (ok)
            return n;
        // The copy is needed because replace() changes the string in place. Both the decimal comma
        // and the point are accepted.
        const double d = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return qint64(d);
        break;
    }
    default:
        break;
    }
    throw LiteValueError(QString::fromLatin1(column), kindName(v) + QStringLiteral(" není celé číslo"));
}

// Follows the same pattern as intValue without the demand for a whole number: NULL and blank text
// are 0, and a value that is not finite goes to the throw at the end.
double realValue(const QVariant &v, const char *column)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return 0.0;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return double(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isfinite(d))
            return d;
        break;
    }
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0.0;
        bool ok = false;
        // "1,5" gives 1.5, while "1.234,5" turns into "1.234.5" and is refused, so thousands
        // separators are not understood. The finite test that follows also stops texts such as
        // "inf".
        const double d = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
        break;
    }
    default:
        break;
    }
    throw LiteValueError(QString::fromLatin1(column), kindName(v) + QStringLiteral(" není číslo"));
}

// Numbers become their decimal text and NULL a null string. A bool is not accepted here although
// both number readers take it, and binary data is refused by all three.
QString textValue(const QVariant &v, const char *column)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QString:
        return v.toString();
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 becomes "0.3"
        // and not "0.30000000000000004".
        if (std::isfinite(d))
            return QString::number(d, 'g', 15);
        break;
    }
    default:
        break;
    }
    throw LiteValueError(QString::fromLatin1(column), kindName(v) + QStringLiteral(" není text"));
}

// Narrows a 64-bit row number to int, or throws rather than wrapping around: 2147483647 passes,
// 2147483648 does not.
int rowNumber(qint64 value, const char *column)
{
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw LiteValueError(QString::fromLatin1(column),
                             QStringLiteral("číslo %1 je mimo rozsah čísel řádků, který program umí uložit (nejvýš %2)")
                                 .arg(value)
                                 .arg(std::numeric_limits<int>::max()));
    return int(value);
}

qint64 intValue(const Cell &v, const char *column)
{
    switch (v.kind) {
    case Cell::Kind::Null:
        return 0;
    case Cell::Kind::Integer:
        return v.integer;
    case Cell::Kind::Real:
        // The condition must stay the same as in the QVariant version: a real that fails it goes
        // there, fails again and gets its error message from that place.
        if (std::isfinite(v.real) && v.real == std::floor(v.real) && std::fabs(v.real) < 9.0e15)
            return qint64(v.real);
        break;
    default:
        break;
    }
    // Texts, blobs and numbers that are not whole: the same answer and the
    // same message as for the value a select gives.
    return intValue(variantOf(v), column);
}

double realValue(const Cell &v, const char *column)
{
    switch (v.kind) {
    case Cell::Kind::Null:
        return 0.0;
    case Cell::Kind::Integer:
        return double(v.integer);
    case Cell::Kind::Real:
        if (std::isfinite(v.real))
            return v.real;
        break;
    default:
        break;
    }
    // Texts, with their decimal comma, are parsed by the QVariant version, as are blobs and reals
    // that are not finite, which it refuses with its message.
    return realValue(variantOf(v), column);
}

QString textValue(const Cell &v, const char *column)
{
    switch (v.kind) {
    case Cell::Kind::Null:
        return {};
    case Cell::Kind::Text:
        return QString::fromUtf8(v.bytes);
    case Cell::Kind::Integer:
        return QString::number(v.integer);
    default:
        break;
    }
    return textValue(variantOf(v), column);
}

// Hands out a shared string for texts that repeat down a column, so that a million rows with the
// same code do not allocate a million strings. The last hit is tried first, then the other kept
// texts, and a new text takes the next slot in turn.
QString RecentTexts::of(const Cell &v, const char *column)
{
    const QByteArrayView bytes = v.bytes;
    // Empty texts and cells that are not text bypass the kept ones and so take no slot from the
    // texts that repeat.
    if (v.kind != Cell::Kind::Text || bytes.isEmpty())
        return textValue(v, column);
    if (m_hit < m_filled && sameAscii(m_texts[std::size_t(m_hit)], bytes))
        return m_texts[std::size_t(m_hit)];
    for (int i = 0; i < m_filled; ++i)
        if (i != m_hit && sameAscii(m_texts[std::size_t(i)], bytes)) {
            m_hit = i;
            return m_texts[std::size_t(i)];
        }
    // The slots are filled in a ring. With m_next at 2 the text goes to slot 2, m_next moves to 3
    // (or back to 0 at kKept) and m_filled becomes at least 3. Once all are full, the oldest made
    // text is replaced.
    m_hit = m_next;
    m_next = (m_next + 1) % kKept;
    m_filled = std::max(m_filled, m_hit + 1);
    QString &made = m_texts[std::size_t(m_hit)];
    // Replacing the slot leaves strings handed out earlier intact, since QString shares its data
    // and detaches. A text with characters beyond ASCII is made anew each time, because sameAscii
    // never matches it.
    made = QString::fromUtf8(bytes);
    return made;
}

QVariant variantOf(const Cell &v)
{
    switch (v.kind) {
    case Cell::Kind::Integer:
        return QVariant(qlonglong(v.integer));
    case Cell::Kind::Real:
        return QVariant(v.real);
    case Cell::Kind::Text:
        return QVariant(QString::fromUtf8(v.bytes));
    case Cell::Kind::Blob:
        // A deep copy, so the variant does not depend on the buffer or statement the cell's view
        // points into.
        return QVariant(v.bytes.toByteArray());
    case Cell::Kind::Null:
        break;
    }
    return {};
}

// Starts a new fill but frees nothing: cells and chunks are kept for reuse. Cells and byte views
// taken from the previous fill must no longer be used, as the next one overwrites them.
void RowBuffer::reset(int width)
{
    m_width = width;
    m_rows = 0;
    m_filled = 0;
    m_chunk = 0;
    m_used = 0;
}

// Copies bytes into memory the buffer owns and returns a view of the copy, valid until the next
// reset. Chunks are separate heap blocks, so a growing m_chunks moves their pointers but not the
// bytes.
QByteArrayView RowBuffer::keep(QByteArrayView bytes)
{
    // An empty text gets a pointer that is not null, which keeps it apart from a cell that has no
    // bytes at all.
    static const char empty[1] = {};
    const std::size_t n = std::size_t(bytes.size());
    if (n == 0)
        return QByteArrayView(empty, 0);
    // Looks for the first chunk with room from the current one on. With 65000 of 65536 bytes used,
    // a text of 600 does not fit into the 536 left: the next chunk is taken from its start and the
    // rest stays unused until a reset.
    while (m_chunk < m_chunks.size() && m_chunks[m_chunk].size - m_used < n) {
        ++m_chunk;
        m_used = 0;
    }
    if (m_chunk == m_chunks.size()) {
        constexpr std::size_t kChunk = 64 * 1024;
        // A text longer than 64 KiB gets a chunk of its exact size. m_used is 0 whenever this
        // point is reached, so the new chunk is filled from its start.
        const std::size_t size = std::max(kChunk, n);
        m_chunks.push_back({std::make_unique<char[]>(size), size});
    }
    char *at = m_chunks[m_chunk].data.get() + m_used;
    std::memcpy(at, bytes.data(), n);
    m_used += n;
    return QByteArrayView(at, qsizetype(n));
}

// A negative source adds a NULL cell, so the row keeps its width and the later columns their
// positions. The cell may hold a value of an earlier fill and must be cleared explicitly.
void RowBuffer::appendCell(const sql::PreparedStatement &st, int from)
{
    Cell &c = *nextCells(1);
    if (from < 0) {
        c = Cell{};
        return;
    }
    c = st.value(from);
    // The statement's bytes last no longer than its current row, so they are copied before the
    // next step.
    if (!c.bytes.isNull())
        c.bytes = keep(c.bytes);
}

// Reserves consecutive cells and returns the first. The pointer is good until the next call,
// because growing the vector may move the cells.
Cell *RowBuffer::nextCells(int count)
{
    // The cells of earlier fills stay made: a fill overwrites them rather
    // than making every cell anew.
    const std::size_t at = m_filled;
    m_filled += std::size_t(count);
    if (m_cells.size() < m_filled)
        m_cells.resize(m_filled);
    return m_cells.data() + at;
}

// Without `wanted` every column is taken. Otherwise a column marked 0 still gets its cell, but as
// NULL, and its text is neither fetched nor copied.
void RowBuffer::append(const sql::PreparedStatement &st, const char *wanted)
{
    for (int i = 0; i < m_width; ++i)
        appendCell(st, wanted && !wanted[i] ? -1 : i);
    ++m_rows;
}

void RowBuffer::append(const sql::PreparedStatement &st, const std::vector<int> &sourceOf)
{
    // The row's cells are made in place at once, then their texts kept.
    Cell *cells = nextCells(m_width);
    // `cells` stays valid through the loop below because keep() touches the chunks and never
    // m_cells. `sourceOf` must hold at least m_width entries.
    st.values(sourceOf.data(), m_width, cells);
    for (int i = 0; i < m_width; ++i)
        if (!cells[i].bytes.isNull())
            cells[i].bytes = keep(cells[i].bytes);
    ++m_rows;
}

void RowBuffer::append(const sql::Row &row)
{
    for (int i = 0; i < m_width; ++i) {
        // A row shorter than the buffer's width is filled up with NULL cells, and values beyond
        // the width are ignored.
        const QVariant &v = i < row.size() ? row.at(i) : QVariant();
        Cell c;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            break;
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Bool:
            c.kind = Cell::Kind::Integer;
            c.integer = v.toLongLong();
            break;
        case QMetaType::Double:
            c.kind = Cell::Kind::Real;
            c.real = v.toDouble();
            break;
        case QMetaType::QByteArray:
            c.kind = Cell::Kind::Blob;
            c.bytes = keep(v.toByteArray());
            break;
        default:
            c.kind = Cell::Kind::Text;
            // The UTF-8 array is a temporary that dies at the end of this statement, so the cell
            // must point to the kept copy. Any type without a case of its own also ends here, as
            // its text.
            c.bytes = keep(v.toString().toUtf8());
            break;
        }
        *nextCells(1) = c;
    }
    ++m_rows;
}

// Settles once per table which entries take part and where their columns are, so that reading a
// row is a plain walk over the list. Order matters: values come before colours, and entries are
// applied in the order they are listed.
ReadPlan readPlan(const LevelMap &map, const ColumnIndex &cols, const MapContext &ctx)
{
    ReadPlan plan;
    plan.columns = cols.names();
    // Three answers: no value for an entry that does not take part, a position from 0 up, or -1
    // for a mandatory column that is missing. The error is put off to the first row read, so a
    // table with no rows can be planned without it.
    auto at = [&](const char *column, unsigned flags) -> std::optional<int> {
        try {
            const int i = place(cols, column, flags);
            if (i < 0)
                return std::nullopt;
            return i;
        } catch (const LiteValueError &) {
            return -1;
        }
    };
    auto column = [&](const ColumnMap &m, bool three) {
        if (!applies(m.flags, ctx, true, three))
            return;
        if (const auto i = at(m.column, m.flags))
            plan.entries.push_back({&m, nullptr, *i, {}, {}});
    };
    for (const ColumnMap &m : map.columns)
        column(m, map.threeKinds);
    if (map.shared)
        for (const ColumnMap &m : map.shared->columns)
            column(m, map.threeKinds);
    if (ctx.colours != VcetneBarvy1)
        return plan;
    auto colour = [&](const ColourMap &c, bool three) {
        if (!applies(c.flags, ctx, true, three))
            return;
        if (const auto i = at(c.column, c.flags))
            plan.entries.push_back({nullptr, &c, *i, {}, {}});
    };
    if (map.shared)
        for (const ColourMap &c : map.shared->colours)
            colour(c, map.threeKinds);
    // The level's own colours follow the shared ones, so where both set the colour of one property
    // the level's own is the one that remains.
    for (const ColourMap &c : map.colours)
        colour(c, map.threeKinds);
    return plan;
}

namespace {

bool wholeKind(TypeKind k)
{
    return k == tkInteger || k == tkInt64 || k == tkChar || k == tkEnumeration || k == tkSet || k == tkWChar;
}

using Sink = ReadPlan::Entry::Sink;

// How a value reaches the property: through the store's own setter, or
// into a published property of a whole number, a real or a text (one
// that can be read and written); the rest through a QVariant.
Sink sinkOf(const gen98::ResolvedProperty &r)
{
    // Tested first, because a value with a setter of the store may have no published property
    // behind it, and the check after it would send it through the QVariant.
    if (gen98::storeSets(r))
        return Sink::Store;
    const PropInfo *p = r.info;
    if (!p || !p->hasGetter() || !p->hasSetter())
        return Sink::Variant;
    if (wholeKind(p->kind))
        return Sink::Whole;
    return p->kind == tkFloat ? Sink::Real : Sink::Text;
}

// Puts the value into the property as gen98::setProp puts it, with no
// QVariant between: into a value the store sets itself, or a whole
// number, a real or a text into a property of a whole number, a real or a
// text, by the same conversions. False, with nothing done, for the rest (a
// real into a whole number or into a value the store sets, a text into a
// real, a property that cannot be written): they go through the QVariant.
// `out` is the plan's reused value, given the members a new one would
// hold (the other members are never written).
bool setTyped(TObecnyLesniPrvek &e, const ReadPlan::Entry &entry, const ReadValue &v, PropValue &out)
{
    using K = ReadValue::Kind;
    // The plan's scratch value is reused from cell to cell, so what the previous one left is
    // cleared first. The null test saves an assignment for the many values that are not texts.
    out.ordinal = 0;
    out.real = 0.0;
    if (!out.text.isNull())
        out.text = QString();
    switch (entry.sink) {
    case Sink::Variant:
        return false;
    case Sink::Store:
        if (v.kind == K::Real)
            return false;
        if (v.kind == K::Whole)
            gen98::setThroughStore(entry.property, e, v.whole);
        else
            gen98::setThroughStore(entry.property, e, v.text);
        return true;
    case Sink::Whole:
        if (v.kind == K::Real)
            return false;
        if (v.kind == K::Whole) {
            out.ordinal = v.whole;
        } else {
            // A text such as " 12 " is read whole as 12. If it is not a whole number, the result
            // is what DigitsToInt makes of it, so no text is refused here.
            bool ok = false;
            out.ordinal = v.text.trimmed().toLongLong(&ok);
            if (!ok)
                out.ordinal = forest::DigitsToInt(v.text);
        }
        break;
    case Sink::Real:
        if (v.kind == K::Text)
            return false;
        out.real = v.kind == K::Whole ? double(v.whole) : v.real;
        break;
    case Sink::Text:
        if (v.kind == K::Whole)
            out.text = QString::number(v.whole);
        else if (v.kind == K::Real)
            out.text = QString::number(v.real, 'g', 15);
        else
            out.text = v.text;
        break;
    }
    gen98::writeStored(entry.property, e, out);
    return true;
}

} // namespace

void readRow(ReadPlan &plan, TObecnyLesniPrvek &e, const Cell *row, int width)
{
    // Every element of a level is of one class: its properties are looked
    // up once, not by name for every value.
    const void *cls = &e.classInfo();
    const quint64 forms = StoredFormsGeneration();
    // The resolved properties hold for one class and one generation of the stored forms. When
    // either changes, all value entries are looked up again; otherwise values would go through
    // properties that belong to something else.
    if (plan.resolvedFor != cls || plan.resolvedForms != forms) {
        for (ReadPlan::Entry &entry : plan.entries)
            if (entry.value) {
                entry.property = gen98::resolveProperty(e, entry.value->property);
                entry.sink = sinkOf(entry.property);
                entry.published = gen98::hasProp(entry.property);
            }
        plan.resolvedFor = cls;
        plan.resolvedForms = forms;
    }
    static const Cell none;
    for (ReadPlan::Entry &entry : plan.entries) {
        const char *column = entry.value ? entry.value->column : entry.colour->column;
        // Raises the error readPlan put off. The entries listed before this one have already been
        // set in the element by then.
        if (entry.at < 0)
            throw LiteValueError(QString::fromLatin1(column), QStringLiteral("sloupec v tabulce chybí"));
        // A column beyond the end of a short row reads as NULL, hence as 0 or an empty text.
        const Cell &v = entry.at < width ? row[entry.at] : none;
        if (entry.value) {
            const ColumnMap &m = *entry.value;
            // The table may have this group of columns while the element's class lacks the
            // properties; such values are passed over.
            if ((m.flags & PilGroup) && !entry.published)
                continue;
            const ReadValue value = readValue(m, v, entry.recent);
            // The direct way comes first, and the QVariant is built just for the combinations
            // setTyped declines, such as a real for a property of a whole number.
            if (!setTyped(e, entry, value, plan.scratch))
                gen98::setProp(e, entry.property, m.property, value.variant());
            if (m.flags & Designation)
                e.SetPuvodni_oznaceni(designationText(m, v, entry.recent));
        } else {
            // A NULL colour is read as code 0 and still set, so it replaces a colour the element
            // had before.
            const qint64 code = intValue(v, column);
            e.VlastnostiMNCreateKdyzNejsou();
            e.SetBarva(QLatin1String(entry.colour->property), BarvaZKodu(int(code)));
        }
    }
}

void readRow(const LevelMap &map, TObecnyLesniPrvek &e, const ColumnIndex &cols, const sql::Row &row,
             const MapContext &ctx)
{
    // The plan and a buffer are built for this one row, which suits a single read; for many rows
    // of a table, one plan passed to the other overload saves the repeated lookups. The buffer
    // must outlive that call, as the cells point into it.
    RowBuffer cells;
    cells.reset(int(row.size()));
    cells.append(row);
    ReadPlan plan = readPlan(map, cols, ctx);
    readRow(plan, e, cells.row(0), cells.width());
}

std::vector<WriteColumn> writeColumns(const LevelMap &map, const ColumnIndex &table, const MapContext &ctx)
{
    std::vector<WriteColumn> out;
    // A column named twice keeps its first place and its last source, so
    // that a level's own colour of a shared column is the one written.
    QHash<QString, std::size_t> placed;
    // Adds a column unless the table lacks it and may do so. A mandatory column that is missing
    // throws at once here, unlike in readPlan, as no row could be written without it.
    auto add = [&](WriteColumn w, unsigned flags) {
        const int at = place(table, w.column, flags);
        if (at < 0)
            return;
        // The key is the table's own spelling in lower case, so two entries that spell one column
        // differently still count as the same.
        const QString key = table.names().at(at).toLower();
        auto it = placed.constFind(key);
        if (it != placed.cend()) {
            // If a shared colour holds index 5 and the level's own colour names the same column,
            // the own one takes over index 5. A second copy would put the column twice into the
            // statement.
            out[*it] = w;
            out[*it].column = w.column;
            return;
        }
        placed.insert(key, out.size());
        out.push_back(w);
    };
    for (const ColumnMap &m : map.columns)
        if (applies(m.flags, ctx, false, map.threeKinds))
            add({m.column, &m}, m.flags);
    // `parents` serves as a count of owner levels: at 2 the columns ODD and DIL are added, at 3
    // POR as well. They carry no flags and are therefore mandatory.
    for (int level = 0; level < int(map.parents); ++level)
        add({kOwnerProperties[level], nullptr, nullptr, level}, 0);
    if (map.shared)
        for (const ColumnMap &m : map.shared->columns)
            if (applies(m.flags, ctx, false, map.threeKinds))
                add({m.column, &m}, m.flags);
    if (ctx.colours == VcetneBarvy1) {
        if (map.shared)
            for (const ColourMap &c : map.shared->colours)
                if (applies(c.flags, ctx, false, map.threeKinds))
                    add({c.column, nullptr, &c}, c.flags);
        for (const ColourMap &c : map.colours)
            if (applies(c.flags, ctx, false, map.threeKinds))
                add({c.column, nullptr, &c}, c.flags);
    }
    // Done after the list is complete, since entries may have been replaced while it was built.
    // The names are made here once and not for every row written.
    for (WriteColumn &w : out)
        if (w.colour)
            w.colourProperty = QLatin1String(w.colour->property);
    return out;
}

// Numbers compare by value across kinds, so integer 3 equals real 3.0. A text never equals a
// number, even "3" and 3, and NULL equals nothing but NULL, not even an empty text.
bool WriteCell::operator==(const WriteCell &o) const
{
    if (kind == o.kind) {
        switch (kind) {
        case Kind::Null:
            return true;
        case Kind::Integer:
            return integer == o.integer;
        case Kind::Real:
            return real == o.real;
        case Kind::Text:
            return text == o.text;
        }
    }
    const bool numbers = kind != Kind::Null && kind != Kind::Text && o.kind != Kind::Null && o.kind != Kind::Text;
    return numbers && variant() == o.variant();
}

QVariant WriteCell::variant() const
{
    switch (kind) {
    case Kind::Null:
        break;
    case Kind::Integer:
        return QVariant(integer);
    case Kind::Real:
        return QVariant(real);
    case Kind::Text:
        return QVariant(text);
    }
    return {};
}

QString WriteCell::toString() const
{
    switch (kind) {
    case Kind::Null:
        break;
    case Kind::Integer:
        return QString::number(integer);
    case Kind::Real:
        // Uses QVariant's own conversion of a double, not the 15 digits of textValue, so the two
        // may differ for the same number.
        return variant().toString();
    case Kind::Text:
        return text;
    }
    return {};
}

// Looks the property up anew on each call. Columns of an owner or a colour have no property to
// resolve and get an empty one, which writeCell does not touch for them.
QVariant writeValue(const WriteColumn &c, const TObecnyLesniPrvek &e)
{
    return writeCell(c, e, c.value ? gen98::resolveProperty(e, c.value->property) : gen98::ResolvedProperty{})
        .variant();
}

const WriteCell &OwnerDesignations::of(const TObecnyLesniPrvek &e, int level)
{
    const Levels *levels = level >= 0 && level < kLevels ? levelsOf(e) : nullptr;
    if (!levels) {
        // The fallback for elements with no owner or several, and for a level out of range. The
        // reference returned then points to m_none and holds until the next such call.
        m_none = parentValue(e, level);
        return m_none;
    }
    return (*levels)[std::size_t(level)];
}

const OwnerDesignations::Levels *OwnerDesignations::levelsOf(const TObecnyLesniPrvek &e)
{
    // An element's owners of a class are found through its owners alone:
    // elements with the same single owner share them.
    const TElement *owner = e.GetOwnersCount() == 1 ? e.GetOwnerEntity(0) : nullptr;
    if (!owner)
        return nullptr;
    // Two slots with the latest owner in front. For owners A, B, A, B each is looked up once: the
    // third call finds A in the second slot and swaps it forward. A new owner C replaces the one
    // used less recently.
    if (m_lastOwner[0] != owner) {
        if (m_lastOwner[1] != owner) {
            m_lastOwner[1] = owner;
            // The address of an entry in m_found is kept here, so that container must not move its
            // entries when it grows.
            m_last[1] = &above(*owner);
        }
        std::swap(m_lastOwner[0], m_lastOwner[1]);
        std::swap(m_last[0], m_last[1]);
    }
    return m_last[0];
}

// Answers are kept by the owner's address and never refreshed, so one object of this class fits a
// stretch of work in which owners and designations stay as they are.
const OwnerDesignations::Levels &OwnerDesignations::above(const TElement &owner)
{
    // As OwnerTypu finds them for an element whose only owner this is: the
    // owner itself at the level of its class, the first of each other
    // level's class above it, found through the owner's own single owner
    // (whose answers the elements below it share) or, with several, by
    // OwnerTypu.
    if (auto it = m_found.find(&owner); it != m_found.end())
        return it->second;
    // Built in a local value, because the recursive call below adds entries to m_found itself.
    Levels found;
    const auto *forest = dynamic_cast<const TObecnyLesniPrvek *>(&owner);
    const TElement *next = forest && forest->GetOwnersCount() == 1 ? forest->GetOwnerEntity(0) : nullptr;
    if (next)
        found = above(*next);
    // With a single owner above, its answers have been copied and just the level of this owner's
    // class is replaced: for a storey, index 4 becomes its own ETAZ while 0 to 3 stay those of the
    // group above. An owner that is not a forest element gives 0 or empty texts.
    for (int level = 0; level < kLevels; ++level) {
        if (owner.InheritsFrom(ownerClass(level)))
            found[std::size_t(level)] = ownerDesignation(forest, level);
        else if (!forest)
            found[std::size_t(level)] = ownerDesignation(nullptr, level);
        else if (!next)
            found[std::size_t(level)] = parentValue(*forest, level);
    }
    return m_found.emplace(&owner, std::move(found)).first->second;
}

WriteCell writeCell(const WriteColumn &c, const TObecnyLesniPrvek &e, const gen98::ResolvedProperty &r,
                    OwnerDesignations *owners)
{
    // The source is chosen in this order: owner, colour, property. `c.value` is null for the first
    // two, so both must return before it is dereferenced. The owners' cache is optional and
    // changes the cost, not the meaning.
    if (c.parent >= 0)
        return owners ? owners->of(e, c.parent) : parentValue(e, c.parent);
    if (c.colour)
        return KodZBarvy(e.GetBarva(c.colourProperty));
    const ColumnMap &m = *c.value;
    // An element whose class lacks the property writes NULL, the counterpart of the skip in
    // readRow.
    if ((m.flags & PilGroup) && !gen98::hasProp(r))
        return {};
    switch (m.conv) {
    case C::Empty:
        // Writes an empty text and not NULL, whatever the property holds.
        return QString();
    case C::LesUrad: {
        const qint64 v = propInt(e, r, m.property);
        // Numbers from 200000 up lose that offset: 200123 is written as 123 and 200000 as 0, while
        // 199999 is left alone. Reading does not add it back.
        return v > 199999 ? v - 200000 : v;
    }
    case C::TerTyp:
    case C::DigitsOrZero:
        return forest::DigitsOrZero(propText(e, r, m.property));
    case C::DigitsToInt:
        return qint64(forest::DigitsToInt(propText(e, r, m.property)));
    case C::StripBlanks:
        return forest::StripBlanks(propText(e, r, m.property));
    case C::Trim:
        return propText(e, r, m.property).trimmed();
    case C::Cents:
        return forest::RoundToPowerOf10(-2, propReal(e, r, m.property));
    case C::Year: {
        // Four digits: a two-digit year cannot tell 1949 from 2049.
        const qint64 y = propInt(e, r, m.property);
        // An unknown year, 0 or negative, is written as NULL, which reads back as 0.
        return y > 0 ? WriteCell(y) : WriteCell();
    }
    case C::Imise: {
        const QString s = forest::StripBlanks(propText(e, r, m.property));
        return s == QLatin1String("0/1") ? QStringLiteral("01") : s;
    }
    case C::Lho:
        return forest::StripBlanks(propText(e, r, m.property)).toUpper() == QLatin1String("A") ? QStringLiteral("A")
                                                                                            : QStringLiteral("N");
    case C::None:
    case C::Rounded:
        // Rounded has no effect in this direction: the rounding to six decimals is done on
        // reading, and a real is written as the property holds it.
        break;
    }
    // For these columns an empty text means that there is no value, so NULL is written instead of
    // 0 or an empty string. The text is examined first, because as a number an empty property
    // could not be told from a true 0.
    if (m.flags & NonEmptyWrite) {
        // A real number's text is never empty: the number is written.
        if (m.val == V::Real && gen98::readsReal(r))
            return propReal(e, r, m.property);
        const QString s = propText(e, r, m.property);
        if (s.isEmpty())
            return {};
        if (m.val == V::Int)
            return qint64(forest::DigitsToInt(s));
        if (m.val == V::Real)
            return propReal(e, r, m.property);
        return s;
    }
    switch (m.val) {
    case V::Int:
        return propInt(e, r, m.property);
    case V::Real:
        return propReal(e, r, m.property);
    case V::Text:
        return propText(e, r, m.property);
    }
    return {};
}

} // namespace pluvo::lite
