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

struct Popis {
    const char *nazev;
    std::function<void(excel::Workbook &, Kresba &)> kresli;
};

const std::vector<Popis> &Popisy()
{
    static const std::vector<Popis> popisy = {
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
