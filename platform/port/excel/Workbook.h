#pragma once

// Workbooks of Office Open XML (.xlsx, .xltx): the sheets of a workbook
// with their cells, merged areas, bottom borders, fonts, row heights and
// page breaks, the workbook-level names, and the row operations of the
// report writers (insert, delete, copy) that keep names, merges, breaks,
// formulas and heights in step.
//
// What the layer does not understand of a package (drawings, printer
// settings, themes, further parts, unknown elements of a sheet) is kept
// as it was read. Parts that did not change are written back byte for byte.

#include "platform/port/excel/FormulaRefs.h"
#include "platform/port/excel/ZipPackage.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace excel {

class Workbook;
struct StyleSheet;

enum class CellKind : quint8 { Empty, Number, String, Bool, Error, Formula, IsoDate };

// One cell of a row. `text` indexes the workbook's shared strings (String),
// its formulas (Formula) or its other texts (Error, IsoDate).
struct Cell {
    int column = 0;
    int style = -1; // index of the cell format; -1: none
    int text = -1;
    CellKind kind = CellKind::Empty;
    double number = 0; // Number, Bool
};

struct Row {
    std::vector<Cell> cells; // ordered by column
    double height = -1; // points; -1: the sheet's default height
    int style = -1;
    bool customHeight = false;
    bool customFormat = false;
    QString extraAttributes; // attributes the layer keeps as read (` hidden="1"`)
};

struct CellRange {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const CellRange &) const = default;
};

// The merged areas of a sheet in the order they are written, with an index
// of them by their top row, so that the areas touching some rows are found
// without walking all of them (a report copying row after row into a sheet
// of thousands of areas). Every change goes through this class, which keeps
// the index in step with the list.
class MergedAreas {
public:
    const std::vector<CellRange> &all() const { return areas_; }
    bool empty() const { return areas_.empty(); }

    void add(const CellRange &area);
    // Applies `change` to each area in turn (it may move the area); the
    // areas for which it answers true are removed.
    void rewrite(const std::function<bool(CellRange &)> &change);
    // Removes the areas sharing a cell with `area`.
    void removeOverlapping(const CellRange &area);
    // The positions in all(), ascending, of the areas having a row in
    // first .. last (an area read from a file may name its rows bottom
    // first: its rows are those between the two).
    void touchingRows(int first, int last, std::vector<std::size_t> &positions) const;

private:
    struct Entry {
        int first;            // the area's first row
        std::size_t position; // in areas_
        bool operator<(const Entry &o) const
        {
            return first != o.first ? first < o.first : position < o.position;
        }
    };
    static Entry entryOf(const CellRange &area, std::size_t position);
    // Keeps the areas whose flag in `removed` is not set; positions in the
    // index follow.
    void compact(const std::vector<bool> &removed);

    std::vector<CellRange> areas_;
    std::vector<Entry> byFirstRow_; // sorted
    int tallest_ = 0;               // rows of the tallest area less one, or more
};

// The text orientation of letters stacked one under another.
inline constexpr int kVerticalText = 255;

// Excel's line weights of a border.
enum class BorderWeight { Hairline = 1, Thin = 2, Thick = 4, Medium = -4138 };

class Sheet {
public:
    Sheet(Workbook *workbook, const QString &name);
    Sheet(const Sheet &) = delete;
    Sheet &operator=(const Sheet &) = delete;

    const QString &name() const { return name_; }
    Workbook *workbook() const { return workbook_; }

    // --- cell values -------------------------------------------------------
    CellKind kind(int row, int column) const;
    // The value as a text: a string as it is, a number in its shortest form
    // with a decimal point, a formula with its leading "=".
    QString text(int row, int column) const;
    double number(int row, int column) const;
    QString formula(int row, int column) const; // A1, without "="; empty if none
    int style(int row, int column) const;

    // A text that is a plain decimal number ("12", "-3,5", "0.25") becomes a
    // number cell; every other text stays a string.
    void setValue(int row, int column, const QString &text);
    void setString(int row, int column, const QString &text);
    void setNumber(int row, int column, double value);
    // An A1 formula, with or without its leading "=".
    void setFormula(int row, int column, const QString &formula);
    // A formula in R1C1 notation ("=R[-1]C*2"); a text without "=" is a
    // value (setValue).
    void setFormulaR1C1(int row, int column, const QString &formula);
    void clear(int row, int column);

