#pragma once

// Line signatures: patterned map lines (dashes, ticks, repeated glyphs,
// doubled lines at an offset) defined in the keyword file linzn.txt of the
// service directory and looked up by an integer code of 1000 or more.
//
// A signature (TLiniovaZnacka) is a list of chains; a chain
// (TRetezovaZnacka) repeats its sequence of links along the line or along a
// line parallel to it; a link is a straight stroke (TLinZnacka) or a glyph
// of a stroke font (TPetrklicZn), each followed by a gap. A link draws a
// list of definition points in a frame whose x axis runs along the line.
//
// Lengths of the file are millimetres at the reference scale and are
// converted to model metres when read, with the VirtualScale of the
// reading device's projection; pen widths (SILA) stay in millimetres.
// Angles are degrees in the file and radians in memory.
//
// The file is read once per library; each signature is built when a line
// first asks for its code and is kept until the library is freed. Drawing
// a whole signature along a line is in platform/display/lines.

#include "platform/display/symbology/KeywordReader.h"
#include "platform/display/symbology/StrokeFont.h"

#include "platform/geometry/plane/e_Coordinate.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace pluvo {

// One definition point of a link: drawn to (Spoj) or moved to.
struct TBodZnacky {
    bool Spoj = false;
    TDoubleCoord Sour;   // in the link frame, metres
    TDoubleCoord OtSour; // Sour turned into the current segment's direction
};
using TDefiniceZnacky = std::vector<TBodZnacky>;

// Status flags of links and chains.
enum : quint16 {
    lz_NATACET = 1,
    lz_LAMATZNACKU = 2,  // a link that does not fit before a corner is split there
    lz_ZKOSIT = 4,       // glyph link: the halves of a split glyph are sheared to the corner
    lz_KRESLITPRVNI = 4, // chain
    lz_LAMATMEZERU = 8,  // link
    lz_HARMONIKA = 8,    // chain: first link at the start, second repeated, third at the end
    lz_CENTROVAT = 16,
    lz_KRESLITPOSLEDNI = 32, // a link that does not fit before a corner is drawn whole across it
    lz_KRESLITZBYTEK = 64,   // the left part of a link split at the line's last corner is drawn
    lz_PRVNIBOD = 256,
    lz_POSLEDNIBOD = 512,
    lz_LOMBOD = 1024,
    lz_LOMBOD0 = 2048,
    lz_LOMBOD1 = 4096, // the gap is laid backwards
};

// Kinds of a split (bits of Op): 1 the link itself was split or moved,
// 2 the split falls in the gap, 4 the whole link length is still to come,
// 8 a split at a corner.
enum : int { rz_ZNACKA = 1, rz_MEZERA = 2, rz_CELA = 4, rz_LOM = 8 };

// The line being followed, positioned at its segment `Segment` (from
// vertex Segment to vertex Segment + 1).
struct TLinePosition {
    const TDoubleCoord *Body = nullptr;
    int Pocet = 0;
    int Segment = 0;
};

class TLinZnacka;
using TLinZnackaPtr = std::unique_ptr<TLinZnacka>;

// A straight-stroke link; also the base of the glyph link and the chain.
// Links are entities so that a chain owns its links and a signature its
// chains as their children, in order.
class TLinZnacka : public TOwnerEntity {
    PLUVO_CLASS(TLinZnacka, TOwnerEntity)
public:
    quint32 FTrueColor = 0;
    bool FByTrueColor = false;
    double Velikost = 0;   // metres along the line
    double Sila = 1.0;     // millimetres
    int Barva = -1;        // colour code
    double Uhel = 0;       // radians to the line, 0 … 2π
    double Vzdalenost = 0; // metres: the gap after the link (a chain: its offset)
    TDoubleCoord Mezera;   // the gap in the current segment's direction
    quint16 Status = lz_NATACET | lz_LAMATZNACKU | lz_LAMATMEZERU | lz_KRESLITZBYTEK;
    bool Invisible = true;
    bool Generalizovat = false;
    std::shared_ptr<TDefiniceZnacky> Definice;

    bool Has(quint16 flag) const { return (Status & flag) != 0; }
    void SetFlag(quint16 flag, bool on) { Status = on ? quint16(Status | flag) : quint16(Status & ~flag); }

    void NastavVelikostVm(double metres);
    void NastavVzdalenost(double metres) { Vzdalenost = metres; }
    void NastavSilu(double width) { Sila = width; }
    void NastavUhel(double degrees);

