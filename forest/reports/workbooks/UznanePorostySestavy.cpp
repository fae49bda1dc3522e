/*
 * Writes the forms of the recognised seed stands, one workbook per form, from the rows the unit's
 * set holds at the time of the call. The three public functions differ only in the table of forms
 * they pass to zapisFormulareUP, which binds the source, prepares the rows and their area cells
 * once and then goes through the table. For each form zapisFormularUP opens the template, makes
 * room for the rows, writes the columns the table names and saves the result. The steps share the
 * current workbook of the Excel layer, so their order matters and forms cannot be interleaved. A
 * form that fails with an Excel error is reported and the next one still runs.
 */
#include "forest/reports/workbooks/UznanePorostySestavy.h"

#include "forest/codelists/ForestNumbers.h"
#include "forest/model/sets/ForestText.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_UznanePorosty.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/unit/e_LesniCelek.h"

#include "platform/port/bde/TableBackend.h"

#include <bit>
#include <cstring>
#include <utility>
#include <vector>

namespace pluvo {

namespace {

// A cell's value made once for all the forms of a run: an area is a text
// with two decimals, which the sheet reads back as the number it shows.
struct BunkaUP {
    QString text;
    double cislo = 0;
    // Says which of the two values counts: cislo when true, text when false.
    bool jeCislo = false;

    void zapis(excel::Sheet &list, int radek, int sloupec) const
    {
        // As the sheet writes a text value (setValue), decided once.
        if (jeCislo)
            list.setNumber(radek, sloupec, cislo);
        else
            list.setString(radek, sloupec, text);
    }
};

// The number is read back from the formatted text, not taken from `plocha`, so the sheet gets no
// digits beyond the two decimals: 1.234 becomes the text 1.23 and then the number 1.23. If the
// text is not accepted as a plain decimal, jeCislo stays false and the text itself is written.
BunkaUP bunkaPlochy(double plocha)
{
    BunkaUP b;
    b.text = forest::FormatFixed(plocha, 6, 2);
    b.jeCislo = excel::IsPlainDecimal(b.text, &b.cislo);
    return b;
}

// The two areas of every row, as their cells take them. The rows of one
// stand group share its area: a value the same as the row before's (bit
// for bit: -0 is written otherwise than 0) is not formatted again.
struct PlochyUP {
    // Both vectors run parallel to the rows given to the constructor: element i belongs to row i,
    // repeated values included, so HodnotaUP::zapis can index them directly.
    std::vector<BunkaUP> skupiny;
    std::vector<BunkaUP> dreviny;

    explicit PlochyUP(const std::vector<TUznanePorosty *> &radky)
    {
        skupiny.reserve(radky.size());
        dreviny.reserve(radky.size());
        // Adds exactly one cell per call, either formatted or copied from the one before. Areas
        // 2.5, 2.5, 0.8 give a formatted cell, a copy and a formatted cell. The empty test must
        // come first: `predchozi` starts at 0, so a first row with area 0 would otherwise match it
        // and back() would be called on an empty vector.
        const auto pridej = [](std::vector<BunkaUP> &bunky, double plocha, double &predchozi) {
            if (bunky.empty() || std::bit_cast<quint64>(plocha) != std::bit_cast<quint64>(predchozi))
                bunky.push_back(bunkaPlochy(plocha));
            else
                bunky.push_back(bunky.back());
            predchozi = plocha;
        };
        // Each column remembers its own previous value, since the group's area and the species'
        // area of a row change independently.
        double skupina = 0, drevina = 0;
        for (const TUznanePorosty *r : radky) {
            pridej(skupiny, r->PlochaSkupiny, skupina);
            pridej(dreviny, r->PlochaDreviny, drevina);
        }
    }
};

// Chooses which vector of PlochyUP a field takes its cell from; Zadna marks a field that is not an
// area.
enum class PlochaUP { Zadna, Skupiny, Dreviny };

// A field of a row as the forms write it: a whole number goes into its
// cell as the number (what its decimal text would become there), a text
// as the text, an area with two decimals as that text.
struct HodnotaUP {
    // At most one of the three members is set for a field. With none set the field is the empty
    // one, which zapis writes as an empty string.
    QString (*text)(const TUznanePorosty &) = nullptr;
    int (*cele)(const TUznanePorosty &) = nullptr;
    PlochaUP plocha = PlochaUP::Zadna;

