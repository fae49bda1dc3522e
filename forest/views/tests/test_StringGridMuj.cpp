// The data-entry grid over the species rows of the open unit's storey,
// with the example cursor rules: keys typed one by one, Enter and "$", the
// checks of length, kind and decimals, write-back, the posted actions,
// rows, read-only, painting and the text layout.

#include "CursorFixture.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/views/StringGridMuj.h"
#include "platform/core/values/e_ListElements.h"

namespace pluvo::cursortest {
namespace {

// Every character 6 pixels wide and lines 10 pixels tall at 10 points,
// both in proportion to the size.
class FixedMeasure : public MereniTextu {
public:
    int sirka(const QString &text, const QString &, int pointSize) const override
    {
        return int(text.size()) * 6 * pointSize / 10;
    }
    int vyska(const QString &, int pointSize) const override { return pointSize; }
};

class Grid : public CursorWorld {
protected:
    void SetUp() override
    {
        CursorWorld::SetUp();
        world->ObjectModel()->FreeElement(rules);
        rules = PravidlaZPrikladu().release();
        world->ObjectModel()->AddElement(rules);
        grid = new TStringGridMuj;
        world->ObjectModel()->AddElement(grid);
        NastavGridDrevin(*grid, etaz->DrevinaMN());
        form.pridej({QStringLiteral("Nadpis"), false, nullptr, false});
        form.pridej({QString::fromLatin1(kGridDrevin), true, grid, false});
        grid->SetFormular(&form);
        species = ChildrenOf<TDrevina>(etaz->DrevinaMN());
        ASSERT_EQ(species.size(), 3u);
        ASSERT_EQ(grid->RowCount(), 4);
        for (const char *column : {"DR_ZKR", "ZAST", "TLOUSTKA", "VYSKA", "BON_A", "GEN_KLAS"})
            ASSERT_GE(col(column), 0) << column;
    }

    int col(const char *property) const { return grid->ColDleProperty(QString::fromLatin1(property)); }
    // Moves to a cell as the pointer would.
    void go(const char *property, int row) { ASSERT_TRUE(grid->PresunNaBunku(col(property), row)); }
    void type(const QString &keys)
    {
        for (QChar key : keys)
            grid->KeyPress(key);
    }
    void enter()
    {
        QChar key(u'\r');
        grid->KeyPress(key);
    }
    QString cursor() const
    {
        const TVlastnostiSloupcu *definition = grid->DefiniceSloupce(grid->Col());
        return QString::number(grid->Row()) + QLatin1Char(':') + (definition ? definition->NazevProperty() : QString());
    }
    QString value(int row, const char *property) const
    {
        return GetPropertyTextByName(species[size_t(row - 1)], QString::fromLatin1(property));
    }
    TColor colour(int row, const char *property) const
    {
        return species[size_t(row - 1)]->GetBarva(QString::fromLatin1(property));
    }

