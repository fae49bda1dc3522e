/*
 * Maps species codes to model species and groups through built-in tables, and names management
 * sets and series. A code normally passes ModelTableSpeciesCode, is padded by speciesKey and is
 * then looked up in table A or B; SpeciesGroupOfCode skips the first step and asks table A
 * directly. The hash maps behind this are built together on first use by lookups(), with table B
 * derived from table A. ModelSpeciesOfCode and ModelSpeciesOfCodeText also remember their answers
 * per thread, which works because the tables never change.
 */
#include "forest/mensuration/ModelDreviny.h"

#include "forest/codelists/ForestTexts.h"

#include <QHash>

namespace pluvo::forest {

namespace {

// Detailed code -> model-table code. Codes that are their own model code
// first, then the collective codes; DBM stands with DBX and again with DB,
// and the later pair wins.
const ModelTablePair kModelTablePairs[] = {
    {"BKS", "BKS"}, {"BL", "BL"},   {"BOC", "BOC"}, {"KOS", "KOS"}, {"BO", "BO"},   {"LMB", "LMB"},
    {"BOX", "BOX"}, {"BOP", "BOP"}, {"VJ", "VJ"},   {"BR", "BR"},   {"BRP", "BRP"}, {"BK", "BK"},
    {"DG", "DG"},   {"DBB", "DBB"}, {"CER", "CER"}, {"DBC", "DBC"}, {"DB", "DB"},   {"DBS", "DBS"},
    {"DBP", "DBP"}, {"DBZ", "DBZ"}, {"DBX", "DBX"}, {"HB", "HB"},   {"HR", "HR"},   {"JB", "JB"},
    {"JAL", "JAL"}, {"JSA", "JSA"}, {"JSU", "JSU"}, {"JS", "JS"},   {"BB", "BB"},   {"JVJ", "JVJ"},
    {"KL", "KL"},   {"JV", "JV"},   {"JVX", "JVX"}, {"JD", "JD"},   {"JDK", "JDK"}, {"JDO", "JDO"},
    {"JDJ", "JDJ"}, {"JDX", "JDX"}, {"JDV", "JDV"}, {"BRK", "BRK"}, {"MK", "MK"},   {"JR", "JR"},
    {"JL", "JL"},   {"JLH", "JLH"}, {"JLV", "JLV"}, {"KS", "KS"},   {"KJ", "KJ"},   {"KR", "KR"},
    {"LP", "LP"},   {"LPS", "LPS"}, {"LPV", "LPV"}, {"MD", "MD"},   {"MDX", "MDX"}, {"OLZ", "OLZ"},
    {"OL", "OL"},   {"OLS", "OLS"}, {"ORC", "ORC"}, {"OR", "OR"},   {"JX", "JX"},   {"LMX", "LMX"},
    {"LTX", "LTX"}, {"TPX", "TPX"}, {"PJ", "PJ"},   {"PL", "PL"},   {"SMC", "SMC"}, {"SME", "SME"},
    {"SMO", "SMO"}, {"SMP", "SMP"}, {"SMS", "SMS"}, {"SM", "SM"},   {"SMX", "SMX"}, {"SOJ", "SOJ"},
    {"SOL", "SOL"}, {"STR", "STR"}, {"TS", "TS"},   {"TP", "TP"},   {"TPC", "TPC"}, {"OS", "OS"},
    {"TPS", "TPS"}, {"AK", "AK"},   {"TR", "TR"},   {"VR", "VR"},   {"JIV", "JIV"},
    {"BOB", "BOX"}, {"BOH", "BOX"}, {"BOK", "BOX"}, {"BON", "BOX"}, {"BOM", "BOX"}, {"PIN", "BOX"},
    {"BOS", "BOX"}, {"BRC", "LTX"}, {"JRD", "LTX"}, {"OSK", "LTX"}, {"PAV", "LTX"}, {"LO", "LTX"},
    {"LTU", "LTX"}, {"CDA", "JX"},  {"CDL", "JX"},  {"CES", "DBX"}, {"DBJ", "DBX"}, {"DBK", "DBX"},
    {"DBT", "DBX"}, {"DBM", "DBX"}, {"DBM", "DB"},  {"JDR", "JDX"}, {"JDS", "JDX"}, {"MDJ", "MDX"},
    {"MDE", "MDX"}, {"MDS", "MDX"}, {"SMI", "SMX"}, {"STO", "STR"}, {"STP", "STR"}, {"TPK", "TPX"},
    {"TPE", "TPX"}, {"VRC", "LMX"}, {"VRD", "LMX"}, {"VRK", "LMX"}, {"VRH", "LMX"}, {"VRL", "LMX"},
    {"VRN", "LMX"}, {"VRP", "LMX"}, {"VRO", "LMX"}, {"VRS", "LMX"}, {"VRE", "LMX"}, {"VRT", "LMX"},
    {"VRU", "LMX"}, {"JRX", "JR"},  {"JSP", "JS"},  {"VRX", "VR"},
};

using D = drevina;

// Species table A, searched from the top; the first record with the code wins.
const SpeciesRecord kSpeciesTableA[] = {
    {"SM ", D::sm, 0},  {"SMP", D::sm, 0},  {"SMC", D::sm, 0},  {"SMS", D::sm, 0},  {"SMO", D::sm, 0},
    {"SME", D::sm, 0},  {"SMX", D::sm, 0},  {"JX ", D::sm, 0},  {"JD ", D::jd, 0},  {"JDO", D::jd, 0},
    {"JDJ", D::jd, 0},  {"JDK", D::jd, 0},  {"JDV", D::jd, 0},  {"JDX", D::jd, 0},  {"DG ", D::dg, 0},
    {"BO ", D::bo, 1},  {"BOC", D::bo, 1},  {"BKS", D::bo, 1},  {"VJ ", D::bo, 1},  {"LMB", D::bo, 1},
    {"BOP", D::bo, 1},  {"BOX", D::bo, 1},  {"BL ", D::bo, 1},  {"MD ", D::md, 1},  {"MDX", D::md, 1},
    {"DB ", D::dbz, 3}, {"DBS", D::dbz, 3}, {"DBZ", D::dbz, 3}, {"DBC", D::dbz, 3}, {"DBP", D::dbz, 3},
    {"DBB", D::dbz, 3}, {"DBX", D::dbz, 3}, {"CER", D::dbz, 3}, {"JL ", D::dbz, 3}, {"JLH", D::dbz, 3},
    {"JLV", D::dbz, 3}, {"OR ", D::dbz, 3}, {"ORC", D::dbz, 3}, {"BK ", D::bk, 2},  {"JV ", D::bk, 2},
    {"KL ", D::bk, 2},  {"BB ", D::bk, 2},  {"JVJ", D::bk, 2},  {"JVX", D::bk, 2},  {"PL ", D::bk, 2},
    {"TR ", D::bk, 2},  {"STR", D::bk, 2},  {"HR ", D::bk, 2},  {"JB ", D::bk, 2},  {"LTX", D::bk, 2},
    {"LP ", D::bk, 2},  {"LPV", D::bk, 2},  {"LPS", D::bk, 2},  {"KS ", D::bk, 2},  {"KJ ", D::bk, 2},
    {"HB ", D::hb, 2},  {"JS ", D::js, 2},  {"JSA", D::js, 2},  {"JSU", D::js, 2},  {"AK ", D::ak, 2},
    {"BR ", D::br, 2},  {"BRP", D::br, 2},  {"JR ", D::br, 2},  {"BRK", D::br, 2},  {"MK ", D::br, 2},
    {"OL ", D::ol, 2},  {"OLS", D::ol, 2},  {"OLZ", D::ol, 2},  {"OS ", D::tp, 2},  {"TP ", D::tp, 2},
    {"TPC", D::tp, 2},  {"TPX", D::tp, 2},  {"TPS", D::tp, 2},  {"JIV", D::tp, 2},  {"VR ", D::tp, 2},
    {"PJ ", D::tp, 2},  {"LMX", D::tp, 2},  {"KOS", D::ker, 4}, {"TS ", D::ker, 4}, {"JAL", D::ker, 4},
    {"KR ", D::ker, 4}, {"SOU", D::sm, 4},  {"SOJ", D::sm, 4},  {"SOL", D::dbz, 4},
};

// Table B is table A with these model species changed; SOU is left out.
struct TableBChange {
    // Blank-padded like the codes of table A, since the two are compared byte for byte.
    const char *code;
    drevina species;
};
const TableBChange kTableBChanges[] = {
    {"KOS", D::bo}, {"TS ", D::bo}, {"JAL", D::sm}, {"SOJ", D::sm}, {"PL ", D::dbz}, {"SOL", D::dbz}, {"KR ", D::bk},
};
// Skipped while table B is built, so B has one record fewer than A and a search for this code
// there finds nothing.
const char *const kTableBOmitted = "SOU";

// Indexed by the value of drevina, so the order must follow the enumeration: dbz is 4 and gives
// "DB ", neni is 14 and gives "XXX".
const char *const kModelSpeciesCodes[kModelSpeciesCount] = {
    "SM ", "BO ", "MD ", "JD ", "DB ", "BK ", "JS ", "BR ", "OL ", "TP ", "HB ", "AK ", "DG ", "KR ", "XXX",
};

// Target management sets: the odd codes carry the names; the even codes
// below them are the same sets as special-purpose forests.
const TargetHsEntry kTargetHsNamed[] = {
    {"00", "cilový HS nevyplněn"},
    {"01", "mimořádně nepříznivá stanoviště"},
    {"02", "Vysokohorské lesy pod hranicí stromové vegetace"},
    {"03", "Lesy v klečovém vegetačním stupni"},
    {"13", "Přirozená borová stanoviště"},
    {"19", "Lužní stanoviště"},
    {"21", "Exponovaná stanoviště nižších poloh"},
    {"23", "Kyselá stanoviště nižších poloh"},
    {"25", "Živná stanoviště nižších poloh"},
    {"27", "Oglejená chudá stanoviště nižších a středních poloh"},
    {"29", "Olšová stanoviště na podmáčených půdách"},
    {"31", "Vysychavá a sušší acerozní a bazická stanoviště středních poloh"},
    {"35", "Živná bazická stanoviště středních poloh"},
    {"39", "Podmáčená chudá stanoviště"},
    {"41", "Exponovaná stanoviště středních poloh"},
    {"43", "Kyselá stanoviště středních poloh"},
    {"45", "Živná stanoviště středních poloh"},
    {"47", "Oglejená stanoviště středních poloh"},
    {"51", "Exponovaná stanoviště vyšších poloh"},
    {"53", "Kyselá stanoviště vyšších poloh"},
    {"55", "Živná stanoviště vyšších poloh"},
    {"57", "Oglejená stanoviště vyšších poloh"},
    {"59", "Podmáčená stanoviště vyšších a středních poloh"},
    {"71", "Exponovaná stanoviště horských poloh"},
    {"73", "Kyselá stanoviště horských poloh"},
    {"75", "Živná stanoviště horských poloh"},
    {"77", "Oglejená stanoviště horských poloh"},
    {"79", "Podmáčená stanoviště horských poloh"},
};
// Each code needs either an entry in the short names below or a named set numbered one higher, as
// 12 has 13; TargetHsTable composes its name from one of the two.
const char *const kSpecialPurposeCodes[] = {"12", "18", "20", "22", "24", "26", "28", "30",
                                            "34", "38", "40", "42", "44", "46", "50", "52",
                                            "54", "56", "58", "70", "72", "74", "76", "78"};
// Whole names for two sets, used in place of the composed ones. They take precedence although 27
// and 31 are named sets too.
const TargetHsEntry kSpecialPurposeShortNames[] = {
    {"26", "Oglejená chudá stanoviště nižších a středních poloh, les zvl. urč."},
    {"30", "Vysychavá a sušší acerozní a bazická stan. středních p., les zvl.urč."},
};

// The series of the forest-type complexes by the letter of the edaphic category.
struct SeriesRow {
    // Each character is one category letter, not a word. No letter stands in two rows, so the
    // order of the rows does not matter.
    const char *letters;
    const char *series;
};
const SeriesRow kSeries[] = {
    {"XZYJ", "EXTRÉMNÍ"}, {"NFAC", "EXPONOVANÁ"}, {"MKI", "KYSELÁ"},    {"SBHDW", "ŽIVNÁ"},
    {"VOPQ", "OGLEJENÁ"}, {"TG", "PODMÁČENÁ"},    {"R", "RAŠELINNÁ"}, {"LU", "LUŽNÍ"},
};

// The values of tableA point into the static array kSpeciesTableA, so they stay valid for the
// whole run and carry both species and group.
struct Lookups {
    QHash<QString, QString> modelTable;              // last pair wins
    QHash<QString, const SpeciesRecord *> tableA;    // first record wins
    QHash<QString, drevina> tableB;                  // first record wins
};

const Lookups &lookups()
{
    // Filled on the first call and only read afterwards, so threads can share it without a lock.
    static const Lookups l = [] {
        Lookups out;
        // insert() replaces an earlier value, which is how the later pair wins: DBM is first put
        // in with DBX and ends with DB.
        for (const ModelTablePair &p : kModelTablePairs)
            out.modelTable.insert(QString::fromLatin1(p.code), QString::fromLatin1(p.modelCode));
        // The contains() test keeps the first record; insert() alone would let a later one replace
        // it.
        for (const SpeciesRecord &r : kSpeciesTableA)
            if (!out.tableA.contains(QString::fromLatin1(r.code)))
                out.tableA.insert(QString::fromLatin1(r.code), &r);
        for (const SpeciesRecordB &r : SpeciesTableB())
            if (!out.tableB.contains(r.code))
                out.tableB.insert(r.code, r.species);
        return out;
    }();
    return l;
}

// Cut to three characters, upper-cased, a two-character code padded with one
// blank: the key of the species tables.
QString speciesKey(const QString &mapped)
{
    // "sm" becomes "SM " and "BOX" stays. An empty text, which is what an unlisted code maps to,
    // stays empty and matches no record.
    QString key = mapped.left(3).toUpper();
    if (key.size() == 2)
        key += QLatin1Char(' ');
    return key;
}

} // namespace

const ModelTablePair *ModelTablePairs(std::size_t &count)
{
    count = std::size(kModelTablePairs);
    return kModelTablePairs;
}

const SpeciesRecord *SpeciesTableA(std::size_t &count)
{
    count = std::size(kSpeciesTableA);
    return kSpeciesTableA;
}

const std::vector<SpeciesRecordB> &SpeciesTableB()
{
    // Table A is copied in its order with the changes applied, so a species added to table A also
    // enters table B unless it is omitted or changed above.
    static const std::vector<SpeciesRecordB> table = [] {
        std::vector<SpeciesRecordB> out;
        for (const SpeciesRecord &r : kSpeciesTableA) {
            if (qstrcmp(r.code, kTableBOmitted) == 0)
                continue;
            drevina species = r.species;
            // A code without an entry among the changes keeps its species of table A; "PL " turns
            // from bk into dbz.
            for (const TableBChange &c : kTableBChanges)
                if (qstrcmp(r.code, c.code) == 0)
                    species = c.species;
            out.push_back({QString::fromLatin1(r.code), species});
        }
        return out;
    }();
    return table;
}

const std::vector<TargetHsEntry> &TargetHsTable()
{
    static const std::vector<TargetHsEntry> table = [] {
        std::vector<TargetHsEntry> out(std::begin(kTargetHsNamed), std::end(kTargetHsNamed));
        // The table entries are bare pointers into these byte arrays, so the vector has to live as
        // long as the table. The space is reserved up front so that it does not regrow while
        // pointers are being handed out.
        static std::vector<QByteArray> names; // keeps the composed names alive
        names.reserve(std::size(kSpecialPurposeCodes));
        for (const char *code : kSpecialPurposeCodes) {
            const char *name = nullptr;
            for (const TargetHsEntry &s : kSpecialPurposeShortNames)
                if (qstrcmp(s.code, code) == 0)
                    name = s.name;
            if (!name) {
                // "12" looks for 13 and gets the name of that set with the special-purpose ending.
                const int odd = QByteArray(code).toInt() + 1;
                for (const TargetHsEntry &n : kTargetHsNamed)
                    if (QByteArray(n.code).toInt() == odd)
                        names.push_back(QByteArray(n.name) + ", les zvláštního určení");
                name = names.back().constData();
            }
            // The even codes follow after all named ones, so the table is not sorted by code and
            // has to be searched through.
            out.push_back({code, name});
        }
        return out;
    }();
    return table;
}

QString ModelTableSpeciesCode(const QString &code)
{
    // "bok " becomes "BOK" and gives "BOX". The whole text has to match a listed code; nothing is
    // cut here.
    return lookups().modelTable.value(StripBlanks(code.toUpper()));
}

namespace {

// The answers by the code exactly as given: a plan has a few dozen codes,
// asked for on every species row, so each is mapped through the tables once
// per thread. Codes of up to three characters (nearly all) are kept in a
// small open-addressed table keyed by their characters, the rest in a hash.
// Two codes of one slot both stay (the next free slot takes the second):
// codes that took turns in one slot were looked up on every row.
class RememberedAnswers {
public:
    // The lookup must give the same answer for the same code every time, because answers are not
    // refreshed.
    explicit RememberedAnswers(drevina (*lookup)(const QString &))
        : m_lookup(lookup)
    {}
    drevina operator()(const QString &code)
    {
        // Three UTF-16 characters and the length fit into one 64-bit key; longer codes do not.
        if (code.size() > 3)
            return longCode(code);
        // Starting with the length plus one keeps each key above 0 and makes codes of different
        // length differ. "SM" starts with 3 and becomes 0x30053004D.
        quint64 key = quint64(code.size() + 1);
        for (QChar c : code)
            key = (key << 16) | c.unicode();
        // The multiplication spreads similar codes apart, and its top nine bits give the home
        // slot, 0 to 511.
        const std::size_t home = std::size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
        for (std::size_t probe = 0; probe < kProbes; ++probe) {
            // The mask wraps round the end of the table: home 510 with probe 3 gives slot 1. It
            // works only while the number of slots is a power of two.
            const std::size_t slot = (home + probe) & (kSlots - 1);
            if (m_keys[slot] == key)
                return m_values[slot];
            // An empty slot ends the search, as slots are overwritten but never emptied: had the
            // code been stored, it would have been met before this gap.
            if (m_keys[slot] == 0)
                return remember(slot, key, code);
        }
        // A crowded neighbourhood (hundreds of codes): the home slot takes it.
        return remember(home, key, code);
    }

private:
    // The number of slots follows from the bits, so the shift that finds the home slot and the
    // mask that wraps it stay in step.
    static constexpr int kSlotBits = 9;
    static constexpr std::size_t kSlots = std::size_t(1) << kSlotBits;
    static constexpr std::size_t kProbes = 8;
    drevina remember(std::size_t slot, quint64 key, const QString &code)
    {
        // The lookup comes before the slot is written, so if it throws, the slot keeps its old key
        // and value.
        const drevina species = m_lookup(code);
        m_keys[slot] = key;
        m_values[slot] = species;
        return species;
    }
    drevina longCode(const QString &code)
    {
        const auto it = m_long.constFind(code);
        if (it != m_long.constEnd())
            return *it;
        const drevina species = m_lookup(code);
        m_long.insert(code, species);
        return species;
    }

