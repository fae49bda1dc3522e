#include "forest/reports/excel/SablonySestav.h"

#include "platform/port/excel/ExcelError.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <vector>

namespace pluvo {

namespace {

using excel::BorderWeight;
using excel::Sheet;

// The helpers every template is drawn with.
struct Kresba {
    Sheet &list;
    // A spreadsheet's width of a column without one of its own.
    static constexpr double kSirkaSloupce = 8.43;
    // More columns than these are printed across the page.
    static constexpr int kSloupcuNaVysku = 9;

    void nadpis(const QString &text, int sirka)
    {
        list.setString(1, 1, text);
        list.setCharactersFont(1, 1, 1, 200, QStringLiteral("Arial"), 12, QStringLiteral("Tučné"));
        if (sirka > 1)
            list.merge({1, 1, 1, sirka});
        list.setRowHeight(1, 18);
    }
    // Column headings from `sloupec` on, bold with a bottom border.
    void hlavicky(int radek, int sloupec, const QStringList &texty)
    {
        for (int i = 0; i < texty.size(); ++i) {
            if (!texty[i].isEmpty())
                list.setString(radek, sloupec + i, texty[i]);
            list.setCharactersFont(radek, sloupec + i, 1, 200, QStringLiteral("Arial"), 10, QStringLiteral("Tučné"));
            list.setBottomBorder(radek, sloupec + i, BorderWeight::Thin);
        }
        // Each heading fits its column, which is never narrower than a
        // spreadsheet's own width, so the numbers below it fit too; a wide
        // list prints across the page, its last columns on the same sheet.
        for (int c = sloupec; c < sloupec + int(texty.size()); ++c) {
            list.autoFitColumns(c, c);
            if (list.columnWidth(c) < kSirkaSloupce)
                list.setColumnWidth(c, c, kSirkaSloupce);
        }
        if (sloupec + texty.size() - 1 > kSloupcuNaVysku)
            list.setLandscape(true);
    }
    // A template row: formatted cells of columns 1 .. sirka that the block
    // copies onto each output row.
    void vzorovyRadek(int radek, int sirka, BorderWeight tloustka = BorderWeight::Hairline)
    {
        for (int c = 1; c <= sirka; ++c)
            list.setBottomBorder(radek, c, tloustka);
    }
    void tucne(int radek, int sloupec)
    {
        list.setCharactersFont(radek, sloupec, 1, 200, QStringLiteral("Arial"), 10, QStringLiteral("Tučné"));
    }
    // A workbook-level name of one cell of the sheet.
    void jmeno(excel::Workbook &wb, const QString &nazev, int radek, int sloupec)
    {
        wb.defineName(nazev, &list, {radek, sloupec, radek, sloupec});
    }
};

QStringList Cisla(int od, int po, const QString &pripona = QStringLiteral("."))
{
    QStringList texty;
    for (int k = od; k <= po; ++k)
        texty << QString::number(k) + pripona;
    return texty;
}

const QStringList &SloupceVypisu()
{
    static const QStringList sloupce = {
        QStringLiteral("Odd."),        QStringLiteral("Díl."),       QStringLiteral("Por."),
        QStringLiteral("PSK"),         QStringLiteral("Plocha PSK"), QStringLiteral("Etáž"),
        QStringLiteral("Podíl pl."),   QStringLiteral("Plocha et."), QStringLiteral("Kat."),
        QStringLiteral("Zvl. st."),    QStringLiteral("LT"),         QStringLiteral("KÚ kód"),
        QStringLiteral("KÚ název"),    QStringLiteral("HS"),         QStringLiteral("Věk"),
        QStringLiteral("Zakm."),       QStringLiteral("Zás./ha"),    QStringLiteral("Zás. celk."),
        QStringLiteral("TV nal."),     QStringLiteral("TV poč."),    QStringLiteral("TV zás."),
        QStringLiteral("TV plocha"),   QStringLiteral("Těž. %"),     QStringLiteral("Obmýtí"),
        QStringLiteral("Obn. doba"),   QStringLiteral("TO plocha"),  QStringLiteral("TO zás."),
        QStringLiteral("Pror. nal."),  QStringLiteral("Pror. poč."), QStringLiteral("Pror. plocha"),
        QStringLiteral("Zal. druh"),   QStringLiteral("Zal. plocha"), QStringLiteral("MZD")};
    return sloupce;
}

const QStringList &SloupceDrevinVypisu()
{
    static const QStringList sloupce = {
        QStringLiteral("Dřevina"),  QStringLiteral("Zast."),     QStringLiteral("Tloušťka"),
        QStringLiteral("Výška"),    QStringLiteral("Cíl. HS"),   QStringLiteral("Les. obl."),
        QStringLiteral("Org. úr."), QStringLiteral("ORP"),       QStringLiteral("Gen. klas."),
        QStringLiteral("Bon. abs."), QStringLiteral("Škody")};
    return sloupce;
}

// The seven damage classes with an area and a stock column each.
QStringList TridyImisi()
{
    QStringList texty;
    for (const char *trida : {"0/1", "1", "2", "3a", "3b", "4a", "4b"})
        texty << QStringLiteral("%1 plocha").arg(QLatin1String(trida)) << QStringLiteral("%1 zásoba").arg(QLatin1String(trida));
    return texty;
}


// The felling lists written down from the cell "Zacatek" (row 5): the
// unit's code and name in row 2 as header cells, the column headings in
// row 4; the reason lists name the management sets they leave out in the
// cell "neuvedene_HS" (3, 1).
void SablonaSeznamuTezeb(excel::Workbook &wb, Kresba &k, const QString &nadpis, bool duvody)
{
    k.nadpis(nadpis, 10);
    k.list.setString(2, 1, QStringLiteral("LHC:"));
    k.jmeno(wb, QStringLiteral("LHC_KOD"), 2, 2);
    k.jmeno(wb, QStringLiteral("LHC_NAZ"), 2, 3);
    QStringList hlavicky{QStringLiteral("Odd."), QStringLiteral("Díl."), QStringLiteral("Por."), QStringLiteral("PSK"),
                         QStringLiteral("Etáž"), QStringLiteral("Věk")};
    if (duvody) {
        k.jmeno(wb, QStringLiteral("neuvedene_HS"), 3, 1);
        hlavicky << QStringLiteral("HS") << QStringLiteral("Důvod") << QStringLiteral("Plocha těžby (ha)")
                 << QStringLiteral("Objem těžby (m³)");
    } else {
        hlavicky << QStringLiteral("Těž. %") << QStringLiteral("Plocha dle % (ha)")
                 << QStringLiteral("Plocha těžby (ha)") << QStringLiteral("Objem těžby (m³)");
    }
    k.hlavicky(4, 1, hlavicky);
    k.jmeno(wb, QStringLiteral("Zacatek"), 5, 1);
}

// The paginated task lists: rows 1 to 4 the page head (the unit in (1, 3),
// the plan's validity in (1, 16) to (1, 19), administration and district
// in (3, 3) and (3, 6)), rows 5 and 6 the column head with the ten years
// of the plan in (6, 10) to (6, 19), rows 7 to 9 one task record, row 11
// the total row; the block copies them from row 13 on and deletes rows 7
// to 12 at the end.
void SablonaSeznamuUkolu(Kresba &k, const QString &nadpis, const QString &plocha)
{
    k.list.setString(1, 1, QStringLiteral("LHC:"));
    k.tucne(1, 1);
    k.list.setString(1, 14, QStringLiteral("Platnost:"));
    k.list.setString(2, 1, nadpis);
    k.list.setCharactersFont(2, 1, 1, 200, QStringLiteral("Arial"), 12, QStringLiteral("Tučné"));
    k.list.setString(3, 1, QStringLiteral("Správa:"));
    k.list.setString(3, 5, QStringLiteral("Revír:"));
    k.vzorovyRadek(4, 19, BorderWeight::Medium);
    k.hlavicky(5, 1, {QStringLiteral("Označení"), QString(), QStringLiteral("Věk"), QStringLiteral("Plocha PSK"),
                      QStringLiteral("Zásoba"), plocha, QStringLiteral("Objem"), QStringLiteral("Nal."),
                      QStringLiteral("Opak."), QStringLiteral("Roky plánu")});
    k.hlavicky(6, 1, {QString(), QString(), QStringLiteral("(roky)"), QStringLiteral("(ha)"), QStringLiteral("(m³)"),
                      QStringLiteral("(ha)"), QStringLiteral("(m³)")});
    k.hlavicky(6, 8, QStringList(12, QString()));
    k.vzorovyRadek(9, 19);
    k.list.setString(11, 1, QStringLiteral("celkem za stránku : "));
    k.tucne(11, 1);
    k.vzorovyRadek(11, 19, BorderWeight::Thin);
}

struct Popis {
    const char *nazev;
    std::function<void(excel::Workbook &, Kresba &)> kresli;
};

// A named cell of the template's sheet.
void pojmenujBunku(excel::Workbook &wb, Kresba &k, const char *jmeno, int radek, int sloupec)
{
    wb.defineName(QString::fromLatin1(jmeno), &k.list, {radek, sloupec, radek, sloupec});
}

// The title, the unit's code in the header cell "LHC_KOD" (B2) and the
// column headings of a template whose lines go between its named cells.
void hlavaSestavy(excel::Workbook &wb, Kresba &k, const QString &nadpis, int radek, int sloupec,
                  const QStringList &hlavicky)
{
    k.nadpis(nadpis, sloupec + int(hlavicky.size()) - 1);
    k.list.setString(2, 1, QStringLiteral("LHC:"));
    pojmenujBunku(wb, k, "LHC_KOD", 2, 2);
    k.hlavicky(radek, sloupec, hlavicky);
}

// The headings of the area and overlap columns by kind of land.
QStringList SloupcePlochKategorii()
{
    return {QStringLiteral("Kategorie"),   QStringLiteral("Odd."),          QStringLiteral("Díl."),
            QStringLiteral("Por."),        QStringLiteral("Porostní půda"), QStringLiteral("Bezlesí"),
            QStringLiteral("Jiné pozemky"), QStringLiteral("PUPFL"),        QString(),
            QStringLiteral("Překryv por. půda"), QStringLiteral("Překryv bezlesí"),
            QStringLiteral("Překryv jiné poz."), QStringLiteral("Překryv PUPFL")};
}

// The totals of a storey list: headings in row 9, the lines from row 10
// (seven rows below "Zacatek" in A3), "konec" in A10.
void souctySestavy(excel::Workbook &wb, Kresba &k, const QString &nadpis, const QStringList &hlavicky)
{
    hlavaSestavy(wb, k, nadpis, 9, 1, hlavicky);
    pojmenujBunku(wb, k, "Zacatek", 3, 1);
    pojmenujBunku(wb, k, "konec", 10, 1);
}

// A list of storeys written at offsets from the cell "Zacatek" (6, 2): the
// column left of it takes totals and the management set, the unit's code
// goes to the header cell "LHC_KOD"; with `konec` the rows are inserted
// before the cell "konec" right below.
void SeznamEtazi(excel::Workbook &wb, Kresba &k, const QString &nadpis, const QStringList &dalsiSloupce,
                 bool konec = false, const QString &levySloupec = {})
{
    k.nadpis(nadpis, 8);
    k.list.setString(2, 1, QStringLiteral("LHC:"));
    wb.defineName(QStringLiteral("LHC_KOD"), &k.list, {2, 2, 2, 2});
    k.hlavicky(5, 1, QStringList{levySloupec, QStringLiteral("Odd."), QStringLiteral("Díl."), QStringLiteral("Por."),
                                 QStringLiteral("PSK"), QStringLiteral("Etáž")} +
                         dalsiSloupce);
    wb.defineName(QStringLiteral("Zacatek"), &k.list, {6, 2, 6, 2});
    if (konec)
        wb.defineName(QStringLiteral("konec"), &k.list, {7, 1, 7, 1});
}

// The thinning and cleaning lists, one template each.
Popis SeznamProbirek(const char *nazev, const char *nadpis)
{
    return {nazev, [nadpis](excel::Workbook &wb, Kresba &k) {
                SeznamEtazi(wb, k, QString::fromUtf8(nadpis),
                            {QStringLiteral("Plocha zásahu (ha)"), QStringLiteral("Plocha PSK (ha)")}, true);
            }};
}

const std::vector<Popis> &Popisy()
{
    static const std::vector<Popis> popisy = {
        // Block 3: the unit in (2, 1) and (2, 5), column headings in row 5;
        // the format rows 6 (section heading), 7 (protected area), 11 (first
        // line of an organisational unit), 12 (further lines), 14 (unit and
        // zone subtotals), 17 (area subtotal) and 18 (section total) are
        // copied from row 20 on; rows 6 to 19 go.
        {"SkOchrPrir",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Plochy ochrany přírody podle oddělení a organizačních jednotek"), 9);
             k.hlavicky(5, 1, {QStringLiteral("Chráněné území"), QStringLiteral("Organizační jednotka"),
                               QStringLiteral("Odd."), QStringLiteral("Dílce, porosty, skupiny"),
                               QStringLiteral("Porostní půda (ha)"), QStringLiteral("Bezlesí (ha)"),
                               QStringLiteral("Jiné pozemky (ha)"), QStringLiteral("PUPFL (ha)"),
                               QStringLiteral("Ostatní plochy (ha)")});
             k.tucne(6, 2);
             k.vzorovyRadek(6, 9, BorderWeight::Medium);
             k.tucne(7, 1);
             k.tucne(11, 2);
             k.vzorovyRadek(11, 9);
             k.vzorovyRadek(12, 9);
             k.tucne(14, 1);
             k.vzorovyRadek(14, 9, BorderWeight::Thin);
             k.tucne(17, 1);
             k.vzorovyRadek(17, 9, BorderWeight::Medium);
             k.tucne(18, 1);
             k.vzorovyRadek(18, 9, BorderWeight::Thick);
         }},
        // Block 4: the unit in (2, 2) and (2, 5), column headings in row 4;
        // the sections from row 5 down, their borders drawn by the block.
        {"OchrPrSum",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Plochy zvláště chráněných území, NATURA 2000 a zvláštních statutů"), 8);
             k.hlavicky(4, 1, {QStringLiteral("Kód"), QStringLiteral("Název"), QStringLiteral("Porostní půda (ha)"),
                               QStringLiteral("Bezlesí (ha)"), QStringLiteral("Jiné pozemky (ha)"),
                               QStringLiteral("PUPFL celkem (ha)"), QStringLiteral("Ostatní plochy (ha)"),
                               QStringLiteral("Podíl z LHC (%)")});
         }},
        // Blocks 17 to 20: the felling lists, one storey a row (the reason
        // lists two rows, the reason text in the second).
        {"VEL_TEZB",
         [](excel::Workbook &wb, Kresba &k) { SablonaSeznamuTezeb(wb, k, QStringLiteral("Velké těžby"), false); }},
        {"DUV_TEZBVse",
         [](excel::Workbook &wb, Kresba &k) {
             SablonaSeznamuTezeb(wb, k, QStringLiteral("Těžby s uvedeným důvodem"), true);
         }},
        {"DUV_TEZBPod80",
         [](excel::Workbook &wb, Kresba &k) {
             SablonaSeznamuTezeb(wb, k, QStringLiteral("Obnovní těžby v porostech do 80 let"), true);
         }},
        {"DUV_TEZB1ha",
         [](excel::Workbook &wb, Kresba &k) {
             SablonaSeznamuTezeb(wb, k, QStringLiteral("Obnovní těžby větší než 1 ha"), true);
         }},
        // Block 33: the title goes to (3, 4); the rows below "Zacatek" (4, 1).
        {"SKubTezDr",
         [](excel::Workbook &wb, Kresba &k) {
             k.list.setString(2, 1, QStringLiteral("LHC:"));
             k.jmeno(wb, QStringLiteral("LHC_KOD"), 2, 2);
             k.jmeno(wb, QStringLiteral("LHC_NAZ"), 2, 3);
             k.hlavicky(4, 1, {QStringLiteral("Dřevina"), QStringLiteral("Věk. st."), QStringLiteral("Těžba (m³)"),
                               QStringLiteral("Prům. tl. (cm)"), QStringLiteral("Těžba dle % (m³)"),
                               QStringLiteral("Prům. tl. dle % (cm)")});
             k.jmeno(wb, QStringLiteral("Zacatek"), 4, 1);
         }},
        // Blocks 34 to 38: the paginated task lists.
        {"ukTV", [](excel::Workbook &, Kresba &k) { SablonaSeznamuUkolu(k, QStringLiteral("Výchova"), QStringLiteral("Plocha")); }},
        {"ukolyTez",
         [](excel::Workbook &, Kresba &k) {
             SablonaSeznamuUkolu(k, QStringLiteral("Obnovní těžby"), QStringLiteral("Plocha těžby"));
         }},
        {"ukTVdo40",
         [](excel::Workbook &, Kresba &k) {
             SablonaSeznamuUkolu(k, QStringLiteral("Výchovné těžby do 40 let"), QStringLiteral("Plocha"));
         }},
        {"ukTVnad40",
         [](excel::Workbook &, Kresba &k) {
             SablonaSeznamuUkolu(k, QStringLiteral("Výchovné těžby nad 40 let"), QStringLiteral("Plocha"));
         }},
        {"ukPror",
         [](excel::Workbook &, Kresba &k) { SablonaSeznamuUkolu(k, QStringLiteral("Prořezávky"), QStringLiteral("Plocha")); }},
        // Block 40: one afforestation row a line from row 2 down.
        {"ZALES",
         [](excel::Workbook &, Kresba &k) {
             k.hlavicky(1, 1, {QStringLiteral("Úroveň 1"), QStringLiteral("Úroveň 2"), QStringLiteral("Odd."),
                               QStringLiteral("Díl."), QStringLiteral("Por."), QStringLiteral("PSK"),
                               QStringLiteral("Etáž"), QStringLiteral("Plocha PSK"), QStringLiteral("Staré ozn."),
                               QStringLiteral("Druh zal."), QStringLiteral("Dřevina"), QStringLiteral("Podíl %"),
                               QStringLiteral("Plocha zal."), QStringLiteral("HS"), QStringLiteral("PLO"),
                               QStringLiteral("Podobl."), QStringLiteral("LT"), QStringLiteral("Cíl. HS"),
                               QStringLiteral("LVS"), QStringLiteral("MZD")});
         }},
        // Block 1: a line per stand and category between "Zacatek" (the
        // headings' first cell) and "konec".
        {"porPoKtg",
         [](excel::Workbook &wb, Kresba &k) {
             hlavaSestavy(wb, k, QStringLiteral("Porosty podle kategorií lesa (ha)"), 3, 1,
                          {QStringLiteral("Kategorie"), QStringLiteral("Odd."), QStringLiteral("Díl."),
                           QStringLiteral("Por."), QStringLiteral("Plocha"), QStringLiteral("Překryv")});
             pojmenujBunku(wb, k, "Zacatek", 3, 1);
             pojmenujBunku(wb, k, "konec", 4, 1);
         }},
        // Block 2: the same from "kk", column 9 between areas and overlaps.
        {"porPoKtgBzlJp",
         [](excel::Workbook &wb, Kresba &k) {
             hlavaSestavy(wb, k, QStringLiteral("Porosty podle kategorií lesa a druhů pozemků (ha)"), 3, 1,
                          SloupcePlochKategorii());
             pojmenujBunku(wb, k, "kk", 3, 1);
             pojmenujBunku(wb, k, "konec", 4, 1);
         }},
        // Block 5: areas by category and management set.
        {"SoubPoKtg",
         [](excel::Workbook &wb, Kresba &k) {
             souctySestavy(wb, k, QStringLiteral("Plochy podle kategorií a hospodářských souborů (ha)"),
                           {QStringLiteral("Č."), QString(), QStringLiteral("Kategorie"), QString(),
                            QStringLiteral("HS"), QString(), QStringLiteral("Plocha")});
         }},
        // Block 6: the storeys from column 3, the subtotals' texts from
        // column 2 ("Zacatek" in B4), borders from column 1.
        {"EtKtgHS",
         [](excel::Workbook &wb, Kresba &k) {
             hlavaSestavy(wb, k, QStringLiteral("Etáže podle kategorií a hospodářských souborů"), 4, 1,
                          {QString(), QString(), QStringLiteral("Kategorie"), QString(), QStringLiteral("HS"),
                           QStringLiteral("Odd."), QStringLiteral("Díl."), QStringLiteral("Por."),
                           QStringLiteral("PSK"), QStringLiteral("Etáž"), QStringLiteral("Plocha (ha)")});
             pojmenujBunku(wb, k, "Zacatek", 4, 2);
             pojmenujBunku(wb, k, "konec", 5, 2);
         }},
        // Block 7: areas by administration, district and management set.
        {"SoubPoRevirech",
         [](excel::Workbook &wb, Kresba &k) {
             souctySestavy(wb, k, QStringLiteral("Plochy podle správ, revírů a hospodářských souborů (ha)"),
                           {QStringLiteral("Č."), QStringLiteral("Správa"), QStringLiteral("Revír"), QString(),
                            QStringLiteral("HS"), QString(), QStringLiteral("Plocha")});
         }},
        // Block 10: the compartments from column 2 ("Zacatek" in B4), the
        // totals' captions in column 1.
        {"OddOrgUr",
         [](excel::Workbook &wb, Kresba &k) {
             hlavaSestavy(wb, k, QStringLiteral("Plochy oddělení podle organizačních úrovní (ha)"), 4, 1,
                          {QString(), QStringLiteral("Správa"), QStringLiteral("Revír"), QStringLiteral("Odd."),
                           QStringLiteral("Porostní půda"), QStringLiteral("Bezlesí"),
                           QStringLiteral("Lesní pozemky"), QStringLiteral("Jiné pozemky"),
                           QStringLiteral("PUPFL"), QStringLiteral("Ostatní"), QStringLiteral("Celkem")});
             pojmenujBunku(wb, k, "Zacatek", 4, 2);
             pojmenujBunku(wb, k, "konec", 5, 2);
         }},
        // Block 32: the lines from "Zacatek" (B5) down, no rows inserted.
        {"Prirusty",
         [](excel::Workbook &wb, Kresba &k) {
             hlavaSestavy(wb, k, QStringLiteral("Přírůstky podle kategorií a hospodářských souborů (m³/rok)"), 4, 2,
                          {QStringLiteral("Kategorie"), QStringLiteral("Zvl. st."), QStringLiteral("HS"),
                           QStringLiteral("CBP"), QStringLiteral("PMP"), QStringLiteral("CPP"),
                           QStringLiteral("Prům. věk")});
             pojmenujBunku(wb, k, "Zacatek", 5, 2);
         }},
        // Blocks 11 to 16: rows inserted before "konec", the total below.
        SeznamProbirek("Pror", "Plánované prořezávky"),
        SeznamProbirek("ProrNal", "Plánované prořezávky s naléhavostí 1"),
        SeznamProbirek("Do40", "Plánované probírky do 40 let"),
        SeznamProbirek("Do40Nal", "Plánované probírky do 40 let s naléhavostí 1"),
        SeznamProbirek("Nad40", "Plánované probírky nad 40 let"),
        SeznamProbirek("Nad40Nal", "Plánované probírky nad 40 let s naléhavostí 1"),
        // Block 21: the management set left of the designation.
        {"MytZakm6",
         [](excel::Workbook &wb, Kresba &k) {
             SeznamEtazi(wb, k, QStringLiteral("Etáže starší 20 let se zakmeněním do 6 a povinným MZD"),
                         {QStringLiteral("Zakm."), QStringLiteral("Plocha PSK (ha)"), QStringLiteral("Zásoba (m³)"),
                          QStringLiteral("Plocha těžby (ha)"), QStringLiteral("Objem těžby (m³)")},
                         false, QStringLiteral("HS"));
         }},
        // Block 22.
        {"Hol_vxyz",
         [](excel::Workbook &wb, Kresba &k) {
             SeznamEtazi(wb, k, QStringLiteral("Holiny etáží v, x, y, z bez dřevin"),
                         {QStringLiteral("Plocha etáže (ha)")});
         }},
        // Block 23: the method first; subtotals left of it.
        {"ZpZZasob",
         [](excel::Workbook &wb, Kresba &k) {
             SeznamEtazi(wb, k, QStringLiteral("Etáže podle způsobu zjištění zásoby"),
                         {QStringLiteral("Plocha PSK (ha)")});
             k.list.setString(5, 2, QStringLiteral("Způsob"));
             k.list.setString(5, 3, QStringLiteral("Odd."));
             k.list.setString(5, 4, QStringLiteral("Díl."));
             k.list.setString(5, 5, QStringLiteral("Por."));
             k.list.setString(5, 6, QStringLiteral("PSK"));
             k.list.setString(5, 7, QStringLiteral("Etáž"));
             k.list.setString(5, 8, QStringLiteral("Plocha PSK (ha)"));
             k.tucne(5, 8);
             k.list.setBottomBorder(5, 8, BorderWeight::Thin);
         }},
        // Block 24: the title in (3, 5), the species composition below the
        // list.
        {"EtSt1Dr",
         [](excel::Workbook &wb, Kresba &k) {
             SeznamEtazi(wb, k, QStringLiteral("Etáže prvního věkového stupně"),
                         {QStringLiteral("Věk"), QStringLiteral("Zakm."), QStringLiteral("Plocha PSK (ha)"),
                          QStringLiteral("Plocha etáže (ha)"), QStringLiteral("Dřevina"), QStringLiteral("Zast. %"),
                          QStringLiteral("Výška")});
         }},
        // Block 25.
        {"EtSt1",
         [](excel::Workbook &wb, Kresba &k) {
             SeznamEtazi(wb, k, QStringLiteral("Etáže prvního věkového stupně"),
                         {QStringLiteral("Věk"), QStringLiteral("Plocha PSK (ha)"), QStringLiteral("Plocha etáže (ha)")});
         }},
        // Blocks 26 to 30: one template, the degree's title in (3, 5).
        {"VicEtSt1",
         [](excel::Workbook &wb, Kresba &k) {
             SeznamEtazi(wb, k, QStringLiteral("Etáže víceetážových porostních skupin"),
                         {QStringLiteral("Staré ozn."), QStringLiteral("Plocha PSK (ha)"),
                          QStringLiteral("Plocha etáže (ha)")});
         }},
        // Block 31.
        {"DrevHmot",
         [](excel::Workbook &wb, Kresba &k) {
             SeznamEtazi(wb, k, QStringLiteral("Dřeviny etáží se střední hmotnatostí nad 0,05 m³"),
                         {QStringLiteral("Dřevina"), QStringLiteral("Zast. %"), QStringLiteral("Hmotnatost (m³)")});
         }},
        // Block 47: the rows go from row 2 down, heights by share class in
        // columns 2 to 12, the growth-table heights in 13 to 18, the median
        // in 19; the site-index matrix goes to a sheet of its own.
        {"VekVyska",
         [](excel::Workbook &wb, Kresba &k) {
             QStringList hlavicky{QStringLiteral("Věk")};
             for (int trida = 11; trida >= 1; --trida)
                 hlavicky << QStringLiteral("tř. %1").arg(trida);
             for (int bonita = 16; bonita <= 36; bonita += 4)
                 hlavicky << QStringLiteral("bon %1").arg(bonita);
             hlavicky << QStringLiteral("medián");
             k.hlavicky(1, 1, hlavicky);
             wb.addSheet(QStringLiteral("Zast.bonit ve věk. stupních"));
         }},
        // Blocks 8 and 9: the unit's header cells in row 2, the totals in
        // row 4, template row 5 copied from row 7 down; rows 5 and 6 go.
        {"HS_LT",
         [](excel::Workbook &wb, Kresba &k) {
             k.nadpis(QStringLiteral("Plochy podle hospodářských souborů a lesních typů"), 9);
             wb.defineName(QStringLiteral("LHC_KOD"), &k.list, {2, 1, 2, 1});
             wb.defineName(QStringLiteral("LHC_NAZ"), &k.list, {2, 2, 2, 2});
             k.hlavicky(3, 1, {QStringLiteral("HS-LT"), QStringLiteral("Plocha (ha)"), QStringLiteral("%"),
                               QStringLiteral("HS-SLT"), QStringLiteral("Plocha (ha)"), QStringLiteral("%"),
                               QStringLiteral("HS"), QStringLiteral("Plocha (ha)"), QStringLiteral("%")});
             k.list.setString(4, 1, QStringLiteral("Celkem"));
             k.tucne(4, 1);
             k.vzorovyRadek(5, 9);
         }},
        // Block 43: the unit in row 2; template rows 5 (series heading) and
        // 6 (forest type) copied from row 7 down; rows 5 and 6 go.
        {"LT_LT",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Plochy lesních typů podle ekologických řad"), 9);
             k.hlavicky(3, 1, {QStringLiteral("LT"), QStringLiteral("Název lesního typu"), QString(), QString(),
                               QString(), QString(), QString(), QStringLiteral("Plocha (ha)"), QStringLiteral("%")});
             k.tucne(5, 1);
             k.vzorovyRadek(5, 9, BorderWeight::Thin);
             k.vzorovyRadek(6, 9);
         }},
        // Block 42: the unit in row 2; template rows 6 (series) and 5
        // (total) copied from row 7 down; rows 5 and 6 go.
        {"Trof",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Plochy trofických řad"), 9);
             k.hlavicky(3, 1, {QStringLiteral("Trofická řada"), QString(), QString(), QString(), QString(), QString(),
                               QString(), QStringLiteral("Plocha (ha)"), QStringLiteral("%")});
             k.tucne(5, 1);
             k.vzorovyRadek(6, 9);
         }},
        // Blocks 44 and 45: template rows 6 (target set) and 5 (total)
        // copied from row 7 down; rows 5 and 6 go.
        {"CilHS",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Plochy cílových hospodářských souborů"), 8);
             k.hlavicky(3, 1, {QStringLiteral("Cílový HS"), QStringLiteral("Název"), QString(), QString(), QString(),
                               QString(), QString(), QStringLiteral("Plocha (ha)")});
             k.list.setString(5, 1, QStringLiteral("Celkem"));
             k.tucne(5, 1);
             k.vzorovyRadek(6, 8);
         }},
        // Block 46: template row 6 (a species line) copied from row 7
        // down; rows 5 and 6 go.
        {"CilHSDrev",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Cílové hospodářské soubory a jejich cílová skladba dřevin"), 11);
             k.hlavicky(3, 1, {QStringLiteral("Cílový HS"), QStringLiteral("Název"), QString(), QString(), QString(),
                               QString(), QString(), QStringLiteral("Plocha (ha)"), QStringLiteral("Dřevina"),
                               QStringLiteral("%"), QStringLiteral("Plocha dřeviny (ha)")});
             k.vzorovyRadek(6, 11);
         }},
        // Block 41: the unit in row 2; template rows 6 (zone) and 5
        // (total) copied from row 7 down; rows 5 and 6 go.
        {"LVS",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Plochy lesních vegetačních stupňů"), 7);
             k.hlavicky(3, 1, {QStringLiteral("LVS"), QString(), QString(), QString(), QString(),
                               QStringLiteral("Plocha (ha)"), QStringLiteral("%")});
             k.list.setString(5, 1, QStringLiteral("Celkem"));
             k.tucne(5, 1);
             k.vzorovyRadek(6, 7);
         }},
        // Block 39: the unit in row 2; template rows 6 (region) and 5
        // (total) copied from row 7 down; rows 5 and 6 go.
        {"PLO",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Plochy přírodních lesních oblastí"), 7);
             k.hlavicky(3, 1, {QStringLiteral("Přírodní lesní oblast"), QString(), QString(), QString(), QString(),
                               QStringLiteral("Kód"), QStringLiteral("Plocha (ha)")});
             k.list.setString(5, 1, QStringLiteral("Celkem"));
             k.tucne(5, 1);
             k.vzorovyRadek(6, 7);
         }},
        // Block 48: template row 6 copied from row 7 down; rows 5 and 6 go.
        {"plVek",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Plochy věkových stupňů a normalita"), 4);
             k.hlavicky(3, 1, {QStringLiteral("Věkový stupeň"), QStringLiteral("Plocha (ha)"),
                               QStringLiteral("Normální plocha (ha)"), QStringLiteral("Podíl k normalitě (%)")});
             k.vzorovyRadek(6, 4);
         }},
        // Block 49: the unit in (2, 4) and (2, 17); rows from 7 down, the
        // species in column 2, degrees 1 to 17 in 3 to 19, the total in 20.
        {"KubVekDR",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Zásoby dřevin podle věkových stupňů (m³)"), 20);
             k.list.setString(4, 3, QStringLiteral("Věkové stupně"));
             k.list.merge({4, 3, 4, 19});
             k.hlavicky(5, 2, QStringList{QStringLiteral("Dřevina")} + Cisla(1, 17) + QStringList{QStringLiteral("Celkem")});
         }},
        // Block 50: as block 49, each row copied from template row 8.
        {"KubSouse",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Zásoby souší podle věkových tříd (m³)"), 20);
             k.list.setString(4, 3, QStringLiteral("Věkové třídy"));
             k.list.merge({4, 3, 4, 19});
             k.hlavicky(5, 2, QStringList{QStringLiteral("Dřevina")} + Cisla(1, 17) + QStringList{QStringLiteral("Celkem")});
             k.vzorovyRadek(8, 20);
         }},
        // Block 51: counts in row 5, mean areas in row 6, columns 2 to 6;
        // the species rows in (8, 3) and per storey in (8, 6).
        {"PocJPRL",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Počty a průměrné plochy jednotek prostorového rozdělení lesa"), 6);
             k.hlavicky(4, 2, {QStringLiteral("Oddělení"), QStringLiteral("Dílce"), QStringLiteral("Porosty"),
                               QStringLiteral("Skupiny"), QStringLiteral("Etáže")});
             k.list.setString(5, 1, QStringLiteral("Počet"));
             k.list.setString(6, 1, QStringLiteral("Průměrná plocha (ha)"));
             k.list.setString(8, 1, QStringLiteral("Dřeviny"));
             k.list.setString(8, 2, QStringLiteral("počet"));
             k.list.setString(8, 5, QStringLiteral("na etáž"));
             k.vzorovyRadek(6, 6, BorderWeight::Thin);
         }},
        // Block 52: template row 5 copied from row 7 down; rows 4 to 6 go.
        {"plZAL_DR",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Plochy zalesnění podle druhu"), 4);
             k.hlavicky(3, 1, {QStringLiteral("Druh"), QStringLiteral("Název"), QString(), QStringLiteral("Plocha (ha)")});
             k.list.merge({5, 2, 5, 3});
             k.vzorovyRadek(5, 4);
         }},
        // Block 53: areas in row 5, urgent areas in row 6, columns 2 to 5.
        {"PlVychZAs",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Plochy výchovných zásahů"), 5);
             k.hlavicky(4, 2, {QStringLiteral("Prořezávky"), QStringLiteral("Probírky do 40 let"),
                               QStringLiteral("Probírky nad 40 let"), QStringLiteral("Celkem")});
             k.list.setString(5, 1, QStringLiteral("Plocha (ha)"));
             k.list.setString(6, 1, QStringLiteral("z toho naléhavé"));
             k.vzorovyRadek(6, 5, BorderWeight::Thin);
         }},
        // Block 54: template row 6 copied from row 7 down; rows 5 and 6 go.
        {"SkBzlJpOst",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Plochy skupin, bezlesí a jiných pozemků podle ORP (ha)"), 6);
             k.hlavicky(4, 1, {QStringLiteral("ORP"), QStringLiteral("Skupiny"), QStringLiteral("Bezlesí"),
                               QStringLiteral("Jiné pozemky"), QStringLiteral("Celkem"), QStringLiteral("Ostatní")});
             k.vzorovyRadek(6, 6);
         }},
        // Block 55: as block 54 with the five parcel kinds.
        {"KatParKod",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Plochy podle druhu katastrální parcely a ORP (ha)"), 6);
             k.hlavicky(3, 1, {QStringLiteral("ORP"), QStringLiteral("Druh 11"), QStringLiteral("Druh 12"),
                               QStringLiteral("Druh 13"), QStringLiteral("Druh 14"), QStringLiteral("Jiné")});
             k.vzorovyRadek(6, 6);
         }},
        // Block 56: the zone in row 3; template row 7 copied from row 9
        // down; rows 7 and 8 go.
        {"PlDrImise",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Plochy a zásoby dřevin podle stupňů poškození imisemi"), 15);
             k.hlavicky(5, 1, QStringList{QStringLiteral("Dřevina")} + TridyImisi());
             k.vzorovyRadek(7, 15);
         }},
        // Block 57: the unit in (2, 1) and (2, 7); template rows 5 (owner,
        // its name over columns 1 to 5) and 7 (total) copied from row 8 on;
        // rows 5 to 7 go.
        {"SumOLH",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Plochy podle odborných lesních hospodářů"), 10);
             k.hlavicky(4, 1, {QStringLiteral("Odborný lesní hospodář"), QString(), QString(), QString(), QString(),
                               QStringLiteral("Číslo"), QStringLiteral("Plocha (ha)"), QString(), QString(),
                               QStringLiteral("Podíl")});
             k.list.merge({5, 1, 5, 5});
             k.vzorovyRadek(5, 10);
             k.list.setString(7, 1, QStringLiteral("Celkem"));
             k.tucne(7, 1);
             k.vzorovyRadek(7, 10, BorderWeight::Medium);
         }},
        // Block 58: rows 4 to 6 head each page of seven species (row 5
        // takes the codes), row 8 is the row of one age class; rows 4 to 8
        // go.
        {"Loupani",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Poškození loupáním podle věkových tříd"), 15);
             k.list.setString(4, 1, QStringLiteral("Věková třída"));
             k.tucne(4, 1);
             k.list.setString(5, 1, QStringLiteral("Dřevina"));
             QStringList dvojice;
             for (int g = 0; g < 7; ++g)
                 dvojice << QStringLiteral("plocha (ha)") << QStringLiteral("zásoba (m³)");
             k.hlavicky(6, 2, dvojice);
             for (int g = 0; g < 7; ++g)
                 k.list.merge({5, 2 * g + 2, 5, 2 * g + 3});
             k.vzorovyRadek(8, 15);
         }},
        // Block 59: template row 5 copied from row 7 down; rows 5 and 6 go.
        {"VybLHPZrk",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Výběr z plánu: porostní skupiny a etáže"), 10);
             k.hlavicky(3, 1, SloupceVypisu());
             k.vzorovyRadek(5, 33);
         }},
        // Block 60: as block 59 with the species columns 34 to 44.
        {"VybLHPZrkDreviny",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Výběr z plánu: dřeviny etáží"), 10);
             k.hlavicky(3, 1, SloupceVypisu() + SloupceDrevinVypisu());
             k.vzorovyRadek(5, 44);
         }},
        // Block 61: template rows 2 (office), 4 (its headings), 7 (region),
        // 6 (species) and 5 (sum) copied from row 9 on; rows 2 to 8 go.
        {"OrpFenKl",
         [](excel::Workbook &, Kresba &k) {
             k.nadpis(QStringLiteral("Plochy fenotypových klasifikací podle ORP a přírodních lesních oblastí"), 7);
             k.tucne(2, 1);
             k.hlavicky(4, 1, {QStringLiteral("Dřevina"), QString(), QString(), QString(), QString(),
                               QStringLiteral("Plocha A (ha)"), QStringLiteral("Plocha B (ha)")});
             k.list.setString(5, 1, QStringLiteral("Součet"));
             k.tucne(5, 1);
             k.vzorovyRadek(5, 7, BorderWeight::Thin);
             k.vzorovyRadek(6, 7);
             k.tucne(7, 1);
         }},
    };
    return popisy;
}

} // namespace

