#pragma once

// The catalogue of units on disk: one entry per forest management unit the
// program knows of, with its code, name, plan period, the folders of its
// source data, map, rasters and contour lines, display settings and print
// choices. Each entry keeps its settings in an auxiliary-data folder of its
// own ("<code>_<n>.pom") holding "identifi.ini"; the shared auxiliary-data
// folder of an entry holds its map rectangles ("Obdelni.Zuk"). Entries are
// found by scanning the folders that joq.ini lists for plan data.

#include "forest/model/levels/TextoveHodnoty.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"
#include "platform/core/elements/ChildField.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace pluvo {

class TLesniStringListElement;
class TRectEntity;
class TpolozkaSeznamuCelku;

// How much a catalogue entry differs from a probe entry; the ordinal grows
// as they differ more.
PLUVO_ENUM(TPodobnostPolozkyCelku, Shodna, LisiSeAdresar, LisiSeLHC_KOD_ID, ShodnyAdresarATypANeniOracle,
           lisiSeLHP_OD_DO, ShodnyLHC_KODATypaLHP_OD_DO, ShodnyLHC_NAZATypaLHP_OD_DO,
           LisiSeTypShodnyLHC_KOD_LHC_NAZ_LHP_OD_DO, LisiSeAdresarLHP_OD_DO, ShodnyLHC_KODATyp, ShodnyLHC_NAZATyp,
           LisiSeTypShodnyLHC_KOD_LHC_NAZ, ShodnyLHC_KOD, ShodnyLHC_NAZ, LisiSeUplne)

// One raster folder of an entry with its colour code ("$…") and layer.
class TAdresarRastru : public TObecnyLesniPrvek {
    PLUVO_CLASS(TAdresarRastru, TObecnyLesniPrvek)
public:
    // A value that does not start with "$" gets one in front, kept.
    QString BarvaRastru();
    void SetBarvaRastru(const QString &colour) { FBarvaRastru = colour; }

    QString FadresarRastru;
    QString FBarvaRastru;
    QString FVrstvaRastru;
};

class TAdresarRastruMN : public TypedSet<TAdresarRastru> {
    PLUVO_CLASS(TAdresarRastruMN, TLesniMnozina)
public:
    TAdresarRastruMN();
};

// One map rectangle of an entry with the map folder it covers.
class TObdelniky : public TObecnyLesniPrvek {
    PLUVO_CLASS(TObdelniky, TObecnyLesniPrvek)
public:
    // The rectangle held, else the first child rectangle, else a new one
    // added as a child.
    TRectEntity *RecEnti();
    void SetRecEnti(TRectEntity *rect);
    TpolozkaSeznamuCelku *OwnerpolozkaSeznamuCelku() const;
    // Overlaps or touches the other rectangle; false when either is
    // missing or empty.
    bool PrekryvaSe(TObdelniky *other);

    QString FAdresarMapy1;

private:
    ChildField<TRectEntity> m_rect;
};

class TObdelnikyMN : public TypedSet<TObdelniky> {
    PLUVO_CLASS(TObdelnikyMN, TLesniMnozina)
public:
    TObdelnikyMN();
    // Some rectangle's map folder (upper-cased, not empty) occurs within
    // the folder (upper-cased).
    bool AdresarJeVObdelnikach(const QString &VAdresar) const;
};

class TpolozkaSeznamuCelku : public TObecnyLesniPrvek {
    PLUVO_CLASS(TpolozkaSeznamuCelku, TObecnyLesniPrvek)
public:
    TpolozkaSeznamuCelku();

    // The second unit code when it is set, else the first.
    int LHC_KOD_nebo_P0110_KOD_SC() const { return FLHC_KOD_P0110_SC != 0 ? FLHC_KOD_P0110_SC : FLHC_KOD_Sc; }
    // The print choices and the colour as their texts.
    QString VychDo40Str_SC() const { return TextTiskoveVolby(FVychDo40_SC); }
    void SetVychDo40Str_SC(const QString &t) { FVychDo40_SC = TiskovaVolbaZTextu(t); }
    QString RamcSmerStr_SC() const { return TextTiskoveVolby(FRamcSmern_SC); }
    void SetRamcSmerStr_SC(const QString &t) { FRamcSmern_SC = TiskovaVolbaZTextu(t); }
    QString AdresaNeniSoucastiJmenaStr_SC() const { return TextTiskoveVolby(FAdresaNeniSoucastiJmena_SC); }
    void SetAdresaNeniSoucastiJmenaStr_SC(const QString &t) { FAdresaNeniSoucastiJmena_SC = TiskovaVolbaZTextu(t); }
    // "zelená", "žlutá", "šedá", "bílá"; "neznam" for another colour.
    QString ColorStr_SC() const;
    // Another text gives white.
    void SetColorStr_SC(const QString &text);

    // The rectangles held, else the child named "TObdelnikyMN", else none.
    TObdelnikyMN *ObdelnikyMN();
    void SetObdelnikyMN(TObdelnikyMN *set) { m_obdelniky.replace(*this, set); }
    // The raster folders held, else the child named "TAdresarRastruMN",
    // else a new set added as a child.
    TAdresarRastruMN *AdresarRastruMN();
    void SetAdresarRastruMN(TAdresarRastruMN *set) { m_rastry.replace(*this, set); }

