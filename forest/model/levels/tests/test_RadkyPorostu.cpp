// The rows of a stand read and written as values: the organisational levels
// (joined, by position, the compartment's identifier, the manager from the
// manager list), the main category and status, the first-stand set-up of a
// compartment, and the tagged parts of a stand group's note with the
// appended texts.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/sets/ForestText.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// The protocol lines posted while a test runs (no world takes them).
QStringList g_protocol;

// Takes over each message routed to it and ends its life here. Only texts sent as tm_AddToProtocol
// are kept, and every other message is dropped unseen.
void captureProtocol(TPluvoMessage *message)
{
    // The cast gives null for a message of another kind, so the null test has to come before the
    // message code is read.
    if (auto *text = dynamic_cast<TPluvoTextMessage *>(message); text && text->Message() == tm_AddToProtocol)
        g_protocol << text->Text();
    // Deleted whether or not its text was kept. The list holds its own QString, so nothing in it
    // refers to the message afterwards.
    delete message;
}

// Each test gets its own header tree, with stand pointing to the stand that PorostVzdy gives.
// Members are destroyed in reverse order, so host is declared first to outlive header.
class RadkyPorostu : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureForestClasses();
        // This empties only the list of captured lines. The texts that ProtokolJednou has already
        // posted are remembered in a static set for the whole process, so a test that counts such
        // lines needs a text that no earlier test posted.
        g_protocol.clear();
        SetMessageRoutes(&captureProtocol, nullptr);
        stand = header.PorostVzdy();
    }
    // Takes the route away again, so a message posted after the test no longer lands in
    // g_protocol.
    void TearDown() override { SetMessageRoutes(nullptr, nullptr); }

    // The stand's level rows as "value/original designation".
    QStringList levelRows() const
    {
        // One text per row in child order. A row of value 9 that still carries the designation 6
        // reads "9/6", which lets a test see the two change independently.
        QStringList rows;
        for (TOrg_Uroven *row : ChildrenOf<TOrg_Uroven>(stand->ExistujiciOrg_UrovenMn()))
            rows << QString::number(row->FORG_UROVEN) + QLatin1Char('/') + row->Puvodni_oznaceni();
        return rows;
    }
    int deletedLevelRows() { return stand->SmazanyOrg_UrovenMn()->GetCount(); }

    port::ScriptedHost host;
    TLHC header;
    TPorost *stand = nullptr;
};

// Each case writes the joined text by property name, reads it back and counts the rows. For
// "12$$3" the parts are "12", "" and "3", so three rows are made and the text read back is
// "12$0$3".
TEST_F(RadkyPorostu, AllLevelsAreSplitAtDollarsAndJoinedBack)
{
    const struct {
        const char *written;
        const char *read;
        int rows;
    } cases[] = {
        {"12$3$45", "12$3$45", 3},
        {"12$$3", "12$0$3", 3},  // an empty part between two "$" is a level 0
        {"$7", "0$7", 2},        // so is an empty first part
        {"12$", "12", 1},        // a closing "$" adds nothing
        {" 5 ", "5", 1},         // the value is trimmed first
        {"A7b", "7", 1},         // only the digits count
        {"", "", 0},             // removes every row
        {"   ", "", 0},
    };
    for (const auto &c : cases) {
        // Every case starts from two rows of level 9. The blank cases therefore prove that rows
        // were removed, and a leftover 9 would show in the others.
        stand->SetORG_UROVEN(QStringLiteral("9$9"));
        stand->SetPropertyStringByName(QStringLiteral("ORG_UROVEN"), QString::fromLatin1(c.written));
        EXPECT_EQ(stand->GetPropertyStringByName(QStringLiteral("ORG_UROVEN")), QString::fromLatin1(c.read))
            << c.written;
        EXPECT_EQ(levelRows().size(), c.rows) << c.written;
    }
    // The numbered properties count from 1: of "12$3$45", ORG_UROVEN2 reads the second part and
    // ORG_UROVEN3 the third.
    stand->SetORG_UROVEN(QStringLiteral("12$3$45"));
    EXPECT_EQ(stand->GetPropertyStringByName(QStringLiteral("ORG_UROVEN2")), QStringLiteral("3"));
    EXPECT_EQ(stand->GetPropertyStringByName(QStringLiteral("ORG_UROVEN3")), QStringLiteral("45"));
}

