#pragma once

// The data-entry grid of the forestry forms (TStringGridMuj) without its
// widget: a table bound to one typed set of forest elements, one row per
// element and one column per published property chosen by the column
// definitions. What the user types goes back into the properties; every
// cell shows the colour the element keeps for its property and an error
// box where a check left an error number; typed values must pass tests of
// length, kind and decimals; Enter runs the cursor rules (e_PohybKurzoru.h),
// which decide where the cursor goes and which commands of the flat view
// run.
//
// The window that shows a grid (app/shell) hands it the keys, asks it how
// each cell looks and paints that; the grid keeps its own cell editor (the
// text being typed and its selection), so that one road of a key serves
// the window and the tests alike.
//
// A value is checked before anything is marked: a refused one leaves the
// cell, its colour and the element's edited mark as they were, sounds the
// 32 beeps and says why in Czech (StavovyText). A cell the write-back
// cannot convert to its property's type is named (column and value) and
// its property keeps its value.

#include "forest/model/sets/e_ObecnyLesniPrvek.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/unit/NacteniZKyru.h"
#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/values/e_ListElements.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <set>
#include <vector>

namespace pluvo {

class TStringGridMuj;

PLUVO_ENUM(TZobrazeniGridu, nic, vybranePole, vybranyRadek, vybranySloupec)

// Colours of the grid beyond the element colours (system colours carry the
// high byte 0xFF and their index, as the element colours do).
inline constexpr TColor clBtnFace = qint32(0xFF00000F);
inline constexpr TColor clNavy = 0x00800000;
inline constexpr TColor clRed = 0x000000FF;

// The font of the cells and of the titles, by the names the forms use; the
// window maps them to the desktop's fonts.
inline constexpr const char *kPismoBunek = "Arial CE";
inline constexpr const char *kPismoNadpisu = "Small Fonts";
inline constexpr int kNejmensiPismo = 7;
// The tallest a row grows to fit its text.
inline constexpr int kNejvyssiRadek = 160;

// How wide and tall texts are in a font (the window measures with the
// desktop's fonts, tests with fixed sizes).
class MereniTextu {
public:
    virtual ~MereniTextu() = default;
    virtual int sirka(const QString &text, const QString &font, int pointSize) const = 0;
    virtual int vyska(const QString &font, int pointSize) const = 0;
};

// A text laid out in a cell: the lines with their places relative to the
// cell's top left corner, the font size they are written in, and whether
// they fit the cell.
struct RadekTextu {
    QString text;
    int x = 0;
    int y = 0;
};
struct RozvrzeniTextu {
    int velikost = 0;
    std::vector<RadekTextu> radky;
    bool vejdeSe = true;
    int vyskaTextu = 0;
};

// The text split into lines at "@$&"; a line narrower than the cell is
// placed by the alignment, a wider one broken at blanks into pieces at the
// left edge. The font shrinks a point at a time, not below 7 points, until
// the whole text fits.
RozvrzeniTextu ZalomText(const QString &text, int width, int height, TPoziceTisku alignment, const QString &font,
                         int pointSize, const MereniTextu &measure);

// What the window paints for one cell.
struct VzhledBunky {
    TColor pozadi = cl3DLight;
    TColor barvaPisma = clBlack;
    QString pismo;
    int velikost = 10;
    bool tucne = false;
    QString text;
    TPoziceTisku zarovnani = naLevo;
    // The error box at the cell's right edge and its figure.
    int chyba = 0;
    std::array<QPoint, 4> chybovyTvar{};
    QPoint mistoChyby;
    // The cell is the one being typed into.
    bool editovana = false;
};

// What the cursor rules need of a form: its controls in order, by name;
// whether each is a windowed control, a data-entry grid or a combo box;
// and making one visible, active, or opening its list.
class FormularOkynek {
public:
    struct Ovladac {
        QString jmeno;
        bool okenni = true;
        TStringGridMuj *grid = nullptr;
        bool seznam = false;
    };
    virtual ~FormularOkynek() = default;
    virtual int PocetOvladacu() const = 0;
    virtual Ovladac OvladacNa(int index) const = 0;
    virtual void Zobraz(int index) = 0;
    virtual void Aktivuj(int index) = 0;
    virtual void OtevriSeznam(int index) = 0;
    // The form shows its values again.
    virtual void Obnov() = 0;
    // The control that has the focus; -1 none.
    virtual int AktivniOvladac() const = 0;
};

// A form's controls kept in a list: what the tests and the data-entry
// window use; Obnov fills every grid of the form again.
class SeznamOvladacu : public FormularOkynek {
public:
    std::vector<Ovladac> ovladace;
    std::vector<bool> viditelne;
    int aktivni = -1;
    void pridej(const Ovladac &o)
    {
        ovladace.push_back(o);
        viditelne.push_back(true);
    }
    int PocetOvladacu() const override { return int(ovladace.size()); }
    Ovladac OvladacNa(int index) const override { return ovladace[size_t(index)]; }
    void Zobraz(int index) override { viditelne[size_t(index)] = true; }
    void Aktivuj(int index) override { aktivni = index; }
    void OtevriSeznam(int) override {}
    void Obnov() override;
    int AktivniOvladac() const override { return aktivni; }
};

// Moves the focus to a target field (control name, "#", view column) of
// the form (see the rules' header); a control of that name that is no
// windowed control is named in a message and passed over.
void PrejdiNaOkynko(FormularOkynek &form, const QString &target, bool openList);

// The entry stopwatch: started at Enter, read when the focus has moved.
// Its text reads as hours, minutes, seconds and milliseconds (0:00:01,250).
void SpustStopky();
QString ZobrazStopky();
QString TextStopek(qint64 milliseconds);
// The text of the last reading.
QString PosledniStopky();

// The grid's message receiver: the after-Enter and exit actions posted by
// the grid run here, after the key that posted them is over.
class TStringGridMujElement : public TOwnerElement {
    PLUVO_CLASS(TStringGridMujElement, TOwnerElement)
public:
    TStringGridMuj *StrGrMuj() const { return m_grid.get(); }
    void SetStrGrMuj(TStringGridMuj *grid) { m_grid = grid; }
    // Whether the last run of each kind ran an action.
    bool ProbehlaAkcePoExitu() const { return m_poExitu; }
    bool ProbehlaAkcePoEntru() const { return m_poEntru; }
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;

private:
    WeakRef<TStringGridMuj> m_grid;
    bool m_poExitu = false;
    bool m_poEntru = false;
};

class TStringGridMuj : public TOwnerEntity {
    PLUVO_CLASS(TStringGridMuj, TOwnerEntity)
public:
    TStringGridMuj();
    ~TStringGridMuj() override;

