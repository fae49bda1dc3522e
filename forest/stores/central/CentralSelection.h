#pragma once

// The selection form of one management unit of the central plan database
// (TFDtbVyb, "Výběry"): list its compartments, stands, stand groups,
// non-stocked or other land, copy the chosen row with everything below it
// into another unit, move it there or delete it. Everything one form does
// is one transaction of its own connection, which the person ends: "ANO"
// makes all of it visible to the other planners at once, "NE" undoes all
// of it, "Zpět" goes back to the form with the transaction still open.
//
// A move deletes nothing when its copy was refused or a row of it failed;
// the rows it did copy are then undone, so source and target stay as they
// were. Two forms on one unit are kept apart by a lock of the server on
// the unit's pair.

#include "forest/stores/central/CentralCopy.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace pluvo::central {

enum TStavVyberu { vybranoNic, vybranoODD, vybranoPOR, vybranoPSK, vybranoBZL, vybranoJP };

// A condition on rows with its bound values.
struct Podminka {
    QString text; // "" when nothing is selected
    QVariantMap params;
    bool valid() const { return !text.isEmpty(); }
};

// How a copy of the form ended.
enum class VysledekKopie { Nic, Odmitnuto, SChybami, Hotovo };

class TFDtbVyb {
public:
    TFDtbVyb(sql::Connection &db, qint64 kod, qint64 kodId, const QString &naz);
    ~TFDtbVyb();
    TFDtbVyb(const TFDtbVyb &) = delete;
    TFDtbVyb &operator=(const TFDtbVyb &) = delete;

    // Whether this form may work on its unit: no other form (of this or
    // another program) holds it. On a server the unit's pair is locked
    // until the form closes; refused with the message "Nelze připojit
    // databázi. Pravděpodobně se snažíš otevří podruhé stejný LHC.".
    bool lzePripojit();
    // Clears the target, starts the transaction and lists the compartments.
    void FormShow();
    // Ends the transaction (asking when something changed) and gives up
    // the unit. False when the person chose "Zpět": the form stays open.
    bool FormClose();

    // ---- selections
    void ButODDClick();
    void ButPORClick();
    void ButPSKClick();
    void Button1Click(); // non-stocked land
    void Button2Click(); // other land
    // Reads the selection again, staying on its row where it still exists.
    void obnov();
    const sql::ResultSet &QuVyber() const { return m_vyber; }
    int radek() const { return m_row; }
    void setRadek(int row);
    TStavVyberu StavVyberu() const;

    // The condition of the selected row in a unit (terms of the state's
    // level) with the given ODD_ID.
    Podminka SWhereProLHC(qint64 kod, qint64 kodId, TStavVyberu stav, const QVariant &oddId) const;
    Podminka SWhere(TStavVyberu stav) const;
    bool RadekVLHCExistuje(qint64 kod, qint64 kodId, TStavVyberu stav, const QVariant &oddId);
    bool PorostMaJednu_PSK_JP_BZL(qint64 kod, qint64 kodId, const QString &por, const QString &dil,
                                 const QVariant &oddId, const QVariant &odd);

    // ---- the target
    // Ends the transaction (step of its own) and asks for the target
    // ("Zadej LHC"); a pair the database lacks is refused and asked again.
    bool VyberLHCdoKterehoBudesKopirovat();
    void KontrolaODDaODD_ID();
    QString ODD_IDNove() const;

    // ---- copy, move, delete
    VysledekKopie ButCopyClick();
    VysledekKopie ButMoveClick();
    void Smaz(bool vcetneBZLaJP);
    void ButDeleteClick() { Smaz(true); }
    void ButDeleteBezBZLClick() { Smaz(false); }

    // "Ukonči transakci": false when the person chose "Zpět".
    bool ZaridUkonceniTransAkce();

    // ---- the check window
    // "LHC do něhož se kopíruje": the target unit in a second form of its
    // own (caption "Kontrola …") on this form's connection, so that it
    // shows the target with this transaction's changes before they are
    // decided. It only lists and deletes (a deletion there counts as this
    // form's change); it is freed when the transaction ends or another
    // target is chosen. Asks for the target when none is chosen; none
    // after "Storno". An existing check window is answered again.
    TFDtbVyb *ButDestinLHCClick();
    TFDtbVyb *FDtbVyb1() const { return m_check.get(); }
    TFDtbVyb *FDtbVybPuvodni() const { return m_opener; }
    bool jeKontrola() const { return m_opener != nullptr; }
    // Told before the check window is freed (its window closes).
    std::function<void(TFDtbVyb &)> kontrolaKonci;

    // "Výběry 100-0 name", "Kontrola 200-0 name" for a check window.
    QString Caption;

    // The labels and the log of the form.
    qint64 LLHC_KOD, LLHC_KOD_ID;
    QString LLHC_NAZ;
    QString LLHC_KODcopy, LLHC_KOD_IDCopy, LLHC_NAZcopy;
    QString LOdd, LODD_ID;
    bool LMazano = false;
    QStringList RichEdit1;
    QString info() const { return m_info; }
    // How many rows the last copy took and how many failed.
    CopyCount posledniKopie() const { return m_lastCopy; }

private:
    void setInfo(const QString &text);
    void clearTarget();
    void freeCheck();
    void releaseUnit();
    void select(const QString &columns, const QString &table);
    QVariant value(const char *column) const;
    QString text(const char *column) const;
    qint64 targetKod() const { return LLHC_KODcopy.toLongLong(); }
    qint64 targetId() const { return LLHC_KOD_IDCopy.toLongLong(); }
    CopyCount copyTables(const QStringList &tables, TStavVyberu stav);
    void deleteTables(const QStringList &tables, const Podminka &where);
    void SmazTabulkyOdPOROST_SKUPDolu(const Podminka &where);
    void SmazTabulkyOdPOROSTDolu(const Podminka &where, bool vcetneBZLaJP);
    void smazPrazdnyPorost(const QVariant &odd, const QVariant &oddId, const QString &dil, const QString &por);
    void smazPrazdnePorostyOddeleni(const QVariant &odd, const QVariant &oddId);
    VysledekKopie copySelected();

    sql::Connection &m_db;
    sql::ResultSet m_vyber;
    QString m_vyberStatement;
    int m_row = -1;
    bool m_open = false;
    bool m_locked = false;
    QString m_info;
    CopyCount m_lastCopy;
    std::unique_ptr<TFDtbVyb> m_check;
    TFDtbVyb *m_opener = nullptr;
};

} // namespace pluvo::central
