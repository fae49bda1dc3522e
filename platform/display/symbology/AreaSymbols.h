#pragma once

// Area symbols: an optional background colour and hatch layers of parallel
// lines (horizontal, vertical or diagonal), each layer a repeating sequence
// of lines of given widths, colours and spacings, optionally dashed. They
// are defined in the keyword file Srafy.txt of the service directory and
// looked up by an integer code of 1000 or more.
//
// Sizes are kept in millimetres at the reference scale as read; they are
// turned into device pixels only when an area is filled, with the device's
// projection and reference scale in force then (a layer may draw at its
// own reference scale). A definition file is parsed once per version of
// the file (its path, size and time of change) and shared by every
// library that names it, so the renderers' libraries, rebuilt at each
// reset, do not read the file again.

#include "platform/display/symbology/KeywordReader.h"

#include "platform/core/elements/e_Entity.h"

#include <memory>
#include <set>
#include <vector>

namespace pluvo {

class TDevice;

// Angle codes of a hatch layer.
enum : quint8 {
    uhVodorovne = 0, // horizontal lines
    uhStoupajici = 1, // diagonal, rising to the right on the page
    uhSvisle = 2, // vertical lines
    uhKlesajici = 3, // diagonal, falling to the right
};

// The Status of a symbol filled with its background only.
constexpr quint16 stJenPodklad = 33;

// One hatch line of a layer, sizes in millimetres.
struct TSrafa {
    double Sirka = 0; // width
    double Vzdalenost = 0; // space after the line
    double Vzd1 = 0; // space before each dash
    double VzDelka = 0; // the dash
    double Vzd2 = 0; // space after each dash
    double Dx = 0; // dash phase shift on moving to the next line
    qint32 X = 0; // above 0: every X-th dash period of a horizontal line left out
    int Barva = 0; // colour code
    bool UseExternalColor = false; // BARVA -1: the area's own colour
    bool ByTrueColor = false;
    quint32 TrueColor = 0;
    // Dashed: a dash above 0 and not both spaces 0.
    bool Vzor() const { return VzDelka > 0 && (Vzd1 > 0 || Vzd2 > 0); }
};

// One hatch layer; its lines in the order the fill visits them (the
// reverse of their order in the file).
struct TVrstvaSraf {
    quint8 Uhel = uhVodorovne;
    std::vector<TSrafa> Srafy;
};

// An area symbol as read from the file.
struct AreaSymbolDefinition {
    qint32 Kod = -1;
    QString Nazev;
    int Podklad = 0;
    int ZakladniZnacka = 0;
    int NahradniZnacka = 0;
    quint16 Status = 0;
    // Its KOD is the line right after the section line (a symbol found by
    // code must have it there).
    bool KodFirst = false;
    // Layers in fill order (the reverse of their order in the file).
    std::vector<TVrstvaSraf> Znacky;
};

// Everything one definition file holds, in file order.
struct AreaSymbolFile {
    std::vector<AreaSymbolDefinition> Symbols;
    // The first symbol whose KOD follows its section line, by code; −1.
    int IndexOfCode(qint32 kod) const;
    // Codes not in the file that were reported once already.
    std::set<qint32> Reported;
};

// The reader of Srafy.txt.
class TCteniPlosnychZnacek : public TCteniParametru {
public:
    TCteniPlosnychZnacek(const QString &JmSouboru, bool &OKej);

    // Reads the symbols of the file from the current position to its end.
    void CtiVsechnyZnacky(std::vector<AreaSymbolDefinition> &E);
    // The KOD values of the file, in file order.
    void VratListKodu(QStringList &aList);

    // How many times a definition file was opened, for the benchmarks and
    // the tests that check the file is read once.
    static int OpenCount();

private:
    // One PLOSNAZNACKA block from after its section line; false when the
    // symbol is dropped (negative code, or no base symbol and no layer).
    bool CtiPlosnouZnacku(AreaSymbolDefinition &z);
    bool CtiVrstvu(TVrstvaSraf &v);
    bool CtiSrafu(quint8 aUhel, TSrafa &s);
    // For a section line inside a block: it ends the block (its END, or
    // the next symbol's section line, which is handed out again).
    bool KonciBlok();
    // Skips an unknown block to its END (inner blocks included).
    void PreskocBlok();
    // The next line that holds something; false at the end of the file.
    bool DalsiRadek();