    // ---- published
    TLesniMnozina *ObLesMN() const { return m_set.get(); }
    void SetObLesMN(TLesniMnozina *set) { m_set = set; }
    TVlastnostiSloupcuMN *VlastnostiSloupcuMN() const { return m_columns.get(); }
    TZobrazeniGridu ZobrazeniGridu() const { return m_zobrazeni; }
    void SetZobrazeniGridu(TZobrazeniGridu v) { m_zobrazeni = v; }
    QString TitleFontName() const { return m_titleFont; }
    void SetTitleFontName(const QString &v) { m_titleFont = v; }
    int TitleFontSize() const { return m_titleFontSize; }
    void SetTitleFontSize(int v) { m_titleFontSize = v; }
    TColor TitleColor() const { return m_titleColor; }
    void SetTitleColor(TColor v) { m_titleColor = v; }
    int PrvniRadaHeigth() const { return m_prvniRada; }
    void SetPrvniRadaHeigth(int v) { m_prvniRada = v; }
    bool MenitRowHeights() const { return m_menitVysky; }
    void SetMenitRowHeights(bool v) { m_menitVysky = v; }
    bool SelektivniZobrazeni() const { return m_selektivni; }
    void SetSelektivniZobrazeni(bool v) { m_selektivni = v; }
    bool DrzetRowVOknePoMnozineDoGridu() const { return m_drzetRow; }
    void SetDrzetRowVOknePoMnozineDoGridu(bool v) { m_drzetRow = v; }
    bool VybiraloSe() const { return m_vybiraloSe; }
    void SetVybiraloSe(bool v) { m_vybiraloSe = v; }
    bool BylMenen() const { return m_bylMenen; }
    void SetBylMenen(bool v) { m_bylMenen = v; }
    int LRow() const { return m_row; }
    // Moves the row without running the exit actions.
    void SetLRow(int row);
    TElement *AktualniPrGridu() const { return m_aktualniPr.get(); }
    void SetAktualniPrGridu(TElement *e) { m_aktualniPr = e; }
    bool PouzeCteni() const;
    void SetPouzeCteni(bool readOnly);
    bool KontrolovatSdileni() const;
    void SetKontrolovatSdileni(bool on);
    TStringGridMujElement *MElement() const { return m_element.get(); }
    // The text of the status line: why the last value was refused or
    // could not be stored; empty after a value was taken.
    QString StavovyText() const { return m_stav; }