// A replaced row must be remembered when the store may still hold it. What decides this is whether
// the stand has an original designation, as the second half shows with a stand that has none.
TEST_F(RadkyPorostu, ReplacedLevelRowsGoToTheDeletedRowsForTheStore)
{
    stand->SetPuvodni_oznaceni(QStringLiteral("1")); // a stand read from a store
    stand->SetORG_UROVEN(QStringLiteral("1$2"));
    // Counted after "1$2" is set, so the differences below cover only the rows replaced from here
    // on.
    const int before = deletedLevelRows();
    stand->SetORG_UROVEN(QStringLiteral("3"));
    // The rows 1 and 2 both move to the deleted rows, although only one new row takes their place.
    EXPECT_EQ(deletedLevelRows(), before + 2);
    EXPECT_EQ(stand->ORG_UROVEN(), QStringLiteral("3"));
    stand->SetORG_UROVEN(QString());
    // Emptying the levels adds the single row 3 to the two already counted, which gives before +
    // 3.
    EXPECT_EQ(deletedLevelRows(), before + 3);
    EXPECT_TRUE(levelRows().isEmpty());

    // The same replacement on a stand whose original designation is never set. Its old rows vanish
    // without being listed as deleted.
    TLHC fresh;
    TPorost *made = fresh.PorostVzdy();
    made->SetORG_UROVEN(QStringLiteral("1$2"));
    made->SetORG_UROVEN(QStringLiteral("3"));
    EXPECT_EQ(made->SmazanyOrg_UrovenMn()->GetCount(), 0) << "a stand never stored has no rows to delete";
}

// Writing one level keeps the rows of the other levels and fills the gap below it. With no rows,
// level 3 := "7" gives "0/0 0/0 7/7". A new row takes its designation from the text as written and
// its value from the digits, so "x8" becomes "8/x8".
TEST_F(RadkyPorostu, OneLevelMakesTheMissingLowerLevelsAsZeroRows)
{
    const struct {
        const char *start; // the levels before, joined
        int level;
        const char *value;
        const char *rows; // value/original designation of each row after
    } cases[] = {
        {"", 3, "7", "0/0 0/0 7/7"},
        {"", 1, "4", "4/4"},
        {"5", 2, "x8", "5/5 8/x8"},
        {"5$6$7", 2, "9", "5/5 9/6 7/7"}, // an existing row keeps its designation
        {"5", 1, "  ", "5/5"},             // a blank value changes nothing
        {"", 2, "", ""},
    };
    for (const auto &c : cases) {
        stand->SetORG_UROVEN(QString::fromLatin1(c.start));
        // Rows made by the joined setter carry their loaded designation like
        // rows read from a store.
        for (TOrg_Uroven *row : ChildrenOf<TOrg_Uroven>(stand->ExistujiciOrg_UrovenMn()))
            row->SetPuvodni_oznaceni(QString::number(row->FORG_UROVEN));
        // The property name is built from the level, so level 3 is written through "ORG_UROVEN3".
        stand->SetPropertyStringByName(QStringLiteral("ORG_UROVEN") + QString::number(c.level),
                                       QString::fromLatin1(c.value));
        EXPECT_EQ(levelRows().join(QLatin1Char(' ')), QString::fromLatin1(c.rows))
            << c.start << " level " << c.level << " := " << c.value;
    }
    // Starts again without rows, so that writing level 3 has to make levels 1 and 2. Level 1 then
    // reads "0", which differs from the empty text read when there are no rows at all.
    stand->SetORG_UROVEN(QString());
    stand->SetORG_UROVEN3(QStringLiteral("7"));
    EXPECT_EQ(stand->ORG_UROVEN1(), QStringLiteral("0"));
    stand->SetORG_UROVEN(QString());
    EXPECT_EQ(stand->ORG_UROVEN1(), QString()) << "no rows, no level";
}

