/*
 * Puts generation-98 stores on disk, builds compartments in memory to be written into them, and
 * turns tables and compartments into text that can be compared. The constructor makes the program
 * folder and sets the paths; create() or createFilled() must then lay a store there before open()
 * or rowsByPxlib() has anything to read. Both copy a template held in a function-local static, and
 * the empty template is itself a StoreFolder filled by createAnew(). Compartments from
 * makeCompartment() and from readAll() can both go through dump(), which evens out the order of
 * their sets. The fork helpers run work in a child that leaves by _exit.
 */
#include "forest/stores/paradox/tests/Gen98Fixture.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/paradox/Gen98Schema.h"
#include "forest/stores/paradox/Ovr98.h"

#include "platform/core/testing/RunCache.h"
#include "platform/port/bde/TableFiles.h"
#include "platform/port/bde/paradox/WriteJournal.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace pluvo::gen98::testing {

// Makes the code-list folder but not the data folder: "zdroj" is no more than a path until a store
// is created or copied in.
StoreFolder::StoreFolder()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("prog/CISELNIK"));
    m_source = m_dir.path() + QStringLiteral("/zdroj");
    m_program = m_dir.path() + QStringLiteral("/prog");
}

// Cuts the length of `from` off each path and puts the rest behind `to`, so `from` must have no
// slash at its end: with "/t/a", "/t/a/prog/x" gives "/prog/x". Hidden files and empty folders
// come along. QFile::copy does not overwrite, so a file already at the target stays as it was;
// copy into a fresh folder.
void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
            continue;
        }
        // The file's folder is made here too, so the copy does not depend on the iterator giving a
        // folder before its contents.
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(path, target);
    }
}

namespace {

// A store made once and copied into every test's folder: the empty store
// create() makes (for each encryption), whose code lists and tables are the
// same for every test, and the stores createFilled() fills; making them
// again cost a large share of a short test. Under CTest (the fixture
// "store_cache", VOREM_FIXTURE_STORE_CACHE) the first process of the run
// that needs a store makes it into the run's cache (RunCache.h), and every
// process copies it from there; run
// alone, a process makes it once for itself. The process's own folder
// goes when the process that made it ends normally; the tests' forked
// processes end without destructors.
class StoreTemplate {
public:
    // `name` names the store in the run's cache: the same name is the same
    // store for every process of the run.
    StoreTemplate(const QString &name, const std::function<void(StoreFolder &)> &make)
        : m_maker(getpid())
    {
        // The lambda runs in the process that has to make the store: it fills m_store in its own
        // temporary folder first and copies the finished tree to the cache. In a process that
        // finds the store there already, m_store stays without tables.
        const QString shared = pluvo::test::FolderMadeOncePerRun(name, [&](const QString &folder) {
            make(m_store);
            copyTree(m_store.root(), folder);
        });
        // No shared folder: m_store itself becomes the template, and its path is good for as long
        // as this object lives.
        if (shared.isEmpty()) {
            make(m_store);
            m_root = m_store.root();
            return;
        }
        m_root = shared;
    }
    ~StoreTemplate()
    {
        // A forked child inherits this object with the same path. Were it destroyed there, m_store
        // would remove the folder while the parent still copies from it, so a process other than
        // the maker turns the removal off first.
        if (getpid() != m_maker)
            m_store.keep();
    }
    QString root() const { return m_root; }

private:
    pid_t m_maker;
    StoreFolder m_store;
    // What callers copy from: the run's cache folder, or m_store's own folder when there is none.
    QString m_root;
};

// The test program's name: the stores createFilled() fills are its own.
QString storeCacheProgram()
{
    return QFileInfo(QFile::decodeName(program_invocation_short_name)).fileName();
}

} // namespace

void StoreFolder::create(bool encrypted)
{
    if (encrypted) {
        // One static for each encryption, in its own branch, so a process that asks for plain
        // stores alone does not make the encrypted one.
        static const StoreTemplate withPassword(QStringLiteral("empty-encrypted"),
                                                [](StoreFolder &s) { s.createAnew(true); });
        copyTree(withPassword.root(), root());
    } else {
        static const StoreTemplate plain(QStringLiteral("empty"), [](StoreFolder &s) { s.createAnew(false); });
        copyTree(plain.root(), root());
    }
}