    TStringGridMuj *grid = nullptr;
    SeznamOvladacu form;
    std::vector<TDrevina *> species;
};

TEST_F(Grid, ATypedValueAndEnterIsStoredBlueAndTheCursorGoesWhereTheRuleSays)
{
    go("ZAST", 2);
    EXPECT_FALSE(species[1]->BylEditovan());
    type(QStringLiteral("45"));
    EXPECT_EQ(value(2, "ZAST"), QStringLiteral("30")) << "stored only at Enter";
    enter();
    EXPECT_EQ(value(2, "ZAST"), QStringLiteral("45"));
    EXPECT_EQ(colour(2, "ZAST"), clAqua);
    EXPECT_TRUE(species[1]->BylEditovan());
    EXPECT_EQ(cursor(), QStringLiteral("2:VYSKA")) << "forward rule ZAST < 100";
    EXPECT_EQ(form.aktivni, 1);
    EXPECT_EQ(etaz->DrevinaMN()->AktualniPrvek(), species[1]);
    // 100 fails the first forward rule; the next one holds.
    go("ZAST", 2);
    type(QStringLiteral("100"));
    enter();
    EXPECT_EQ(value(2, "ZAST"), QStringLiteral("100"));
    EXPECT_EQ(cursor(), QStringLiteral("2:BON_A"));
    // BON_A has only a rule of the second kind.
    type(QStringLiteral("28"));
    enter();
    EXPECT_EQ(value(2, "BON_A"), QStringLiteral("28"));
    EXPECT_EQ(cursor(), QStringLiteral("2:GEN_KLAS"));
    EXPECT_TRUE(grid->StavovyText().isEmpty());
    EXPECT_EQ(beeps(), 0);
}

// Fields without rules go to the next column; the last column goes nowhere.
TEST_F(Grid, AFieldWithoutRulesMovesToTheNextColumnAndTheLastNowhere)
{
    const struct {
        const char *from;
        QString to;
    } cases[] = {{"TLOUSTKA", QStringLiteral("1:VYSKA")},
                 {"POCET_KMENU", QStringLiteral("1:VYCETNI_ZAKLADNA")},
                 {"GEN_KLAS", QStringLiteral("1:GEN_KLAS")}};
    for (const auto &c : cases) {
        go(c.from, 1);
        enter();
        EXPECT_EQ(cursor(), c.to) << c.from;
    }
    EXPECT_EQ(grid->ColDleProperty(QStringLiteral("GEN_KLAS")), grid->ColCount() - 1);
}

// A refused text is checked before anything is marked: the beeps, the
// reason in the status line, and the cell, the property, its colour and
// the element's edited mark as they were.
TEST_F(Grid, TwelveAInAWholeNumberColumnBeepsSaysWhyAndChangesNothing)
{
    go("TLOUSTKA", 1);
    const QString before = grid->Cell(col("TLOUSTKA"), 1);
    const TColor colourBefore = colour(1, "TLOUSTKA");
    EXPECT_FALSE(grid->SetEditText(col("TLOUSTKA"), 1, QStringLiteral("12a")));
    EXPECT_EQ(beeps(), 32);
    EXPECT_EQ(grid->StavovyText(),
              QStringLiteral("Do sloupce \"Tloušťka cm\" patří celé číslo z číslic 0 až 9, \"12a\" jím není."));
    EXPECT_EQ(grid->Cell(col("TLOUSTKA"), 1), before);
    EXPECT_EQ(colour(1, "TLOUSTKA"), colourBefore);
    EXPECT_FALSE(species[0]->BylEditovan());
    // Typed key by key, the "a" is the key refused: the editor keeps "12".
    host.clear();
    type(QStringLiteral("12a"));
    EXPECT_EQ(beeps(), 32);
    EXPECT_EQ(grid->EditText(), QStringLiteral("12"));
    enter();
    EXPECT_EQ(value(1, "TLOUSTKA"), QStringLiteral("12"));
}

TEST_F(Grid, LengthKindAndDecimalChecks)
{
    const struct {
        const char *column;
        const char *text;
        bool taken;
    } cases[] = {
        {"VYCETNI_ZAKLADNA", "1.234", false},  // three decimals after "." with DesMista 2
        {"VYCETNI_ZAKLADNA", "12,34", true},   // two after ","
        {"VYCETNI_ZAKLADNA", "1.2,345", false}, // the part after "," counts
        {"VYCETNI_ZAKLADNA", "1,2x", false},    // not a number
        {"VYCETNI_ZAKLADNA", "", true},
        {"ZAST", "1000", false},                // PocetZnaku 3
        {"ZAST", "100", true},
        {"ZAST", " 1", true},                   // blanks around digits are trimmed
        {"ZAST", "1 1", false},                 // a blank inside is no digit
        {"GEN_KLAS", "A-", true},
        {"GEN_KLAS", "A1", false},
        {"DR_ZKR", "SM1", true},                // free text, only the length
        {"DR_ZKR", "SMRK", false},
    };
    for (const auto &c : cases) {
        host.clear();
        const bool taken = grid->SetEditText(col(c.column), 3, QString::fromUtf8(c.text));
        EXPECT_EQ(taken, c.taken) << c.column << " " << c.text;
        EXPECT_EQ(beeps(), c.taken ? 0 : 32) << c.column << " " << c.text;
        EXPECT_EQ(grid->StavovyText().isEmpty(), c.taken) << c.column << " " << c.text;
    }
}

// The length guard: with "123" in a three-character column and nothing
// selected, "4" is dropped while Backspace and "," pass; with "23"
// selected "4" passes.
TEST_F(Grid, TheLengthGuardDropsOnlyKeysThatWouldMakeTheTextTooLong)
{
    go("ZAST", 1);
    type(QStringLiteral("123"));
    ASSERT_EQ(grid->EditText(), QStringLiteral("123"));
    const struct {
        int selStart, selLength;
        QChar key;
        bool dropped;
    } cases[] = {{3, 0, u'4', true}, {3, 0, QChar(8), false}, {3, 0, u',', false}, {1, 2, u'4', false}};
    for (const auto &c : cases) {
        // The editor holds the cell's "123" again: the cursor left and back.
        ASSERT_TRUE(grid->SetEditText(col("ZAST"), 1, QStringLiteral("123")));
        go("DR_ZKR", 1);
        go("ZAST", 1);
        ASSERT_EQ(grid->EditText(), QStringLiteral("123"));
        grid->NastavVyber(c.selStart, c.selLength);
        QChar key = c.key;
        grid->KeyPress(key);
        EXPECT_EQ(key.isNull(), c.dropped) << int(c.key.unicode());
    }
}

TEST_F(Grid, DollarGivesABlueValueUpAndRunsTheEnterRoad)
{
    go("ZAST", 1);
    type(QStringLiteral("60"));
    enter();
    ASSERT_EQ(colour(1, "ZAST"), clAqua);
    go("ZAST", 1);
    type(QStringLiteral("$"));
    EXPECT_EQ(colour(1, "ZAST"), clYellow);
    EXPECT_EQ(cursor(), QStringLiteral("1:VYSKA")) << "the Enter road ran";
    go("ZAST", 1);
    type(QStringLiteral("$"));
    EXPECT_EQ(colour(1, "ZAST"), clAqua) << "any other colour becomes blue";
}

// The after-Enter actions come through the message queue, after the key.
TEST_F(Grid, AfterEnterActionsRunWhenTheirMessageIsDelivered)
{
    auto *rule = new TAkcePoEntru;
    rule->SetName(QStringLiteral("ZVL_ST_Pridej%%"));
    rule->SetPodminka(QStringLiteral("ZAST > 40"));
    dynamic_cast<TEntity *>(rules->FindElementName(QString::fromLatin1(kGridDrevin) + QStringLiteral("#ZAST")))
        ->AddElement(rule);
    go("ZAST", 3);
    type(QStringLiteral("41"));
    enter();
    EXPECT_EQ(specialStatusRows(), 0) << "posted, not run";
    pump();
    EXPECT_EQ(specialStatusRows(), 1);
    EXPECT_TRUE(grid->MElement()->ProbehlaAkcePoEntru());
    EXPECT_FALSE(grid->MElement()->ProbehlaAkcePoExitu());
}

// ObnovObrazovku, the immediate action of VYSKA, fills the grid again.
TEST_F(Grid, ObnovObrazovkuFillsTheGridAgain)
{
    species[2]->SetPropertyIntByName(QStringLiteral("TLOUSTKA"), 38);
    EXPECT_NE(grid->Cell(col("TLOUSTKA"), 3), QStringLiteral("38"));
    go("VYSKA", 1);
    type(QStringLiteral("24"));
    enter();
    EXPECT_EQ(grid->Cell(col("TLOUSTKA"), 3), QStringLiteral("38"));
    EXPECT_EQ(cursor(), QStringLiteral("1:TLOUSTKA"));
}

TEST_F(Grid, ACellTheWriteBackCannotConvertIsNamedAndItsPropertyKept)
{
    go("POCET_KMENU", 2);
    species[1]->SetPropertyIntByName(QStringLiteral("POCET_KMENU"), 120);
    grid->MnozinuDoGriduAVlastnosti();
    ASSERT_TRUE(grid->SetEditText(col("POCET_KMENU"), 2, QStringLiteral("mnoho")));
    enter();
    EXPECT_EQ(value(2, "POCET_KMENU"), QStringLiteral("120"));
    EXPECT_EQ(grid->Cell(col("POCET_KMENU"), 2), QStringLiteral("120"));
    EXPECT_EQ(grid->StavovyText(),
              QStringLiteral("Sloupec \"Počet kmenů\": hodnotu \"mnoho\" nelze uložit, zůstává \"120\"."));
}

TEST_F(Grid, RowsAreDeletedAddedCopiedAndSorted)
{
    grid->PridejRadek();
    grid->PridejRadek();
    ASSERT_EQ(grid->RowCount(), 6);
    EXPECT_EQ(grid->Row(), 5);
    // Deleting the last of five rows leaves row 4 current.
    grid->SmazRadek();
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->Row(), 4);
    go("DR_ZKR", 1);
    grid->ZkopirujRadek();
    EXPECT_EQ(grid->RowCount(), 6);
    EXPECT_EQ(grid->Cell(col("DR_ZKR"), 5), QStringLiteral("SM"));
    grid->SetridPodlePropertyLongInt(QStringLiteral("ZAST"), false);
    EXPECT_EQ(grid->Cell(col("ZAST"), 1), QStringLiteral("50"));
    EXPECT_EQ(grid->Cell(col("ZAST"), 3), QStringLiteral("30"));
}

TEST_F(Grid, ReadOnlyStopsEditingAndTheSetsLockDecidesWhenItEnds)
{
    go("VYSKA", 1);
    grid->SetPouzeCteni(true);
    EXPECT_TRUE(grid->PouzeCteni());
    EXPECT_FALSE(grid->EditaceZapnuta());
    EXPECT_EQ(cursor(), QStringLiteral("1:TLOUSTKA")) << "the column moves one to the left";
    type(QStringLiteral("7"));
    EXPECT_EQ(grid->Cell(col("TLOUSTKA"), 1), value(1, "TLOUSTKA"));
    EXPECT_FALSE(species[0]->BylEditovan());
    // In the second column it stays.
    go("ZAST", 1);
    grid->SetPouzeCteni(true);
    EXPECT_EQ(cursor(), QStringLiteral("1:ZAST"));
    grid->SetPouzeCteni(false);
    EXPECT_EQ(grid->EditaceZapnuta(), !etaz->DrevinaMN()->PouzeCteni());
}

TEST_F(Grid, PaintingShowsColoursTheErrorBoxAndTheSelection)
{
    species[0]->SetChyba(QStringLiteral("ZAST"), 3);
    species[1]->SetBarva(QStringLiteral("ZAST"), clYellow);
    go("VYSKA", 3);
    const VzhledBunky error = grid->DrawCell(col("ZAST"), 1, 50, 20, false);
    EXPECT_EQ(error.chyba, 3);
    EXPECT_EQ(error.chybovyTvar[0], QPoint(50, 0));
    EXPECT_EQ(error.chybovyTvar[1], QPoint(40, 4));
    EXPECT_EQ(error.chybovyTvar[2], QPoint(40, 16));
    EXPECT_EQ(error.chybovyTvar[3], QPoint(50, 20));
    EXPECT_EQ(grid->DrawCell(col("ZAST"), 2, 50, 20, false).pozadi, clYellow);
    EXPECT_EQ(grid->DrawCell(col("VYSKA"), 3, 50, 20, true).pozadi, clNavy);
    EXPECT_EQ(grid->DrawCell(col("VYSKA"), 3, 50, 20, true).barvaPisma, clYellow);
    EXPECT_NE(grid->DrawCell(col("VYSKA"), 3, 50, 20, false).pozadi, clNavy) << "only in the active grid";
    const VzhledBunky title = grid->DrawCell(col("ZAST"), 0, 50, 20, false);
    EXPECT_EQ(title.pozadi, clBtnFace);
    EXPECT_EQ(title.pismo, QString::fromLatin1(kPismoNadpisu));
    EXPECT_EQ(grid->DrawCell(col("ZAST"), 1, 50, 20, false).pismo, QString::fromLatin1(kPismoBunek));
}

TEST_F(Grid, TextLayoutSplitsShrinksAndBreaks)
{
    const FixedMeasure measure;
    const struct {
        const char *text;
        int width, height, size;
        TPoziceTisku alignment;
        std::vector<std::pair<const char *, int>> lines; // text, x
        int fontSize;
        bool fits;
    } cases[] = {
        {"Výška@$&m", 60, 30, 10, uprostred, {{"Výška", 15}, {"m", 27}}, 10, true},
        {"12", 60, 20, 10, naPravo, {{"12", 46}}, 10, true},
        {"12", 60, 20, 10, naLevo, {{"12", 2}}, 10, true},
        // Too tall at 10 points: shrinks to 7 where three lines fit.
        {"a@$&b@$&c", 60, 22, 10, naLevo, {{"a", 2}, {"b", 2}, {"c", 2}}, 7, true},
        // Too wide: broken at blanks, each piece at the left edge.
        {"jedna dva tri", 50, 40, 10, naPravo, {{"jedna", 2}, {"dva tri", 2}}, 10, true},
        // A word wider than the cell stays whole and does not fit.
        {"nerozdelitelne", 30, 40, 10, naLevo, {{"nerozdelitelne", 2}}, 7, false},
    };
    for (const auto &c : cases) {
        const RozvrzeniTextu layout = ZalomText(QString::fromUtf8(c.text), c.width, c.height, c.alignment,
                                                QStringLiteral("Arial CE"), c.size, measure);
        EXPECT_EQ(layout.velikost, c.fontSize) << c.text;
        EXPECT_EQ(layout.vejdeSe, c.fits) << c.text;
        ASSERT_EQ(layout.radky.size(), c.lines.size()) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(layout.radky[i].text, QString::fromUtf8(c.lines[i].first)) << c.text;
            if (layout.velikost == c.size) {
                EXPECT_EQ(layout.radky[i].x, c.lines[i].second) << c.text;
            }
        }
    }
}

