#pragma once

// Which block of a unit's map holds a compartment or a stand group. The map
// lies in blocks, sub-folders of the map folder, each with its stand table
// "DET.BLK/P0110.DBF"; two indexes name the block folder of each
// compartment and of each stand group. Both are built by one pass over the
// folder tree that hands each stand table on as it is met (no list of the
// tree's files is kept), and the stand-group rows are ordered in memory.

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace pluvo {

// One stand group (or, with "*" for sub-compartment, stand and group, a
// whole compartment) and its block folder for the two kinds of map.
class TOddDilPorSkABlokMapy : public TObecnyLesniPrvek {
    PLUVO_CLASS(TOddDilPorSkABlokMapy, TObecnyLesniPrvek)
public:
    // "OddSkBlMap " + the compartment padded with "0" to 4 + the rest.
    QString JmenoDleKlice() const;
    void Pojmenuj() { SetName(JmenoDleKlice()); }

    int FSOdd = 0;
    QString FSDil;
    QString FSPor;
    QString FSPsk;
    QString FSDirTopolu;
    QString FSDirZuku;
};

class TOddDilPorSkABlokMapyMN : public TypedSet<TOddDilPorSkABlokMapy> {
    PLUVO_CLASS(TOddDilPorSkABlokMapyMN, TLesniMnozina)
public:
    TOddDilPorSkABlokMapyMN();
};

// Every file named "P0110.DBF" in any letter case at any depth below the
// folder, handed on in the order the walk meets it.
void NajdiTabulkyP0110(const QString &mapFolder, const std::function<void(const QString &tablePath)> &visit);
// The block folder of a stand table: its path without the last two parts.
QString BlokTabulkyP0110(const QString &tablePath);

// The compartment index: sorted lines "  5=<block>", the first block of a
// compartment kept (one found in another block is said).
QStringList VytvorSeznamOddeleniABloku(const QString &mapFolder);
// The block of the compartment: by its number, else by the number padded
// with blanks to width 3; empty when the index has none.
QString BlokMapyDleOddeleni(const QStringList &index, int odd);

// The stand-group index built from the stand tables (the caller owns it),
// compacted: a compartment that lies in one block is one entry.
TOddDilPorSkABlokMapyMN *VytvorOddDilPorSkABlokMapy(const QString &mapFolder);
// Names every entry and turns each run of one compartment's entries that
// share a block into one whole-compartment entry.
void SmrskniOddDilPorSkABlokMapy(TOddDilPorSkABlokMapyMN &index);
// One look-up: the entry of exactly that designation, else the entry of a
// stand table without a sub-compartment column ("<odd><dil>-<psk>");
// "Topol" maps answer the layer folder, "Pluvo" maps the model-file folder
// with a leading "*" standing for `mapFolder`.
QString BlokMapyZIndexu(const TOddDilPorSkABlokMapyMN &index, bool pluvo, int odd, const QString &dil,
                        const QString &por, const QString &psk, const QString &mapFolder);
// The whole-compartment entry first, then the stand group's own.
QString BlokMapyDleOddDilPorSk(const TOddDilPorSkABlokMapyMN &index, const QString &mapType, int odd,
                               const QString &dil, const QString &por, const QString &psk,
                               const QString &mapFolder);

void RegisterMapBlockClasses();

} // namespace pluvo