    // Reads "identifi.ini" of the auxiliary-data folder (defaults for a
    // missing file or key) and the rectangles of the shared folder. A
    // rectangle file that holds no rectangle set is said, naming the file.
    void NactizAdresarePomDat();
    // Writes the whole section of "identifi.ini" under a temporary name and
    // renames it over the old file (a failure leaves the old one), then the
    // rectangles. False, after a message, when something was not written.
    bool UlozDoPomDat();
    // A new auxiliary-data folder "<code>_<n>.pom" with the smallest free n
    // under the catalogue's folder.
    bool ZalozAdresarPomDat();
    bool UlozDoPomDatVcetneAdresare();
    // Script triggers: writing TRUE runs the operation.
    void SetNactizAdresarePomDatSkript(bool on);
    void SetUlozDoPomDatSkript(bool on);
    void SetUlozDoPomDatVcetneAdresareSkript(bool on);

    int FLHC_KOD_Sc = 0;
    QString FLHC_NAZ_Sc;
    QString FLHP_OD_Sc;
    QString FLHP_DO_Sc;
    QString FadresarObecnychDat_Sc;
    QString FAdresarMapy_SC;
    QString FAdresarRastru_SC;
    QString FAdresarVrstevnic_SC;
    QString FTypDatLHP_St_SC;
    QString FTypMapyLHP_St_SC;
    int FLHC_KOD_ID_Sc = 0;
    QString FAdresarPomDat_SC;
    QString FAdresarSpolecnychPomDat_SC;
    bool FNasobneRastry_SC = false;
    bool FZobrazovatRastry_SC = true;
    bool FZobrazovatRastryNahore_SC = true;
    bool FZobrazovatVrstevnice_SC = true;
    bool FNacitatMapuCelLHC_SC = false;
    bool FNacitatVrstevnice_SC = true;
    bool FSouvisleZobrazeni_SC = false;
    int FVirtualScale_SC = 5000;
    bool FOsnovy_SC = true;
    bool FLHEvidence_SC = false;
    QString FOdkornene_SC1 = QStringLiteral("VYBRAT");
    bool FViditelny = true;
    TAnoNeRozhodniSeSam FVychDo40_SC = Ano;
    TAnoNeRozhodniSeSam FRamcSmern_SC = Ano;
    TAnoNeRozhodniSeSam FAdresaNeniSoucastiJmena_SC = RozhodniSeSam;
    TColor FColor_SC = clWhite;
    int FLHC_KOD_P0110_SC = 0;

private:
    ChildField<TObdelnikyMN> m_obdelniky;
    ChildField<TAdresarRastruMN> m_rastry;
};

class TpolozkaSeznamuCelkuMN : public TypedSet<TpolozkaSeznamuCelku> {
    PLUVO_CLASS(TpolozkaSeznamuCelkuMN, TLesniMnozina)
public:
    TpolozkaSeznamuCelkuMN();

    // The folder of joq.ini; the program's folder unless set.
    QString ProgramovyAdresar() const;
    void SetProgramovyAdresar(const QString &folder) { m_programovyAdresar = folder; }
    // AdresarPomDatu when it holds more than blanks, else the program folder.
    QString ZakladPomDat() const;

    // The places to scan and the source kinds to keep: sections
    // ProhledavaneDisky and NacitaneFormaty of joq.ini, read on first use.
    TLesniStringListElement *ProhledavaneDisky();
    TLesniStringListElement *NacitaneFormaty();
    // The folders the scan walks: each line of ProhledavaneDisky names one,
    // by its value when that is a path ("1=/data/lhp"), else by its name.
    QStringList ProhledavaneSlozky();

    // Adds an entry for every source of a kept kind found below the
    // scanned folders. Probing a source writes nothing (joq.ini is not
    // touched).
    void nactiZPocitace();
    // Replaces the entries by those of the "*.pom" folders under the base
    // folder; an invisible one is kept (made visible) only when asked.
    void NactizAdresaruPomDat(bool INeviditelne);
    bool UlozAdresarePomDat();
    // The first entry of the lowest grade against Pol1; none when every
    // entry differs completely.
    TpolozkaSeznamuCelku *PodobnaPolozka(const TpolozkaSeznamuCelku *Pol1, TPodobnostPolozkyCelku &podobnost) const;
    // The last entry of exactly that code, code identifier, source folder
    // and first year.
    TpolozkaSeznamuCelku *VyhovujiciPolozka(int VLHC_KOD, int VLHC_KOD_ID, const QString &VAdresarObecnychDat,
                                           const QString &VLHP_OD) const;
    // A new set (the caller owns it) of the entries' rectangles that the
    // rectangle overlaps; with `rozlisovatSouvisleZobrazeni` only of
    // entries shown continuously.
    TObdelnikyMN *PrekryvajiciSeObdelniky(TObdelniky *VObdelnik, bool rozlisovatSouvisleZobrazeni) const;

    void SetNactiZPocitaceSkript(bool on);
    void SetUlozAdresarePomDatSkript(bool on);

    QString FAdresarPomDatu;
    QString FTriditLHC;
    QString FAdresaMojeMapSQL;
    bool FMistoRozhodnutiDokumenty = false;

private:
    ChildField<TLesniStringListElement> m_disky;
    ChildField<TLesniStringListElement> m_formaty;
    QString m_programovyAdresar;
};

// The grade of entry A against probe B.
TPodobnostPolozkyCelku PodobnostPolozek(const TpolozkaSeznamuCelku &A, const TpolozkaSeznamuCelku &B);

// Every file named "LHC.DB" or "PP.FST" (any letter case) below the folder,
// handed on as the walk meets it; nothing is kept per file.
void NajdiZdrojeKatalogu(const QString &folder, const std::function<void(const QString &filePath)> &visit);

void RegisterCatalogueClasses();

} // namespace pluvo