    // --- formats -----------------------------------------------------------
    void setBottomBorder(int row, int column, BorderWeight weight);
    // The font of the characters start .. start + length - 1 (1-based) of
    // the cell; the whole cell (its format) when they cover its text.
    // `fontStyle` is "Tučné", "Kurzíva", "Tučné kurzíva" or a regular style.
    void setCharactersFont(int row, int column, int start, int length, const QString &fontName, int size,
                           const QString &fontStyle);
    // The bottom border style ("thin", "medium" ...) of the cell's format,
    // empty when none; the font name, size and boldness of the cell.
    QString bottomBorderStyle(int row, int column) const;

    // --- number formats, alignment and fonts of a range --------------------
    // Each cell of the range takes the change; empty cells of it get a
    // format of their own, as a spreadsheet formats them.
    // A workbook format code ("0.00", "0.0%", "@" for text): the decimal
    // point of the code shows as the reader's decimal separator.
    void setNumberFormat(const CellRange &range, const QString &code);
    QString numberFormat(int row, int column) const; // "General" when none
    // "center", "left", "right" ... ; empty for the general alignment.
    void setHorizontalAlignment(const CellRange &range, const QString &alignment);
    QString horizontalAlignment(int row, int column) const;
    // The text's angle in degrees, -90 (downwards) to 90 (upwards), or
    // kVerticalText for letters stacked one under another.
    void setTextOrientation(const CellRange &range, int degrees);
    int textOrientation(int row, int column) const;
    // Whether the texts wrap within their column: a wrapped text breaks
    // at its blanks and at its line feeds.
    void setWrapText(const CellRange &range, bool wrap);
    bool wrapText(int row, int column) const;
    // "top", "center", "bottom" ... ; empty for the default (bottom).
    void setVerticalAlignment(const CellRange &range, const QString &alignment);
    QString verticalAlignment(int row, int column) const;
    void setFontBold(const CellRange &range, bool bold);
    void setFontUnderline(const CellRange &range, bool underline);
    void setFontSize(const CellRange &range, double size);
    // The font's colour as 0xRRGGBB (red 0xFF0000: the automation's 255,
    // which counts blue, green, red from the high byte down).
    void setFontColor(const CellRange &range, quint32 rgb);
    bool fontBold(int row, int column) const;
    bool fontUnderline(int row, int column) const;
    double fontSize(int row, int column) const; // the workbook's default size when none
    qint64 fontColor(int row, int column) const; // -1: the font's own (automatic) colour

    // --- columns and the printed page ----------------------------------------
    // Widths in characters of the default font, as spreadsheets count them.
    void setColumnWidth(int first, int last, double width);
    // The column's own width, or the sheet's default width.
    double columnWidth(int column) const;
    bool hasColumnWidth(int column) const;
    // Each column of first .. last as wide as the widest value in it. The
    // layer cannot measure fonts: the width is estimated from the value as
    // it is shown (its text, or the number in its format), its font size
    // and boldness; merged cells and empty columns are left out.
    void autoFitColumns(int first, int last);
    void setLandscape(bool landscape);
    bool isLandscape() const;
    // The printed sheet scaled down to `pages` pages across and as many
    // pages down as its rows take; 0 prints it at its own size again.
    void setFitToPagesWide(int pages);
    // 0 when the sheet prints at its own size.
    int fitToPagesWide() const;

    // --- rows --------------------------------------------------------------
    // A row without a height of its own grows to hold its turned texts and
    // the lines of its wrapped texts, as a spreadsheet fits it; the height
    // is estimated like a fitted width.
    double rowHeight(int row) const;
    void setRowHeight(int row, double points);
    // Sum of the heights of rows first .. last; 0 when last < first.
    double rowHeightSum(int first, int last) const;
    double defaultRowHeight() const;

    // Inserts `count` empty rows at `row`: the row and all below move down;
    // names, merges, page breaks and formulas of the whole workbook follow,
    // in one pass. The new rows take the formats and height of the row above.
    void insertRows(int row, int count = 1);
    // Deletes rows first .. last; what was below moves up.
    void deleteRows(int first, int last);
    // Copies the cells of the rectangle (values, formulas with their
    // relative references moved, formats, merges inside it) so that its
    // top left lands on (targetRow, targetColumn).
    void copyRange(const CellRange &source, int targetRow, int targetColumn);
    // Copies whole rows first .. last onto the rows from `targetRow`,
    // with their heights and formats.
    void copyRows(int first, int last, int targetRow);

    // --- merges and page breaks --------------------------------------------
    void merge(const CellRange &range);
    const std::vector<CellRange> &merges() const { return merges_.all(); }
    // A horizontal page break above `row`.
    void addPageBreakBefore(int row);
    std::vector<int> pageBreaksBefore() const;

