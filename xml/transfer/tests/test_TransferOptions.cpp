// The transfer options: their nine-byte set, the options form's controls,
// columns and places, ticks in and out of the option record, and the
// options step that shows the form and keeps the choice in the options file.

#include "xml/transfer/TransferOptionSet.h"
#include "xml/transfer/TransferOptionsForm.h"

#include "platform/port/ui/ScriptedHost.h"

#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <variant>

#include <gtest/gtest.h>

using namespace pluvo;

namespace {

// Packs each option alone, compares the nine bytes bit by bit, then unpacks them again. Option n
// belongs in byte n / 8 at bit n % 8; option 70, for instance, gives byte 8 the value 0x40.
// Testing one option at a time shows both a wrong position and a stray bit elsewhere.
TEST(TransferOptionSet, EveryOptionHasItsOwnBitOfNineBytes)
{
    for (int n = 0; n < kPocetVolebNacteniZKyru; ++n) {
        std::bitset<kPocetVolebNacteniZKyru> one;
        one.set(size_t(n));
        const TransferOptionBytes bytes = PackTransferOptionSet(one);
        for (int b = 0; b < kTransferOptionBytes; ++b)
            EXPECT_EQ(bytes[size_t(b)], b == n / 8 ? quint8(1u << (n % 8)) : 0) << n;
        // The word view needs four whole bytes. Options 64 to 70 live in byte 8 alone, and a third
        // word would read past the end of the nine-byte set.
        if (n < 64) {
            // The same bit of the little-endian 32-bit word n div 32.
            const int w = n / 32;
            // Each byte is widened before it is shifted: for n = 31, byte 3 is 0x80, and shifting
            // that by 24 as a promoted signed int would not fit. As quint32 it gives 0x80000000,
            // which equals 1u << 31.
            const quint32 word = quint32(bytes[size_t(4 * w)]) | quint32(bytes[size_t(4 * w + 1)]) << 8 |
                                 quint32(bytes[size_t(4 * w + 2)]) << 16 |
                                 quint32(bytes[size_t(4 * w + 3)]) << 24;
            EXPECT_EQ(word, 1u << (n % 32)) << n;
        }
        EXPECT_EQ(UnpackTransferOptionSet(bytes), one);
    }
    std::bitset<kPocetVolebNacteniZKyru> all;
    all.set();
    EXPECT_EQ(PackTransferOptionSet(all)[8], 0x7f); // bit 71 never set
    // The last byte arrives with all eight bits set, but only options 64 to 70 exist, so unpacking
    // must drop the top bit and count 7.
    EXPECT_EQ(UnpackTransferOptionSet(TransferOptionBytes{0, 0, 0, 0, 0, 0, 0, 0, 0xff}).count(), 7u);
}

// ------------------------------------------------------------ the form

class TransferOptionsFormTest : public ::testing::Test {
protected:
    // A fresh record for each test, since the framework builds a new fixture every time. It must
    // outlive the form, which writes its ticks and texts back here on closing.
    TPozadovaneNacteniZKyru1 options;
};

TEST_F(TransferOptionsFormTest, SixColumnsInTheirOrderAndPlaces)
{
    TFSPPolNactKYR form(options);
    ASSERT_EQ(form.CheckBoxes().size(), size_t(kPocetVolebNacteniZKyru));
    // The list follows creation order, so an index is not an option number: index 9 holds option
    // 64. Code that wants a given option has to go through CheckBox().
    EXPECT_EQ(form.CheckBoxes()[9]->PozadovaneNacteniZKyru(),
              VLASTNIKdoMAJ_KOD); // creation order: ... 8, 64, 9
    EXPECT_EQ(form.CheckBox(PLOCHAdoPlocha0PSK)->Caption(), QStringLiteral("0.PLOCHA-->Plocha0PSK"));
    EXPECT_EQ(form.CheckBox(PocetCastitezbyDoPSK_TEXT)->Caption(),
              QStringLiteral("48.Pocet těžebních ploch-->PSK_TEXT"));
    // The control name lacks the trailing 1 of the enumerator, so names can't be derived from the
    // enumerators and must come from the option's text table.
    EXPECT_EQ(form.CheckBox(KVAL_PdoPSK_KVAL_Vypocet1)->GetName(),
              QStringLiteral("CHBxmKVAL_PdoPSK_KVAL_Vypocet"));
    EXPECT_TRUE(
        form.CheckBox(LTdoLTPSK)->Vysvetleni().startsWith(QStringLiteral("Z vrstvy typlogie DET_TYP")));
    EXPECT_FALSE(form.CheckBox(SmazADoplnBezlJinOST)->Vysvetleni().isEmpty());
    // Explanations keep their leading blanks and quotes.
    EXPECT_EQ(form.CheckBox(PoznamkaDoBZL_VYUZ)->Vysvetleni(),
              QStringLiteral("Z dynamické vlastnosti \"POZNAMKA\" do BZL_VYUZ"));
    EXPECT_EQ(form.CheckBox(SK_PARCdoSKUPPARCPSK)->Vysvetleni(),
              QStringLiteral(" Načíst SK_PARC z DETu do SKUPPARC v porostní skupině v qobu."));
    // The set swallows duplicates, so its size reaches the number of options only when no two
    // boxes share a name. PlaceOf() finds controls by name and relies on that.
    QSet<QString> names;
    for (const auto &box : form.CheckBoxes())
        names.insert(box->GetName());
    EXPECT_EQ(names.size(), kPocetVolebNacteniZKyru);

    // Each column, top to bottom, as its controls are named.
    const std::map<TransferOptionColumn, std::vector<QString>> expected = [] {
        const auto box = [](SPozadovaneNacteniZKyru o) {
            return QString::fromLatin1(TransferOptionTextOf(o).checkBox);
        };
        std::map<TransferOptionColumn, std::vector<QString>> m;
        // A number in the list stands for an option and is turned into its box's name; a string
        // names a combo or edit control directly. The numbers across the six lists add up to 14 +
        // 19 + 14 + 11 + 11 + 2 = 71, one entry per option, and three text controls come on top.
        const auto list = [&](TransferOptionColumn c,
                              std::initializer_list<std::variant<int, const char *>> items) {
            for (const auto &item : items)
                m[c].push_back(std::holds_alternative<int>(item)
                                   ? box(SPozadovaneNacteniZKyru(std::get<int>(item)))
                                   : QString::fromLatin1(std::get<const char *>(item)));
        };
        list(TransferOptionColumn::Porost,
             {8, 64, 9, 30, 31, 42, 70, 43, 55, "CmbOrgUr", 58, 63, 69, 65, 68});
        list(TransferOptionColumn::PorostniSkupina,
             {0, 1, 10, 62, 14, 15, 16, 17, 34, 38, 44, 45, 46, 47, 48, 49, 51, 66, 67});
        list(TransferOptionColumn::Bezlesi, {2, 3, 11, 18, 19, 20, 21, 52, 53, 35, 39, 50, 54,
                                             "Ed1BLABLABLAdoBZL_DRUH", 59, "PoznamkaDoBZL_VYUZ"});
        list(TransferOptionColumn::JinyPozemek, {4, 5, 12, 22, 23, 24, 25, 56, 60, 36, 40});
        list(TransferOptionColumn::Ostatni, {6, 7, 13, 26, 27, 28, 29, 57, 61, 37, 41});
        list(TransferOptionColumn::Tabulky, {32, 33});
        return m;
    }();
    // RunTimePlaces() and RunTimeColumns() run in parallel: entry i of one gives the column of
    // entry i of the other. Grouping by that column lets the layout be compared with the expected
    // lists.
    std::map<TransferOptionColumn, std::vector<FormPlace>> columns;
    for (size_t i = 0; i < form.RunTimePlaces().size(); ++i)
        columns[form.RunTimeColumns()[i]].push_back(form.RunTimePlaces()[i]);
    ASSERT_EQ(columns.size(), size_t(kTransferOptionColumns));
    for (auto &[column, places] : columns) {
        // Creation order is not screen order, so each column is sorted by top edge first. The sort
        // also makes the overlap check below sufficient with neighbours only: if each control
        // starts at or below the end of the one before it, it clears the earlier ones too.
        std::stable_sort(places.begin(), places.end(),
                         [](const FormPlace &a, const FormPlace &b) { return a.top < b.top; });
        std::vector<QString> names;
        for (const FormPlace &p : places) {
            names.push_back(p.name);
            // Controls must line up with the left edge of their own column's heading, which ties
            // the grouping to the actual position on the form.
            EXPECT_EQ(p.left, form.PlaceOf(TFSPPolNactKYR::ColumnHeadingName(column))->left)
                << p.name.toStdString();
        }
        EXPECT_EQ(names, expected.at(column)) << TFSPPolNactKYR::ColumnHeading(column).toStdString();
        // No two controls of a column overlap.
        for (size_t i = 1; i < places.size(); ++i)
            EXPECT_GE(places[i].top, places[i - 1].top + places[i - 1].height)
                << places[i].name.toStdString();
    }

    // Every box can be reached: none lies under a button or the memo.
    for (const FormPlace &control : form.RunTimePlaces())
        for (const char *name : {"OKBtn", "CancelBtn", "ButZapVse", "ButVypVse", "Memo1"}) {
            const FormPlace *b = form.PlaceOf(QString::fromLatin1(name));
            // Two rectangles are apart as soon as one lies wholly to the left, right, above or
            // below the other. Touching edges count as apart, hence <= rather than <.
            const bool apart = control.left + control.width <= b->left ||
                               b->left + b->width <= control.left || control.top + control.height <= b->top ||
                               b->top + b->height <= control.top;
            EXPECT_TRUE(apart) << control.name.toStdString() << " under " << name;
        }

    const auto top = [&](const char *name) { return form.PlaceOf(QString::fromLatin1(name))->top; };
    // The first box lands at 8 + 17 + 10 = 35 and the next at 35 + 17 + 10 = 62, a step of 27. A
    // combo or edit sits 21 below its own box, and the following box leaves a gap of 10 after it,
    // so a change in spacing moves several of these figures.
    EXPECT_EQ(top("CHBxmMAJ_KODdoMAJ_KOD"), 8 + 17 + 10);
    EXPECT_EQ(top("CHBxmVLASTNIKdoMAJ_KOD"), 35 + 17 + 10);
    EXPECT_EQ(top("CHBxmKATSdoTB_PorKtg"), 424 + 27);
    EXPECT_EQ(top("CmbOrgUr"), top("CHBxmLS_KODDoOrgUr") + 21);
    EXPECT_EQ(top("CHBxmPAS_OHRdoPAS_OHR"), top("CmbOrgUr") + 21 + 10);
    EXPECT_EQ(top("Ed1BLABLABLAdoBZL_DRUH"), top("CHBxmBLABLABLAdoBZL_DRUH") + 21);
    EXPECT_EQ(top("CHBxmPoznamkaDoBZL_VYUZ"), top("Ed1BLABLABLAdoBZL_DRUH") + 17 + 10);
    EXPECT_EQ(form.PlaceOf(QStringLiteral("CmbOrgUr"))->width, 110);
    EXPECT_EQ(form.PlaceOf(QStringLiteral("PoznamkaDoBZL_VYUZ"))->width, 100);
    EXPECT_EQ(form.PlaceOf(QStringLiteral("CHBxmLTdoLTPSK"))->width, 200);
}

TEST_F(TransferOptionsFormTest, TicksAndTextsGoBothWays)
{
    // The record is filled before the form is built because the constructor copies ticks and texts
    // from it. Only one of the three texts is set, so the other two checks below show the record's
    // defaults.
    options.nastav(LTdoLTPSK, true);
    options.nastav(OLH_IDaOLH_PR_TITDoOLHdleTab1, true);
    options.TxtBLABLABLAdoBZL_DRUH = QStringLiteral("DRUH_X");
    TFSPPolNactKYR form(options);
    for (const auto &box : form.CheckBoxes())
        EXPECT_EQ(box->Checked(), box->PozadovaneNacteniZKyru() == LTdoLTPSK ||
                                      box->PozadovaneNacteniZKyru() == OLH_IDaOLH_PR_TITDoOLHdleTab1);
    EXPECT_EQ(form.Ed1BLABLABLAdoBZL_DRUH, QStringLiteral("DRUH_X"));
    EXPECT_EQ(form.PoznamkaDoBZL_VYUZ, QStringLiteral("Poznamka"));
    EXPECT_EQ(form.CmbOrgUr, QStringLiteral("2 - revír"));

    // A click ticks and writes the one memo line.
    form.Memo1().AddString(QStringLiteral("old"));
    TCheckBoxNactKYR *box = form.CheckBox(PocetCastiDoPSK_TEXT1);
    box->Click();
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(form.Memo1().CreateStringList(),
              QStringList{box->Caption() + QStringLiteral(" - ") + box->Vysvetleni()});

    // "Připoj vše" ticks every box, the texts stay.
    form.PoznamkaDoBZL_VYUZ = QStringLiteral("POZN");
    form.ButZapVseClick();
    EXPECT_EQ(form.Ed1BLABLABLAdoBZL_DRUH, QStringLiteral("DRUH_X"));
    EXPECT_EQ(form.CmbOrgUr, QStringLiteral("2 - revír"));
    // Ticks and edited texts reach the record when the form closes; the checks on the record
    // therefore follow this call.
    form.FormClose();
    EXPECT_EQ(options.NacteniZKyru.count(), size_t(kPocetVolebNacteniZKyru));
    EXPECT_TRUE(options.ma(DIL_PLOdoDIL_PLO) && options.ma(DoplnPSKBezlJinOSTKdyzNeni) &&
                options.ma(vytvorODDDleKyru));
    EXPECT_EQ(options.TxtPoznamkaDoBZL_VYUZ, QStringLiteral("POZN"));
    form.ButVypVseClick();
    // Cancelling writes back as well: the record goes from all options to none, and only odpoved
    // tells the caller not to transfer.
    form.CancelBtnClick();
    EXPECT_TRUE(options.NacteniZKyru.none());
    EXPECT_FALSE(form.odpoved);
}

// OrgUroven() accepts 1 to 3, with leading blanks allowed, and returns 0 for anything else. "12"
// gives 0, so the digit must not be followed by another one, and "4 - x" gives 0 because the level
// is out of range.
TEST(TransferOptionsOrgLevel, LeadingDigitNamesTheLevel)
{
    const std::pair<const char *, int> cases[] = {{"1 - správa", 1}, {"2 - revír", 2}, {"3 - lesní úsek", 3},
                                                  {" 3", 3},         {"revír", 0},     {"", 0},
                                                  {"4 - x", 0},      {"12", 0},        {"0", 0}};
    TPozadovaneNacteniZKyru1 options;
    TFSPPolNactKYR form(options);
    for (const auto &[text, level] : cases) {
        form.CmbOrgUr = QString::fromUtf8(text);
        EXPECT_EQ(form.OrgUroven(), level) << text;
    }
}

// ------------------------------------------------------------ the options step

// Answers the options form by a step of the test.
class ScriptedForms : public TransferForms {
public:
    // Registers itself as the windows used by the options step for as long as it lives, and clears
    // the registration on destruction so that no dangling pointer stays behind.
    ScriptedForms() { setTransferForms(this); }
    ~ScriptedForms() override { setTransferForms(nullptr); }
    void showOptions(TFSPPolNactKYR &form) override
    {
        // Read before the callback runs, so it holds the state the form opened with and not what
        // the test then ticks.
        shownWith = form.CheckBox(PARCISPARPODdoPRIDPOZNpor)->Checked();
        if (onOptions)
            onOptions(form);
    }
    void showNatureProtection(TFSpNactKyrOchrPrir &form) override
    {
        form.selected = radio;
        form.Button1Click();
    }
    std::function<void(TFSPPolNactKYR &)> onOptions;
    // Starts as true so that a later false can only come from a form that was really shown with
    // the option off.
    bool shownWith = true;
    int radio = -1;
};

class TransferOptionsStep : public ::testing::Test {
protected:
    // The record is shared by the whole process and survives a test; without this reset, ticks
    // from one test would leak into the next.
    void TearDown() override { PozadovaneNacteniZKyru() = {}; }
    QString file() const { return dir.filePath(QStringLiteral("NactKYR.NCL")); }
    port::ScriptedHost host;
    QTemporaryDir dir;
    ScriptedForms forms;
};

TEST_F(TransferOptionsStep, StornoKeepsTheTicksButDoesNotTransfer)
{
    // The callback presses no button, so the step itself has to close the form, and this closing
    // is what carries the ticks into the record and the file.
    forms.onOptions = [](TFSPPolNactKYR &form) {
        form.CheckBox(LTdoLTPSK)->SetChecked(true);
        form.CheckBox(PARCISPARPODdoPRIDPOZNpor)->SetChecked(true);
        form.PoznamkaDoBZL_VYUZ = QStringLiteral("POZ2");
    };
    std::unique_ptr<TFSPPolNactKYR> form;
    EXPECT_FALSE(ShowTransferOptions(file(), form)); // the form is closed as the window's close button would
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->closed());
    const TPozadovaneNacteniZKyru1 stored = NactiTransferOptions(file());
    EXPECT_TRUE(stored.ma(LTdoLTPSK));
    EXPECT_EQ(stored.TxtPoznamkaDoBZL_VYUZ, QStringLiteral("POZ2"));

