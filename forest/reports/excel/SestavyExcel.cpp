/*
 * Keeps a process-wide list of open workbooks with one of them current, and gives report code
 * plain functions that fill cells, move rows and save the result. A block first opens a template
 * with OtevriSablonu, which makes it current; the named-cell and "List1" routines then look up
 * that workbook on each call, and a save routine writes it out. Failures take two paths:
 * SestavaPreskocena ends a block that ProvedBlokSestavy then skips, while a plain ExcelError
 * passes through it to the caller. Saving does not close a workbook, so it stays in the list until
 * ZavriSesit or ZavriVsechnySesity.
 */
#include "forest/reports/excel/SestavyExcel.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/model/sets/ForestText.h"
#include "forest/views/e_LHCPrezCele.h"
#include "platform/port/bde/paradox/FileSetJournal.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace pluvo {

namespace {

struct OtevrenySesit {
    // Owns the workbook: erasing the entry destroys it, and raw pointers handed out earlier dangle
    // from then on.
    std::unique_ptr<excel::Workbook> sesit;
    // The path it was opened from, which error texts and protocol lines use to name the workbook.
    QString sablona;
};

// The open workbooks and the current one, for the whole process.
struct AplikaceSesitu {
    std::vector<OtevrenySesit> sesity;
    // Does not own; points to a workbook held in `sesity`, or is null. Growth of the vector does
    // not disturb it, since the entries hold their workbooks by pointer.
    excel::Workbook *aktualni = nullptr;
    QStringList ulozene; // saved since the caller last asked
};

// The static is built on the first call and shared by every routine here. There is no locking, so
// calls must not overlap between threads.
AplikaceSesitu &Aplikace()
{
    static AplikaceSesitu aplikace;
    return aplikace;
}

excel::Workbook &Aktualni()
{
    // This is a plain ExcelError, not SestavaPreskocena, so a write without a current workbook is
    // not skipped quietly by ProvedBlokSestavy.
    if (!Aplikace().aktualni)
        throw excel::ExcelError(QStringLiteral("Není otevřen žádný sešit."));
    return *Aplikace().aktualni;
}

excel::Sheet &ListSesitu(excel::Workbook &sesit, const QString &nazev)
{
    excel::Sheet *list = sesit.sheet(nazev);
    if (!list)
        throw excel::ExcelError(
            QStringLiteral("Sešit \"%1\" nemá list \"%2\".").arg(SablonaSesitu(&sesit), nazev));
    return *list;
}

excel::Sheet &List1()
{
    return ListSesitu(Aktualni(), QStringLiteral("List1"));
}

// The sheet and cell of a name of the current workbook; a missing name ends
// the block with a protocol line.
excel::Sheet &PojmenovanaBunka(const QString &jmeno, int &radek, int &sloupec)
{
    excel::Workbook &sesit = Aktualni();
    excel::Sheet *list = nullptr;
    if (!sesit.findName(jmeno, &list, &radek, &sloupec)) {
        const QString zprava = QStringLiteral("Šablona \"%1\" nemá pojmenovanou buňku \"%2\"; sestava se nevytvoří.")
                                   .arg(QFileInfo(SablonaSesitu(&sesit)).fileName(), jmeno);
        // The reason is logged before the throw because ProvedBlokSestavy drops the exception
        // together with its message.
        ProtokolRadek(zprava);
        throw SestavaPreskocena(zprava);
    }
    return *list;
}

// Turns Excel's numeric weight into the enum. 2 has no case of its own: it falls to the default
// and gives Thin, as does any unlisted number.
excel::BorderWeight Tloustka(int tloustka)
{
    switch (tloustka) {
    case 1: return excel::BorderWeight::Hairline;
    case 4: return excel::BorderWeight::Thick;
    case -4138: return excel::BorderWeight::Medium;
    default: return excel::BorderWeight::Thin;
    }
}

excel::Workbook *OtevriDoAplikace(const QString &cesta)
{
    // If opening throws, nothing has been added to the list yet, so a failed open leaves the set
    // of workbooks unchanged.
    std::unique_ptr<excel::Workbook> sesit = excel::Workbook::open(cesta);
    // Taken before the move below, which leaves `sesit` empty.
    excel::Workbook *otevreny = sesit.get();
    Aplikace().sesity.push_back({std::move(sesit), cesta});
    return otevreny;
}

} // namespace

bool ProvedBlokSestavy(const std::function<void()> &blok)
{
    try {
        blok();
        return true;
    } catch (const SestavaPreskocena &) {
        // Only this type is caught. Whatever the block opened before it ended stays open and must
        // be closed separately.
        return false;
    }
}

bool JeExcelSpusten()
{
    return !Aplikace().sesity.empty();
}

int PocetOtevrenychSesitu()
{
    return int(Aplikace().sesity.size());
}