    int lastRow() const { return rows_.empty() ? 0 : rows_.rbegin()->first; }
    int lastColumn() const;
    const std::map<int, Row> &rows() const { return rows_; }

private:
    friend class Workbook;
    struct PageBreak {
        int before = 0; // the break is above this row
        QString extraAttributes;
    };
    struct RawElement {
        QString localName;
        QString text;
    };
    // One <col> entry: columns first .. last with their width (< 0: none)
    // and the attributes the layer keeps as read.
    struct ColumnSpan {
        int first = 0;
        int last = 0;
        double width = -1;
        QString extraAttributes;
    };

    Cell *findCell(int row, int column);
    const Cell *findCell(int row, int column) const;
    Row &rowAt(int row);
    // Before rows are removed or renumbered.
    void forgetCachedRow() { cachedRow_ = nullptr; }
    Cell &cellAt(int row, int column);
    void releaseCell(Cell &cell);
    void setCellKind(int row, int column, CellKind kind, int text, double number);
    void touch() { dirty_ = true; }
    void shiftOwnRows(const RowShift &shift);
    // The ranges and formulas of the conditional formats and data
    // validations of this sheet follow a shift of rows on any sheet.
    void shiftRuleReferences(const RowShift &shift);
    void restyle(const CellRange &range, const std::function<int(int style)> &change);
    // One attribute of the cells' alignment; its value, empty when it is
    // the spreadsheet's `standard`.
    void setAlignment(const CellRange &range, const QString &attribute, const QString &value);
    QString alignment(int row, int column, const QString &attribute, const QString &standard) const;
    void parseColumns(const QString &element);
    QByteArray columnsXml() const;
    double estimatedWidth(const Cell &cell) const;
    double shownCharacters(const Cell &cell) const;
    // The height the row's turned texts and the lines of its wrapped texts
    // need; 0 when it holds none that need more than one line.
    double fittedTextHeight(int r, const Row &row) const;
    // The lines a wrapped text takes in its column.
    int wrappedLines(int row, const Cell &cell) const;
    // The sheet's page settings, made when it has none.
    RawElement &pageSetup();
    double writtenHeight(int r, const Row &row) const;
    void parse(const QString &xml, const QString &partName);
    struct XmlFrame;
    XmlFrame xmlFrame() const;
    std::vector<QByteArray> columnLetters() const;
    void appendRowXml(QByteArray &data, int r, const Row &row, const std::vector<QByteArray> &letters) const;
    std::size_t cellCount() const;
    QByteArray serialize() const;
    std::function<QByteArray()> serializeInPieces() const;

    Workbook *workbook_;
    QString name_;
    QString partName_;
    std::map<int, Row> rows_;
    // The row rowAt() reached last (a node of rows_, which stays where it
    // is until that row is removed or renumbered); nullptr: none.
    Row *cachedRow_ = nullptr;
    int cachedRowNumber_ = 0;
    MergedAreas merges_;
    std::vector<PageBreak> breaks_;
    std::vector<int> movingRows_; // reused by insertRows and deleteRows
    QString breakAttributes_; // of <rowBreaks> besides the counts
    QString rootStartTag_;
    std::vector<RawElement> elements_; // elements kept as read, in file order
    std::vector<ColumnSpan> columns_; // ordered, not overlapping
    double defaultColumnWidth_ = -1; // of <sheetFormatPr>; -1: the spreadsheet's own
    double defaultRowHeight_ = 15;
    QByteArray original_;
    bool dirty_ = true;
};

class Workbook {
public:
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // Reads a workbook or template; an ExcelError in Czech names the file
    // when it is missing, not a workbook or damaged.
    static std::unique_ptr<Workbook> open(const QString &path);
    // The same from the bytes of a file; `fileName` names it in errors.
    static std::unique_ptr<Workbook> fromBytes(const QByteArray &bytes, const QString &fileName);
    // A new workbook with one empty sheet.
    static std::unique_ptr<Workbook> create(const QString &sheetName = QStringLiteral("List1"));
    // The parts of a new workbook with one empty sheet
    // ("xl/worksheets/sheet1.xml"), and a workbook from parts.
    static std::vector<PackagePart> newPackageParts(const QString &sheetName);
    static std::unique_ptr<Workbook> fromParts(std::vector<PackagePart> parts, const QString &fileName);
    // The parts a save would write.
    std::vector<PackagePart> packageParts(bool asTemplate) { return buildPackage(asTemplate, false); }