    // `index` must be the position of `r` in the very row list `plochy` was built from. An area is
    // taken by that index and not from `r`, so a mismatch would put another row's area into the
    // cell without any error.
    void zapis(excel::Sheet &list, int radek, int sloupec, const TUznanePorosty &r, std::size_t index,
               const PlochyUP &plochy) const
    {
        if (cele)
            list.setNumber(radek, sloupec, double(cele(r)));
        else if (plocha != PlochaUP::Zadna)
            (plocha == PlochaUP::Skupiny ? plochy.skupiny : plochy.dreviny)[index].zapis(list, radek, sloupec);
        else
            list.setValue(radek, sloupec, text ? text(r) : QString());
    }
};

// The lambdas passed here and to celeUP must capture nothing, because only then do they convert to
// the plain function pointers kept in HodnotaUP.
HodnotaUP textUP(QString (*f)(const TUznanePorosty &))
{
    return {f, nullptr};
}

HodnotaUP celeUP(int (*f)(const TUznanePorosty &))
{
    return {nullptr, f};
}

// The fields by name; an unknown name writes an empty cell.
const HodnotaUP &poleUP(const char *jmeno)
{
    using R = const TUznanePorosty &;
    // Built on the first call and never changed afterwards, so the references handed out, and the
    // pointers zapisFormularUP keeps to them, stay valid. A field added here can be used by the
    // form tables at once under its name.
    static const std::vector<std::pair<const char *, HodnotaUP>> pole = {
        {"Drevina", textUP([](R r) { return r.Drevina; })},
        {"oblastProvenience", textUP([](R r) { return r.oblastProvenience; })},
        {"vyskovePasmo", textUP([](R r) { return r.vyskovePasmo; })},
        {"vek", celeUP([](R r) { return r.vek; })},
        {"bonita", celeUP([](R r) { return r.bonita; })},
        {"Zakm", celeUP([](R r) { return r.Zakm; })},
        {"Zast", celeUP([](R r) { return r.Zast; })},
        {"poradoveCisloPorostu", celeUP([](R r) { return r.poradoveCisloPorostu; })},
        {"NoveOznaceniPorSkupiny", textUP([](R r) { return r.NoveOznaceniPorSkupiny; })},
        {"Oddeleni", celeUP([](R r) { return r.Oddeleni; })},
        {"Dilec", textUP([](R r) { return r.Dilec; })},
        {"Porost", textUP([](R r) { return r.Porost; })},
        {"PorostniSkupina", textUP([](R r) { return r.PorostniSkupina; })},
        {"StareOznaceniPorSkupiny", textUP([](R r) { return r.StareOznaceniPorSkupiny; })},
        {"PlochaSkupiny", {nullptr, nullptr, PlochaUP::Skupiny}},
        {"PlochaDreviny", {nullptr, nullptr, PlochaUP::Dreviny}},
        {"FenotypTrida", textUP([](R r) { return r.FenotypTrida; })},
        {"EvidCisloUznaneJednotky", textUP([](R r) { return r.EvidCisloUznaneJednotky; })},
        {"PopisBonVekZakmZast", textUP([](R r) { return r.PopisBonVekZakmZast; })},
        {"PopisZast", textUP([](R r) { return r.PopisZast; })},
        {"PuvodPorostu", celeUP([](R r) { return r.PuvodPorostu; })},
        {"OchranLhuta", textUP([](R r) { return r.OchranLhuta; })},
        {"NavrhOmezMytTez", celeUP([](R r) { return r.NavrhOmezMytTez; })},
        {"Poznamka", textUP([](R r) { return r.Poznamka; })},
    };
    // The names are compared by content; comparing the pointers would only test whether two
    // literals share an address.
    for (const auto &[n, f] : pole)
        if (std::strcmp(n, jmeno) == 0)
            return f;
    // Static like the table, because the caller keeps its address. A misspelt name in a form table
    // therefore raises no error and shows up only as an empty column.
    static const HodnotaUP prazdna;
    return prazdna;
}

// One column of a form: `posun` counts columns from the cell "Zacatek" and may be negative, `pole`
// is a name known to poleUP.
struct SloupecUP {
    int posun;
    const char *pole;
};

struct FormularUP {
    // Serves both as the template's name and as the name of the saved workbook.
    const char *nazev;
    // The name of the cell before which the rows are inserted. The tables spell it "konec" or
    // "Konec", following the form.
    const char *konec;
    // Whether the region number is written into the cell "kraj" of the form.
    bool kraj;
    std::vector<SloupecUP> sloupce;
};

// Sixteen columns without a gap, offsets 0 to 15. Two forms of formulare2014 copy this list, so a
// change here alters both.
const std::vector<SloupecUP> &sloupceUznPor23()
{
    static const std::vector<SloupecUP> s = {{0, "poradoveCisloPorostu"},
                                             {1, "Drevina"},
                                             {2, "oblastProvenience"},
                                             {3, "vyskovePasmo"},
                                             {4, "PuvodPorostu"},
                                             {5, "vek"},
                                             {6, "Oddeleni"},
                                             {7, "Dilec"},
                                             {8, "Porost"},
                                             {9, "PorostniSkupina"},
                                             {10, "Zakm"},
                                             {11, "Zast"},
                                             {12, "PlochaSkupiny"},
                                             {13, "PlochaDreviny"},
                                             {14, "FenotypTrida"},
                                             {15, "Poznamka"}};
    return s;
}

// An offset left out of a list, such as 2 in "posudek" or 4 in "uznani_identif", is a column the
// row filling does not touch. "posudek_vurin" has four separate columns where "posudek" has the
// single PopisBonVekZakmZast, so the fields after it lie three further right: PlochaSkupiny at 11
// instead of 8.
const std::vector<FormularUP> &formulare2004()
{
    static const std::vector<FormularUP> f = {
        {"posudek",
         "konec",
         true,
         {{0, "Drevina"},
          {1, "StareOznaceniPorSkupiny"},
          {3, "poradoveCisloPorostu"},
          {4, "NoveOznaceniPorSkupiny"},
          {5, "oblastProvenience"},
          {6, "vyskovePasmo"},
          {7, "PopisBonVekZakmZast"},
          {8, "PlochaSkupiny"},
          {9, "PlochaDreviny"},
          {10, "FenotypTrida"},
          {11, "PuvodPorostu"},
          {12, "OchranLhuta"},
          {13, "NavrhOmezMytTez"},
          {14, "Poznamka"}}},
        {"uznani_identif",
         "Konec",
         true,
         {{0, "oblastProvenience"},
          {1, "vyskovePasmo"},
          {2, "PuvodPorostu"},
          {3, "vek"},
          {5, "NoveOznaceniPorSkupiny"},
          {6, "PlochaSkupiny"},
          {7, "PlochaDreviny"},
          {8, "FenotypTrida"}}},
        {"uznani_selekt",
         "Konec",
         true,
         {{0, "EvidCisloUznaneJednotky"},
          {1, "poradoveCisloPorostu"},
          {2, "NoveOznaceniPorSkupiny"},
          {3, "oblastProvenience"},
          {4, "vyskovePasmo"},
          {5, "PopisBonVekZakmZast"},
          {6, "PlochaSkupiny"},
          {7, "PlochaDreviny"},
          {8, "FenotypTrida"},
          {9, "PuvodPorostu"},
          {10, "OchranLhuta"},
          {11, "NavrhOmezMytTez"},
          {12, "Poznamka"}}},
        {"posudek_vurin",
         "konec",
         true,
         {{0, "Drevina"},
          {1, "StareOznaceniPorSkupiny"},
          {3, "poradoveCisloPorostu"},
          {4, "NoveOznaceniPorSkupiny"},
          {5, "oblastProvenience"},
          {6, "vyskovePasmo"},
          {7, "bonita"},
          {8, "vek"},
          {9, "Zakm"},
          {10, "PopisZast"},
          {11, "PlochaSkupiny"},
          {12, "PlochaDreviny"},
          {13, "FenotypTrida"},
          {14, "PuvodPorostu"},
          {15, "OchranLhuta"},
          {16, "NavrhOmezMytTez"},
          {17, "Poznamka"}}},
    };
    return f;
}

// The last form takes only seven fields and no area; the first two have the same columns and
// differ by template.
const std::vector<FormularUP> &formulare2014()
{
    static const std::vector<FormularUP> f = {
        {"UznPor23", "konec", true, sloupceUznPor23()},
        {"UznPor25", "konec", true, sloupceUznPor23()},
        {"UznPor27b",
         "konec",
         true,
         {{0, "poradoveCisloPorostu"},
          {1, "oblastProvenience"},
          {2, "vyskovePasmo"},
          {3, "Oddeleni"},
          {4, "Dilec"},
          {5, "Porost"},
          {6, "PorostniSkupina"}}},
    };
    return f;
}

// Offset -1 is the column just left of "Zacatek", so these templates need at least one column
// before that cell. Neither form writes the region. Offsets 6 in the first form and 4 and 9 in the
// second are left untouched.
const std::vector<FormularUP> &formulare2010()
{
    static const std::vector<FormularUP> f = {
        {"posudek10",
         "konec",
         false,
         {{-1, "poradoveCisloPorostu"},
          {0, "Drevina"},
          {1, "StareOznaceniPorSkupiny"},
          {2, "Oddeleni"},
          {3, "Dilec"},
          {4, "Porost"},
          {5, "PorostniSkupina"},
          {7, "oblastProvenience"},
          {8, "vyskovePasmo"},
          {9, "bonita"},
          {10, "vek"},
          {11, "Zakm"},
          {12, "Zast"},
          {13, "PlochaSkupiny"},
          {14, "PlochaDreviny"},
          {15, "FenotypTrida"},
          {16, "PuvodPorostu"},
          {17, "Poznamka"},
          {18, "OchranLhuta"},
          {19, "NavrhOmezMytTez"}}},
        {"uznani_identif10",
         "Konec",
         false,
         {{-1, "Drevina"},
          {0, "oblastProvenience"},
          {1, "vyskovePasmo"},
          {2, "PuvodPorostu"},
          {3, "vek"},
          {5, "Oddeleni"},
          {6, "Dilec"},
          {7, "Porost"},
          {8, "PorostniSkupina"},
          {10, "PlochaSkupiny"},
          {11, "PlochaDreviny"},
          {12, "FenotypTrida"}}},
    };
    return f;
}

// One form from its template; false after a protocol line naming it.
bool zapisFormularUP(TLesniCelek &celek, TUznanePorostyMN &sada, const std::vector<TUznanePorosty *> &radky,
                     const PlochyUP &plochy, const FormularUP &formular, const QString &program)
{
    const QString nazev = QString::fromLatin1(formular.nazev);
    const QString zdroj = celek.ZdrojNazev();
    try {
        // Later steps work on the current workbook, so anything left open is closed first and the
        // template is opened alone.
        ZavriVsechnySesity();
        OtevriSablonu(CestaSablony(program, nazev), true);
        // The filling goes on in a scratch workbook; the form's own output path is not touched
        // until the final save.
        UlozSestavuDoVypoctu(zdroj, QStringLiteral("zzz"));
        // The rows go in before the end cell at once, then each row's cells
        // at their offsets from "Zacatek" of the sheet "List1".
        VlozRadkyPredPojmenovanouBunku(QString::fromLatin1(formular.konec), int(radky.size()));
        // The start cell is looked up only after the rows have been inserted, so the coordinates
        // fit the sheet as it is about to be filled.
        int zacatekRadek = 0, zacatekSloupec = 0;
        if (!NajdiPojmenovanouBunku(AktualniSesit(), QStringLiteral("Zacatek"), zacatekRadek,
                                    zacatekSloupec)) {
            const QString zprava =
                QStringLiteral("Šablona \"") + nazev +
                QStringLiteral("\" nemá pojmenovanou buňku \"Zacatek\"; sestava se nevytvoří.");
            ProtokolRadek(zprava);
            throw SestavaPreskocena(zprava);
        }
        // The field names are resolved once per form, not for each cell, which leaves only a
        // pointer to follow in the loop over rows and columns.
        std::vector<std::pair<int, const HodnotaUP *>> sloupce;
        for (const SloupecUP &s : formular.sloupce)
            sloupce.emplace_back(s.posun, &poleUP(s.pole));
        // With no rows the sheet "List1" is not asked for at all, but the header cells are still
        // filled and the form is saved without data rows.
        if (!radky.empty()) {
            excel::Sheet &list = List1AktualnihoSesitu();
            // Row i lands i + 1 rows below "Zacatek". With "Zacatek" at row 10 and column 2, the
            // first row's field at offset 3 goes to row 11, column 5. The same i picks the row's
            // area cells.
            for (size_t i = 0; i < radky.size(); ++i)
                for (const auto &[posun, hodnota] : sloupce)
                    hodnota->zapis(list, zacatekRadek + int(i) + 1, zacatekSloupec + posun, *radky[i], i, plochy);
        }
        // The set is passed along with the plan header, so that named cells can take values from
        // either.
        VyplnPojmenovaneBunkyZLHC(celek.LHC(), &sada);
        // Offsets 0 and 0 address the named cell itself, and the number is written as text. Only
        // forms marked for it reach this, so the others need no such cell.
        if (formular.kraj)
            ZapisTextOdPojmenovaneBunky(QStringLiteral("kraj"), 0, 0, QString::number(sada.Kraj()));
        // The output is written only here, after everything is filled: an exception in an earlier
        // step leaves a workbook from a previous run as it was.
        UlozAktualniSesitJako(CestaSestavy(zdroj, nazev));
        ZavriVsechnySesity();
        return true;
    } catch (const excel::ExcelError &e) {
        // An Excel error ends this form alone; the false returned below keeps it out of the list
        // of written files.
        ProtokolRadek(QStringLiteral("Formulář uznaných porostů \"") + nazev +
                      QStringLiteral("\" se nevytvoří: ") + e.message());
    }
    // Reached only after a caught error: the half-filled workbook is closed so that it does not
    // stay current for the next form.
    ZavriVsechnySesity();
    return false;
}

QStringList zapisFormulareUP(TLesniCelek &celek, const std::vector<FormularUP> &formulare,
                             const QString &slozkaProgramu)
{
    // A unit without the set, or a source that cannot be bound, gives an empty list before any
    // template is opened.
    TUznanePorostyMN *sada = UznanePorostyCelku(celek);
    // The forms go beside the source: its store is bound first.
    if (!sada || !NavazZdrojCelku(celek))
        return {};
    const QString program = slozkaProgramu.isEmpty() ? celek.ProgramovyAdresar() : slozkaProgramu;
    // The rows, their areas and the set's species codes are the same for
    // every form.
    const std::vector<TUznanePorosty *> radky = sada->Radky();
    // Built from the same `radky` that every form receives, which keeps the indexes of rows and
    // area cells in step.
    const PlochyUP plochy(radky);
    // Keeps the species codes held for exactly as long as the forms are being written. The
    // destructor releases them on every way out of the function, an exception included.
    struct DrzeneZkratky {
        TUznanePorostyMN &sada;
        explicit DrzeneZkratky(TUznanePorostyMN &s) : sada(s) { sada.DrzZkratky(true); }
        ~DrzeneZkratky() { sada.DrzZkratky(false); }
        // A copy would release the codes in its own destructor while the original still relies on
        // them, so copying is ruled out.
        DrzeneZkratky(const DrzeneZkratky &) = delete;
        DrzeneZkratky &operator=(const DrzeneZkratky &) = delete;
    } drzene(*sada);
    QStringList zapsane;
    // The listed path is put together from the same source name and form name as in the save, and
    // only for a form that was saved.
    for (const FormularUP &f : formulare)
        if (zapisFormularUP(celek, *sada, radky, plochy, f, program))
            zapsane << CestaSestavy(celek.ZdrojNazev(), QString::fromLatin1(f.nazev));
    return zapsane;
}

} // namespace

// Four forms, each with the region cell. The rows are taken as the set holds them, so any
// selection by region or species must be done before the call.
QStringList VystupDoExceluProUznanePorosty_29_2004sb(TLesniCelek &celek, const QString &slozkaProgramu)
{
    return zapisFormulareUP(celek, formulare2004(), slozkaProgramu);
}

// Three forms, also with the region cell. Rows and area cells are prepared anew for this call, so
// a change of the set since the previous one is taken in.
QStringList VystupDoExceluProUznanePorosty_29_2004sbPlZn2014(TLesniCelek &celek,
                                                             const QString &slozkaProgramu)
{
    return zapisFormulareUP(celek, formulare2014(), slozkaProgramu);
}

// Two forms without the region cell; a region chosen beforehand still shows in which rows the set
// holds.
QStringList VystupDoExceluProUznanePorosty_44_2010sb(TLesniCelek &celek, const QString &slozkaProgramu)
{
    return zapisFormulareUP(celek, formulare2010(), slozkaProgramu);
}

} // namespace pluvo
