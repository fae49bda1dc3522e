#pragma once

// The small dialogs of the central database's forms, as the logic asks
// them. The desktop installs windows for them (app/shell); tests script the
// answers; without either every dialog is cancelled, so a run without a
// person never changes the database.

#include <QList>
#include <QString>

namespace pluvo::central {

// How the person ends a transaction of the selection form.
enum class KonecTransakce {
    Ano, // "ANO - provést definitivně změny"
    Ne,  // "NE - žádná ze změn nebude provedena"
    Zpet // "Zpět": back to the form, the transaction stays open
};

// A row of the unit list.
struct LhcRow {
    qint64 kod = 0;
    qint64 kodId = 0;
    QString naz;
};

class TFU_DTB_LES;

class CentralDialogs {
public:
    virtual ~CentralDialogs() = default;
    // "Seznam LHC" with its buttons (delete, renumber, copy a unit, the
    // selection forms): the person works on the list and picks a unit;
    // `row` answers the chosen row of the form's list. By default the
    // plain choice of `vyberLHC`.
    virtual bool seznamLHC(TFU_DTB_LES &form, int &row);
    // "Seznam LHC": the person picks a unit of the list; `row` is preset to
    // the current one and answers the chosen one. False when closed
    // without a choice.
    virtual bool vyberLHC(const QList<LhcRow> &units, int &row)
    {
        (void)units;
        (void)row;
        return false;
    }
    // "Zadej LHC": the two entries, preset; false after "Storno".
    virtual bool zadejLHC(QString &lhcKod, QString &lhcKodId)
    {
        (void)lhcKod;
        (void)lhcKodId;
        return false;
    }
    // "Výběr ODD_ID": the compartment number and the ODD_IDs the target
    // has for it; `oddIdNove` is preset to the first and answers the one
    // to use.
    virtual void vyberOddId(qint64 odd, const QList<qint64> &found, QString &oddIdNove)
    {
        (void)odd;
        (void)found;
        (void)oddIdNove;
    }
    // "Ukončení transakce".
    virtual KonecTransakce ukonceniTransakce() { return KonecTransakce::Zpet; }
};

// The dialogs in use; the default one cancels everything.
CentralDialogs &centralDialogs();
// Installs the dialogs (not owned); nullptr restores the default.
void setCentralDialogs(CentralDialogs *dialogs);

// "Zadej LHC" with its check: OK takes the trimmed entries when both are
// whole numbers; otherwise "Zadání není v pořádku." and the dialog stays.
class TFVybLHCID {
public:
    QString ELHC_KOD;
    QString ELHC_KOD_ID;
    bool vybrano = false;
    qint64 kod() const { return ELHC_KOD.toLongLong(); }
    qint64 kodId() const { return ELHC_KOD_ID.toLongLong(); }
    // Answers vybrano.
    bool ShowModal();
};

} // namespace pluvo::central
