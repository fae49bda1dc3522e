// The templates of the reports that read the plan data themselves: the
// government-regulation lists, the four care plans and the forms of the
// recognised seed stands. Each holds the sheet "List1" with the rows and
// named cells its report writes at; the look (headings, borders) is ours.

#include "forest/reports/excel/SablonySestav.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace pluvo {

namespace {

using excel::BorderWeight;
using excel::CellRange;
using excel::Sheet;

void tucnyText(Sheet &list, int radek, int sloupec, const QString &text, int velikost = 10)
{
    list.setString(radek, sloupec, text);
    list.setCharactersFont(radek, sloupec, 1, 200, QStringLiteral("Arial"), velikost,
                           QStringLiteral("Tučné"));
}

void radekHlavicek(Sheet &list, int radek, int sloupec, const QStringList &texty)
{
    for (int i = 0; i < texty.size(); ++i) {
        if (!texty[i].isEmpty())
            tucnyText(list, radek, sloupec + i, texty[i]);
        list.setBottomBorder(radek, sloupec + i, BorderWeight::Thin);
    }
}

void okrajRadku(Sheet &list, int radek, int od, int po, BorderWeight tloustka)
{
    for (int c = od; c <= po; ++c)
        list.setBottomBorder(radek, c, tloustka);
}

// The unit's code and name in the header cells the report fills.
void hlavickaCelku(excel::Workbook &wb, Sheet &list, int radek)
{
    list.setString(radek, 1, QStringLiteral("LHC:"));
    wb.defineName(QStringLiteral("LHC_KOD"), &list, {radek, 2, radek, 2});
    wb.defineName(QStringLiteral("LHC_NAZ"), &list, {radek, 3, radek, 3});
}

// The regulation lists: title, unit, headings in row 4, rows from row 5.
void kresliVladniNarizeni(excel::Workbook &wb, Sheet &list, const QString &nadpis, const QStringList &sloupce)
{
    tucnyText(list, 1, 1, nadpis, 12);
    hlavickaCelku(wb, list, 2);
    radekHlavicek(list, 4, 1, sloupce);
}

const QStringList &zacatekSloupcuVN()
{
    static const QStringList s{
        QStringLiteral("Odd."),    QStringLiteral("Díl."),       QStringLiteral("Por."),
        QStringLiteral("PSK"),     QStringLiteral("Plocha PSK"), QStringLiteral("Katastrální území"),
        QStringLiteral("Parcely"), QStringLiteral("Etáž"),       QStringLiteral("Plocha et.")};
    return s;
}

// The care plans: rows 1 to 3 above the page head, the page head in row 4,
// the head row of a stand group in row 5, the data row in row 6, rows 7 to
// 9 spare; rows 1 to 3 and 5 to 9 go when the plan is done.
void kresliPlanPece(Sheet &list, const QString &nadpis, const QStringList &sloupce, bool vyhlaska)
{
    tucnyText(list, 1, 1, nadpis, 12);
    radekHlavicek(list, 4, 1, sloupce);
    list.setRowHeight(4, 26);
    // The head row: the designation bold, a thin line above the group.
    for (int c = 2; c <= 13; ++c)
        list.setCharactersFont(5, c, 1, 200, QStringLiteral("Arial"), 9,
                               c == 2 ? QStringLiteral("Tučné") : QStringLiteral("Obyčejné"));
    for (int c = 2; c <= 13; ++c)
        list.setCharactersFont(6, c, 1, 200, QStringLiteral("Arial"), 9, QStringLiteral("Obyčejné"));
    if (vyhlaska)
        list.setString(7, 1, QStringLiteral("(vzorové řádky 5 a 6 se po vyplnění mažou)"));
}

// The forms of the recognised seed stands: title, unit, region and
// species in the header, headings under them; the rows go between the cell
// "Zacatek" (the headings' row, in column `zacatek`: 2 where a form writes
// one column left of it) and the end cell.
void kresliUznanePorosty(excel::Workbook &wb, Sheet &list, const QString &nadpis, const QStringList &sloupce,
                         int zacatek, const QString &konec, bool kraj)
{
    tucnyText(list, 1, 1, nadpis, 12);
    hlavickaCelku(wb, list, 2);
    list.setString(3, 1, QStringLiteral("Dřeviny:"));
    wb.defineName(QStringLiteral("ZkrUznDr"), &list, {3, 2, 3, 2});
    if (kraj) {
        list.setString(3, 4, QStringLiteral("Kraj:"));
        wb.defineName(QStringLiteral("kraj"), &list, {3, 5, 3, 5});
    }
    radekHlavicek(list, 5, 1, sloupce);
    wb.defineName(QStringLiteral("Zacatek"), &list, {5, zacatek, 5, zacatek});
    list.setString(6, 1, QStringLiteral("Konec seznamu"));
    okrajRadku(list, 6, 1, int(sloupce.size()), BorderWeight::Medium);
    wb.defineName(konec, &list, {6, 1, 6, 1});
}

QStringList nadpisySloupcu(std::initializer_list<const char *> texty)
{
    QStringList out;
    for (const char *t : texty)
        out << QString::fromUtf8(t);
    return out;
}

// The two lists of recognised sources of 2014, of the same columns.
void kresliSeznamUznanych(excel::Workbook &wb, Sheet &list, const QString &nadpis)
{
    kresliUznanePorosty(wb, list, nadpis,
                        nadpisySloupcu({"Poř. č.", "Dřevina", "Obl. prov.", "Výš. pásmo", "Původ", "Věk",
                                        "Odd.", "Díl.", "Por.", "PSK", "Zakm.", "Zast.", "Pl. skupiny",
                                        "Pl. dřeviny", "Fenotyp", "Poznámka"}),
                        1, QStringLiteral("konec"), true);
}

// The area-by-parcel list: heading in rows 1 to 5, the pattern row 7
// (areas with four and two decimals) between the spare rows 6 and 8, which
// go when a workbook is done.
void kresliPlochyDleParcel(Sheet &list)
{
    tucnyText(list, 1, 1, QStringLiteral("Plochy porostních skupin a ostatních ploch dle parcel"), 12);
    const QStringList horni = nadpisySloupcu({"Katastrální území", "", "Parcela", "Podl.", "Druh poz.",
                                              "Výměra na parcele", "Odd.", "Díl.", "Por.", "PSK / číslo"});
    radekHlavicek(list, 4, 1, horni);
    const QStringList plochy = nadpisySloupcu({"Lesní pozemky", "", "Porostní půda", "Bezlesí", "",
                                               "Jiné pozemky", "", "Celkem", "Ostatní plochy"});
    radekHlavicek(list, 4, 14, plochy);
    list.setString(5, 6, QStringLiteral("ha"));
    for (int c : {14, 16, 17, 19, 21, 22})
        list.setString(5, c, QStringLiteral("ha"));
    okrajRadku(list, 5, 1, 22, BorderWeight::Medium);
    list.setString(6, 1, QStringLiteral("(vzorové řádky 6 až 8 se po vyplnění mažou)"));
    list.setNumberFormat({7, 6, 7, 6}, QStringLiteral("0.0000"));
    for (int c : {14, 16, 17, 19, 21, 22})
        list.setNumberFormat({7, c, 7, c}, QStringLiteral("0.00"));
    list.setColumnWidth(1, 1, 16);
    list.setColumnWidth(2, 2, 2);
    list.setColumnWidth(6, 6, 17);
    list.setColumnWidth(7, 9, 6);
    list.setColumnWidth(10, 10, 12);
    // The columns between the area columns stay empty.
    for (int c : {11, 12, 13, 15, 18, 20})
        list.setColumnWidth(c, c, 2);
    for (int c : {14, 16, 17, 19, 21, 22})
        list.setColumnWidth(c, c, 13);
    list.setLandscape(true);
}

// The owners with their title deeds and parcels: headings in row 1, one
// owner per row from row 2.
void kresliMajiteleSParcelami(Sheet &list)
{
    radekHlavicek(list, 1, 1,
                  nadpisySloupcu({"Kód majitele", "Druh", "Název majitele", "Katastrální území", "Listy vlastnictví",
                                  "Parcely", "Porosty"}));
    list.setNumberFormat({2, 1, 2000, 7}, QStringLiteral("@"));
    // The code and cadastral-area columns as wide as their headings.
    list.setColumnWidth(1, 1, 13);
    list.setColumnWidth(3, 3, 30);
    list.setColumnWidth(4, 4, 17);
    list.setColumnWidth(5, 7, 30);
    list.setLandscape(true);
}

// The parcel separate of one owner: the header cells the report fills
// (rows 2 to 15), the list's headings in row 18, the pattern line in row
// 20 and the block after the list in rows 23 to 32; rows 19 to 34 go
// when the separate is filled.
void kresliSeparat(Sheet &list)
{
    tucnyText(list, 1, 1, QStringLiteral("Protokol o parcelách majitele"), 12);
    const std::pair<int, const char *> popisky[] = {{2, "Organizace:"},  {3, "LHC:"},      {4, "Platnost LHP:"},
                                                   {7, "Kód majitele:"}, {8, "Majitel:"}, {11, "Listy vlastnictví:"},
                                                   {12, "Katastr:"},     {15, "Maximální těžba (m3):"}};
    for (const auto &[radek, text] : popisky)
        list.setString(radek, 1, QString::fromUtf8(text));
    radekHlavicek(list, 18, 2,
                  nadpisySloupcu({"Parcela", "Podl.", "PK parcela", "PK podl.", "Výměra (ha)", "", "", "Odd.", "Díl.",
                                  "Por."}));
    list.setNumberFormat({20, 6, 20, 6}, QStringLiteral("0.0000"));
    list.setString(23, 2, QStringLiteral("Celkem"));
    list.setNumberFormat({23, 6, 23, 6}, QStringLiteral("0.0000"));
    okrajRadku(list, 22, 2, 11, BorderWeight::Thin);
    list.setString(27, 2, QStringLiteral("Vypracoval:"));
    list.setString(29, 2, QStringLiteral("Datum:"));
    list.setString(31, 2, QStringLiteral("Podpis majitele:"));
    list.setColumnWidth(1, 1, 20);
    list.setColumnWidth(2, 6, 11);
    list.setColumnWidth(7, 8, 2);
    list.setColumnWidth(9, 11, 6);
    list.setLandscape(true);
}

struct PrimaSablona {
    const char *nazev;
    std::function<void(excel::Workbook &, Sheet &)> kresli;
};

const std::vector<PrimaSablona> &primeSablony()
{
    static const std::vector<PrimaSablona> sablony = {
        {"PlochParc", [](excel::Workbook &, Sheet &l) { kresliPlochyDleParcel(l); }},
        {"MajitLvParc", [](excel::Workbook &, Sheet &l) { kresliMajiteleSParcelami(l); }},
        {"zelbov-protokol", [](excel::Workbook &, Sheet &l) { kresliSeparat(l); }},
        {"Zachov_HS",
         [](excel::Workbook &wb, Sheet &l) {
             kresliVladniNarizeni(
                 wb, l, QStringLiteral("Porostní skupiny EVL, PO a zvláštních statusů 55 a 56 k obnově"),
                 zacatekSloupcuVN() + nadpisySloupcu({"HS", "Věk", "Obmýtí", "Obn. doba"}));
         }},
        {"MZD_Tarvonix",
         [](excel::Workbook &wb, Sheet &l) {
             kresliVladniNarizeni(
                 wb, l, QStringLiteral("Porostní skupiny s podílem MZD nad základním podílem"),
                 zacatekSloupcuVN() + nadpisySloupcu({"Věk", "Zakm.", "HS", "Hl. dřevina", "MZD nad zákl. %",
                                                      "SLT", "LT", "Zákl. MZD %", "Zast. hl. dř."}));
         }},
        {"PlanPece2",
         [](excel::Workbook &, Sheet &l) {
             kresliPlanPece(l, QStringLiteral("Plán péče: výchova, těžby a zalesnění"),
                            nadpisySloupcu({"", "Porost", "", "Plocha", "LT", "", "MZD", "Dřevina", "Zast.",
                                            "Věk", "Zásahy a zalesnění", "Nal.", "Výchova / těžba"}),
                            false);
         }},
        {"PlanPece",
         [](excel::Workbook &, Sheet &l) {
             kresliPlanPece(l, QStringLiteral("Plán péče: výchova"),
                            nadpisySloupcu({"", "Porost", "", "Plocha", "LT", "", "MZD", "Dřevina", "Zast.",
                                            "Věk", "", "Nal.", "Výchova"}),
                            false);
         }},
        {"PlanPeceVyhl",
         [](excel::Workbook &, Sheet &l) {
             kresliPlanPece(l, QStringLiteral("Plán péče podle vyhlášky č. 60/2008 Sb."),
                            nadpisySloupcu({"", "Porost", "Etáž", "Plocha", "HS", "Dřevina", "Zast.", "Výška",
                                            "", "Navržený zásah", "Naléhavost", "Poznámka"}),
                            true);
         }},
        {"PlanPeceVyh11",
         [](excel::Workbook &, Sheet &l) {
             kresliPlanPece(l, QStringLiteral("Plán péče podle vyhlášky č. 60/2008 Sb. s objemy těžeb"),
                            nadpisySloupcu({"", "Porost", "Etáž", "Plocha", "HS", "Dřevina", "Zast.", "Výška",
                                            "Přib. vzd.", "Navržený zásah", "Objem m3", "Naléhavost",
                                            "Poznámka / využití"}),
                            true);
         }},
        {"posudek",
         [](excel::Workbook &wb, Sheet &l) {
             kresliUznanePorosty(
                 wb, l, QStringLiteral("Posudek zdroje reprodukčního materiálu"),
                 nadpisySloupcu({"Dřevina", "Staré ozn.", "", "Poř. č.", "Nové ozn.", "Obl. prov.",
                                 "Výš. pásmo", "Bon., věk, zakm., zast.", "Pl. skupiny", "Pl. dřeviny",
                                 "Fenotyp", "Původ", "Ochr. lhůta", "Návrh těžby", "Poznámka"}),
                 1, QStringLiteral("konec"), true);
         }},
        {"uznani_identif",
         [](excel::Workbook &wb, Sheet &l) {
             kresliUznanePorosty(wb, l, QStringLiteral("Uznání: identifikovaný zdroj"),
                                 nadpisySloupcu({"Obl. prov.", "Výš. pásmo", "Původ", "Věk", "", "Nové ozn.",
                                                 "Pl. skupiny", "Pl. dřeviny", "Fenotyp"}),
                                 1, QStringLiteral("Konec"), true);
         }},
        {"uznani_selekt",
         [](excel::Workbook &wb, Sheet &l) {
             kresliUznanePorosty(
                 wb, l, QStringLiteral("Uznání: selektovaný zdroj"),
                 nadpisySloupcu({"Evid. číslo", "Poř. č.", "Nové ozn.", "Obl. prov.", "Výš. pásmo",
                                 "Bon., věk, zakm., zast.", "Pl. skupiny", "Pl. dřeviny", "Fenotyp", "Původ",
                                 "Ochr. lhůta", "Návrh těžby", "Poznámka"}),
                 1, QStringLiteral("Konec"), true);
         }},
        {"posudek_vurin",
         [](excel::Workbook &wb, Sheet &l) {
             kresliUznanePorosty(wb, l, QStringLiteral("Posudek zdroje reprodukčního materiálu (VÚLHM)"),
                                 nadpisySloupcu({"Dřevina", "Staré ozn.", "", "Poř. č.", "Nové ozn.",
                                                 "Obl. prov.", "Výš. pásmo", "Bonita", "Věk", "Zakm.",
                                                 "Zastoupení", "Pl. skupiny", "Pl. dřeviny", "Fenotyp",
                                                 "Původ", "Ochr. lhůta", "Návrh těžby", "Poznámka"}),
                                 1, QStringLiteral("konec"), true);
         }},
        {"UznPor23",
         [](excel::Workbook &wb, Sheet &l) {
             kresliSeznamUznanych(wb, l, QStringLiteral("Seznam uznaných zdrojů (příloha 23)"));
         }},
        {"UznPor25",
         [](excel::Workbook &wb, Sheet &l) {
             kresliSeznamUznanych(wb, l, QStringLiteral("Seznam uznaných zdrojů (příloha 25)"));
         }},
        {"UznPor27b",
         [](excel::Workbook &wb, Sheet &l) {
             kresliUznanePorosty(
                 wb, l, QStringLiteral("Seznam uznaných zdrojů (příloha 27b)"),
                 nadpisySloupcu({"Poř. č.", "Obl. prov.", "Výš. pásmo", "Odd.", "Díl.", "Por.", "PSK"}), 1,
                 QStringLiteral("konec"), true);
         }},
        // The 2010 forms write one column left of "Zacatek".
        {"posudek10",
         [](excel::Workbook &wb, Sheet &l) {
             kresliUznanePorosty(
                 wb, l, QStringLiteral("Posudek zdroje reprodukčního materiálu (2010)"),
                 nadpisySloupcu({"Poř. č.",     "Dřevina", "Staré ozn.", "Odd.",       "Díl.",
                                 "Por.",        "PSK",     "",           "Obl. prov.", "Výš. pásmo",
                                 "Bonita",      "Věk",     "Zakm.",      "Zast.",      "Pl. skupiny",
                                 "Pl. dřeviny", "Fenotyp", "Původ",      "Poznámka",   "Ochr. lhůta",
                                 "Návrh těžby"}),
                 2, QStringLiteral("konec"), false);
         }},
        {"uznani_identif10",
         [](excel::Workbook &wb, Sheet &l) {
             kresliUznanePorosty(
                 wb, l, QStringLiteral("Uznání: identifikovaný zdroj (2010)"),
                 nadpisySloupcu({"Dřevina", "Obl. prov.", "Výš. pásmo", "Původ", "Věk", "", "Odd.", "Díl.",
                                 "Por.", "PSK", "", "Pl. skupiny", "Pl. dřeviny", "Fenotyp"}),
                 2, QStringLiteral("Konec"), false);
         }},
    };
    return sablony;
}

} // namespace

QStringList NazvySablonPrimychSestav()
{
    QStringList nazvy;
    for (const PrimaSablona &p : primeSablony())
        nazvy << QString::fromLatin1(p.nazev);
    return nazvy;
}

std::unique_ptr<excel::Workbook> SablonaPrimeSestavy(const QString &nazev)
{
    for (const PrimaSablona &p : primeSablony()) {
        if (nazev != QLatin1String(p.nazev))
            continue;
        auto wb = excel::Workbook::create(QStringLiteral("List1"));
        p.kresli(*wb, *wb->sheetAt(0));
        return wb;
    }
    return nullptr;
}

} // namespace pluvo