excel::Workbook *AktualniSesit()
{
    return Aplikace().aktualni;
}

QString SablonaSesitu(const excel::Workbook *sesit)
{
    // Matches by address, so a workbook that is not in the list falls back to its own file name,
    // and null gives an empty string.
    for (const OtevrenySesit &o : Aplikace().sesity)
        if (o.sesit.get() == sesit)
            return o.sablona;
    return sesit ? sesit->fileName() : QString();
}

excel::Workbook *OtevriSesit(const QString &cesta)
{
    try {
        return OtevriDoAplikace(cesta);
    } catch (const excel::ExcelError &e) {
        port::showError(e.message());
        return nullptr;
    }
}

// A pointer that is not in the list, null included, changes nothing.
void ZavriSesit(excel::Workbook *sesit)
{
    auto &sesity = Aplikace().sesity;
    for (auto it = sesity.begin(); it != sesity.end(); ++it)
        if (it->sesit.get() == sesit) {
            // The current pointer is cleared before the erase destroys the workbook it points to.
            if (Aplikace().aktualni == sesit)
                Aplikace().aktualni = nullptr;
            sesity.erase(it);
            return;
        }
}

void ZavriVsechnySesity()
{
    // Each pass removes the last entry, so the loop ends, and workbooks go in reverse order of
    // opening.
    while (!Aplikace().sesity.empty())
        ZavriSesit(Aplikace().sesity.back().sesit.get());
}

void OtevriSablonuDo(const QString &cesta, bool zustatViditelny, excel::Workbook *&sesit)
{
    (void)zustatViditelny;
    try {
        sesit = OtevriDoAplikace(cesta);
    } catch (const excel::ExcelError &e) {
        port::showError(e.message());
        sesit = nullptr;
        throw SestavaPreskocena(e.message());
    }
}

void OtevriSablonu(const QString &cesta, bool zustatViditelny)
{
    // Cleared first, so that when the opening throws, later writes cannot land in the workbook of
    // the previous report. That workbook itself stays open.
    Aplikace().aktualni = nullptr;
    excel::Workbook *sesit = nullptr;
    OtevriSablonuDo(cesta, zustatViditelny, sesit);
    Aplikace().aktualni = sesit;
}

void OtevriSesitDoAktualniho(const QString &cesta)
{
    Aplikace().aktualni = OtevriSesit(cesta);
}

void UlozSesitJako(excel::Workbook *sesit, const QString &cesta)
{
    if (!sesit)
        throw excel::ExcelError(QStringLiteral("Není otevřen žádný sešit."));
    sesit->saveAs(cesta);
    // Reached only when saveAs did not throw, so the list holds just the files really written.
    Aplikace().ulozene << cesta;
}

QStringList VezmiUlozeneSoubory()
{
    return std::exchange(Aplikace().ulozene, {});
}

void UlozAktualniSesitJako(const QString &cesta)
{
    UlozSesitJako(Aplikace().aktualni, cesta);
}

QString CestaSestavy(const QString &slozka, const QString &nazev)
{
    return QDir(slozka).filePath(QStringLiteral("vypocty/") + nazev + QStringLiteral(".xlsx"));
}

QString PricinaNeulozeni(const excel::ExcelError &chyba, bool *celaSlozka)
{
    // Zero is treated as no system cause, and the exception's own message is then used.
    const int cislo = chyba.systemError();
    // A folder that takes no file: every save into it fails the same way.
    const bool slozka = cislo == EROFS || cislo == EACCES || cislo == EPERM;
    // A full disk or quota also counts for the whole folder, but its text comes from causeOfErrno
    // below, not from the read-only message.
    if (celaSlozka)
        *celaSlozka = slozka || cislo == ENOSPC || cislo == EDQUOT;
    if (slozka)
        return QStringLiteral("Složka je jen pro čtení");
    if (cislo != 0)
        return bde::FileSetJournal::causeOfErrno(cislo);
    return chyba.message();
}

QString UlozSesitSPricinou(excel::Workbook *sesit, const QString &cesta, bool *celaSlozka)
{
    // Preset because a successful save never reaches PricinaNeulozeni, the only other place that
    // sets it.
    if (celaSlozka)
        *celaSlozka = false;
    // The workbook goes through a temporary file renamed over the old
    // output, so a failed save leaves the old output as it was.
    try {
        UlozSesitJako(sesit, cesta);
        return QString();
    } catch (const excel::ExcelError &e) {
        return PricinaNeulozeni(e, celaSlozka);
    }
}

bool UlozSesitDoSouboru(excel::Workbook *sesit, const QString &cesta)
{
    const QString pricina = UlozSesitSPricinou(sesit, cesta);
    if (pricina.isEmpty())
        return true;
    port::showError(QStringLiteral("Nepodařilo se uložení do souboru ") + cesta + QStringLiteral(": ") + pricina);
    return false;
}