    // ---- the form around it
    FormularOkynek *Formular() const { return m_form; }
    void SetFormular(FormularOkynek *form) { m_form = form; }
    // Called when the status text changes and when the grid wants to be
    // painted again (fills, colours, the editor).
    std::function<void()> PriZmene;
    // A form's own key handler, before the grid's; setting the key to 0
    // consumes it.
    std::function<void(QChar &key)> OnKeyPress;
    // The grid's click: called after a click of the pointer moved the
    // current cell (Row() is the row clicked, 1 the first below the titles).
    std::function<void()> OnClick;

    // ---- the cells
    int ColCount() const { return m_colCount; }
    int RowCount() const { return int(m_cells.size()); }
    int Col() const { return m_col; }
    int Row() const { return m_row; }
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text);
    TElement *ElementRadku(int row) const;
    TVlastnostiSloupcu *DefiniceSloupce(int col) const;
    int ColWidth(int col) const;
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    bool EditaceZapnuta() const { return m_editace; }
    bool VzdyEditor() const { return m_vzdyEditor; }
    // The editor of the current cell.
    QString EditText() const { return m_editText; }
    void NastavVyber(int start, int length);
    int ZacatekVyberu() const { return m_selStart; }
    int DelkaVyberu() const { return m_selLength; }

    // ---- set-up and filling
    void NastavVzhledGridu();
    virtual void NastavGrid();
    virtual void UpravGrid() {}
    void PripravZobrazeniGridu();
    void PripravZobrazeniGriduDlePomeruStran(int PuvodniSirka, int NovaSirka);
    void MnozinuDoGridu();
    void MnozinuDoGriduAVlastnosti();
    void MnozinuZGridu();
    void prekresli();

    // ---- editing
    // Writes every cell typed into since the last write-back (and now
    // differing from its property) into its property; false when a cell could
    // not be converted (named in the status text, its property kept).
    bool CellDoPropert();
    // The platform's editor hands over the text typed into a cell; false
    // when it is refused (the cell keeps its text).
    bool SetEditText(int col, int row, const QString &text);
    // The road of one key: characters, Backspace (8), Enter (13), "$".
    void KeyPress(QChar &key);
    // Moving to another cell; false when it may not move.
    bool SelectCell(int col, int row);
    // The pointer or the arrow keys move the current cell.
    bool PresunNaBunku(int col, int row);
    void DoExit();
    void DoExitPublic() { DoExit(); }
    void SmazRadek();
    void PridejRadek();
    void ZkopirujRadek();
    void SetridPodleProperty(const QString &SProperty, bool vzestupne);
    void SetridPodlePropertyLongInt(const QString &SProperty, bool vzestupne);

    // ---- positions
    int RowAktualnihoPrvku() const;
    int ColDleProperty(const QString &VProperty) const;
    int GetColLeft(int VCol) const;
    int GetRowTop(int VRow) const;
    int TopRow() const { return m_topRow; }
    void SetTopRow(int row) { m_topRow = row; }
    int VisibleRowCount() const { return m_visibleRows; }
    void SetVisibleRowCount(int rows) { m_visibleRows = rows; }
    void aktRowDoViditelCasti();
    void MouseMove();
    void KeyDown() { m_vybiraloSe = true; }
    void MouseDown(QPoint at)
    {
        m_mouseDown = at;
        m_vybiraloSe = true;
    }

    // ---- painting
    // How cell (col, row) looks in a rectangle of that size; `active`: the
    // grid is its form's active control.
    VzhledBunky DrawCell(int col, int row, int width, int height, bool active) const;
    // Rows whose text does not fit grow (MenitRowHeights), 2 pixels at a
    // time up to kNejvyssiRadek; only a text too tall makes a row grow.
    void PrizpusobVyskyRadku(const MereniTextu &measure);
    // The field identifier of a column: the grid's name, "#" and the
    // column's property.
    QString Okynko(int col) const;

private:
    void setStav(const QString &text);
    void changed() const
    {
        if (PriZmene)
            PriZmene();
    }
    void setRowCount(int rows);
    void loadEditor();
    QString columnTitle(int col) const;
    bool refuse(const QString &reason);
    QString propertyText(int col, int row) const;
    bool cellDiffers(int col, int row) const;
    void enterRoad();
    void postActions(const QString &kind, const QString &field);