// Rows grow for a text too tall, never for a word too wide, and never
// beyond their cap.
TEST_F(Grid, RowsGrowOnlyForTallTextAndNoFurtherThanTheCap)
{
    const FixedMeasure measure;
    const int shortRow = grid->RowHeight(1);
    grid->SetCell(col("DR_ZKR"), 1, QStringLiteral("nerozdelitelneslovo"));
    grid->SetCell(col("DR_ZKR"), 2, QStringLiteral("a@$&b@$&c@$&d@$&e"));
    grid->SetCell(col("DR_ZKR"), 3, QString(QStringLiteral("x@$&")).repeated(200));
    grid->PrizpusobVyskyRadku(measure);
    EXPECT_EQ(grid->RowHeight(1), shortRow);
    EXPECT_GT(grid->RowHeight(2), shortRow);
    EXPECT_LE(grid->RowHeight(2), 5 * 7 + 2);
    EXPECT_EQ(grid->RowHeight(3), kNejvyssiRadek);
}

TEST_F(Grid, FocusGoesToTheNamedControl)
{
    etaz->DrevinaMN()->SetAktualniPrvek(species[2]);
    form.aktivni = -1;
    PrejdiNaOkynko(form, QStringLiteral("stgrmdreviny#ZAST"), false);
    EXPECT_EQ(form.aktivni, 1);
    EXPECT_EQ(cursor(), QStringLiteral("3:ZAST"));
    // A control that is no windowed control is named and passed over.
    PrejdiNaOkynko(form, QStringLiteral("Nadpis#ZAST"), false);
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Nastavovaná kontrola \"NADPIS\" neni typu TWinControl")});
    // The empty target matches only a control with an empty name.
    form.aktivni = -1;
    PrejdiNaOkynko(form, QString(), false);
    EXPECT_EQ(form.aktivni, -1);
    EXPECT_EQ(host.messages().size(), 1);
    EXPECT_EQ(PosledniStopky().count(QLatin1Char(':')), 2);
}