// The identifier packs the first three levels as level 1 * 1000000 + level 2 * 1000 + level 3, so
// "2$15$3" gives 2000000 + 15000 + 3 = 2015003. A missing level counts as 0. With the origin "LHP
// 160" the first level alone is the identifier, here 2.
TEST_F(RadkyPorostu, CompartmentIdentifierFromTheFirstStandsLevels)
{
    const struct {
        const char *levels;
        const char *origin;
        int id;
    } cases[] = {
        {"2$15$3", "", 2015003},
        {"2", "", 2000000},
        {"2$15$3$9", "", 2015003}, // further levels are ignored
        {"", "", 0},
        {"2$15$3", "LHP 160", 2},
        {"", "LHP 160", 0},
    };
    // The compartment is reached upwards from the stand, so the levels written to the stand below
    // are the ones its identifier is made from.
    TOddeleni *compartment = stand->OwnerDilec()->OwnerOddeleni();
    for (const auto &c : cases) {
        // The origin belongs to the header and outlasts a case, so it is written every time, also
        // when it is empty.
        header.FPUVOD_DAT = QString::fromLatin1(c.origin);
        stand->SetORG_UROVEN(QString::fromLatin1(c.levels));
        EXPECT_EQ(compartment->Id_z_Orgur(), c.id) << c.levels << " " << c.origin;
    }
    // A compartment with nothing below it has no levels to read and answers 0.
    TOddeleni empty;
    EXPECT_EQ(empty.Id_z_Orgur(), 0);
}

// The first row is the main category, except that with FVerzeProVovAzor set a leading 31a gives
// way to a later 31c. The number replaces the closing letter by its place in the alphabet, so
// "32b" reads 322, and a two-digit code without a letter gets 0, so "10" reads 100. The one-digit
// "2" has no number.
TEST_F(RadkyPorostu, MainCategoryAndItsNumber)
{
    const struct {
        std::initializer_list<const char *> rows;
        bool vov;
        const char *main;
        const char *number;
    } cases[] = {
        {{}, false, "", ""},
        {{"32a"}, false, "32a", "321"},
        {{"10"}, false, "10", "100"},
        {{"2"}, false, "2", ""},
        {{"32b", "10"}, false, "32b", "322"},
        {{"31a", "31c"}, true, "31c", "313"},
        {{"31a", "31c"}, false, "31a", "311"},
        {{"31B", "31C"}, true, "31c", "313"},
        {{"32a", "31c"}, true, "32a", "321"}, // only 31a and 31b give way
    };
    for (const auto &c : cases) {
        // A new unit for each case, since the rows of an earlier case would otherwise come first
        // and decide the main category.
        TLHC unit;
        unit.FVerzeProVovAzor = c.vov;
        TPorost *s = unit.PorostVzdy();
        for (const char *code : c.rows) {
            s->Kategorie1Mn()->SetNovyPrvekVzdy(QString::fromLatin1(code));
            // The code goes straight into the field of the row just made, so "31B" reaches the
            // getters with its capital letter and the lower case in the result is their work.
            static_cast<TKategorie1 *>(s->Kategorie1Mn()->AktualniPrvek())->FKATEGORIE = QString::fromLatin1(code);
        }
        EXPECT_EQ(s->GetPropertyStringByName(QStringLiteral("HlavniKATEGORIE")), QString::fromLatin1(c.main))
            << c.main;
        EXPECT_EQ(s->GetPropertyStringByName(QStringLiteral("CisHlKATEG")), QString::fromLatin1(c.number))
            << c.main;
    }
}

TEST_F(RadkyPorostu, MainStatusIsTheFirstRowsOrEmpty)
{
    // The read has to come before the check on the set: only then does the null below show that
    // asking for the status creates nothing.
    EXPECT_EQ(stand->HlavniZVL_STATUT(), QString());
    EXPECT_EQ(stand->ExistujiciZvlStMn(), nullptr) << "reading made no set";
    stand->SetZVL_STATUT(QStringLiteral("12"));
    stand->ZVL_ST_Pridej(QStringLiteral("4"));
    EXPECT_EQ(stand->GetPropertyStringByName(QStringLiteral("HlavniZVL_STATUT")), QStringLiteral("12"));
}

// The added text is looked for anywhere in the note, so "text" is already held by "stary text" and
// an empty text is held by every note. Otherwise a blank and the text are appended, also to an
// empty note, which becomes " x".
TEST_F(RadkyPorostu, StandNoteAppendsWhatItDoesNotHold)
{
    const struct {
        const char *note;
        const char *added;
        const char *after;
    } cases[] = {
        {"stary text", "nový", "stary text nový"},
        {"stary text", "text", "stary text"},
        {"", "x", " x"},
        {"abc", "", "abc"},
    };
    for (const auto &c : cases) {
        // Read as UTF-8 because "nový" has an accented letter, whose two bytes fromLatin1 would
        // turn into two characters.
        stand->FPOR_TEXT = QString::fromUtf8(c.note);
        stand->SetPropertyStringByName(QStringLiteral("PRIDPOZN"), QString::fromUtf8(c.added));
        EXPECT_EQ(stand->FPOR_TEXT, QString::fromUtf8(c.after)) << c.note << " + " << c.added;
    }
    EXPECT_FALSE(stand->BylEditovan()) << "the callers mark the stand edited";
}