QStringList NazvySablonSestav()
{
    QStringList nazvy;
    for (const Popis &p : Popisy())
        nazvy << QString::fromLatin1(p.nazev);
    return nazvy + NazvySablonPrimychSestav();
}

std::unique_ptr<excel::Workbook> SablonaSestavy(const QString &nazev)
{
    for (const Popis &p : Popisy()) {
        if (nazev != QLatin1String(p.nazev))
            continue;
        auto wb = excel::Workbook::create(QStringLiteral("List1"));
        Kresba kresba{*wb->sheetAt(0)};
        p.kresli(*wb, kresba);
        return wb;
    }
    return SablonaPrimeSestavy(nazev);
}

QStringList ZapisSablonySestav(const QString &slozka)
{
    QStringList zapsane;
    for (const QString &nazev : NazvySablonSestav()) {
        std::unique_ptr<excel::Workbook> wb = SablonaSestavy(nazev);
        const QString cesta = QDir(slozka).filePath(nazev + QStringLiteral(".xltx"));
        const std::vector<excel::PackagePart> nove = wb->packageParts(true);
        // An unchanged template keeps its file (and its time stamp).
        if (QFileInfo::exists(cesta)) {
            try {
                const std::vector<excel::PackagePart> stare = excel::Workbook::open(cesta)->packageParts(true);
                bool stejne = stare.size() == nove.size();
                for (std::size_t i = 0; stejne && i < nove.size(); ++i)
                    stejne = stare[i].name == nove[i].name && stare[i].data == nove[i].data;
                if (stejne)
                    continue;
            } catch (const excel::ExcelError &) {
            }
        }
        wb->saveAs(cesta);
        zapsane << cesta;
    }
    return zapsane;
}

} // namespace pluvo
