#pragma once

// Owner lists built from loaded stands, and the owner transformations held
// beside a plan.
//
// Two walkers run over each compartment of a unit: the first gives a stand
// made only of non-stocked land the owner of that land, the second enters
// every stand under its owner in the plan's owner list with its areas,
// fellings and stock. A compartment can also be cut down to what one owner
// holds, for reports printed per owner; such a compartment is marked as not
// loaded whole and is never saved back.
//
// The transformations say that a stand now belongs to another owner (or
// that its old assignment goes). Rows for one stand are reduced to one, and
// the owners' stand lists are repaired from them. Every look-up goes
// through a key index built once per operation, so the cost grows with the
// number of stands, not with stands times owners.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Recursor.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace pluvo {

class TMajPoPorostech;
class Tmajetky;
class TmajetkyMN;
class TOddeleni;
class TPorost;
class TTransforDleMajiteleMN;

// Enters each stand of its input under its owner in MajetkyMN.
class TVyberMajitelePl : public TRecursor {
    PLUVO_CLASS(TVyberMajitelePl, TRecursor)
public:
    TmajetkyMN *MajetkyMN() const { return m_majetky; }
    void SetMajetkyMN(TmajetkyMN *list);

    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    void Process(TElement *element) override;

private:
    // The owner of a kind and code (both trimmed), the last of several.
    Tmajetky *owner(const QString &kind, const QString &code);
    // Builds the index when the list changed behind it (another count).
    void syncIndex();
    QString standKey(const Tmajetky *owner, const QString &kind, const QString &code, int odd, const QString &dil,
                     const QString &por) const;

    WeakRef<TmajetkyMN> m_majetky;
    QHash<QString, Tmajetky *> m_owners;
    // kind, code, compartment, sub-compartment and stand of every stand row
    // of every owner, with the owner's address in front.
    QSet<QString> m_standRows;
    int m_indexedCount = -1;
};

// Gives a stand without stand groups the owner of its first non-stocked row.
class TPresunMajiteleZBezlesiDoPorostu : public TRecursor {
    PLUVO_CLASS(TPresunMajiteleZBezlesiDoPorostu, TRecursor)
public:
    bool BylaProvedenaZmenaMajitele() const { return m_zmena; }
    void SetBylaProvedenaZmenaMajitele(bool on) { m_zmena = on; }

    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    void Process(TElement *element) override;

private:
    bool m_zmena = false;
};

// Frees from the compartment every stand group, non-stocked row and
// other-land row of another owner (codes compared with every blank
// removed), then the stands and sub-compartments left empty. The
// compartment is marked as not loaded whole so that no save writes it.
void PonechVOddeleniJenMajitele(int majDruh, const QString &majKod, TOddeleni &compartment);

// Leaves one transformation per stand: of two rows for one stand the one
// naming the stand's present owner stays; when no owner lists the stand,
// the later row stays.
void VyhodTransformaceStejne(TTransforDleMajiteleMN &transformations, const TmajetkyMN *owners);

// Moves the stands of the transformations in the owners' stand lists.
// Every target owner of a newly introduced stand is found before any stand
// moves: a missing one is reported and nothing changes. Answers false when
// an owner was missing; `affected` receives each touched owner once (the
// caller owns the list); `memo`, when given, gets a line per stand to be
// deleted.
bool OpravPorostyMajiteluDleTransformaci(TmajetkyMN &owners, const TTransforDleMajiteleMN &transformations,
                                         std::vector<Tmajetky *> &affected, QStringList *memo);

void RegisterOwnerWalkerClasses();

} // namespace pluvo