    WeakRef<TLesniMnozina> m_set;
    ChildField<TVlastnostiSloupcuMN> m_columns;
    ChildField<TStringGridMujElement> m_element;
    WeakRef<TElement> m_aktualniPr;
    FormularOkynek *m_form = nullptr;
    TZobrazeniGridu m_zobrazeni = nic;
    QString m_titleFont = QString::fromLatin1(kPismoNadpisu);
    int m_titleFontSize = 7;
    TColor m_titleColor = clBlack;
    int m_prvniRada = -1;
    bool m_menitVysky = false;
    bool m_selektivni = false;
    bool m_drzetRow = false;
    bool m_vybiraloSe = false;
    bool m_bylMenen = false;
    bool m_editace = true;
    bool m_vzdyEditor = true;
    bool m_exitAllowed = true; // off only inside an LRow assignment
    bool m_zmenaPredEntrem = false;
    QPoint m_mouseDown;
    QString m_stav;

    int m_colCount = 1;
    int m_col = 0;
    int m_row = 0;
    int m_topRow = 1;
    int m_visibleRows = 10;
    int m_defaultRowHeight = 24;
    std::vector<int> m_colWidths;
    std::vector<int> m_rowHeights;
    std::vector<std::vector<QString>> m_cells;    // [row][col]
    std::vector<WeakRef<TElement>> m_rowElements; // [row]; none for the title row
    std::vector<WeakRef<TVlastnostiSloupcu>> m_titleDefs; // [col]

    // The cells typed into since the last write-back, as (row, column).
    std::set<std::pair<int, int>> m_typedCells;
    QString m_editText;
    int m_selStart = 0;
    int m_selLength = 0;
};

// The species grid of the data-entry window (named StGrmDreviny, as the
// cursor rules of the sample address it): bound to a storey's species
// rows, with the columns shown, their two-line titles, widths, kinds and
// limits, and filled.
struct SloupecZadani {
    const char *vlastnost;
    const char *nadpis;
    int sirka;
    char typ;
    int pocetZnaku;
    int desMista;
    TPoziceTisku zarovnani;
};
const std::vector<SloupecZadani> &SloupceGriduDrevin();
void NastavGridDrevin(TStringGridMuj &grid, TLesniMnozina *species);

// Builds a form's grid in the forms' order: named; the default look; rows
// growing until their text fits; the current cell shown; bound to the set;
// its column definitions made, all hidden, and those of the columns shown
// with their titles, widths, alignments, kinds and limits (in the order of
// the element's properties); laid out and filled. `vyskaNadpisu` is the
// title row's height (0 keeps the look's).
void NastavGridFormulare(TStringGridMuj &grid, const QString &name, TLesniMnozina *set,
                         const std::vector<SloupecZadani> &columns, int vyskaNadpisu = 0);

// A check box of the map-to-plan transfer options with its explanation:
// a click writes the caption and the explanation into the form's
// information memo.
class TCheckBoxNactKYR : public TOwnerEntity {
    PLUVO_CLASS(TCheckBoxNactKYR, TOwnerEntity)
public:
    SPozadovaneNacteniZKyru PozadovaneNacteniZKyru() const { return m_option; }
    void SetPozadovaneNacteniZKyru(SPozadovaneNacteniZKyru v) { m_option = v; }
    QString Vysvetleni() const { return m_vysvetleni; }
    void SetVysvetleni(const QString &v) { m_vysvetleni = v; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &v) { m_caption = v; }
    bool Checked() const { return m_checked; }
    void SetChecked(bool v) { m_checked = v; }
    TStringListElement *Memo() const { return m_memo.get(); }
    void SetMemo(TStringListElement *memo) { m_memo = memo; }
    void Click();

private:
    SPozadovaneNacteniZKyru m_option = PLOCHAdoPlocha0PSK;
    QString m_vysvetleni;
    QString m_caption;
    bool m_checked = false;
    WeakRef<TStringListElement> m_memo;
};

} // namespace pluvo
