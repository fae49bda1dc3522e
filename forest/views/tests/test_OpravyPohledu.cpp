// The view's corrections, fill-ins, rows, questions, notices, navigation
// and switches, each over the chain's values before and after; questions
// are answered through the test host, which also counts the beeps.

#include "CommandFixture.h"

#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/derived/HodnotyZTabulek.h"

using namespace pluvo;
using namespace pluvo::flatviewtest;

namespace {

using CorrectionCommands = Commands;

} // namespace

TEST_F(CorrectionCommands, DesignationsAndCodesAreCorrected)
{
    struct Case {
        const char *command;
        const char *column;
        const char *typed;
        const char *stored;
    };
    // DIL and DAN end up as a capital and POR as a small letter, each cut to its first character
    // that is not blank. LT gets its second character raised and its fourth lowered, but "3" is
    // too short to change. ETAZ is filled up to three places, and a blank DIL stays blank.
    const Case cases[] = {
        {"UpravDIL", "DIL", "b ", "B"},
        {"UpravDIL", "DIL", "ab", "A"},
        {"UpravDIL", "DIL", "  ", "  "},
        {"UpravPOR", "POR", " Cd", "c"},
        {"UpravDAN", "DAN", " b", "B"},
        {"UpravLT", "LT", "3b1E", "3B1e"},
        {"UpravLT", "LT", "3", "3"},
        {"UpravETAZ", "ETAZ", " 1", " 1 "},
    };
    for (const Case &c : cases) {
        // The command and the typed text go into the trace, since several cases share a command
        // and the column alone would not tell which one failed.
        SCOPED_TRACE(std::string(c.command) + " '" + c.typed + "'");
        // The designation setters ignore blank values; the stored field
        // takes the typed text as a person left it.
        if (QByteArray(c.column) == "DIL")
            unit.DileckdyzJe()->SetPropertyStringByName(QStringLiteral("DIL"), QString::fromLatin1(c.typed));
        else
            write(c.column, c.typed);
        run(c.command);
        EXPECT_EQ(read(c.column), QString::fromLatin1(c.stored));
    }
}

TEST_F(CorrectionCommands, AnUnchangedValueLeavesTheElementUnedited)
{
    // Both values are already in the form the commands would give them, so there is nothing to
    // correct.
    write("DAN", "A");
    write("LT", "3B1e");
    // The mark is cleared after the writes, which may set it themselves. Whatever it shows at the
    // end then comes from the two commands.
    group->SetBylEditovan(false);
    run("UpravDAN");
    run("UpravLT");
    EXPECT_FALSE(group->BylEditovan());
    EXPECT_EQ(values(group, {"DAN", "LT"}), QStringLiteral("DAN=A; LT=3B1e"));
}

