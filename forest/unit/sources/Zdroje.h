#pragma once

// The sources a user chose recently and what the source chooser does
// without its window: remembering a choice (at most nine, the one chosen
// longest ago gives way), the set file "ZdrojeAdr.Zuk" in the user's
// configuration folder, new sources filled from the template folders
// beside the program, and the file helpers of the stores.

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"

#include <QDateTime>
#include <QString>

namespace pluvo {

// One remembered source.
class TZdroje : public TObecnyLesniPrvek {
    PLUVO_CLASS(TZdroje, TObecnyLesniPrvek)
public:
    int FLHC_KOD = 0;
    QString FLHC_NAZ;
    QString FZDROJ_ADR;
    // When it was chosen last, in days since 30 December 1899.
    double FMDateTime = 0;

    QDateTime mDateTime() const;
    void setMDateTime(const QDateTime &when);
    QString SDateTime() const;
    double DateTimeJakoMinusFloat() const { return -FMDateTime; }
};

class TZdrojeMN : public TypedSet<TZdroje> {
    PLUVO_CLASS(TZdrojeMN, TLesniMnozina)
public:
    static constexpr int kNejvyse = 9;
    TZdrojeMN();
    // Remembers a choice: the entry of that folder, else a new one while
    // fewer than nine are kept, else the one chosen longest ago. Its time
    // becomes `when`, its code and name those of the folder's LHC.DB when it
    // has one (empty otherwise).
    TZdroje *zapamatuj(const QString &zdroj, const QDateTime &when = QDateTime::currentDateTime());
    TZdroje *podleAdresare(const QString &zdroj);
};

// The cancel answer of every chooser.
inline constexpr const char *kNicSeNevybralo = "NicSeNevybralo";

// The program-wide switch: while on, choosers read and write the set file.
extern bool PamatovatZdroje;

// The set file in the user's configuration folder.
QString SouborZdroju();
// The remembered sources of the set file (an empty set without the file
// or with the switch off). An unreadable file raises.
std::unique_ptr<TZdrojeMN> NactiZdroje();
// Writes the set file while the switch is on.
void UlozZdroje(TZdrojeMN &set);

// ---- new sources from templates
// Writes the template folders beside the program: PRAZDDATA (ZDROJ with
// every data table of a generation-98 store, PHS with its plan-level
// tables) and PrazdDatLite (ZDROJ with an empty SQLite source file, PHS
// with its plan-level databases), all empty, from the stores' own table
// definitions; earlier templates are replaced.
void VytvorSablonyZdroju(const QString &programFolder);
// Fills the folder as a new Paradox source from the template folder
// PRAZDDATA beside the program (its ZDROJ and, when the sibling PHS of the
// folder is missing, its PHS). The files are copied into a temporary
// folder first and moved into place, so a failed copy leaves nothing half
// made. A folder that holds oddeleni.db is overwritten only after "Ano" to
// the question. False after a message naming the fault.
bool ZalozZdrojParadox(const QString &folder);
// The same for an SQLite source from PrazdDatLite; without that template
// folder the answer names it and nothing is created.
bool ZalozZdrojLite(const QString &folder);

// ---- file helpers
void KopirujVsechnySoubory(const QString &from, const QString &to);
void SmazVsechnySoubory(const QString &folder);
bool AdresarObsahujeSoubory(const QString &folder);
QString NajdiPrvniSouborSPriponou(const QString &extension, const QString &folder);
QString PrvniVolnyCislovanyNazev(const QString &name);
// Copies every file and folder below `from` to the same place below `to`
// (hidden ones too); false at the first that cannot be copied.
bool KopirujStromAdresare(const QString &from, const QString &to);
// The sibling folder "PHS" of a data folder in any letter case; the name
// "PHS" beside it when there is none.
QString AdresarPHSVedle(const QString &dataFolder);
// A table's working copy: every file of the table copied into a temporary
// folder of the program, and put back over the table later.
QString KopirujTabulkuDoProgramovehoAdresare(const QString &tableFile);
void VratTabulkuZProgramovehoAdresare(const QString &tableFile);

} // namespace pluvo

namespace pluvo {

// Whether the chooser shows the remembered sources.
enum TUkazstGrmZdr { ukazZdroje = 0, neukazZdroje = 1 };

// The dialog functions of the source chooser (the host's window). Each
// answers the choice, "ALIAS" after the ALIAS button, or "NicSeNevybralo"
// when the person left. A start folder that does not exist becomes the
// home folder. After a choice the source is remembered (while the switch
// is on), and a folder made in the window is filled as a new source: SQLite
// after "Ano" to "Mám založit databázi SQLite ?", Paradox otherwise.
QString VyberAdresar(bool novyAdresar, const QString &start, const QString &caption, TUkazstGrmZdr ukaz,
                     bool alias = false, const QString &maska = QStringLiteral("*.db"));
QString VyberAdresarDB(bool novyAdresar, const QString &start, const QString &caption, TUkazstGrmZdr ukaz);
// A file of the mask; sets the switch first (on with ukazZdroje).
QString VyberSoubor(const QString &start, const QString &caption, const QString &maska, TUkazstGrmZdr ukaz);
QString VyhledejAdresar(const QString &start, const QString &caption, const QString &maska, TUkazstGrmZdr ukaz);

} // namespace pluvo