bool UlozSestavuDoVypoctu(const QString &slozka, const QString &nazev)
{
    // Without a current workbook UlozSesitJako throws inside UlozSesitSPricinou, so the user sees
    // a message and the answer is false; no exception leaves from here.
    return UlozSesitDoSouboru(Aplikace().aktualni, CestaSestavy(slozka, nazev));
}

bool NajdiPojmenovanouBunku(const excel::Workbook *sesit, const QString &jmeno, int &radek, int &sloupec)
{
    radek = 0;
    sloupec = 0;
    excel::Sheet *list = nullptr;
    return sesit && sesit->findName(jmeno, &list, &radek, &sloupec);
}

void VlozRadekPredPojmenovanouBunku(const QString &jmeno)
{
    int radek = 0, sloupec = 0;
    // PojmenovanaBunka fills `radek` by reference before it is read as an argument; C++17
    // evaluates the object of a call first. The write routines below rely on the same order.
    PojmenovanaBunka(jmeno, radek, sloupec).insertRows(radek, 1);
}

void VlozRadkyPredPojmenovanouBunku(const QString &jmeno, int pocet)
{
    int radek = 0, sloupec = 0;
    // The name is looked up even when `pocet` is zero, so a template without it ends the block
    // whether or not there are rows to insert.
    excel::Sheet &list = PojmenovanaBunka(jmeno, radek, sloupec);
    if (pocet > 0)
        list.insertRows(radek, pocet);
}

void ZapisTextOdPojmenovaneBunky(const QString &jmeno, int posunRadku, int posunSloupce, const QString &text)
{
    int radek = 0, sloupec = 0;
    // Shifts count from the named cell and may be negative: a name at row 10, column 3 with shifts
    // 2 and -1 writes to row 12, column 2.
    PojmenovanaBunka(jmeno, radek, sloupec).setValue(radek + posunRadku, sloupec + posunSloupce, text);
}

void ZapisCisloOdPojmenovaneBunky(const QString &jmeno, int posunRadku, int posunSloupce, double cislo)
{
    int radek = 0, sloupec = 0;
    PojmenovanaBunka(jmeno, radek, sloupec).setNumber(radek + posunRadku, sloupec + posunSloupce, cislo);
}

void ZapisDoPojmenovaneBunky(const QString &jmeno, const QString &text)
{
    ZapisTextOdPojmenovaneBunky(jmeno, 0, 0, text);
}

void OramujBunkyOdPojmenovane(const QString &jmeno, int posunRadku, int posunSloupce, int tloustka, int pocet)
{
    int radek = 0, sloupec = 0;
    excel::Sheet &list = PojmenovanaBunka(jmeno, radek, sloupec);
    // Runs to the right along one row; a `pocet` of zero or less draws nothing.
    for (int k = 0; k < pocet; ++k)
        list.setBottomBorder(radek + posunRadku, sloupec + posunSloupce + k, Tloustka(tloustka));
}

void VyplnPojmenovaneBunkyZLHC(TLHC *lhc, TElement *uznanePorosty)
{
    excel::Workbook &sesit = Aktualni();
    TLHCPrezCele pohled;
    pohled.LHCpc = lhc;
    pohled.UznanePorostyMNpc = uznanePorosty;
    for (const QString &jmeno : sesit.names()) {
        // Splits at the first "__": "A__B" gives the property "A" and the targets "A" and "A__B".
        // A name that starts with "__" has an empty property and is passed over.
        const qsizetype oddel = jmeno.indexOf(QStringLiteral("__"));
        const QString vlastnost = oddel >= 0 ? jmeno.left(oddel) : jmeno;
        if (vlastnost.isEmpty() || !pohled.HasPropertyByName(vlastnost))
            continue;
        // A cell that cannot be filled (a name without a cell) is left.
        try {
            // The try covers one name, so a failure here does not stop the remaining names from
            // being filled.
            const QString text = pohled.GetPropertyStringByName(vlastnost);
            QStringList cile{vlastnost};
            if (oddel >= 0)
                cile << jmeno;
            for (const QString &cil : cile) {
                excel::Sheet *list = nullptr;
                int radek = 0, sloupec = 0;
                // A target missing from the workbook is ignored, unlike in PojmenovanaBunka, since
                // "A__B" may exist without a plain "A".
                if (sesit.findName(cil, &list, &radek, &sloupec))
                    list->setValue(radek, sloupec, text);
            }
        } catch (const std::exception &) {
        }
    }
}

excel::Sheet &List1AktualnihoSesitu()
{
    return List1();
}

void ZapisTextDoBunkyListu1(int radek, int sloupec, const QString &text)
{
    List1().setValue(radek, sloupec, text);
}