TEST_F(CorrectionCommands, DuplicateDesignationsStepThroughTheAlphabet)
{
    struct Case {
        const char *command;
        std::vector<const char *> taken; // the last one is current
        const char *stored;
        const char *message;
    };
    // The new letter is the next one not taken: after A, with B in use, it is C. After Z the
    // search starts again at A, and a designation that is no letter, such as 1, also goes to A. A
    // null message stands for the case without a duplicate, where nothing is renamed.
    const Case cases[] = {
        {"DuplicitaDIL", {"A", "B", "A"}, "C", "Dilec \"A\" existuje. Přejmenuji stávající dílec na \"C\""},
        {"DuplicitaDIL", {"Z", "Z"}, "A", "Dilec \"Z\" existuje. Přejmenuji stávající dílec na \"A\""},
        {"DuplicitaDIL", {"A", "B"}, "B", nullptr},
        {"DuplicitaDIL", {"1", "1"}, "A", "Dilec \"1\" existuje. Přejmenuji stávající dílec na \"A\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        TOddeleni *compartment = unit.OddeleniKdyzJe();
        // The sub-compartments of the case before are freed, or their letters would still count as
        // taken.
        compartment->DilecMN()->FreeAll();
        for (const char *d : c.taken) {
            // The name given to the new element is not its designation, so DIL is set as well. It
            // is set on the element and not through the view, and the last one added is left
            // current.
            compartment->DilecMN()->SetNovyPrvekVzdy(QString::fromLatin1(d));
            compartment->DilecMN()->AktualniPrvek()->SetPropertyStringByName(QStringLiteral("DIL"),
                                                                               QString::fromLatin1(d));
        }
        host.clear();
        run(c.command);
        EXPECT_EQ(read("DIL"), QString::fromLatin1(c.stored));
        EXPECT_EQ(host.messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        // A rename comes with 32 beeps, and a case without a duplicate must stay silent as well as
        // give no message.
        EXPECT_EQ(beeps(), c.message ? 32 : 0);
    }
    // Every stand letter taken and the current stand one of two "c".
    TDilec *sub = unit.DilecVzdy();
    sub->PorostMN()->FreeAll();
    QStringList allStands;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        allStands << QString(QLatin1Char(letter));
    // This makes 27 stands: one for each letter and a second "c", which is added last and is
    // therefore the current one when the command runs.
    allStands << QStringLiteral("c");
    for (const QString &p : allStands) {
        sub->PorostMN()->SetNovyPrvekVzdy(p);
        sub->PorostMN()->AktualniPrvek()->SetPropertyStringByName(QStringLiteral("POR"), p);
    }
    host.clear();
    run("DuplicitaPOR");
    // The search for a free letter has to end when there is none. The stand then gets a dash and a
    // different message, not a letter that is already used.
    EXPECT_EQ(read("POR"), QStringLiteral("-"));
    EXPECT_EQ(host.messages(),
              QStringList{QStringLiteral("Oddělení už obsahuje celou abecedu porostů. Přejmenovávám porost na \"-\".")});
}

TEST_F(CorrectionCommands, TerrainGroupByUnitKind)
{
    struct Case {
        const char *type;
        bool zezud;
        const char *before;
        const char *after;
    };
    // The same type gives another group by kind of unit: 22 gives D or S. Type 14 gives B in an
    // ordinary unit and leaves the old value in a special one. An empty type, or 99 in an ordinary
    // unit, clears the group, so "x" as the starting value tells "cleared" from "left alone".
    const Case cases[] = {
        {"22", false, "x", "D"}, {"22", true, "x", "S"}, {"14", false, "x", "B"}, {"14", true, "x", "x"},
        {"", true, "x", ""},     {"99", false, "x", ""}, {"41", true, "", "K"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.zezud ? " special" : " ordinary"));
        // The flag on the unit chooses between the two sets of groups and has to be set before the
        // command runs.
        unit.FVerzeProZURUzezud = c.zezud;
        write("TER_TYP", c.type);
        write("Terenni_skupina", c.before);
        run("DoplnTerenniSkupinu");
        EXPECT_EQ(read("Terenni_skupina"), QString::fromLatin1(c.after));
    }
}

TEST_F(CorrectionCommands, AfforestationRowsTakeWhatIsLeft)
{
    storey->ZalesneniMN()->SetNovyPrvek(QStringLiteral("BK"));
    TElement *first = storey->ZalesneniMN()->AktualniPrvek();
    // The first row takes 70% and an area of 0.4 out of the 1.0 set on the storey below. The new
    // rows are expected to take the difference.
    first->SetPropertyIntByName(QStringLiteral("ZAL_DR_P"), 70);
    SetPropertyTextByName(first, QStringLiteral("ZAL_P"), QStringLiteral("0.4"));
    storey->FZAL_P_QOB = 1.0;
    run("PridejZalesneni");
    auto *row = dynamic_cast<TZalesneni *>(storey->ZalesneniMN()->AktualniPrvek());
    // The new row has to be the current one. If the command had only shown the row already there,
    // the checks below would look at the wrong element.
    ASSERT_NE(row, first);
    EXPECT_EQ(row->GetName(), QStringLiteral("ZAL    "));
    EXPECT_EQ(values(row, {"ZAL_DR_P"}), QStringLiteral("ZAL_DR_P=30"));
    // The share of 30 is worked out as 100 - 70, yet it gets code 5, the one that belongs to
    // clAqua.
    EXPECT_EQ(colour(row, "ZAL_DR_P"), 5);
    // The link of the new row holds the id of the storey, which ties it to its parent apart from
    // being in the parent's set.
    EXPECT_EQ(row->Vazba(), storey->RId());
    // A second blank row is never added: the one there is shows.
    host.clear();
    // The row added before still has no species, so the count stays at 2. The check for a blank
    // row is shared by both commands, as this one adds by area and the first by percent.
    run("PridejZalesneniPL");
    EXPECT_EQ(storey->ZalesneniMN()->GetCount(), 2);
    EXPECT_EQ(host.messages(),
              QStringList{QStringLiteral("Prázdný řádek dřeviny zalesnění existuje. Zobrazuji existujicí dřevinný řádek.")});
    EXPECT_EQ(beeps(), 32);
    // By area: the new row takes the area not yet planted.
    storey->ZalesneniMN()->FreeElement(row);
    run("PridejZalesneniPL");
    row = dynamic_cast<TZalesneni *>(storey->ZalesneniMN()->AktualniPrvek());
    // The area left is 1.0 - 0.4 = 0.6. Its colour is kept under ZAL_P_st and not under the name
    // of the value itself.
    EXPECT_EQ(values(row, {"ZAL_P"}), QStringLiteral("ZAL_P=0.6"));
    EXPECT_EQ(colour(row, "ZAL_P_st"), 5);
}

TEST_F(CorrectionCommands, RowsNeedTheirLevelAbove)
{
    struct Case {
        const char *command;
        const char *message;
    };
    const Case cases[] = {
        {"PridejDrevinu", "Napřed přidej etáž"},
        {"PridejZalesneni", "Napřed přidej etáž"},
        {"PridejPoskozeni", "Napřed přidej dřevinu"},
    };
    // A unit with no compartment is bound, so the storey and the species that the three commands
    // need are both missing.
    TLHC empty;
    view.LHCpc = &empty;
    for (const Case &c : cases) {
        host.clear();
        run(c.command);
        EXPECT_EQ(host.messages(), QStringList{QString::fromUtf8(c.message)}) << c.command;
        EXPECT_EQ(beeps(), 32) << c.command;
    }
    // A refused command must not build the missing levels as a plain write through the view would;
    // the unit is as empty as before.
    EXPECT_EQ(empty.OddeleniKdyzJe(), nullptr);
}

TEST_F(CorrectionCommands, DamageRowsAddedAndThoseOfKindZeroRemoved)
{
    TDrevina *species = addSpecies(storey, "SM", 100);
    // The rows of kind 0 stand on both sides of the one to keep, so a removal that loses its place
    // when the rows move up would leave one behind.
    for (int kind : {0, 3, 0})
        addDamage(species, kind, 1);
    run("SmazPoskozeni0");
    // The count is asserted because the next line takes row 0, which exists only if one is left.
    ASSERT_EQ(species->PoskozeniMN()->GetCount(), 1);
    EXPECT_EQ(species->PoskozeniMN()->Get(0)->GetPropertyIntByName(QStringLiteral("POSKOZ_D")), 3);
    run("PridejPoskozeni");
    run("PridejPoskozeni");
    // One row was left and two additions give 2, not 3. The second call finds the blank row of the
    // first and adds no other.
    EXPECT_EQ(species->PoskozeniMN()->GetCount(), 2);
    EXPECT_EQ(dynamic_cast<TObecnyLesniPrvek *>(species->PoskozeniMN()->AktualniPrvek())->Vazba(), species->RId());
}

TEST_F(CorrectionCommands, NoticesSayTheirTextWithBeeps)
{
    struct Case {
        const char *command;
        const char *text;
    };
    const Case cases[] = {
        {"OzviSeNaCiselnik", "Hodnota není v číselníku!"},
        {"OzviSeNaOznSkupiny", "Označení porostní skupiny není správné!"},
        {"OzviSeNaOznEtaze", "Označení etáže není správné!"},
        {"OzviSeNaLT", "Lesní typ není vyplněn správně!"},
        {"OzviSeNaSLTnaPOR", "Soubor lesních typů neodpovídá porostu!"},
        {"OzviSeHolinaAVek0", "Věk je roven 0 a etáž neni označena jako holina, nebo věk není roven 0 a etáž je "
                              "označena jako holina."},
        {"OzviSeZakmAVek0", "Pokud je věk je roven 0 a musí být zakmenění rovno 0, a naopak."},
        {"OzviSeZakmVetsi", "Zakmenění příliš vysoké."},
        {"OzviSeNaDR_ZKR", "Zkratka dřeviny je chybně."},
        {"OzviSeNaZnovuDR_ZKR", "Zkratka dřeviny je chybně. Zadej ji znovu."},
        {"OzviSeNaProcentaZalesneni", "Plocha zalesnění není rovna součtu plochy dřevin zalesnění."},
        {"OzviSeNaStihlKoef", "Výška neodpovídá tloušťce."},
        {"OzviSeNaVyskaAVek", "Výška neodpovídá věku."},
        {"OzviSeNaKonfliktBarev", "Zásoba u dřeviny SM je zadána dvěma konfliktními způsoby. Změn tlačítkem $ "
                                  "modrou barvu jednoho z políček."},
        {"OzviSeEtazVyplnena", "Etáž vyplněna."},
        {"VypisHodnoty", "Etáž VypisHodnoty..."},
        {"OzviSeMZDNesmiByt", "MZD nesmí být vyplněno."},
        {"OzviSeNaMZDzeZales", "Navržené dřeviny k zalesnění nedosahují procenta MZD."},
    };
    // The notice about conflicting colours names the current species, so one has to be there; the
    // SM in its expected text comes from this row.
    addSpecies(storey, "SM", 100);
    for (const Case &c : cases) {
        // Messages and beeps of the notice before are dropped, so the list of one and the count of
        // 32 belong to this command alone.
        host.clear();
        run(c.command);
        EXPECT_EQ(host.messages(), QStringList{QString::fromUtf8(c.text)}) << c.command;
        EXPECT_EQ(beeps(), 32) << c.command;
    }
}

TEST_F(CorrectionCommands, SameSpeciesTwiceIsNamedFromTheCurrentOne)
{
    TDrevina *first = addSpecies(storey, "SM", 40);
    TDrevina *beech = addSpecies(storey, "BK", 20);
    addSpecies(storey, "SM", 40);
    // The question is asked from the current species. From SM the second SM is found and named;
    // from BK there is no message, although the storey still has SM twice.
    for (const auto &[current, message] :
         {std::pair{first, QStringList{QStringLiteral("Etáž obsahuje dvakrát dřevinu \"SM\".")}},
          std::pair{beech, QStringList{}}}) {
        storey->DrevinaMN()->SetAktualniPrvek(current);
        host.clear();
        run("OzviSeNaStejnouDR_ZKR");
        EXPECT_EQ(host.messages(), message);
    }
}

TEST_F(CorrectionCommands, QuestionsAnsweredThroughTheHost)
{
    storey->FTV_P = 0.5;
    storey->FTO_NAL = QStringLiteral("1");
    // "No" keeps the interventions, "Yes" cancels them.
    host.answers.push_back(port::MsgButton::No);
    run("ZeptejZrusZasahy");
    EXPECT_EQ(values(storey, {"TV_P", "TO_NAL"}), QStringLiteral("TV_P=0.5; TO_NAL=1"));
    // Exactly one question is expected for the command, with its text and caption as the person
    // sees them.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].text, QStringLiteral("V etáži už je hospodářský zásah.\nMám jej zrušit a navrhnout dle PHS?"));
    EXPECT_EQ(host.calls[0].caption, QStringLiteral("Dotaz"));
    host.answers.push_back(port::MsgButton::Yes);
    run("ZeptejZrusZasahy");
    EXPECT_EQ(storey->FTV_P, 0.0);
    // Adding a species on yes only.
    host.answers.push_back(port::MsgButton::No);
    run("ZeptejSeAPridejDrevinu");
    // After "No" the set of species must still be empty, which shows that the row is not made
    // before the answer is known.
    EXPECT_EQ(storey->DrevinaMN()->GetCount(), 0);
    host.answers.push_back(port::MsgButton::Yes);
    run("ZeptejSeAPridejDrevinu");
    EXPECT_EQ(storey->DrevinaMN()->GetCount(), 1);
}

TEST_F(CorrectionCommands, ReinforcingPercentAskedWhenTyped)
{
    storey->VlastnostiMNCreateKdyzNejsou();
    write("MZDs", "30");
    // The blue colour marks the 30 as typed by a person, and a typed percent is not replaced
    // without asking.
    storey->SetBarva(QStringLiteral("MZDs"), clAqua);
    host.answers.push_back(port::MsgButton::No);
    run("DoplnMZD");
    EXPECT_EQ(read("MZDs"), QStringLiteral("30"));
    // "No" leaves both the value and its blue mark, so the next run has something to ask about
    // again.
    EXPECT_EQ(colour(storey, "MZDs"), 5);
    host.answers.push_back(port::MsgButton::Yes);
    run("DoplnMZD");
    EXPECT_EQ(colour(storey, "MZDs"), 1);
    // The expected percent is worked out from the storey's own methods, so this line shows that
    // the column agrees with them and does not fix a number. A storey that needs none gets 0.
    EXPECT_EQ(read("MZDi"), QString::number(storey->MusiBytMZD() ? storey->MZDDleHS() : 0));
}

TEST_F(CorrectionCommands, StoreyShareFromItsAreaNeedsAGroupArea)
{
    storey->VlastnostiMNCreateKdyzNejsou();
    storey->SetPropertyIntByName(QStringLiteral("PODIL_ET"), 40);
    storey->SetBarva(QStringLiteral("ETAZ_PS"), clAqua);
    storey->SetBarva(QStringLiteral("PODIL_ET"), clAqua);
    // The share is the storey's area divided by the group's. With a group area of 0 it cannot be
    // worked out, so the typed 40 has to stay.
    group->SetPlocha(0.0);
    run("DoplnPODIL_ETdleETAZ_PS");
    EXPECT_EQ(storey->GetPropertyIntByName(QStringLiteral("PODIL_ET")), 40);
    group->SetPlocha(2.0);
    run("DoplnPODIL_ETdleETAZ_PS");
    // 75 is a storey area of 1.5 out of the group's 2.0. The colour then changes from typed, 5, to
    // 2, the code of clYellow.
    EXPECT_EQ(storey->GetPropertyIntByName(QStringLiteral("PODIL_ET")), 75);
    EXPECT_EQ(colour(storey, "PODIL_ET"), 2);
    // The other way: the area from a typed share, a typed area given up.
    storey->SetBarva(QStringLiteral("ETAZ_PS"), clAqua);
    storey->SetBarva(QStringLiteral("PODIL_ET"), clAqua);
    storey->SetPropertyIntByName(QStringLiteral("PODIL_ET"), 40);
    run("DoplnEtaz_PSDlePODIL_ET");
    // 40% of 2.0 gives 0.8. The area was marked as typed as well, but for this command the share
    // wins and the area takes the colour of a computed value.
    EXPECT_EQ(read("ETAZ_PS"), QStringLiteral("0.8"));
    EXPECT_EQ(colour(storey, "ETAZ_PS"), 2);
}

TEST_F(CorrectionCommands, FillInsOfTheStoreyAndGroup)
{
    struct Case {
        const char *command;
        TObecnyLesniPrvek *element;
        const char *property;
        const char *before;
        const char *after;
    };
    // M_Z_ZASOBYVypln4 and HOSP_TVnaV fill only an empty field: 0 becomes 4 while 2 stays, and an
    // empty text becomes V while P stays. DoplnEtaz_PS and DoplnSLT1 replace what is there. The 3B
    // is the first two characters of the type 3B1.
    const Case cases[] = {
        {"M_Z_ZASOBYVypln4", storey, "M_Z_ZASOBY", "0", "4"},
        {"M_Z_ZASOBYVypln4", storey, "M_Z_ZASOBY", "2", "2"},
        {"HOSP_TVnaV", storey, "HOSP_TV", "", "V"},
        {"HOSP_TVnaV", storey, "HOSP_TV", "P", "P"},
        {"NastavVedleDoEtaze", storey, "EtVedle", "", "A"},
        {"DoplnEtaz_PS", storey, "ETAZ_PS", "1.5", "2"},
        {"DoplnSLT", group, "SLT", "", "3B"},
        {"DoplnSLT1", group, "SLT", "4A", "3B"},
    };
    // The forest type is written once before the loop because the SLT commands read it; the cases
    // change only the property they name.
    write("LT", "3B1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        SetPropertyTextByName(c.element, QString::fromLatin1(c.property), QString::fromLatin1(c.before));
        run(c.command);
        EXPECT_EQ(GetPropertyTextByName(c.element, QString::fromLatin1(c.property)), QString::fromLatin1(c.after));
    }
}

TEST_F(CorrectionCommands, TypedSpecialStatusRowStaysOutOfTheDeletedRows)
{
    // The old value of the switch is kept so that the last line can put it back.
    const bool separate = DoplnovatKtgZvlOchrZeSamostTabulek;
    DoplnovatKtgZvlOchrZeSamostTabulek = false;
    TPorost *stand = unit.PorostkdyzJe();
    // A stand read from a store: its removed rows are listed as deleted.
    stand->SetPuvodni_oznaceni(QStringLiteral("1"));
    write("ZVL_STATUT", "3");
    TLesniMnozina *set = stand->ZvlStMn();
    // The row written above is kept by pointer, since adding a second one makes that the current
    // row.
    TElement *stored = set->AktualniPrvek();
    set->SetNovyPrvekVzdy(QStringLiteral("novy"));
    TElement *typing = set->AktualniPrvek();
    ASSERT_NE(stored, typing);
    // The command rebuilds the statuses of the stand while one row is still being typed. That row
    // must stay in the set and stay current, or the person would lose it under the cursor.
    run("DoplnZvlSt");
    EXPECT_EQ(stand->ZvlStMn()->AktualniPrvek(), typing);
    EXPECT_GE(stand->ZvlStMn()->IndexOf(typing), 0);
    TLesniMnozina *deleted = stand->SmazanyZvlStMn();
    // IndexOf gives a negative number for an element that is not in the set. The stored row must
    // have moved to the deleted ones, and the typed row must not be there.
    EXPECT_GE(deleted->IndexOf(stored), 0);
    EXPECT_LT(deleted->IndexOf(typing), 0);
    DoplnovatKtgZvlOchrZeSamostTabulek = separate;
}

TEST_F(CorrectionCommands, NavigationSwitchesAndTheLastSpecies)
{
    TDrevina *first = addSpecies(storey, "SM", 50);
    TDrevina *second = addSpecies(storey, "BK", 50);
    run("NastavNaPrvniDrevinu");
    EXPECT_EQ(unit.DrevinakdyzJe(), first);
    EXPECT_EQ(read("PosledniDrevina"), QStringLiteral("0"));
    // There are two species, so the second call has nowhere to go. It stays at the last one and
    // neither wraps to the first nor clears the current row.
    run("NastavNaDalsiDrevinu");
    run("NastavNaDalsiDrevinu");
    EXPECT_EQ(unit.DrevinakdyzJe(), second);
    EXPECT_EQ(read("PosledniDrevina"), QStringLiteral("1"));
    struct Case {
        const char *command;
        const char *column;
        const char *after;
    };
    // Each switch is moved away from its starting state and then back, so the second case of a
    // pair depends on the first having run.
    const Case cases[] = {
        {"NastavNeProvadetExitDreviny", "ProvadetDrevinaExit", "0"},
        {"NastavProvadetExitDreviny", "ProvadetDrevinaExit", "1"},
        {"NastavZobrazovatPoskozeni", "ZobrazovatPoskozeni", "1"},
        {"NastavNeZobrazovatPoskozeni", "ZobrazovatPoskozeni", "0"},
    };
    for (const Case &c : cases) {
        run(c.command);
        EXPECT_EQ(read(c.column), QString::fromLatin1(c.after)) << c.command;
    }
    // Accepted without effect.
    for (const char *command : {"NastavNabizetZast100", "NastavNezobrazovatNMD_DTO", "ObnovObrazovku"})
        run(command);
    // The enumeration goes to the unit.
    run("ZpusobVyplneniPovinnehoMZD", "dleBordimy");
    EXPECT_EQ(unit.ZpusobVyplneniPovinnehoMZD(), dleBordimy);
}

TEST_F(CorrectionCommands, SpeciesCodesAndStoreyDesignationsOfTheRows)
{
    TDrevina *row = addSpecies(storey, "SM", 100);
    // The codes are stored in small letters on purpose, so that each command has something to
    // raise.
    SetPropertyTextByName(row, QStringLiteral("DR_ZKR"), QStringLiteral("sm"));
    row->SetPropertyStringByName(QStringLiteral("GEN_KLAS"), QStringLiteral("b"));
    storey->ZalesneniMN()->SetNovyPrvek(QStringLiteral("bk"));
    TElement *planted = storey->ZalesneniMN()->AktualniPrvek();
    planted->SetPropertyStringByName(QStringLiteral("ZAL_DR"), QStringLiteral("bk"));
    run("UpravDR_ZKR");
    run("UpravGEN_KLAS");
    run("UpravZAL_DR");
    EXPECT_EQ(values(row, {"DR_ZKR", "GEN_KLAS"}), QStringLiteral("DR_ZKR=SM; GEN_KLAS=B"));
    // The field holds the code filled up to three places while the column gives it without the
    // blank, so code that compares the field directly has to allow for it.
    EXPECT_EQ(row->FDR_ZKR, QStringLiteral("SM "));
    EXPECT_EQ(values(planted, {"ZAL_DR"}), QStringLiteral("ZAL_DR=BK"));
    // The storey's designation from the group's where that is one.
    struct Case {
        const char *group;
        const char *storeyAfter;
    };
    // The second case relies on the first. "1a" lacks the blank in front and is not taken as a
    // storey designation, so the storey keeps the " 2a" it got before.
    const Case cases[] = {{" 2a", " 2a"}, {"1a", " 2a"}};
    for (const Case &c : cases) {
        group->SetPSKnatvrdo(QString::fromLatin1(c.group));
        run("DoplnEtazZPSK");
        EXPECT_EQ(read("ETAZ"), QString::fromLatin1(c.storeyAfter)) << c.group;
    }
    // This goes the other way: the group takes its designation from its storeys, and the expected
    // text comes from the group's own method.
    run("DoplnOznPSKdleEtazi");
    EXPECT_EQ(read("PSK"), group->PSKzEtazi3());
}

TEST_F(CorrectionCommands, SiteIndexAskedOnlyWhenItDiffers)
{
    TDrevina *row = addSpecies(storey, "SM", 100);
    row->VlastnostiMNCreateKdyzNejsou();
    // Age and height are set first because the computed index below depends on the row as it
    // stands.
    storey->FVEK = 60;
    row->SetPropertyIntByName(QStringLiteral("VYSKA"), 22);
    // The expected index comes from the same computation the model uses, so the test holds for any
    // value and does not fix one.
    const int computed = BON_AVypoctena(*row);
    row->SetPropertyIntByName(QStringLiteral("BON_A"), computed);
    // When the stored index equals the computed one there is nothing to replace, so no question
    // may be asked.
    run("ZeptejSeAVypoctiBonA");
    EXPECT_TRUE(host.calls.empty());
    // Any other value would do; adding 3 makes it differ from the computed one, and the blue
    // colour marks it as typed, which is what the question refers to.
    row->SetPropertyIntByName(QStringLiteral("BON_A"), computed + 3);
    row->SetBarva(QStringLiteral("BON_A"), clAqua);
    host.answers.push_back(port::MsgButton::No);
    // This is the command for all species of the storey. With one species it asks once, and after
    // "No" the typed index stays.
    run("ZeptejSeAVypoctiVsechnyBonAvEtazi");
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].text,
              QStringLiteral("Mám u dřeviny SM znovu vypočítat bonitu, přestože byla zadána ručně?"));
    EXPECT_EQ(row->GetPropertyIntByName(QStringLiteral("BON_A")), computed + 3);
    host.answers.push_back(port::MsgButton::Yes);
    run("ZeptejSeAVypoctiBonA");
    EXPECT_EQ(row->GetPropertyIntByName(QStringLiteral("BON_A")), computed);
    // After "Yes" the index is the computed one and the colour goes to code 1, so the value no
    // longer counts as typed.
    EXPECT_EQ(colour(row, "BON_A"), 1);
}