// The first call for a key decides the contents: a later call with the same key copies that store
// and its `fill` is not run. The program's name goes in front of the key because two test programs
// may use one key for different contents.
void StoreFolder::createFilled(const QString &key, const std::function<void(const StoreFolder &)> &fill)
{
    static std::map<QString, std::unique_ptr<StoreTemplate>> made;
    // A new key starts as a null pointer. If making the template throws, it stays null and the
    // next call for the key tries again. Capturing `fill` by reference is enough, since the
    // constructor calls the lambda before it returns.
    std::unique_ptr<StoreTemplate> &store = made[key];
    if (!store)
        store = std::make_unique<StoreTemplate>(storeCacheProgram() + QLatin1Char('-') + key,
                                                [&fill](StoreFolder &s) {
                                                    s.create();
                                                    fill(s);
                                                });
    copyTree(store->root(), root());
}

// The order matters: the code lists and the empty tables have to exist before open(), and the
// header row goes in through the opened module. That module is gone when this returns, before a
// template's tree is copied.
void StoreFolder::createAnew(bool encrypted)
{
    createCodeLists(m_program + QStringLiteral("/CISELNIK"));
    TOvr98::createStore(m_source, gen98::Age::Current, {}, encrypted);
    auto m = open();
    m->TB_LHC.insert();
    m->TB_LHC.setValue(QStringLiteral("ID"), 1);
    m->TB_LHC.setValue(QStringLiteral("LHC_KOD"), 123456);
    m->TB_LHC.setValue(QStringLiteral("LHC_PN_PRO"), 1);
    m->TB_LHC.post();
}