    // Turns the definition into the direction Uh (radians) and the gap
    // with it.
    void OtocDefinici(double Uh);
    // The same with the direction's cosine and sine, as the walk along a
    // line has them for each segment.
    virtual void OtocDefiniciCS(double c, double s);
    // Splits the link at the length Kde into the part drawn before the
    // corner and the part carried past it; Op carries the kind of split.
    virtual void PrekrojZnacku(double Kde, TLinZnackaPtr &LevaC, TLinZnackaPtr &PravaC, int Op,
                               const TLinePosition &PLin);
    virtual void VyrobDefinici();
    TDefiniceZnacky VyrobKopiiDefinice() const { return Definice ? *Definice : TDefiniceZnacky(); }
    void ZrusDefinici() { Definice.reset(); }
    // Draws the link from Vychbod (model coordinates); PoslBod is where the
    // next one starts.
    virtual void Zobraz(TDevice &aDevice, TDoubleCoord Vychbod, TDoubleCoord &PoslBod);
    void PreskocMezeru(TDoubleCoord Vychbod, TDoubleCoord &PoslBod) const
    {
        PoslBod = {Vychbod.X + Mezera.X, Vychbod.Y + Mezera.Y};
    }
    // Copies every field; the definition by reference.
    virtual void Assign(const TLinZnacka &source);
    // A new link of the same class with the fields and its own copy of the
    // definition.
    TLinZnackaPtr Kopie() const;

    // Published views.
    quint32 TrueColor() const { return FTrueColor; }
    void SetTrueColor(quint32 c) { FTrueColor = c; }
    bool ByTrueColor() const { return FByTrueColor; }
    void SetByTrueColor(bool on) { FByTrueColor = on; }
    int Color() const { return Barva; }
    void SetColor(int c) { Barva = c; }

protected:
    virtual TLinZnacka *novy() const { return new TLinZnacka; }
};

// A glyph of a stroke font as a link.
class TPetrklicZn : public TLinZnacka {
    PLUVO_CLASS(TPetrklicZn, TLinZnacka)
public:
    TPetrklicZn() { Status = lz_NATACET | lz_LAMATZNACKU | lz_ZKOSIT | lz_LAMATMEZERU; }
    QString Soubor; // font file, relative to the service directory
    quint8 Kod = 0; // character code, 0 = none

    void PrekrojZnacku(double Kde, TLinZnackaPtr &LevaC, TLinZnackaPtr &PravaC, int Op,
                       const TLinePosition &PLin) override;
    void VyrobDefinici() override {}
    void Zobraz(TDevice &aDevice, TDoubleCoord Vychbod, TDoubleCoord &PoslBod) override;
    void Assign(const TLinZnacka &source) override;

protected:
    TLinZnacka *novy() const override { return new TPetrklicZn; }
};

// A chain: its links are its children in order.
class TRetezovaZnacka : public TLinZnacka {
    PLUVO_CLASS(TRetezovaZnacka, TLinZnacka)
public:
    TRetezovaZnacka() { Status = lz_KRESLITPRVNI; }
    int ZakladniZnacka = 0;
    bool Vlevo = true;
    double OchrannaZona = 0;
    bool ShowAll = false;

    void NastavPolohu(bool Kde) { Vlevo = Kde; }
    // Turns every link.
    void OtocDefiniciCS(double c, double s) override;
    void PridejZnacku(TLinZnacka *link);
    int PocetZnacek() const { return GetCount(); }
    TLinZnacka *Znacka(int index) const;
    // The pattern length: Velikost + Vzdalenost over the links.
    double VratDelkuCeleZnacky() const;

protected:
    TLinZnacka *novy() const override { return new TRetezovaZnacka; }
};

// A signature: its chains are its children, the last one of the file first.
class TLiniovaZnacka : public TOwnerEntity {
    PLUVO_CLASS(TLiniovaZnacka, TOwnerEntity)
public:
    bool FByTrueColor = false;
    int NahradniZnacka = 0;
    int Kod = -1;
    QString Nazev;
    bool ShowAll = false;

    void NastavKod(int k) { Kod = k; }
    void NastavNahradniZnacku(int k) { NahradniZnacka = k; }
    void NastavNazev(const QString &n) { Nazev = n.left(30); }
    // Puts the chain at the front.
    void PridejZnacku(TRetezovaZnacka *chain);
    int PocetRetezu() const { return GetCount(); }
    TRetezovaZnacka *Retez(int index) const;
};