// The free part ends at the first tag, and a tagged part runs to the other tag or to the end, in
// whichever order they stand. Blanks are kept: "volny DTO: d1 NMD: n1" splits into "volny ", " d1
// " and " n1".
TEST_F(RadkyPorostu, GroupNotePartsByTheirTags)
{
    const struct {
        const char *note;
        bool tagged;
        const char *free;
        const char *nmd;
        const char *dto;
    } cases[] = {
        {"volny text", false, "volny text", "", ""},
        {"volny NMD: n1 DTO: d1", true, "volny ", " n1 ", " d1"},
        {"volny DTO: d1 NMD: n1", true, "volny ", " n1", " d1 "},
        {"NMD:n", true, "", "n", ""},
        {"a DTO:d", true, "a ", "", "d"},
        {"a NMD:x NMD:y", true, "a ", "x NMD:y", ""}, // the first tag counts
        {"", false, "", "", ""},
    };
    TPorostniSkupina *group = header.PorostniSkupinaVzdy();
    for (const auto &c : cases) {
        group->FPSK_TEXT = QString::fromLatin1(c.note);
        // The property is read as text, so it is compared with "True" to get a bool that can be
        // set against the expected one.
        EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("JePritomenNMD_DTO")) == QStringLiteral("True"),
                  c.tagged)
            << c.note;
        EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("Poznamka_Text")), QString::fromLatin1(c.free))
            << c.note;
        EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("NMD_Text")), QString::fromLatin1(c.nmd)) << c.note;
        EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("DTO_Text")), QString::fromLatin1(c.dto)) << c.note;
    }
}

// The text goes behind the free part and the tagged parts are written again after it. With "volny
// NMD: n1 DTO: d1" the free part is "volny ", so its own blank and the joining blank both stand
// before "pridany". The part " n1 " keeps its closing blank too, hence the two blanks before
// "DTO:".
TEST_F(RadkyPorostu, GroupNoteAppendsToItsFreePart)
{
    const struct {
        const char *note;
        const char *added;
        const char *after;
    } cases[] = {
        {"volny", "pridany", "volny pridany"},
        {"volny NMD: n1 DTO: d1", "pridany", "volny  pridany NMD: n1  DTO: d1"},
        {"volny NMD: n1 DTO: d1", "n1", "volny NMD: n1 DTO: d1"}, // held in a tagged part
        {"volny NMD:   DTO: d", "x", "volny  x DTO: d"},           // a blank part is dropped
        {"", "x", " x"},
    };
    TPorostniSkupina *group = header.PorostniSkupinaVzdy();
    for (const auto &c : cases) {
        group->FPSK_TEXT = QString::fromLatin1(c.note);
        group->SetPropertyStringByName(QStringLiteral("PRIDPOZN"), QString::fromLatin1(c.added));
        EXPECT_EQ(group->FPSK_TEXT, QString::fromLatin1(c.after)) << c.note << " + " << c.added;
    }
}

// The joining blank counts towards the length: 1020 + 1 + 3 = 1024 characters are refused, while
// 1018 + 1 + 3 = 1022 are stored. A refused text leaves the note exactly as it was.
TEST_F(RadkyPorostu, GroupNoteTooLongStaysAndIsSaidOnceInTheProtocol)
{
    TPorostniSkupina *group = header.PorostniSkupinaVzdy();
    const QString note(1020, QLatin1Char('a'));
    group->FPSK_TEXT = note;
    group->PRIDPOZN(QStringLiteral("xyz"));
    EXPECT_EQ(group->FPSK_TEXT, note);
    // The second attempt is refused like the first but must not add another line, which the size
    // check below proves.
    group->PRIDPOZN(QStringLiteral("xyz"));
    EXPECT_TRUE(host.calls.empty()) << "a value rule asks nobody";
    // A fatal check, because front() may not be called on an empty list.
    ASSERT_EQ(g_protocol.size(), 1) << g_protocol.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(g_protocol.front(),
              QStringLiteral("Do poznámky skupiny ") + group->CeleOznaceni() + QStringLiteral(" nelze přidat."));
    // 1022 characters with the blank: stored.
    group->FPSK_TEXT = QString(1018, QLatin1Char('a'));
    group->PRIDPOZN(QStringLiteral("xyz"));
    EXPECT_EQ(group->FPSK_TEXT.size(), 1022);
}