// Answers 2 when the work answered false, and -1 when no process started or it ended without an
// exit status.
int runAsOtherProgram(const std::function<bool()> &work)
{
    const pid_t other = fork();
    if (other < 0)
        return -1;
    if (other == 0) {
        // 1 stands until work() has answered, so an exception leaves it in place.
        int status = 1;
        try {
            status = work() ? 0 : 2;
        } catch (...) {
        }
        // _exit skips the destructors of the statics inherited from the parent, among them the
        // template stores.
        _exit(status);
    }
    int status = -1;
    // A child ended by a signal has no exit status; it gives -1 and cannot pass for a success.
    if (waitpid(other, &status, 0) != other || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::unique_ptr<TOvr98> StoreFolder::open() const
{
    return openStore(m_program, m_source);
}

std::unique_ptr<TOvr98> openStore(const QString &program, const QString &source)
{
    auto m = std::make_unique<TOvr98>(program);
    m->openSource(source);
    // The caller gets the module with the header table on its first row.
    m->TB_LHC.first();
    return m;
}

TableRows StoreFolder::rowsByPxlib() const
{
    TableRows out;
    for (const TableDef &t : dataTables()) {
        const QString db = bde::tablePath(m_source, t.file);
        QString px = db;
        // Swaps the last three characters, so "x.DB" becomes "x.PX" whatever the case of the
        // ending. A table without such an index file is read with an empty index name.
        px.replace(px.size() - 3, 3, QStringLiteral(".PX"));
        const auto read = bde::paradox::testing::readWithPxlib(db, QFile::exists(px) ? px : QString());
        // Makes the entry even when the table has no rows, so an empty table still shows in a
        // comparison.
        auto &rows = out[t.file];
        for (const auto &row : read.rows) {
            QStringList values;
            for (const QVariant &v : row)
                values << v.toString();
            rows.push_back(values.join(QLatin1Char('|')));
        }
    }
    return out;
}

// Relies on the set making the new element its current one. The answer is null if that element is
// no TObecnyLesniPrvek; makeCompartment() narrows it further with static_cast, so the set passed
// in must make the class named there.
TObecnyLesniPrvek *addTo(TLesniMnozina *set, const QString &designation)
{
    set->SetNovyPrvek(designation);
    return dynamic_cast<TObecnyLesniPrvek *>(set->AktualniPrvek());
}

namespace {

void set(TObecnyLesniPrvek *e, std::initializer_list<std::pair<const char *, QVariant>> values)
{
    for (const auto &[property, value] : values)
        setProp(*e, property, value);
}

// The code of a storey's s-th species, each once in a storey: eight real
// codes first, then two letters and a blank, beyond the 676 pairs three
// letters (storeys of thousands of rows for the benchmarks). A pair equal
// to one of the eight takes an "A" in front, which no other code has.
QString speciesCode(int s)
{
    // Examples: 0 gives "SM ", 8 gives "AI ", 30 gives "BE ". 36 would give "BK ", which is taken,
    // so it becomes "ABK". 676 gives "BAA": three-letter codes start with B or later, which keeps
    // them apart from "ABK". This holds below 17576 (26 cubed), where the first letter comes round
    // to A again.
    static const QStringList named = {QStringLiteral("SM "), QStringLiteral("BK "), QStringLiteral("JD "),
                                      QStringLiteral("BO "), QStringLiteral("MD "), QStringLiteral("DB "),
                                      QStringLiteral("LP "), QStringLiteral("JS ")};
    if (s < named.size())
        return named[s];
    // Takes the remainder itself, so callers pass quotients without reducing them first.
    const auto letter = [](int i) { return QChar(u'A' + i % 26); };
    if (s < 676) {
        const QString pair = QString(letter(s / 26)) + letter(s);
        return named.contains(pair + u' ') ? u'A' + pair : pair + u' ';
    }
    return QString(letter(s / 676)) + letter(s / 26) + letter(s);
}

} // namespace

// Each sub-compartment has one stand, and each group two storeys. The defaults give 2 x 2 x 2 x 2
// = 16 species, 8 damage rows (one per storey) and 4 afforestation rows (second storeys only).
std::unique_ptr<TOddeleni> makeCompartment(int oddNumber, int speciesPerStorey, int groupsPerStand)
{
    auto odd = std::make_unique<TOddeleni>();
    set(odd.get(), {{"ODD", oddNumber}});
    for (const char *dilName : {"A", "B"}) {
        auto *dil = static_cast<TDilec *>(addTo(odd->DilecMN(), QString::fromLatin1(dilName)));
        set(dil, {{"DIL", QString::fromLatin1(dilName)}});
        // The stand's note is 300 letters and then the compartment's number, so the notes of two
        // compartments differ only behind the 300th character.
        auto *por = static_cast<TPorost *>(addTo(dil->PorostMN(), QStringLiteral("1")));
        set(por, {{"POR", "1"},
                  {"MAJ_KOD", "M" + QString::number(oddNumber)},
                  {"MAJ_DRUH", 2},
                  {"PAS_OHR", "A"},
                  {"LES_OBL", "16"},
                  {"KAT_SPEC", 3},
                  {"SDR_POR", "1"},
                  {"DRUH_POZ", "10"},
                  {"POR_TEXT", QString(300, QLatin1Char('p')) + QString::number(oddNumber)}});
        set(addTo(por->Kategorie1Mn(), QStringLiteral("10a")), {{"KATEGORIE", "10a"}});
        set(addTo(por->ZvlStMn(), QStringLiteral("5")), {{"ZVL_STATUT", "5"}});
        set(addTo(por->BezlesiMN(), QStringLiteral("1")),
            {{"BZL", 1}, {"KU_KOD", 600001}, {"LLES_URAD", 200123}, {"Plocha", 0.25}, {"BZL_DRUH", "B"}});
        set(addTo(por->JinyPozemekMN(), QStringLiteral("2")), {{"JP", 2}, {"DRUH_POZ", "2"}, {"Plocha", 0.5}, {"LLES_URAD", 200050}});
        set(addTo(por->OstatniMN(), QStringLiteral("3")), {{"OST", 3}, {"DRUH_POZ", "x"}, {"Plocha", 0.75}, {"LLES_URAD", 200050}});
        // Several values depend on g so that groups can be told apart: group 1 has PSK_P 2.25 and
        // VEK 41, group 2 has 3.25 and 42.
        for (int g = 1; g <= groupsPerStand; ++g) {
            auto *psk = static_cast<TPorostniSkupina *>(addTo(por->PorostniSkupinaMN(), QString::number(g)));
            set(psk, {{"PSK", QString::number(g)},
                      {"LLES_URAD", 200100 + g},
                      {"KU_KOD", 600001},
                      {"HOSP_TVAR", "V"},
                      {"PSK_P", 1.25 + g},
                      {"PSK_P0", 1.5},
                      {"PSK_V", 2.5},
                      {"SLT", "3K"},
                      {"LT", "3K1"},
                      {"PSK_TEXT", "skupina " + QString::number(g)}});
            // The storeys differ on purpose: "1" carries TV_P and TV_NAL, "2" carries PRO_P,
            // ZAL_DRUH and the afforestation row, so each group holds both cases.
            for (const char *etazName : {"1", "2"}) {
                auto *etaz = static_cast<TEtaz *>(addTo(psk->EtazMN(), QString::fromLatin1(etazName)));
                set(etaz, {{"ETAZ", QString::fromLatin1(etazName)},
                           {"HS", "245"},
                           {"ETAZ_PP", 1.0},
                           {"PODIL_ET", 100},
                           {"OBMYTI", 100},
                           {"VEK", 40 + g},
                           {"ZAKM", 9},
                           {"Rok_zjisteni_zasoby", 2007},
                           {"MZDi", "BK 5"},
                           {"TV_P", etazName[0] == '1' ? 1.2 : 0.0},
                           {"TV_NAL", etazName[0] == '1' ? "1" : ""},
                           {"PRO_P", etazName[0] == '2' ? 0.3 : 0.0}});
                if (etazName[0] == '2')
                    set(etaz, {{"ZAL_DRUH", "3"}});
                // Values grow with s, so species swapped on the way through the store show up: s =
                // 1 has ZAST 11 and DR_ZAS_HA 201. With speciesPerStorey 0 a storey has neither
                // species nor damage.
                for (int s = 0; s < speciesPerStorey; ++s) {
                    const QString code = speciesCode(s);
                    auto *dr = static_cast<TDrevina *>(addTo(etaz->DrevinaMN(), code));
                    set(dr, {{"DR_ZKR", code},
                             {"ZAST", 10 + s},
                             {"TLOUSTKA", 20},
                             {"VYSKA", 18},
                             {"BON_A", 2},
                             {"DR_ZAS_HA", 200 + s},
                             {"DR_ZAS_CEL", 300 + s},
                             {"PLOCHA_DREVINY", 0.1 * (s + 1)},
                             {"IMISE", "1"}});
                    if (s == 0)
                        set(addTo(dr->PoskozeniMN(), QStringLiteral("3")), {{"POSKOZ_D", 3}, {"POSKOZ_R", 2}});
                }
                if (etazName[0] == '2')
                    set(addTo(etaz->ZalesneniMN(), QStringLiteral("SM ")),
                        {{"ZAL_P", 0.5}, {"ZAL_DR", "SM "}, {"ZAL_DR_P", 60}});
            }
        }
    }
    return odd;
}

namespace {

struct LevelOf {
    const ClassInfo *cls;
    const LevelMap *map;
};

// mapOf() takes the first entry whose class the element is or inherits from, so a class derived
// from another one listed would have to stand before it.
const std::vector<LevelOf> &levels()
{
    static const std::vector<LevelOf> all = {
        {&TOddeleni::staticClass(), &compartmentMap()},       {&TDilec::staticClass(), &subCompartmentMap()},
        {&TPorost::staticClass(), &standMap()},                {&TPorostniSkupina::staticClass(), &standGroupMap()},
        {&TEtaz::staticClass(), &storeyMap()},                 {&TDrevina::staticClass(), &speciesMap()},
        {&TPoskozeni::staticClass(), &damageMap()},            {&TZalesneni::staticClass(), &afforestationMap()},
        {&TBezlesi::staticClass(), &nonStockedMap()},          {&TJinyPozemek::staticClass(), &otherLandMap()},
        {&TOstatni::staticClass(), &otherAreaMap()},           {&TKategorie1::staticClass(), &categoryMap()},
        {&TZvlSt::staticClass(), &specialStatusMap()},
    };
    return all;
}

const LevelMap *mapOf(const TObecnyLesniPrvek &e)
{
    for (const LevelOf &l : levels())
        if (e.classInfo().inheritsFrom(l.cls))
            return l.map;
    return nullptr;
}

void dumpInto(const TObecnyLesniPrvek &e, int depth, QStringList &out)
{
    const LevelMap *map = mapOf(e);
    // An element of a class without a map is left out together with everything below it.
    if (!map)
        return;
    QStringList values;
    // Flagged columns are left out of the text, so a difference in them does not show in a
    // comparison. hasProp() is asked first because a map may name a property the class does not
    // have.
    auto add = [&](const LevelMap &m) {
        for (const ColumnMap &c : m.columns)
            if (!(c.flags & (NoRead | Park | Zuru | Ziduv | ZiduvOrAzor)) && hasProp(e, c.property))
                values << QLatin1String(c.property) + QLatin1Char('=') + propText(e, c.property);
    };
    add(*map);
    if (map->shared)
        add(*map->shared);
    // Asked of every element by name, besides the mapped columns; those its class lacks are passed
    // over.
    for (const char *extra : {"POR_TEXT", "PSK_TEXT", "PRO_P", "TV_P", "TV_NAL", "ZAL_DRUH"})
        if (hasProp(e, extra))
            values << QLatin1String(extra) + QLatin1Char('=') + propText(e, extra);
    out << QString(depth, QLatin1Char(' ')) + e.classInfo().name + QLatin1String(": ") + values.join(QLatin1Char(' '));
    // The sets in the order of their classes: a reader may make them in
    // another order than the code that built the compartment.
    std::vector<TLesniMnozina *> sets;
    for (TElement *child : e.Children())
        if (auto *set = dynamic_cast<TLesniMnozina *>(child))
            sets.push_back(set);
    // Stable, so two sets of one class keep their order among the children.
    std::stable_sort(sets.begin(), sets.end(),
                     [](TLesniMnozina *a, TLesniMnozina *b) { return a->classInfo().name < b->classInfo().name; });
    for (TLesniMnozina *set : sets) {
        // Members keep the order of their set: a reader that gives them in another order produces
        // a different text.
        for (int i = 0; i < set->GetCount(); ++i)
            if (auto *member = dynamic_cast<TObecnyLesniPrvek *>(set->Get(i)))
                dumpInto(*member, depth + 1, out);
    }
}

} // namespace

QString dump(const TObecnyLesniPrvek &e)
{
    QStringList out;
    dumpInto(e, 0, out);
    return out.join(QLatin1Char('\n'));
}

std::vector<std::unique_ptr<TOddeleni>> readAll(TOvr98 &m)
{
    std::vector<std::unique_ptr<TOddeleni>> out;
    // Puts the table on its first row before the reader is made, wherever earlier work on the
    // module left it.
    m.TB_ODD.first();
    Gen98CompartmentReader reader(m, BezBarvy1);
    while (auto odd = reader.next())
        out.push_back(std::move(odd));
    return out;
}

int forkKilledAtWrite(int kill, const std::function<bool()> &work, int *writesMade)
{
    // Kill point 0 runs the work here, on the same path as every forked
    // run, so that what it leaves in this process (see the header) is what
    // those runs would make.
    const pid_t child = kill != 0 ? fork() : 0;
    // The parent returns at once with the child's number, or -1, and does not wait: collecting the
    // exit status is up to the caller. The lines below run in the child, or in this process for
    // kill point 0.
    if (child != 0)
        return int(child);
    int writes = 0;
    // Counts from 1, so kill = 3 ends the process at the third call of the hook. Kill point 0 is
    // not met by the count, and a number beyond the last write lets the run finish.
    bde::WriteJournal::setWriteHook([&] {
        if (++writes == kill)
            _exit(77);
    });
    bool done = false;
    try {
        done = work();
    } catch (...) {
    }
    // A forked run stores this in its own address space, hence the shared memory; for kill point 0
    // an ordinary variable will do.
    if (writesMade)
        *writesMade = writes;
    // The hook refers to the local variables `writes` and `kill`, so it must be taken out before
    // this function returns, or the next write in this process would use them after their end.
    if (kill == 0) {
        bde::WriteJournal::setWriteHook({});
        return done ? 0 : 2;
    }
    _exit(done ? 0 : 2);
}

} // namespace pluvo::gen98::testing