    // Option 65 was ticked and packed into the record, yet the next showing
    // opens with it off: it is not kept in the file.
    EXPECT_TRUE(PozadovaneNacteniZKyru().ma(PARCISPARPODdoPRIDPOZNpor));
    // The second showing uses the same file and presses OK. LTdoLTPSK comes through ticked
    // although this callback never sets it.
    forms.onOptions = [](TFSPPolNactKYR &form) { form.OKBtnClick(); };
    EXPECT_TRUE(ShowTransferOptions(file(), form));
    EXPECT_FALSE(forms.shownWith);
    EXPECT_TRUE(form->odpoved);
    EXPECT_TRUE(PozadovaneNacteniZKyru().ma(LTdoLTPSK));
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(TransferOptionsStep, OrganisationLevelWithoutNumberIsRefusedBeforeTheRun)
{
    struct Case {
        const char *combo;
        bool orgOption;
        bool transfer;
    };
    // A level is required only when LS_KODDoOrgUr is ticked. "revír" has no number and gives level
    // 0: with the option on, the transfer is refused; with it off, the same text passes.
    const Case cases[] = {{"revír", true, false}, {"3 - lesní úsek", true, true}, {"revír", false, true}};
    for (const Case &c : cases) {
        // Messages pile up in the host, so they are cleared to let each case count its own.
        host.clear();
        forms.onOptions = [&](TFSPPolNactKYR &form) {
            // The previous case's choice was stored in the same file and would be loaded again, so
            // everything is unticked before the case sets its option.
            form.ButVypVseClick();
            form.CheckBox(LS_KODDoOrgUr)->SetChecked(c.orgOption);
            form.CmbOrgUr = QString::fromUtf8(c.combo);
            form.OKBtnClick();
        };
        std::unique_ptr<TFSPPolNactKYR> form;
        EXPECT_EQ(ShowTransferOptions(file(), form), c.transfer) << c.combo;
        EXPECT_EQ(host.messages().size(), c.transfer ? 0 : 1) << c.combo;
        if (!c.transfer) {
            EXPECT_TRUE(host.messages().value(0).contains(QStringLiteral("revír")));
        }
        // The choice is kept either way.
        EXPECT_EQ(NactiTransferOptions(file()).ma(LS_KODDoOrgUr), c.orgOption);
    }
}

TEST_F(TransferOptionsStep, WithoutWindowsNothingIsTransferred)
{
    // With no windows registered, both questions fall back to the answer that loads nothing: false
    // for the options and nenacitatNic for nature protection.
    setTransferForms(nullptr);
    std::unique_ptr<TFSPPolNactKYR> form;
    EXPECT_FALSE(ShowTransferOptions(file(), form));
    EXPECT_EQ(ChooseNatureProtection(), nenacitatNic);
    setTransferForms(&forms);
}

TEST_F(TransferOptionsStep, NatureProtectionChoice)
{
    const auto &radios = TFSpNactKyrOchrPrir::RadioButtons();
    ASSERT_EQ(radios.size(), 8u);
    // Position and enumerator value must agree, because the selected index decides which choice is
    // returned.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(int(radios[size_t(i)].value), i);
    EXPECT_EQ(
        QString::fromUtf8(radios[0].caption),
        QStringLiteral("EVL_KOD                                                soubor \"EVL_2010.shp\""));
    EXPECT_EQ(radios[7].width, 137);
    // No selection (-1), the last button (7) and an index beyond the eight buttons (99) all end as
    // nenacitatNic; the others return the value of their button.
    const std::pair<int, TCoNacistzOchrPrir> cases[] = {{-1, nenacitatNic},   {0, nacistEVL},
                                                        {6, NacistZCHU},      {7, nenacitatNic},
                                                        {3, NacistUSESNazev}, {99, nenacitatNic}};
    for (const auto &[radio, value] : cases) {
        forms.radio = radio;
        EXPECT_EQ(ChooseNatureProtection(), value) << radio;
    }
}

} // namespace