    drevina (*m_lookup)(const QString &);
    std::array<quint64, kSlots> m_keys{}; // 0: empty (a key holds the length plus one)
    // Meaningful only where the key matches: an unused slot holds the zero value, which would read
    // as sm.
    std::array<drevina, kSlots> m_values{};
    QHash<QString, drevina> m_long;
};

drevina lookupTableA(const QString &code)
{
    // The cut comes before the mapping, so "SMXY" is treated as "SMX" and gives sm. "BOK" goes to
    // "BOX" and from there to bo.
    const SpeciesRecord *r = lookups().tableA.value(speciesKey(ModelTableSpeciesCode(code.left(3))));
    return r ? r->species : drevina::neni;
}

drevina lookupTableB(const QString &code)
{
    // The whole text is mapped, so "SMXY" is not listed and gives neni here, unlike in table A.
    return lookups().tableB.value(speciesKey(ModelTableSpeciesCode(code)), drevina::neni);
}

} // namespace

drevina ModelSpeciesOfCode(const QString &code)
{
    // Each thread has its own memory, so no lock is needed, at the price of each thread looking a
    // code up once for itself.
    thread_local RememberedAnswers answers(&lookupTableA);
    return answers(code);
}

drevina ModelSpeciesOfCodeText(const QString &code)
{
    // Kept apart from the answers of table A, since the same code can differ: "JAL" is ker there
    // and sm here.
    thread_local RememberedAnswers answers(&lookupTableB);
    return answers(code);
}

// The code is not mapped to its model-table code first. "BOK" is not in table A itself, so its
// group is 4, although ModelSpeciesOfCode gives bo for it.
int SpeciesGroupOfCode(const QString &code)
{
    QString key = code;
    // Letters with accents stay as they are, unlike with toUpper().
    for (QChar &c : key)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    if (key.size() == 2)
        key += QLatin1Char(' ');
    const SpeciesRecord *r = lookups().tableA.value(key);
    return r ? r->group : kOtherSpeciesGroup;
}

// Gives one species to stand for the whole group, so going from a species to its group and back
// can change it: jd is in group 0 and comes back as sm.
drevina ModelSpeciesOfSpeciesGroup(int group)
{
    switch (group) {
    case 0: return drevina::sm;
    case 1: return drevina::bo;
    case 2: return drevina::bk;
    case 3: return drevina::dbz;
    default: return drevina::neni;
    }
}

QString ModelSpeciesCode(drevina species)
{
    const int i = int(species);
    // The bounds are tested before the table is indexed, so a number cast to drevina from outside
    // the range gives an empty text.
    return i >= 0 && i < kModelSpeciesCount ? QString::fromLatin1(kModelSpeciesCodes[i]) : QString();
}

int CodeTensNumber(const QString &managementSet)
{
    int n = 0;
    // Characters other than digits are passed over. The modulo at each step keeps the last three
    // digits and prevents an overflow: "1245" ends as 245 and gives 24. A text without digits
    // gives 0.
    for (QChar c : TrimText(managementSet))
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            n = (n * 10 + (c.unicode() - '0')) % 1000;
    return n / 10;
}

QString TargetHsName(int code)
{
    QString name;
    // Codes are compared as numbers, so 1 finds "01". Code 0 finds "00" and thus gives the text
    // for a set not filled in, not an empty name.
    for (const TargetHsEntry &e : TargetHsTable())
        if (DigitsToInt(QString::fromLatin1(e.code)) == code)
            name = QString::fromUtf8(e.name);
    return name;
}

QString SeriesOfComplexCode(const QString &complexCode)
{
    if (complexCode.size() < 2)
        return {};
    // "3K5" is judged by its "K" and belongs to the acid series "KYSELÁ". A lower-case letter or
    // one in no row, such as "E", gives an empty text.
    const QChar letter = complexCode.at(1);
    for (const SeriesRow &row : kSeries)
        if (QString::fromLatin1(row.letters).contains(letter))
            return QString::fromUtf8(row.series);
    return {};
}

} // namespace pluvo::forest
