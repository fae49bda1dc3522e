#pragma once

// Carrying the values of the forest map into the plan data of a store.
//
// A transfer never edits a store in place: it reads every compartment of a
// source store, lets the fill put the map values into it and writes it into
// a target store that was emptied first. The two stores are open at once,
// each through a store handle of its own.
//
// The target the person named is not touched while the compartments are
// written:
//  - when source and target are one folder (or one SQLite database), the
//    compartments go into a new numbered folder beside it ("zdroj(1)",
//    "zdroj(2)", ...; for SQLite a copy of the database's folder), and at
//    the end the back-up question decides which folder keeps which data;
//  - otherwise the target's data folder and its PHS folder are copied into
//    a working folder beside the target, the copy is emptied and filled, and
//    only after the last compartment is it swapped in, each move checked and
//    undone when a later one fails.
// A failed write, a store that cannot be opened or an answer that ends the
// run leaves the target as it was.

#include "xml/transfer/FillCompartmentFromKyr.h"

#include <QString>

#include <functional>
#include <memory>

namespace pluvo {

class TLesniCelek;
class TOddeleni;
class TOznaceniPorSkupinyHlaskaChybyMN;

// Where a transfer reports: the fill's memo and element field, and the
// unit's progress line ("Z qobu 98 načteno oddělení ...", "Ukládám
// oddělení ..."). Any of them may be empty.
struct KyrTransferOutput {
    KyrFillOutput fill;
    std::function<void(const QString &)> unitProgress;

    void line(const QString &text) const { fill.line(text); }
    void progress(const QString &text) const
    {
        if (unitProgress)
            unitProgress(text);
    }
};

// How a run ended, for the window that started it.
struct KyrTransferResult {
    // Every compartment stands in the target (and the back-up step, when
    // there was one, is done).
    bool done = false;
    // Compartments written.
    int compartments = 0;
    // The folder (or, for SQLite, the database file) the data went into.
    QString target;
    // Why the run ended early (empty when done or when the person ended it).
    QString failure;
};

// Paradox store to Paradox store. The source is the folder of the key
// DataNacist of joq.ini, the target that of DATA (each asked for unless
// MANAGER is "NE"). The error list is created at once and handed over
// through `errors`; the fill adds a row for each plan row the map misses.
KyrTransferResult LoadKyrIntoQob(TLesniCelek &unit, std::unique_ptr<TOznaceniPorSkupinyHlaskaChybyMN> &errors,
                                 const KyrTransferOutput &out, const KyrFillSettings &settings);

// Source and target each a Paradox or an SQLite store, picked by the
// source chooser ("Najdi adresář dat, ze kterých budeš načítat", then
// "Obecné hledání").
KyrTransferResult LoadKyrIntoQobLite(TLesniCelek &unit, std::unique_ptr<TOznaceniPorSkupinyHlaskaChybyMN> &errors,
                                     const KyrTransferOutput &out, const KyrFillSettings &settings);

// Paradox store to Paradox store like LoadKyrIntoQob, carrying only the
// organisation levels 1 to 3 of each stand from the overlays "OVERLAY"
// (A2_N_KOD, A2_N_KOD1, A2_N_KOD2). The error list stays empty.
KyrTransferResult LoadKyrOrgLevelsIntoQob(TLesniCelek &unit, std::unique_ptr<TOznaceniPorSkupinyHlaskaChybyMN> &errors,
                                          const KyrTransferOutput &out, const KyrFillSettings &settings);

// Fills the organisation levels of one compartment: per stand, the level
// whose overlay area is the largest share of the stand's area above 0.3.
void LoadOrgLevelsForOddeleni(TOddeleni &odd, const KyrTransferOutput &out, const KyrFillSettings &settings);

// Opens the Paradox source of DataNacist and makes it the unit's current
// data form (named "Ovr98A"), for the EVL overlay that writes PorEVL. False
// when the person left the folder chooser or the store cannot be opened.
bool OpenQobSourceForEvlOverlay(TLesniCelek &unit, const KyrTransferOutput &out);

// The back-up question after a transfer into a numbered folder: which folder
// keeps the former data. The captions are set by the driver; the answer is
// "BEZZAL", "ZAL1" or "ZALX" ("ZALX" when the window is closed otherwise).
struct TFDotNaZal {
    QString Caption = QStringLiteral("Dotaz na zálohování");
    QString Label1 = QStringLiteral("Převedená data jsou v adresáři:");
    QString Label2;
    QString ButBezZal = QStringLiteral("Původní zdroj smazat");
    QString ButZal1;
    QString ButZalX;
    bool ButZalXVisible = true;
    QString answer = QStringLiteral("ZALX");

    void ButBezZalClick() { answer = QStringLiteral("BEZZAL"); }
    void ButZal1Click() { answer = QStringLiteral("ZAL1"); }
    void ButZalXClick() { answer = QStringLiteral("ZALX"); }
};

// Shows the back-up question modally. The desktop installs its window; the
// default asks through the host: Yes is ButZal1, No is ButBezZal, anything
// else (Cancel, closing) ButZalX.
using ShowFDotNaZal = std::function<void(TFDotNaZal &)>;
void SetShowFDotNaZal(ShowFDotNaZal show);
void ShowBackupQuestion(TFDotNaZal &form);

// True while a transfer runs; a second one started meanwhile (from the
// window's message loop) is refused with a message.
bool KyrTransferRunning();

// The back-up step after a transfer into the numbered folder `numbered`
// beside the former source `source`: asks which folder keeps the former
// data and moves the folders so that `source` holds the transferred data.
// Answers the folder that holds the transferred data afterwards (`source`,
// or `numbered` when a move failed and was undone, after a message).
QString RunBackupStep(const QString &source, const QString &numbered);

} // namespace pluvo