TEST_F(Grid, LeavingTheGridStoresTheCellAndPostsTheExitActions)
{
    action<TAkcePoExitu>(QString::fromLatin1(kGridDrevin), QStringLiteral("ZVL_ST_Pridej"), QStringLiteral("VZDY"));
    go("ZAST", 3);
    ASSERT_TRUE(grid->SetEditText(col("ZAST"), 3, QStringLiteral("25")));
    grid->DoExit();
    EXPECT_EQ(value(3, "ZAST"), QStringLiteral("25"));
    EXPECT_EQ(etaz->DrevinaMN()->AktualniPrvek(), species[2]);
    pump();
    EXPECT_EQ(specialStatusRows(), 1);
    EXPECT_TRUE(grid->MElement()->ProbehlaAkcePoExitu());
}

TEST(EntryStopwatch, ReadsAsHoursMinutesSecondsAndMilliseconds)
{
    for (const auto &[ms, text] : {std::pair{qint64(1250), "0:00:01,250"}, {qint64(3723004), "1:02:03,004"},
                                   {qint64(0), "0:00:00,000"}, {qint64(-5), "0:00:00,000"}})
        EXPECT_EQ(TextStopek(ms), QString::fromLatin1(text));
}

TEST_F(Grid, TheCheckBoxWritesItsExplanationIntoTheMemo)
{
    TCheckBoxNactKYR box;
    box.SetCaption(QStringLiteral("Plocha"));
    box.SetVysvetleni(QStringLiteral("plocha z mapy do porostní skupiny"));
    box.Click();
    EXPECT_TRUE(box.Checked());
    auto *memo = new TStringListElement;
    world->ObjectModel()->AddElement(memo);
    memo->AddString(QStringLiteral("staré"));
    box.SetMemo(memo);
    box.Click();
    EXPECT_EQ(memo->CreateStringList(), QStringList{QStringLiteral("Plocha - plocha z mapy do porostní skupiny")});
}

} // namespace
} // namespace pluvo::cursortest
