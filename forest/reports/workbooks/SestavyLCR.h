#pragma once

// The summary-workbook run of a management unit: after the statistics run,
// every statistic set whose gate is on is turned into a workbook. Each
// block of the run opens its template from "sablony" in the program's
// folder, saves the fresh template as the scratch workbook "zzz.xlsx",
// fills it from the set, fills the header cells where the block says so
// and saves it as <output>.xlsx in the folder "vypocty" of the source.
//
// A block that cannot be made (a missing or damaged template, a template
// without a named cell or sheet the block writes) is named in the protocol
// and passed by; the run goes on with the next block, and the block's old
// output stays as it was. Outputs are replaced only when the new workbook
// is saved whole.

#include "forest/model/levels/e_Oddeleni.h"
#include "forest/reports/statistics/e_StatistickaMnozina.h"
#include "forest/reports/workbooks/BlokySestav.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace pluvo {

class TLesniCelek;

// The run over the 61 blocks with the templates of the unit's program
// folder. Nothing is opened or written when no block's gate is on;
// otherwise the unit's source is bound again (its header read anew) and
// its first compartment loaded, and a unit without a source is refused
// with a message. Answers the outputs written, in the order of the run.
QStringList VystupDoExceluProSestavyLCR(TLesniCelek &celek);

// The statistics of the source in `slozka` for the slots named in `sady`
// (all when empty), their tables, then their summary workbooks; `soubory`
// gets the tables and the workbooks written. False with a Czech `chyba`
// when the statistics or the tables failed (a workbook that could not be
// made is named in the protocol and leaves no error here).
bool VypoctyASestavyZeSlozky(const QString &slozka, const QStringList &sady, QStringList &soubory, QString &chyba,
                             const QString &programovyAdresar = {});

// The same over the given blocks, with the templates of `slozkaProgramu`.
QStringList ProvedBlokySestav(TLesniCelek &celek, const std::vector<BlokSestavy> &bloky,
                              const QString &slozkaProgramu);

// The path of a template: <folder>/sablony/<name>.xltx.
QString CestaSablony(const QString &slozkaProgramu, const QString &sablona);

// One cell of a row written by the insert-row filling.
struct HodnotaBunky {
    QString text;
    double cislo = 0.0;
    bool jeCislo = false;
    HodnotaBunky(const QString &t) : text(t) {}
    HodnotaBunky(const char *t) : text(QString::fromUtf8(t)) {}
    HodnotaBunky(double c) : cislo(c), jeCislo(true) {}
};

// The insert-row filling of the current workbook: row `i` (from 0) of a
// set goes into a new sheet row inserted before the cell named "konec",
// its cells at row offset i + 1 from the cell named "Zacatek" and column
// offsets 0, 1, 2 ... Numbers are written as they are, zero included.
void VlozRadekPredKonec(int i, const std::vector<HodnotaBunky> &bunky);

// The set a block's filling was given, of the class it reads; another
// class is a wiring fault of the run: named in the protocol, the block
// skipped (SestavaPreskocena).
[[noreturn]] void NespravnaSadaBloku(const TStatistickaMnozina &mnozina, const char *blok);
template <typename S> S &SadaBloku(TStatistickaMnozina &mnozina, const char *blok)
{
    auto *sada = dynamic_cast<S *>(&mnozina);
    if (!sada)
        NespravnaSadaBloku(mnozina, blok);
    return *sada;
}

// The rows of a set of the row class R, in set order.
template <typename R> std::vector<R *> RadkySady(const TStatistickaMnozina &sada)
{
    std::vector<R *> radky;
    auto &s = const_cast<TStatistickaMnozina &>(sada);
    for (int i = 0; i < s.GetCount(); ++i)
        if (auto *r = dynamic_cast<R *>(s.Get(i)))
            radky.push_back(r);
    return radky;
}

} // namespace pluvo
