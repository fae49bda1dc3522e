// The generation-97 store: opening with its repairs, the compartment reader
// with its duplicate rules, access by number, the header, and a store read
// and written again as a generation-98 store.

#include "forest/stores/paradox/tests/Gen97Compare.h"
#include "forest/stores/paradox/tests/Gen97Fixture.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen97Compartment.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/paradox/JoqIni.h"
#include "forest/stores/paradox/Ovr97.h"
#include "forest/stores/paradox/Ovr98.h"

#include "platform/core/text/IniFile.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFile>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

using gen97::testing::Store97;
using gen98::propInt;
using gen98::propReal;
using gen98::propText;

// Descends through the first sub-compartment, stand and group to the first storey. A level is
// dereferenced only when the pointer to it is non-null, so a gap higher up comes back as null. The
// result points into the compartment's own tree: callers must keep the compartment alive and must
// not delete it.
TEtaz *firstStorey(TOddeleni &odd)
{
    auto *dil = ChildAt<TDilec>(odd.DilecMN(), 0);
    auto *por = dil ? ChildAt<TPorost>(dil->PorostMN(), 0) : nullptr;
    auto *psk = por ? ChildAt<TPorostniSkupina>(por->PorostniSkupinaMN(), 0) : nullptr;
    return psk ? ChildAt<TEtaz>(psk->EtazMN(), 0) : nullptr;
}

// Stops at the stand, for checks on what hangs directly below it; null when the compartment has no
// sub-compartment or that one has no stand.
TPorost *firstStand(TOddeleni &odd)
{
    auto *dil = ChildAt<TDilec>(odd.DilecMN(), 0);
    return dil ? ChildAt<TPorost>(dil->PorostMN(), 0) : nullptr;
}

// Names in the order of the set, repeats included, so a comparison with the list also checks the
// loading order. The set is tested before its count is asked for, so a null set gives an empty
// list.
QStringList namesOf(TLesniMnozina *set)
{
    QStringList out;
    for (int i = 0; set && i < set->GetCount(); ++i)
        out << set->Get(i)->GetName();
    return out;
}

