#pragma once

// The workbook routines of the plan's reports: templates opened into the
// set of open workbooks (the "application"), one of them current, named
// cells found and written, rows of the sheet "List1" inserted, copied and
// deleted, formats set, and the filled workbooks saved into the source's
// folder "vypocty" as .xlsx.
//
// A report block that cannot be produced ends with SestavaPreskocena: a
// template that is missing or damaged (its Czech error shown, naming the
// file) or lacks a named cell the block writes at (a protocol line naming
// the template and the name). The caller runs each block through
// ProvedBlokSestavy, which skips the block and goes on; nothing of the
// block is saved, so an older output stays as it was.

#include "platform/port/excel/ExcelError.h"
#include "platform/port/excel/Workbook.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace pluvo {

class TElement;
class TLHC;

// The end of a report block that cannot be produced (already reported).
class SestavaPreskocena : public excel::ExcelError {
public:
    using excel::ExcelError::ExcelError;
};

// Runs one report block; false when it was skipped.
bool ProvedBlokSestavy(const std::function<void()> &blok);

// Below this magnitude a number is not written by ZapisCisloDoBunkyListu1
// when it skips small numbers.
inline constexpr double kMalaHodnota = 1e-5;

// --- the application and its workbooks ----------------------------------

// Whether any workbook is open.
bool JeExcelSpusten();
int PocetOtevrenychSesitu();
excel::Workbook *AktualniSesit();
// The template a workbook was opened from (its own name when none).
QString SablonaSesitu(const excel::Workbook *sesit);

// Opens a workbook or template beside the others; on an error its Czech
// text is shown and the result is nullptr.
excel::Workbook *OtevriSesit(const QString &cesta);
// Closes the workbook without saving.
void ZavriSesit(excel::Workbook *sesit);
// Closes every open workbook, the last opened first, without saving.
void ZavriVsechnySesity();
// Opens a template as the current workbook; a template that cannot be read
// is shown and ends the block (SestavaPreskocena). `zustatViditelny` has
// no effect: the workbooks are files, nothing is on the screen.
void OtevriSablonu(const QString &cesta, bool zustatViditelny);
// The same without changing the current workbook; the opened one is given.
void OtevriSablonuDo(const QString &cesta, bool zustatViditelny, excel::Workbook *&sesit);
// Opens a workbook as the current one (nullptr when it cannot be read).
void OtevriSesitDoAktualniho(const QString &cesta);

// Saves the current (or given) workbook under the full path; the folder is
// created. An ExcelError is passed on.
void UlozAktualniSesitJako(const QString &cesta);
void UlozSesitJako(excel::Workbook *sesit, const QString &cesta);
// The files saved by the two routines above since the last call, in the
// order of saving; the list starts anew.
QStringList VezmiUlozeneSoubory();
// The output path of a report: <slozka>/vypocty/<nazev>.xlsx.
QString CestaSestavy(const QString &slozka, const QString &nazev);
// Saves the current workbook as a report of the source folder; a failure is
// shown ("Nepodařilo se uložení do souboru ", the path and the cause) and
// answers false.
bool UlozSestavuDoVypoctu(const QString &slozka, const QString &nazev);
bool UlozSesitDoSouboru(excel::Workbook *sesit, const QString &cesta);
// Saves the workbook and shows nothing: the cause of a failure in Czech,
// empty when it was saved. `celaSlozka` (when given) tells whether the
// folder takes no file at all (read-only, or its disk full), so that a
// further save into it would fail the same way.
QString UlozSesitSPricinou(excel::Workbook *sesit, const QString &cesta, bool *celaSlozka = nullptr);
// The cause of a failed save in Czech: "Složka je jen pro čtení" when the
// folder refused the file, the system's reason in Czech ("Na disku není
// místo") for another refusal of the system, else the workbook layer's
// message.
QString PricinaNeulozeni(const excel::ExcelError &chyba, bool *celaSlozka = nullptr);