    bool m_param = false, m_info = false, m_last = false;
    bool m_pending = false; // the line held is handed out again
    QString m_name, m_value;
    int Background = -1;
    bool BackgroundOnly = true;
};

// The parsed file of that path, read once per version of the file; none
// when the file is missing or empty.
std::shared_ptr<AreaSymbolFile> SharedAreaSymbolFile(const QString &path);
// Parses a definition text (the fuzz target and the tests).
AreaSymbolFile ParseAreaSymbolFile(const QString &path);

// One area symbol of a library; its name is its NAZEV.
class TPlosnaZnacka : public TOwnerElement {
    PLUVO_CLASS(TPlosnaZnacka, TOwnerElement)
public:
    TPlosnaZnacka() = default;
    explicit TPlosnaZnacka(const AreaSymbolDefinition &d);

    qint32 Kod() const { return m_kod; }
    void NastavKod(qint32 kod) { m_kod = kod; }
    void NastavNazev(const QString &nazev) { SetName(nazev); }
    int NahradniZnacka() const { return m_nahradni; }
    void NastavNahradniZnacku(int kod) { m_nahradni = kod; }
    int ZakladniZnacka() const { return m_zakladni; }
    void SetZakladniZnacka(int kod) { m_zakladni = kod; }
    int Podklad() const { return m_podklad; }
    void SetPodklad(int podklad) { m_podklad = podklad; }
    quint16 Status() const { return m_status; }
    bool JeStatus(quint16 stat) const { return (m_status & stat) == stat; }
    void NastavStatus(quint16 stat, bool rozh) { m_status = rozh ? (m_status | stat) : (m_status & ~stat); }

    quint32 TrueColor() const { return m_trueColor; }
    void SetTrueColor(quint32 c) { m_trueColor = c; }
    bool ByTrueColor() const { return m_byTrueColor; }
    void SetByTrueColor(bool on) { m_byTrueColor = on; }
    bool FillBackground() const { return m_fillBackground; }
    void SetFillBackground(bool on) { m_fillBackground = on; }
    // The area's own colour (RGB), set by the renderer before each fill.
    quint32 ExternalColor() const { return m_externalColor; }
    void SetExternalColor(quint32 c) { m_externalColor = c; }
    // The pattern's anchor of the current fill, in page pixels.
    qint32 RefX() const { return m_refX; }
    void SetRefX(qint32 v) { m_refX = v; }
    qint32 RefY() const { return m_refY; }
    void SetRefY(qint32 v) { m_refY = v; }

    // Layers in fill order.
    const std::vector<TVrstvaSraf> &Znacky() const { return m_znacky; }
    // Puts a layer in front: layers are filled in the reverse of the order
    // they were added.
    void PridejZnacku(const TVrstvaSraf &layer) { m_znacky.insert(m_znacky.begin(), layer); }

private:
    qint32 m_kod = -1;
    int m_podklad = 0;
    int m_zakladni = 0;
    int m_nahradni = 0;
    quint16 m_status = 0;
    quint32 m_trueColor = 0;
    bool m_byTrueColor = false;
    bool m_fillBackground = false;
    quint32 m_externalColor = 0;
    qint32 m_refX = 0, m_refY = 0;
    std::vector<TVrstvaSraf> m_znacky;
};

// The library of area symbols of one definition file (its name); the
// symbols used so far are its children.
class TPlosneZnacky : public TNameEntity {
    PLUVO_CLASS(TPlosneZnacky, TNameEntity)
public:
    // An empty library on the file.
    void CreateAll(const QString &aSoubor);
    TDevice *Device() const { return m_device.get(); }
    void SetDevice(TDevice *device) { m_device = device; }
    bool Nabidka() const { return m_nabidka; }

    // The symbol of the code; none when the file lacks it (or is missing).
    TPlosnaZnacka *VratZnackuDleKodu(qint32 aKod);
    TPlosnaZnacka *PridejZnackuDleKodu(qint32 aKod);
    // Every symbol of the file into the library.
    void PridejVsechnyZnacky();
    void VratListKodu(QStringList &aList);
    void NastavNabidku();
    void ZrusNabidku();

    // True the first time a missing code is asked about for this file
    // (one protocol line per missing code and file).
    bool FirstReportOf(qint32 aKod);

private:
    void freeSymbols();
    std::shared_ptr<AreaSymbolFile> file();

    WeakRef<TDevice> m_device;
    bool m_nabidka = false;
    std::shared_ptr<AreaSymbolFile> m_file;
};

} // namespace pluvo