// The group answers with the owner code and kind of the stand above it, so values written to the
// stand are read through the group. A group without a stand reads as an empty code and kind 0.
TEST_F(RadkyPorostu, GroupOwnerComesFromItsStand)
{
    stand->FMAJ_KOD = QStringLiteral("123456");
    stand->FMAJ_DRUH = 4;
    TPorostniSkupina *group = header.PorostniSkupinaVzdy();
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("MAJ_KOD")), QStringLiteral("123456"));
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("MAJ_DRUH")), QStringLiteral("4"));
    TPorostniSkupina alone;
    EXPECT_EQ(alone.MAJ_KOD(), QString());
    EXPECT_EQ(alone.MAJ_DRUH(), 0);
}

// Covers an empty compartment, which gets one sub-compartment "-" with one stand "-", and a partly
// filled one, where only B lacks a stand. Afterwards the current elements lead from the
// compartment through A to its first stand and first group.
TEST_F(RadkyPorostu, FirstStandEverywhereMakesPlaceholdersOnlyWhereMissing)
{
    TOddeleni empty;
    empty.NastavNeboVytvorPrvniPorost();
    // Fatal, since the child at position 0 is taken and used right after it.
    ASSERT_EQ(empty.DilecMN()->GetCount(), 1);
    TDilec *sub = ChildAt<TDilec>(empty.DilecMN(), 0);
    EXPECT_EQ(sub->FDIL, QStringLiteral("-"));
    ASSERT_EQ(sub->PorostMN()->GetCount(), 1);
    EXPECT_EQ(ChildAt<TPorost>(sub->PorostMN(), 0)->POR(), QStringLiteral("-"));

    // The compartment, A and its first stand each get two children, so the checks on the current
    // elements can tell the first child from the last.
    TOddeleni compartment;
    compartment.DilecMN()->SetNovyPrvek(QStringLiteral("A"));
    TDilec *a = ChildAt<TDilec>(compartment.DilecMN(), 0);
    a->PorostMN()->SetNovyPrvek(QStringLiteral("1"));
    a->PorostMN()->SetNovyPrvek(QStringLiteral("2"));
    TPorost *first = ChildAt<TPorost>(a->PorostMN(), 0);
    first->PorostniSkupinaMN()->SetNovyPrvek(QStringLiteral("1"));
    first->PorostniSkupinaMN()->SetNovyPrvek(QStringLiteral("2"));
    compartment.DilecMN()->SetNovyPrvek(QStringLiteral("B"));
    TDilec *b = ChildAt<TDilec>(compartment.DilecMN(), 1);

    compartment.NastavNeboVytvorPrvniPorost();
    EXPECT_EQ(compartment.DilecMN()->AktualniPrvek(), a);
    EXPECT_EQ(a->PorostMN()->GetCount(), 2) << "no placeholder where stands exist";
    EXPECT_EQ(a->PorostMN()->AktualniPrvek(), first);
    EXPECT_EQ(first->PorostniSkupinaMN()->AktualniPrvek(), first->PorostniSkupinaMN()->Get(0));
    ASSERT_EQ(b->PorostMN()->GetCount(), 1);
    EXPECT_EQ(ChildAt<TPorost>(b->PorostMN(), 0)->POR(), QStringLiteral("-"));
}

// Unlike NastavNeboVytvorPrvniPorost, which gives every sub-compartment a stand, this method fills
// only the first one. In an empty compartment it still makes both the sub-compartment and its
// stand.
TEST_F(RadkyPorostu, FirstStandOfTheFirstSubCompartmentOnly)
{
    TOddeleni compartment;
    compartment.DilecMN()->SetNovyPrvek(QStringLiteral("A"));
    compartment.DilecMN()->SetNovyPrvek(QStringLiteral("B"));
    compartment.NastavNeboVytvorPrvniPorost1();
    TDilec *a = ChildAt<TDilec>(compartment.DilecMN(), 0);
    TDilec *b = ChildAt<TDilec>(compartment.DilecMN(), 1);
    EXPECT_EQ(compartment.DilecMN()->AktualniPrvek(), a);
    EXPECT_EQ(a->PorostMN()->GetCount(), 1);
    // B may have no stand set at all, so a null set counts as 0 stands here.
    EXPECT_EQ(b->ExistujiciPorostMN() ? b->ExistujiciPorostMN()->GetCount() : 0, 0) << "B is left alone";

    TOddeleni empty;
    empty.NastavNeboVytvorPrvniPorost1();
    ASSERT_EQ(empty.DilecMN()->GetCount(), 1);
    EXPECT_EQ(ChildAt<TDilec>(empty.DilecMN(), 0)->PorostMN()->GetCount(), 1);
}