// --- named cells of the current workbook ----------------------------------

// The row and column of the name's first cell; 0 and 0 when there is none.
bool NajdiPojmenovanouBunku(const excel::Workbook *sesit, const QString &jmeno, int &radek, int &sloupec);
// These end the block (a protocol line, SestavaPreskocena) when the
// current workbook has no such name.
void VlozRadekPredPojmenovanouBunku(const QString &jmeno);
// What `pocet` calls of the routine above do, in one insertion: a list of
// many rows does not move the rows below it once per row.
void VlozRadkyPredPojmenovanouBunku(const QString &jmeno, int pocet);
void ZapisTextOdPojmenovaneBunky(const QString &jmeno, int posunRadku, int posunSloupce, const QString &text);
void ZapisCisloOdPojmenovaneBunky(const QString &jmeno, int posunRadku, int posunSloupce, double cislo);
void ZapisDoPojmenovaneBunky(const QString &jmeno, const QString &text);
void OramujBunkyOdPojmenovane(const QString &jmeno, int posunRadku, int posunSloupce, int tloustka, int pocet);
// Fills every header cell named after a published property of the unit's
// flat view; a name "X__Y" fills the cells named "X" and "X__Y" with the
// property X. A cell that cannot be filled is left as it is. With
// `uznanePorosty` the view is built for that set of recognised seed stands
// (its species codes in "ZkrUznDr").
void VyplnPojmenovaneBunkyZLHC(TLHC *lhc, TElement *uznanePorosty = nullptr);

// --- cells and rows of the sheet "List1" of the current workbook ----------

// The sheet itself, for a writer of many cells; an ExcelError when there is
// no current workbook or it has no such sheet.
excel::Sheet &List1AktualnihoSesitu();
void ZapisTextDoBunkyListu1(int radek, int sloupec, const QString &text);
// With `preskocMale` a number below 1e-5 in magnitude (or not a number) is
// not written: the cell keeps what the template or a copied row put there.
void ZapisCisloDoBunkyListu1(int radek, int sloupec, bool preskocMale, double cislo);
void ZapisVzorecDoBunkyListu1(int radek, int sloupec, const QString &vzorecR1C1);
void ZapisCisloDoVzorceListu1(int radek, int sloupec, double cislo);
// The bottom edge of `pocet` cells from (radek, sloupec), continuous, of
// Excel's weight (1 hairline, 2 thin, -4138 medium, 4 thick).
void OramujBunkyListu1(int radek, int sloupec, int tloustka, int pocet);
void SlucBunkyListu1(int radek1, int sloupec1, int radek2, int sloupec2);
void PridejKonecStrankyListu1(int radek, int sloupec);
void NastavPismoZnakuBunky(int radek, int sloupec, int zacatek, int delka, const QString &pismo, int velikost,
                           const QString &rezPisma);
// Sum of the heights of rows prvni .. posledni in points; 0 when
// posledni < prvni.
double VyskaRadkuListu1(int prvni, int posledni);
// Columns 1 to 40 of the row `zdroj` with values, formulas and formats
// onto the row `cil`.
void KopirujRadekListu1(int zdroj, int cil);
void kopirujVExceluZem(int radek1, int sloupec1, int radek2, int sloupec2, int cilRadek, int cilSloupec);
// Deletes rows prvni .. posledni and lowers the row counter by their number.
void SmazRadkyListu1(int prvni, int posledni, int &radek);
// Adds the height of rows prvni .. posledni to `vyska`; with `kopirovat`
// copies those whole rows onto the rows from `cil`.
void KopirujBlokRadkuListu1(int prvni, int posledni, int cil, double &vyska, bool kopirovat);

// --- a cell of another workbook --------------------------------------------

void ZapisDoBunkySesitu(int radek, int sloupec, excel::Workbook *sesit, const QString &list, const QString &text);
void CtiBunkuSesitu(int radek, int sloupec, excel::Workbook *sesit, const QString &list, QString &text);

} // namespace pluvo