void ZapisCisloDoBunkyListu1(int radek, int sloupec, bool preskocMale, double cislo)
{
    // Written as a negated >= so that NaN, which fails every comparison, is skipped too. With
    // `preskocMale` 0.000004 is left out, while -2 is written.
    if (preskocMale && !(std::fabs(cislo) >= kMalaHodnota))
        return;
    List1().setNumber(radek, sloupec, cislo);
}

void ZapisVzorecDoBunkyListu1(int radek, int sloupec, const QString &vzorecR1C1)
{
    List1().setFormulaR1C1(radek, sloupec, vzorecR1C1);
}

void ZapisCisloDoVzorceListu1(int radek, int sloupec, double cislo)
{
    // No threshold applies here, so zeros and tiny numbers are written as well.
    List1().setNumber(radek, sloupec, cislo);
}

void OramujBunkyListu1(int radek, int sloupec, int tloustka, int pocet)
{
    excel::Sheet &list = List1();
    for (int k = 0; k < pocet; ++k)
        list.setBottomBorder(radek, sloupec + k, Tloustka(tloustka));
}

void SlucBunkyListu1(int radek1, int sloupec1, int radek2, int sloupec2)
{
    List1().merge({radek1, sloupec1, radek2, sloupec2});
}

void PridejKonecStrankyListu1(int radek, int sloupec)
{
    (void)sloupec; // a horizontal break spans the whole width
    // The break goes above `radek`, which becomes the first row of the new page.
    List1().addPageBreakBefore(radek);
}

void NastavPismoZnakuBunky(int radek, int sloupec, int zacatek, int delka, const QString &pismo, int velikost,
                           const QString &rezPisma)
{
    List1().setCharactersFont(radek, sloupec, zacatek, delka, pismo, velikost, rezPisma);
}

double VyskaRadkuListu1(int prvni, int posledni)
{
    // An empty range is answered before the sheet is looked up, so it needs no current workbook.
    if (posledni < prvni)
        return 0;
    return List1().rowHeightSum(prvni, posledni);
}

void KopirujRadekListu1(int zdroj, int cil)
{
    // Goes through kopirujVExceluZem, so a failed copy is shown and not thrown.
    kopirujVExceluZem(zdroj, 1, zdroj, 40, cil, 1);
}

void kopirujVExceluZem(int radek1, int sloupec1, int radek2, int sloupec2, int cilRadek, int cilSloupec)
{
    excel::Sheet *list = nullptr;
    // The sheet lookup and the copy have separate handlers because their messages differ: the
    // second lists the coordinates. Either way the function returns normally, and the caller is
    // not told that nothing was copied.
    try {
        list = &List1();
    } catch (const excel::ExcelError &) {
        port::showError(QStringLiteral("chyba v kopirujVExceluZem"));
        return;
    }
    try {
        list->copyRange({radek1, sloupec1, radek2, sloupec2}, cilRadek, cilSloupec);
    } catch (const excel::ExcelError &) {
        port::showError(QStringLiteral("  srow1=%1  scol1=%2  srow2=%3  scol2=%4  drow=%5  dcol=%6")
                            .arg(radek1)
                            .arg(sloupec1)
                            .arg(radek2)
                            .arg(sloupec2)
                            .arg(cilRadek)
                            .arg(cilSloupec));
    }
}

void SmazRadkyListu1(int prvni, int posledni, int &radek)
{
    // Both ends count: deleting rows 5 to 7 takes a counter of 20 to 17, which fits a counter
    // standing below the deleted rows.
    radek -= posledni - prvni + 1;
    List1().deleteRows(prvni, posledni);
}

void KopirujBlokRadkuListu1(int prvni, int posledni, int cil, double &vyska, bool kopirovat)
{
    // The height is added whether or not rows are copied, so a call with `kopirovat` false only
    // measures the block.
    vyska += VyskaRadkuListu1(prvni, posledni);
    if (kopirovat)
        List1().copyRows(prvni, posledni, cil);
}

void ZapisDoBunkySesitu(int radek, int sloupec, excel::Workbook *sesit, const QString &list, const QString &text)
{
    if (!sesit)
        throw excel::ExcelError(QStringLiteral("Není otevřen žádný sešit."));
    // Works on the workbook given and leaves the current one alone; a missing sheet throws an
    // ExcelError naming both.
    ListSesitu(*sesit, list).setValue(radek, sloupec, text);
}

void CtiBunkuSesitu(int radek, int sloupec, excel::Workbook *sesit, const QString &list, QString &text)
{
    if (!sesit)
        throw excel::ExcelError(QStringLiteral("Není otevřen žádný sešit."));
    // `text` is assigned only after the sheet is found, so it keeps its old value when the lookup
    // throws.
    text = ListSesitu(*sesit, list).text(radek, sloupec);
}

} // namespace pluvo