TEST(Gen97Store, WalksEveryCompartmentWithItsLevels)
{
    // Declared before the store and the module, so it is destroyed after them and can still take a
    // message while they close.
    port::ScriptedHost host;
    Store97 store;
    for (int odd : {1, 2, 5})
        store.addCompartment(odd);
    auto m = store.open();
    QList<int> numbers;
    std::unique_ptr<TOddeleni> first;
    // The reader gets no number, only the module: it loads the compartment at the cursor of
    // TB_ODD, and this loop alone moves the cursor on. Were the reader to advance it too, 2 would
    // be skipped and the list would be 1, 5.
    for (m->TB_ODD.first(); !m->TB_ODD.eof(); m->TB_ODD.next()) {
        auto odd = NactiOddeleni_db(*m);
        ASSERT_TRUE(odd);
        numbers << odd->ODD();
        // Moved only after its number was noted, because the move leaves odd null. The detailed
        // checks below then run on a tree whose row the cursor has long left.
        if (!first)
            first = std::move(odd);
    }
    EXPECT_EQ(numbers, (QList<int>{1, 2, 5}));

    TOddeleni &odd = *first;
    EXPECT_EQ(namesOf(odd.DilecMN()).size(), 2);
    TPorost *por = firstStand(odd);
    ASSERT_TRUE(por);
    EXPECT_EQ(propText(*por, "POR_TEXT"), QStringLiteral("Stará poznámka"));
    EXPECT_EQ(propText(*por, "ORG_UROVEN1"), QStringLiteral("3"));
    EXPECT_EQ(propText(*por, "ZVL_STATUT"), QStringLiteral("12"));
    EXPECT_EQ(propText(*por, "OLH_98"), QStringLiteral("5"));
    EXPECT_EQ(por->Kategorie1Mn()->GetCount(), 1);
    ASSERT_EQ(por->BezlesiMN()->GetCount(), 1);
    EXPECT_EQ(propText(*ChildAt<TBezlesi>(por->BezlesiMN(), 0), "BZL_DRUH"), QStringLiteral("PR"));
    auto *psk = ChildAt<TPorostniSkupina>(por->PorostniSkupinaMN(), 0);
    ASSERT_TRUE(psk);
    EXPECT_EQ(propText(*psk, "PSK_TEXT"), QStringLiteral("Skupina u cesty"));
    EXPECT_DOUBLE_EQ(propReal(*psk, "PSK_V"), 2.48);
    TEtaz *etaz = firstStorey(odd);
    ASSERT_TRUE(etaz);
    EXPECT_EQ(propInt(*etaz, "VEK"), 85);
    EXPECT_EQ(propText(*etaz, "HS"), QStringLiteral("45"));
    // The storey's proposals from the first row of each view.
    EXPECT_DOUBLE_EQ(propReal(*etaz, "TV_P"), 2.5);
    EXPECT_EQ(propInt(*etaz, "TV_POC"), 2);
    EXPECT_DOUBLE_EQ(propReal(*etaz, "TO_P"), 1.2);
    EXPECT_EQ(propText(*etaz, "TO_DUVOD"), QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(propReal(*etaz, "PRO_P"), 0.0);
    EXPECT_EQ(propText(*etaz, "ZAL_DRUH"), QStringLiteral("1"));
    ASSERT_EQ(etaz->ZalesneniMN()->GetCount(), 1);
    ASSERT_EQ(etaz->DrevinaMN()->GetCount(), 2);
    auto *sm = ChildAt<TDrevina>(etaz->DrevinaMN(), 0);
    auto *bk = ChildAt<TDrevina>(etaz->DrevinaMN(), 1);
    EXPECT_EQ(propInt(*sm, "DR_TV"), 40);
    // 300 here and 90 for the second species below: the values differ on purpose, so a renewal row
    // bound to the wrong species of the storey would show.
    EXPECT_EQ(propInt(*sm, "DR_TO"), 300);
    EXPECT_EQ(propInt(*sm, "DR_ZAS_CEL"), 1000);
    EXPECT_EQ(propText(*sm, "DR_PUVOD"), QStringLiteral("A"));
    EXPECT_EQ(sm->PoskozeniMN()->GetCount(), 1);
    // BK has no tending row: zeros; its renewal row is found.
    EXPECT_EQ(propInt(*bk, "DR_TV"), 0);
    EXPECT_EQ(propInt(*bk, "DR_TO"), 90);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
}


// MZD is a share that may be "not given": a blank column reads as no value
// (MZDs empty), not as 0 %; a number, 0 included, reads as itself.
TEST(Gen97Store, BlankMzdReadsAsNotGiven)
{
    port::ScriptedHost host;
    struct Case {
        QVariant stored;
        const char *read; // MZDs after reading
    };
    // An invalid QVariant leaves the column blank. The text beside it is used twice: as the
    // expected MZDs and, by being empty or not, as the expected state of FMZD.
    const Case cases[] = {{QVariant(), ""}, {0, "0"}, {15, "15"}};
    for (const Case &c : cases) {
        Store97 store;
        store.addCompartment(1);
        {
            // The block ends the table's life before the module opens the same file below.
            bde::Table t;
            t.setTableName(bde::tablePath(store.source(), QStringLiteral("ETAZ.DB")));
            t.open();
            // The edit matters only if the last storey the fixture added is also the one
            // firstStorey() finds. A fixture that adds a further storey after it would leave the
            // asserted storey unedited.
            ASSERT_TRUE(t.locate(QStringLiteral("ID"), store.lastStorey()));
            t.edit();
            t.setValue(QStringLiteral("MZD"), c.stored);
            t.post();
        }
        auto m = store.open();
        m->TB_ODD.first();
        auto odd = NactiOddeleni_db(*m);
        ASSERT_TRUE(odd);
        TEtaz *etaz = firstStorey(*odd);
        ASSERT_TRUE(etaz);
        EXPECT_EQ(etaz->MZDs(), QString::fromLatin1(c.read)) << c.stored.toString().toStdString();
        // A negative FMZD is the mark for "not given". For the blank column both sides are true;
        // for 0 and 15 both are false, so a stored 0 stays distinct from no value.
        EXPECT_EQ(etaz->FMZD < 0, QString::fromLatin1(c.read).isEmpty()) << c.stored.toString().toStdString();
    }
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}
// Other land and other areas are bound to the compartment's ID, not to a stand, so the reader has
// to choose a stand for them: the first one of the first sub-compartment.
TEST(Gen97Store, OtherLandAndAreasGoToTheFirstStand)
{
    port::ScriptedHost host;
    Store97 store;
    const double odd = store.addCompartment(3);
    // These rows come on top of the one of each kind that the fixture's compartment already has.
    // That is why the counts below are 2 and 1, not 1 and 0.
    store.add(QStringLiteral("JINE_POZ.DB"), {{"VAZBA", odd}, {"JP", 1}, {"Kategorie", QStringLiteral("10a")}});
    store.add(QStringLiteral("OST_POZ.DB"), {{"VAZBA", odd}, {"OST", 2}});
    auto m = store.open();
    auto loaded = NactiOddeleni_db(*m);
    ASSERT_TRUE(loaded);
    TPorost *por = firstStand(*loaded);
    ASSERT_TRUE(por);
    // Other land is always added; a duplicate other area is skipped.
    EXPECT_EQ(por->JinyPozemekMN()->GetCount(), 2);
    EXPECT_EQ(por->OstatniMN()->GetCount(), 1);
    // The stand of the second sub-compartment must stay without other land, which shows that the
    // rows are not handed to every stand.
    auto *second = ChildAt<TDilec>(loaded->DilecMN(), 1);
    auto *other = ChildAt<TPorost>(second->PorostMN(), 0);
    EXPECT_EQ(other->JinyPozemekMN()->GetCount(), 0);
}

TEST(Gen97Store, LoadsACompartmentByNumber)
{
    port::ScriptedHost host;
    Store97 store;
    for (int odd : {1, 2, 5})
        store.addCompartment(odd);
    // A compartment of another unit is never found.
    store.add(QStringLiteral("ODDELENI.DB"), {{"VAZBA", 99}, {"ODD", 7}});
    auto m = store.open();
    // Blanks around a number are ignored (" 5 " finds 5). The others find nothing for different
    // reasons: 7 exists but under another VAZBA, 3 has no row, and "x" is no number.
    const struct {
        const char *number;
        int expected; // 0: none
    } cases[] = {{"2", 2}, {" 5 ", 5}, {"7", 0}, {"3", 0}, {"x", 0}};
    for (const auto &c : cases) {
        auto odd = NactiOddeleniDleCisla_db(QString::fromLatin1(c.number), *m);
        // A null result is turned into 0, which no compartment here has as its number, so one
        // comparison covers both found and not found.
        EXPECT_EQ(odd ? odd->ODD() : 0, c.expected) << c.number;
    }
}

// Two rows of one code in a storey both become elements, whatever their PROC_SOUS. A row with 100
// has "s" after its code where the other has a blank: "DREV JDs" against "DREV JD ". The
// generation-98 reader differs: there two rows of one code, neither with 100, give one element and
// a message.
TEST(Gen97Store, SpeciesOfTheSameCode)
{
    const struct {
        const char *name;
        int firstDead, secondDead;
        QStringList designations;
        int duplicateDamageRows; // damage rows of the second row's element
    } cases[] = {
        {"first dead", 100, 0, {QStringLiteral("DREV JDs"), QStringLiteral("DREV JD ")}, 1},
        {"second dead", 0, 100, {QStringLiteral("DREV JD "), QStringLiteral("DREV JDs")}, 1},
        {"neither dead", 0, 0, {QStringLiteral("DREV JD "), QStringLiteral("DREV JD ")}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        port::ScriptedHost host;
        Store97 store;
        store.addCompartment(1);
        const double e = store.lastStorey();
        store.add(QStringLiteral("DREVINA.DB"),
                  {{"VAZBA", e}, {"DR_ZKR", QStringLiteral("JD")}, {"ZAST", 10}, {"PROC_SOUS", c.firstDead}});
        // The ID is kept so that the damage row below can be bound to this row. ZAST 10 and 20
        // tell the two rows apart later, when their names may be equal.
        const double second = store.add(QStringLiteral("DREVINA.DB"), {{"VAZBA", e},
                                                                       {"DR_ZKR", QStringLiteral("JD")},
                                                                       {"ZAST", 20},
                                                                       {"PROC_SOUS", c.secondDead}});
        store.add(QStringLiteral("POSKOZ.DB"), {{"Vazba", second}, {"Druh_poskozeni", 5}, {"Stupen_poskozeni", 1}});
        auto m = store.open();
        auto odd = NactiOddeleni_db(*m);
        TEtaz *etaz = firstStorey(*odd);
        ASSERT_TRUE(etaz);
        // The fixture's storey already holds two species, so the added pair starts at index 2.
        const QStringList names = namesOf(etaz->DrevinaMN()).mid(2);
        EXPECT_EQ(names, c.designations);
        // Each row keeps its own values: nothing is written over.
        auto *a = ChildAt<TDrevina>(etaz->DrevinaMN(), 2);
        auto *b = ChildAt<TDrevina>(etaz->DrevinaMN(), 3);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(propInt(*a, "ZAST"), 10);
        EXPECT_EQ(propInt(*b, "ZAST"), 20);
        // The damage row must reach the second element and leave the first without any. With equal
        // codes only the link by row ID can decide this, so a match by code would fail here.
        EXPECT_EQ(b->PoskozeniMN()->GetCount(), c.duplicateDamageRows);
        EXPECT_EQ(a->PoskozeniMN()->GetCount(), 0);
    }
}

// With the fixture's own row the stand has four non-stocked rows and gives three elements. Repeats
// of number 5 are told apart by letters, 5, 5a and 5b, while the row numbered 0 is reported and
// not loaded.
TEST(Gen97Store, NonStockedDesignations)
{
    port::ScriptedHost host;
    Store97 store;
    store.addCompartment(1);
    for (int bzl : {5, 5, 0})
        store.add(QStringLiteral("BEZLESI.DB"), {{"VAZBA", store.lastStand()}, {"BZL", bzl}});
    auto m = store.open();
    auto odd = NactiOddeleni_db(*m);
    TPorost *por = firstStand(*odd);
    EXPECT_EQ(namesOf(por->BezlesiMN()),
              (QStringList{QStringLiteral("BZL 5"), QStringLiteral("BZL 5a"), QStringLiteral("BZL 5b")}));
    // Exactly one message: giving letters to the repeated 5 is silent, only the 0 is reported. The
    // text is compared from its end, which leaves the place named before it unchecked.
    ASSERT_EQ(host.messages().size(), 1) << host.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(host.messages().first().endsWith(QStringLiteral(" vyskytuje se chybné označení bezlesi.")));
}

TEST(Gen97Store, DuplicateStoreyIsSkippedWithItsSpecies)
{
    port::ScriptedHost host;
    Store97 store;
    store.addCompartment(1);
    // Opened only to learn the ID of the group at which TB_SK stands after opening; the new
    // storeys are bound to that ID. The module is closed again before rows are added to the files.
    auto m0 = store.open();
    const double group = m0->TB_SK.value(QStringLiteral("ID")).toDouble();
    m0.reset();
    // Repeats the designation of the storey the fixture made. Its own species row, MD, shows
    // whether the children of a skipped storey leak into the one that was kept.
    const double dup = store.add(QStringLiteral("ETAZ.DB"), {{"VAZBA", group}, {"ETAZ", QStringLiteral("1")}, {"VEK", 0}});
    store.add(QStringLiteral("DREVINA.DB"), {{"VAZBA", dup}, {"DR_ZKR", QStringLiteral("MD")}});
    store.add(QStringLiteral("ETAZ.DB"), {{"VAZBA", group}, {"ETAZ", QStringLiteral("2")}, {"VEK", 0}});
    auto m = store.open();
    auto odd = NactiOddeleni_db(*m);
    TPorost *por = firstStand(*odd);
    auto *psk = ChildAt<TPorostniSkupina>(por->PorostniSkupinaMN(), 0);
    // Three storey rows lie under the group: the fixture's, the duplicate and "2". Only the
    // duplicate is dropped.
    ASSERT_EQ(psk->EtazMN()->GetCount(), 2);
    // The first storey keeps its own species; age 0 of the next storey loads.
    EXPECT_EQ(ChildAt<TEtaz>(psk->EtazMN(), 0)->DrevinaMN()->GetCount(), 2);
    EXPECT_EQ(propInt(*ChildAt<TEtaz>(psk->EtazMN(), 1), "VEK"), 0);
    // The single message is for the duplicate. Neither its skipped species nor the age 0 of storey
    // "2" adds another.
    EXPECT_EQ(host.messages().size(), 1) << host.messages().join(QLatin1Char('\n')).toStdString();
}

// An origin that is empty or "0" counts as not filled in and reads as "QOB 97"; another text is
// kept as stored. The store is built anew for each case, so no origin carries over.
TEST(Gen97Store, Header)
{
    const struct {
        const char *origin;
        const char *expected;
    } cases[] = {{"", "QOB 97"}, {"0", "QOB 97"}, {"ÚHÚL", "ÚHÚL"}};
    for (const auto &c : cases) {
        port::ScriptedHost host;
        Store97 store;
        {
            bde::Table t;
            t.setTableName(bde::tablePath(store.source(), QStringLiteral("LHC.DB")));
            t.open();
            t.first();
            t.edit();
            // The case texts are UTF-8 bytes of this source. Read as Latin-1, each accented letter
            // would become two characters and the last case would store a different text.
            t.setValue(QStringLiteral("Puv_Dat"), QString::fromUtf8(c.origin));
            t.post();
        }
        auto m = store.open();
        TLHC lhc;
        NactiLHC_db(lhc, *m);
        EXPECT_EQ(lhc.FLHC_KOD, 654321);
        EXPECT_EQ(lhc.FLHC_NAZ, QStringLiteral("Horní Les"));
        EXPECT_EQ(lhc.FETAT_TO, 1200);
        EXPECT_EQ(lhc.FPUVOD_DAT, QString::fromUtf8(c.expected));
    }
}

// Columns that older tables lack are added on opening, with one message for each column. The table
// with two such columns is tried with both missing and with one missing, so each column is seen to
// be checked by itself.
TEST(Gen97Opening, RepairsOldTables)
{
    // The messages are compared whole and in order, spacing and spelling included, so a change of
    // wording in the opening has to be made here too.
    const struct {
        const char *file;
        QStringList omitted;
        QStringList messages;
    } cases[] = {
        {"BEZLESI.DB", {QStringLiteral("Vyuziti")},
         {QStringLiteral("V tabulce bezlesí vyplňte kolonku Vyuziti. Použijte program Opravy.")}},
        {"JINE_POZ.DB", {QStringLiteral("Vyuziti"), QStringLiteral("Kategorie")},
         {QStringLiteral("V tabulce jiné vyplňte kolonku Vyuziti.Použijte program Opravy."),
          QStringLiteral("V tabulce jiné vyplňte kolonku Katgorie. Použijte program Opravy.")}},
        {"JINE_POZ.DB", {QStringLiteral("Kategorie")},
         {QStringLiteral("V tabulce jiné vyplňte kolonku Katgorie. Použijte program Opravy.")}},
        {"OST_POZ.DB", {QStringLiteral("Vyuziti")},
         {QStringLiteral("V tabulce ostatní vyplňte kolonku Vyuziti. Použijte program Opravy.")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        port::ScriptedHost host;
        gen97::Omissions o;
        // The omissions must be complete before the store is built, since its constructor takes
        // them.
        o.columns.append({QString::fromLatin1(c.file), c.omitted});
        Store97 store(o);
        store.addCompartment(1);
        {
            // The module lives only in this block, so the schema below is read from the repaired
            // file after the module let go of it.
            auto m = store.open();
            EXPECT_EQ(host.messages(), c.messages);
        }
        const bde::TableSchema s = bde::Database(store.source()).tableSchema(QString::fromLatin1(c.file));
        for (const QString &col : c.omitted)
            EXPECT_GE(s.fieldIndex(col), 0) << col.toStdString();
        // The rows stay, and a second opening repairs nothing.
        host.clear();
        auto again = store.open();
        EXPECT_TRUE(host.messages().isEmpty());
        auto odd = NactiOddeleni_db(*again);
        ASSERT_TRUE(odd);
        // The compartment's other area is still there after both openings. For the OST_POZ.DB case
        // this shows that adding the column kept the table's rows.
        EXPECT_EQ(firstStand(*odd)->OstatniMN()->GetCount(), 1);
    }
}

// A missing table of organisation levels does not stop the opening: it is created empty-handed of
// any compartment, and the user is told to fill it in.
TEST(Gen97Opening, MissingOrganisationLevelsAreCreated)
{
    const struct {
        const char *file;
        const char *message;
    } cases[] = {{"ORGUR1.DB", "Zapiš čiselník správ( lesních závodů )."}, {"ORGUR2.DB", "Zapiš čiselník revírů"}};
    for (const auto &c : cases) {
        port::ScriptedHost host;
        gen97::Omissions o;
        o.skipped << QString::fromLatin1(c.file);
        Store97 store(o);
        auto m = store.open();
        EXPECT_EQ(host.messages(), QStringList{QString::fromUtf8(c.message)});
        // Looked for in the folder the module itself names, while it is still open, and not in the
        // store's data folder.
        EXPECT_TRUE(bde::Database(m->AdresarPHS()).tableExists(QString::fromLatin1(c.file)));
    }
}

// ZAKM is not among the columns the opening repairs: without it the opening throws, and the error
// has to name both the table and the column so that the user can find the cause.
TEST(Gen97Opening, AMissingTableNamesItself)
{
    port::ScriptedHost host;
    gen97::Omissions o;
    o.columns.append({QStringLiteral("ETAZ.DB"), {QStringLiteral("ZAKM")}});
    Store97 store(o);
    try {
        store.open();
        // Reached only when the opening did not throw. FAIL() records the failure and returns from
        // the test, so the handler below does not swallow it.
        FAIL() << "opened";
    } catch (const bde::BdeError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ETAZ.DB")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("ZAKM")));
    }
}

// Only MANAGER equal to "NE" in capitals opens the stored path without a question. "ne" already
// leads to the folder question, where the given folder opens the store; "ANO" asks too, gets no
// folder, and the opening fails.
TEST(Gen97Opening, FolderQuestion)
{
    const struct {
        const char *manager;
        bool answer;
        bool asked, opened;
    } cases[] = {{"NE", false, false, true}, {"ne", true, true, true}, {"ANO", false, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.manager);
        port::ScriptedHost host;
        Store97 store;
        store.addCompartment(4);
        {
            IniFile joq(JoqIniPath(store.program()));
            // The path is right in all three cases, so only the MANAGER value decides whether the
            // question comes.
            joq.WriteString(QStringLiteral("DATABASE"), QStringLiteral("DATA"), QStringLiteral("PATH=") + store.source());
            joq.WriteString(QStringLiteral("DATABASE"), QStringLiteral("MANAGER"), QString::fromLatin1(c.manager));
            ASSERT_TRUE(joq.save());
        }
        QFile before(JoqIniPath(store.program()));
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        // The bytes of the settings before the opening, kept for the comparison after a failed
        // one.
        const QByteArray was = before.readAll();
        // Queues the folder the scripted user will choose. With nothing queued the question is
        // left without a folder.
        if (c.answer)
            host.chosenFiles.push_back(store.source());
        // Built directly and not through store.open(), because the result of FormCreate() is
        // itself what is tested.
        TOvr m(store.program());
        EXPECT_EQ(m.FormCreate(), c.opened);
        int asked = 0;
        for (const auto &call : host.calls)
            asked += call.kind == QLatin1String("folder") ? 1 : 0;
        // Only whether the question came is checked, not how many times.
        EXPECT_EQ(asked > 0, c.asked);
        EXPECT_EQ(m.TB_ODD.active(), c.opened);
        // A failed opening gives one message and must leave the settings byte for byte as they
        // were, so the next start finds the same path and manager.
        if (!c.opened) {
            EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Neuspěšné otevření souboru s údaji.")});
            QFile after(JoqIniPath(store.program()));
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll(), was);
        }
    }
}

// The fixture's files are read by pxlib, a Paradox reader independent of our table code, so a
// mistake shared by our writer and reader cannot hide. No module is opened first: these are the
// tables as the fixture wrote them.
TEST(Gen97Store, TablesReadBackByPxlib)
{
    port::ScriptedHost host;
    Store97 store;
    store.addCompartment(1);
    const auto drevina = bde::paradox::testing::readWithPxlib(bde::tablePath(store.source(), QStringLiteral("DREVINA.DB")));
    ASSERT_EQ(drevina.rows.size(), 2u);
    const int code = int(drevina.fieldNames.indexOf(QStringLiteral("DR_ZKR")));
    ASSERT_GE(code, 0);
    EXPECT_EQ(drevina.rows[0][code].toString(), QStringLiteral("SM"));
    const auto lhc = bde::paradox::testing::readWithPxlib(bde::tablePath(store.source(), QStringLiteral("LHC.DB")));
    ASSERT_EQ(lhc.rows.size(), 1u);
    EXPECT_EQ(lhc.rows[0][int(lhc.fieldNames.indexOf(QStringLiteral("LHC_NAZ")))].toString(), QStringLiteral("Horní Les"));
}

} // namespace
} // namespace pluvo

namespace pluvo {
namespace {

// Each compartment is loaded from the old store, written whole into an empty generation-98 store
// and compared as text after reading back.
TEST(Gen97Convert, CompartmentsWrittenAsGeneration98ReadBackTheSame)
{
    port::ScriptedHost host;
    Store97 store;
    for (int odd : {1, 2, 5})
        store.addCompartment(odd);
    auto m = store.open();
    gen98::testing::StoreFolder target;
    target.create();
    auto m98 = target.open();
    QStringList written;
    for (m->TB_ODD.first(); !m->TB_ODD.eof(); m->TB_ODD.next()) {
        auto odd = NactiOddeleni_db(*m);
        ASSERT_TRUE(odd);
        ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m98, BezBarvy1)) << host.messages().join(QLatin1Char('\n')).toStdString();
        // The expected text is the compartment in the form generation 98 stores it, while the side
        // read back uses the plain dump.
        written << gen97::testing::dumpAsStoredBy98(*odd);
    }
    // Closed before the store is opened again, so that the comparison reads the files and not rows
    // still held by the writing module.
    m98.reset();
    auto reopened = target.open();
    QStringList read;
    for (const auto &odd : gen98::testing::readAll(*reopened))
        read << gen98::testing::dump(*odd);
    // The sizes must match before the loop indexes both lists. Entries are paired by position, so
    // the new store also has to return the compartments in the order they were written.
    ASSERT_EQ(read.size(), written.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i].toStdString(), written[i].toStdString());
}

} // namespace
} // namespace pluvo