    // Saves the workbook; the file's extension decides whether it is a
    // workbook (.xlsx) or a template (.xltx). Written through a temporary
    // file renamed over `path`: a failed save leaves the old file.
    void saveAs(const QString &path);

    const QString &fileName() const { return fileName_; }
    bool isTemplate() const { return template_; }

    int sheetCount() const { return int(sheets_.size()); }
    Sheet *sheetAt(int index) const { return sheets_[std::size_t(index)].get(); }
    // The sheet of that name (letter case does not matter), or nullptr.
    Sheet *sheet(const QString &name) const;
    Sheet *addSheet(const QString &name);
    // Gives the sheet another name; an ExcelError in Czech when the name is
    // empty, longer than 31 characters, holds one of : \ / ? * [ ] or is
    // another sheet's. References of formulas to the old name stay as they
    // are.
    void renameSheet(Sheet *sheet, const QString &name);

    // --- defined names -----------------------------------------------------
    // Workbook-level names in the order of the file.
    QStringList names() const;
    // The sheet and first cell a name refers to; false when there is no such
    // name or it refers to no cell of a sheet of this workbook.
    bool findName(const QString &name, Sheet **sheet, int *row, int *column) const;
    QString nameReference(const QString &name) const;
    // Defines (or redefines) a workbook-level name for a cell or a range.
    void defineName(const QString &name, const Sheet *sheet, const CellRange &range);

    // --- strings and formulas (for the sheets) -----------------------------
    int addSharedString(const QString &text);
    const QString &sharedString(int index) const { return strings_[std::size_t(index)].text; }
    int addFormula(const QString &text, const Sheet *sheet);
    const QString &formulaText(int index) const { return formulas_[std::size_t(index)].formula.text(); }
    void releaseFormula(int index);
    int addOtherText(const QString &text);
    const QString &otherText(int index) const { return others_[std::size_t(index)]; }

private:
    friend class Sheet;
    Workbook();
    struct SharedString {
        QString text;
        QString richXml; // the runs of a formatted string, empty when plain
    };
    struct FormulaEntry {
        FormulaText formula;
        const Sheet *sheet = nullptr;
        bool live = true;
    };
    struct DefinedName {
        QString name;
        QString localSheetId;
        QString extraAttributes;
        FormulaText formula;
    };

    void load(std::vector<PackagePart> parts);
    // Adds a part beside the workbook part: its relationship (whose id is
    // answered) and its content type ("...spreadsheetml." + the end given).
    QString addRelatedPart(const QString &part, const QString &relationType, const QString &contentTypeEnd);
    void shiftRows(const RowShift &shift);
    int richString(const QString &text, const QString &richXml);
    QByteArray partData(const QString &name) const;
    void setPartData(const QString &name, const QByteArray &data);
    // The parts to write; `streamSheets`: large changed sheets are made
    // while the archive is written (see PackagePart::produce).
    std::vector<PackagePart> buildPackage(bool asTemplate, bool streamSheets);
    static void setSheetPart(PackagePart &part, const Sheet &sheet, bool stream);
    QByteArray serializeWorkbookPart() const;
    QByteArray serializeSharedStrings() const;

    QString fileName_;
    bool template_ = false;
    std::vector<PackagePart> parts_;
    QString workbookPart_ = QStringLiteral("xl/workbook.xml");
    QString workbookRelsPart_ = QStringLiteral("xl/_rels/workbook.xml.rels");
    QString sharedStringsPart_;
    QString stylesPart_;
    QString calcChainPart_;
    QString workbookXml_; // as read
    std::vector<std::unique_ptr<Sheet>> sheets_;
    std::vector<DefinedName> definedNames_;
    std::vector<SharedString> strings_;
    // The plain shared strings by text, hashed as their UTF-16 bytes: a
    // report looks up every text cell it writes here.
    struct TextHash {
        std::size_t operator()(const QString &text) const noexcept
        {
            return std::hash<std::u16string_view>{}(
                std::u16string_view(reinterpret_cast<const char16_t *>(text.constData()), std::size_t(text.size())));
        }
    };
    std::unordered_map<QString, int, TextHash> plainStrings_;
    int stringsRead_ = 0;
    std::vector<FormulaEntry> formulas_;
    QStringList others_;
    std::unique_ptr<StyleSheet> styles_;
    bool namesDirty_ = false;
};

// Whether the text is a plain decimal number (an optional sign, digits
// without leading zeros, one "." or "," and decimals), and its value.
bool IsPlainDecimal(const QString &text, double *value);

} // namespace excel