// The rows '10' and '12' both match 501 and "Ing." once their blanks are removed, and the later
// one gives the code. The arguments are compared as passed, so " 501" finds nothing. Without a
// match the code becomes "-1".
TEST_F(RadkyPorostu, ManagerCodeByIdAndTitleFromTheManagerList)
{
    BoundCodeLists lists;
    lists.table(CodeList::TB_OLH, "OLH", "KOD TEXT, OLH_ID TEXT, OLH_PRAV_TIT TEXT",
                {"'10', '5 01', 'Ing.'", "'11', '502', 'Bc.'", "'12', '501', 'Ing. '"});
    const struct {
        const char *id;
        const char *title;
        const char *code;
    } cases[] = {
        {"501", "Ing.", "12"}, // blanks of the rows removed; the last match wins
        {"502", "Bc.", "11"},
        {"503", "Ing.", "-1"},
        {" 501", "Ing.", "-1"}, // the arguments keep theirs
        {"", "", "-1"},
    };
    for (const auto &c : cases) {
        // Reset to a code that no row has, so the expected value must have been written by this
        // very call.
        stand->FOLH_98 = QStringLiteral("7");
        stand->dejOLH_98dleTb_OLH(QString::fromLatin1(c.id), QString::fromLatin1(c.title));
        EXPECT_EQ(stand->FOLH_98, QString::fromLatin1(c.code))
            << c.id << " " << c.title << " " << g_protocol.join(QLatin1Char('|')).toStdString();
    }
}

// No list is set up here. The old code 7 must still be overwritten, so a failed search cannot be
// taken for a found manager.
TEST_F(RadkyPorostu, ManagerCodeWithoutTheListIsMinusOne)
{
    stand->FOLH_98 = QStringLiteral("7");
    stand->dejOLH_98dleTb_OLH(QStringLiteral("501"), QStringLiteral("Ing."));
    EXPECT_EQ(stand->FOLH_98, QStringLiteral("-1"));
}

TEST_F(RadkyPorostu, ManagerListThatCannotBeReadIsMinusOneAndOneProtocolLine)
{
    BoundCodeLists lists;
    // The table lacks the column OLH_PRAV_TIT that holds the title, so reading it for an id and a
    // title fails.
    lists.table(CodeList::TB_OLH, "OLH", "KOD TEXT, OLH_ID TEXT", {"'10', '501'"});
    // Both searches must answer "-1", while the same failure is written to the protocol only the
    // first time.
    for (int i = 0; i < 2; ++i) {
        stand->FOLH_98 = QStringLiteral("7");
        stand->dejOLH_98dleTb_OLH(QStringLiteral("501"), QStringLiteral("Ing."));
        EXPECT_EQ(stand->FOLH_98, QStringLiteral("-1"));
    }
    ASSERT_EQ(g_protocol.size(), 1);
    // Only the fixed beginning is compared, as the words after the colon tell the reason of the
    // failure.
    EXPECT_TRUE(g_protocol.front().startsWith(QStringLiteral("Tabulku OLH nelze číst: ")))
        << g_protocol.front().toStdString();
    EXPECT_TRUE(host.calls.empty());
}

// Runs without the fixture. The posted texts are remembered for the whole process, so the texts
// used here must not be posted by another test, or the first call would already return false.
TEST(ProtokolJednou, EachDistinctTextOncePerRun)
{
    EXPECT_TRUE(ProtokolJednou(QStringLiteral("zkouska protokolu 1")));
    EXPECT_FALSE(ProtokolJednou(QStringLiteral("zkouska protokolu 1")));
    EXPECT_TRUE(ProtokolJednou(QStringLiteral("zkouska protokolu 2")));
}

} // namespace