// The stroke font the reader builds glyph links from. Fonts read are kept
// by path, so glyph links of alternating fonts read each file once.
class TPaklicNaPetrklic : public TBGIFont {
    PLUVO_CLASS(TPaklicNaPetrklic, TBGIFont)
public:
    QString JmenoSouboru;

    bool NovyFontJmenem(const QString &NazevFontu);
    // The glyph's definition points scaled to Velikost metres along the
    // line and turned by ASmer; empty without a font or outside it.
    TDefiniceZnacky VratRealnouDefiniciZnaku(int KodZnaku, double ASmer, double Velikost) const;

private:
    std::map<QString, QByteArray> m_cache;
};

// The file of a signature library; its name is the file name.
class TSouborLinZn : public TOwnerElement {
    PLUVO_CLASS(TSouborLinZn, TOwnerElement)
public:
    int Kod = 0;
};

class TLinZnLibrary : public TOwnerEntity {
    PLUVO_CLASS(TLinZnLibrary, TOwnerEntity)
public:
    void SetFileName(const QString &name);
    // The file name of the first entry, whatever the number.
    QString VratSouborCislo(int ACislo) const;
};

// Reads signatures from keyword lines.
class TCteniLiniovychZnacek : public TCteniParametru {
public:
    // Over a file.
    TCteniLiniovychZnacek(const QString &JmSouboru, bool &OKej, TDevice *device, TPaklicNaPetrklic *font);
    // Over lines already read.
    TCteniLiniovychZnacek(const QStringList &lines, TDevice *device, TPaklicNaPetrklic *font);

    double mm_m(double mm) const;
    // The signature of the code (0: the next one from the current line);
    // none when it is not there, has a negative code or no chain.
    std::unique_ptr<TLiniovaZnacka> CtiLiniovouZnacku(int Kod);
    // True when the first of L, P and R (either case) in the value is L.
    static bool DejVlevo(const QString &value);

    // The lines of a keyword file (empty when it cannot be read).
    static QStringList CtiRadky(const QString &JmSouboru);
    // Keyword files opened by readers of signatures (all threads).
    static int OpenCount();

private:
    bool dalsi(); // the next line into m_param/m_info/m_name; false at the end
    void ctiBlok(TLiniovaZnacka &sig);
    TRetezovaZnacka *ctiRetez();
    // Runs onKey for each keyword line of the block up to its END; inner
    // blocks are skipped.
    template <typename OnKey> void ctiKlice(OnKey onKey);
    // VELIKOST, UHEL, VZDALENOST and SILA of a link; false for other keys.
    bool ctiSpolecne(TLinZnacka &link);
    TLinZnacka *ctiClanek();
    TLinZnacka *ctiPetrklic();
    void preskocBlok();
    bool ctiPriznak(TLinZnacka &link, bool withBreakGap);

    TDevice *m_device = nullptr;
    TPaklicNaPetrklic *m_font = nullptr;
    std::unique_ptr<TPaklicNaPetrklic> m_ownFont;
    bool m_konec = false;
    bool m_param = false, m_info = false;
    QString m_name, m_value;
};

// The signature library of a renderer; its children are the signatures
// loaded so far.
class TLinioveZnacky : public TOwnerEntity {
    PLUVO_CLASS(TLinioveZnacky, TOwnerEntity)
public:
    int KodNabidky = -1;
    bool Nabidka = false;
    bool OK = false;
    TDoubleRect Rect;

    void CreateAll(const QString &fileName);
    TLinZnLibrary *Knihovna() const { return m_knihovna.get(); }
    TDevice *Device() const { return m_device.get(); }
    void SetDevice(TDevice *device) { m_device = device; }
    TPaklicNaPetrklic *Font();

    TLiniovaZnacka *VratZnackuDleKodu(int AKod);
    TLiniovaZnacka *PridejZnackuDleKodu(int AKod);

private:
    ChildField<TLinZnLibrary> m_knihovna;
    ChildField<TPaklicNaPetrklic> m_font;
    WeakRef<TDevice> m_device;
    // The file's lines, read on the first request.
    QStringList m_lines;
    bool m_read = false;
    // Codes the file does not hold, so it is not searched again.
    std::set<int> m_missing;
};

void RegisterLineSignatureClasses();

} // namespace pluvo
