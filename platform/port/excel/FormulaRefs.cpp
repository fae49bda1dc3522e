/*
 * Finds cell references inside formula texts and rewrites them, passing the text around them
 * through. ScanFormula is the A1 scanner: it hands a sink plain text and parsed references in the
 * order they stand. EditReferences is a sink that rewrites in one pass, while FormulaText keeps
 * the pieces so that later row shifts work on numbers. Both move rows through ShiftReferenceRows
 * and ShiftRowSpan. R1C1 formulas have a scan of their own, which resolves offsets against a base
 * cell. Throughout, row 0 or column 0 in a reference end means that the part is absent.
 */
#include "platform/port/excel/FormulaRefs.h"

#include <algorithm>
#include <functional>

namespace excel {

QString ColumnLetters(int column)
{
    if (column < 1 || column > kMaxColumns)
        return {};
    QString letters;
    while (column > 0) {
        // The letters have no zero digit, hence the column - 1 here and below. For 28: 27 % 26 = 1
        // gives "B", 27 / 26 = 1 is left and gives "A", so "AB".
        const int rest = (column - 1) % 26;
        letters.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

int ColumnFromLetters(QStringView letters)
{
    // Three letters are enough for the last column and keep the sum below far from overflow.
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int column = 0;
    for (const QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        column = column * 26 + int(u - u'A' + 1);
    }
    // "XFD" is 24 * 676 + 6 * 26 + 4 = 16384 and passes; "XFE" is one more and answers 0.
    return column <= kMaxColumns ? column : 0;
}

QString CellName(int row, int column)
{
    return ColumnLetters(column) + QString::number(row);
}

namespace {

using RefEnd = FormulaRefEnd;
using Reference = FormulaReference;

// "$" belongs to the set so that "$B$7" is read as one token. "." and "\" keep longer names whole,
// so that a name such as "A1.x" is not cut into a reference and a rest.
bool IsFormulaIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$' || c == u'\\';
}

// Reads one end of a reference: "$B$7", "B7", "7" (a row), "B" (a column).
bool ParseRefEnd(QStringView token, RefEnd *end)
{
    // The token has to be used up entirely, and *end is written only on success.
    int i = 0;
    const int n = int(token.size());
    RefEnd e;
    bool dollar = false;
    // The flag stands for a "$" not yet assigned: it goes to the column if letters follow,
    // otherwise to the row, as in "$7".
    if (i < n && token[i] == u'$') {
        dollar = true;
        ++i;
    }
    const int letterStart = i;
    // Only ASCII letters count; an accented one stops the loop and the token fails at the check
    // for its end.
    while (i < n && token[i].isLetter() && token[i].unicode() < 128)
        ++i;
    const int letterEnd = i;
    if (letterEnd > letterStart) {
        e.column = ColumnFromLetters(token.mid(letterStart, letterEnd - letterStart));
        if (e.column == 0)
            return false;
        e.columnAbsolute = dollar;
        dollar = false;
        if (i < n && token[i] == u'$') {
            dollar = true;
            ++i;
        }
    }
    const int digitStart = i;
    while (i < n && token[i].isDigit() && token[i].unicode() < 128)
        ++i;
    if (i != n)
        return false;
    if (i > digitStart) {
        // Seven digits hold kMaxRows and keep toInt within range.
        if (i - digitStart > 7)
            return false;
        e.row = token.mid(digitStart, i - digitStart).toInt();
        if (e.row < 1 || e.row > kMaxRows)
            return false;
        e.rowAbsolute = dollar;
    } else if (dollar || e.column == 0) {
        // Without digits, only plain column letters remain valid: "B" passes, while "B$", "$" and
        // an empty token fail.
        return false;
    }
    *end = e;
    return true;
}

QString FormatRefEnd(const RefEnd &e)
{
    QString text;
    if (e.column > 0) {
        if (e.columnAbsolute)
            text += u'$';
        text += ColumnLetters(e.column);
    }
    if (e.row > 0) {
        if (e.rowAbsolute)
            text += u'$';
        text += QString::number(e.row);
    }
    return text;
}

// The sheet part is left out because ScanFormula has already handed it on as text.
QString FormatReference(const Reference &ref)
{
    QString text = FormatRefEnd(ref.first);
    if (ref.range)
        text += u':' + FormatRefEnd(ref.second);
    return text;
}

int SkipStringLiteral(const QString &s, int i)
{
    // s[i] is the opening quote; a doubled quote stands for one.
    const int n = int(s.size());
    // Answers the index after the closing quote, or the end of the text when the literal is not
    // closed.
    ++i;
    while (i < n) {
        if (s[i] == u'"') {
            if (i + 1 < n && s[i + 1] == u'"') {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

int SkipBrackets(const QString &s, int i)
{
    const int n = int(s.size());
    // Counts nesting, so "[[a]]" is skipped as one part. An unclosed bracket takes the rest of the
    // text.
    int depth = 0;
    while (i < n) {
        if (s[i] == u'[')
            ++depth;
        else if (s[i] == u']' && --depth == 0)
            return i + 1;
        ++i;
    }
    return n;
}

int ReadIdent(const QString &s, int i)
{
    const int n = int(s.size());
    while (i < n && IsFormulaIdentChar(s[i]))
        ++i;
    return i;
}

// Walks the A1 formula and hands its pieces to the sink: text that is not
// a reference (sink.text), and each reference (sink.reference) after the
// text of its sheet part.
template <typename Sink> void ScanFormula(const QString &s, Sink &out)
{
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'"') {
            const int end = SkipStringLiteral(s, i);
            out.text(QStringView(s).mid(i, end - i));
            i = end;
            continue;
        }
        if (c == u'[') {
            const int end = SkipBrackets(s, i);
            out.text(QStringView(s).mid(i, end - i));
            i = end;
            continue;
        }
        Reference ref;
        // start stays at the sheet part while afterSheet moves past the "!", so that a failed
        // match can still put out both together. Without a sheet part the two are equal.
        int start = i;
        int afterSheet = i;
        if (c == u'\'') {
            int j = i + 1;
            QString name;
            bool closed = false;
            while (j < n) {
                if (s[j] == u'\'') {
                    if (j + 1 < n && s[j + 1] == u'\'') {
                        // The name gets a single quote for a doubled one, since it is compared
                        // with unquoted sheet names; the text put out keeps the doubled form.
                        name += u'\'';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                name += s[j++];
            }
            // A quoted part counts as a sheet name only directly before "!"; otherwise it passes
            // as text.
            if (!closed || j >= n || s[j] != u'!') {
                out.text(QStringView(s).mid(i, j - i));
                i = j;
                continue;
            }
            ref.hasSheet = true;
            ref.sheet = name;
            afterSheet = j + 1;
        } else if (IsFormulaIdentChar(c)) {
            // If no "!" follows, afterSheet is still i and the same identifier is read again below
            // as a possible reference.
            const int end = ReadIdent(s, i);
            if (end < n && s[end] == u'!') {
                ref.hasSheet = true;
                ref.sheet = s.mid(i, end - i);
                afterSheet = end + 1;
            }
        } else {
            out.text(QStringView(s).mid(i, 1));
            ++i;
            continue;
        }
        // The reference proper: one end, or two ends joined by ":".
        const int firstEnd = ReadIdent(s, afterSheet);
        const QStringView firstText = QStringView(s).mid(afterSheet, firstEnd - afterSheet);
        bool isRef = false;
        int refEnd = firstEnd;
        // Function names can look like cells: "LOG10" parses as column LOG, row 10, and only the
        // "(" after it tells them apart.
        const bool call = firstEnd < n && s[firstEnd] == u'(';
        if (!firstText.isEmpty() && !call && ParseRefEnd(firstText, &ref.first)) {
            if (firstEnd < n && s[firstEnd] == u':') {
                const int secondEnd = ReadIdent(s, firstEnd + 1);
                RefEnd second;
                // Both ends must be of the same kind: two cells, two rows or two columns. In
                // "A1:B" the range is refused, A1 is taken alone, and ":B" is scanned afterwards
                // as text.
                if (secondEnd > firstEnd + 1 && !(secondEnd < n && s[secondEnd] == u'(') &&
                    ParseRefEnd(QStringView(s).mid(firstEnd + 1, secondEnd - firstEnd - 1), &second) &&
                    (second.row > 0) == (ref.first.row > 0) && (second.column > 0) == (ref.first.column > 0)) {
                    ref.second = second;
                    ref.range = true;
                    refEnd = secondEnd;
                    isRef = true;
                }
            }
            // A lone row number or column letters is a number or a name.
            if (!isRef && ref.first.row > 0 && ref.first.column > 0)
                isRef = true;
        }
        if (!isRef) {
            // Not a reference: keep the identifier (and a sheet part) as it is.
            const int end = std::max(firstEnd, start + 1);
            out.text(QStringView(s).mid(start, end - start));
            i = end;
            continue;
        }
        // The sheet part goes out as written, which preserves its quoting. Without one this is an
        // empty text, so a sink has to accept that.
        out.text(QStringView(s).mid(start, afterSheet - start));
        out.reference(ref);
        i = refEnd;
    }
}

using ReferenceEdit = std::function<QString(const Reference &)>;

// The formula with every reference replaced by what `edit` answers for it
// (its text without the sheet part, which is kept as written).
QString EditReferences(const QString &s, const ReferenceEdit &edit)
{
    struct Editor {
        QString out;
        const ReferenceEdit &edit;
        void text(QStringView t) { out += t; }
        void reference(const Reference &r) { out += edit(r); }
    } editor{QString(), edit};
    editor.out.reserve(s.size() + 8);
    ScanFormula(s, editor);
    return editor.out;
}


bool SameSheet(const QString &a, const QString &b)
{
    // Sheet names match without regard to case; the exact comparison is merely the quicker first
    // try.
    return a == b || a.compare(b, Qt::CaseInsensitive) == 0;
}

// Stands in for the reference alone, so a sheet part before it remains: "List1!B5" becomes
// "List1!#REF!".
const QString kRefError = QStringLiteral("#REF!");

// Moves the row ends of a reference for an insertion or deletion; false when
// nothing of it is left.
bool ShiftReferenceRows(Reference &ref, const RowShift &shift)
{
    if (ref.first.row == 0)
        return true; // whole columns do not move
    // The ends are ordered by row through aliases, so a range written "B7:B3" keeps its written
    // order after the shift. For a single cell all the aliases name the same end.
    RefEnd &a = ref.first;
    RefEnd &b = ref.range ? ref.second : ref.first;
    RefEnd &top = a.row <= b.row ? a : b;
    RefEnd &bottom = a.row <= b.row ? b : a;
    int t = top.row;
    int u = bottom.row;
    // Works on copies, so a failed shift leaves the reference as it was. Failure also covers an
    // insertion that pushes a row past kMaxRows.
    if (!ShiftRowSpan(&t, &u, shift))
        return false;
    top.row = t;
    bottom.row = u;
    return true;
}

// Absent and absolute parts stay. On failure the end may already be changed, so callers pass a
// copy and discard it.
bool TranslateEnd(RefEnd &e, int rows, int columns)
{
    if (e.row > 0 && !e.rowAbsolute) {
        e.row += rows;
        if (e.row < 1 || e.row > kMaxRows)
            return false;
    }
    if (e.column > 0 && !e.columnAbsolute) {
        e.column += columns;
        if (e.column < 1 || e.column > kMaxColumns)
            return false;
    }
    return true;
}

} // namespace

bool ParseCellName(const QString &text, int *row, int *column)
{
    RefEnd e;
    // Whole rows and columns parse as reference ends but are no single cell, so "7" and "B" are
    // refused here. The outputs are then left untouched.
    if (!ParseRefEnd(text, &e) || e.row == 0 || e.column == 0)
        return false;
    *row = e.row;
    *column = e.column;
    return true;
}

// Expects *top <= *bottom. The values may already be altered when an insertion answers false.
bool ShiftRowSpan(int *top, int *bottom, const RowShift &shift)
{
    // Rows from shift.at on move down, so a span grows when the insertion falls inside it: two
    // rows inserted at 4 turn 3..5 into 3..7, but inserted at 3 they give 5..7.
    if (shift.count > 0) {
        if (*top >= shift.at)
            *top += shift.count;
        if (*bottom >= shift.at)
            *bottom += shift.count;
        return *top <= kMaxRows && *bottom <= kMaxRows;
    }
    if (shift.count == 0)
        return true;
    // The deleted rows are d1..d2, both included: at 5 with count -3 they are 5..7, and n is 3.
    const int d1 = shift.at;
    const int d2 = shift.at - shift.count - 1;
    const int n = d2 - d1 + 1;
    if (*bottom < d1)
        return true;
    if (*top > d2) {
        *top -= n;
        *bottom -= n;
        return true;
    }
    // What is left overlaps the deletion in part and is clipped. With 5..7 deleted, 3..10 becomes
    // 3..7, 6..10 becomes 5..7, and 3..6 becomes 3..4.
    if (*top >= d1 && *bottom <= d2)
        return false;
    *top = *top < d1 ? *top : d1;
    *bottom = *bottom > d2 ? *bottom - n : d1 - 1;
    return true;
}

QString ShiftFormulaRows(const QString &formula, const QString &ownSheet, const RowShift &shift, int *greatestRow)
{
    int greatest = 0;
    const QString shifted = EditReferences(formula, [&](const Reference &found) {
        Reference ref = found;
        const bool ours = SameSheet(ref.hasSheet ? ref.sheet : ownSheet, shift.sheet);
        const bool kept = !ours || ShiftReferenceRows(ref, shift);
        // References to other sheets count here too, but those turned into "#REF!" do not. The
        // greatest row is taken after the shift.
        if (kept)
            greatest = std::max({greatest, ref.first.row == 0 ? kMaxRows : ref.first.row, ref.range ? ref.second.row : 0});
        return kept ? FormatReference(ref) : kRefError;
    });
    if (greatestRow)
        *greatestRow = greatest;
    return shifted;
}

QString TranslateFormula(const QString &formula, int rows, int columns)
{
    if (rows == 0 && columns == 0)
        return formula;
    return EditReferences(formula, [&](const Reference &found) {
        Reference ref = found;
        // The second end of a single cell is unset, so it is looked at only for a range. One end
        // off the sheet turns the whole range into "#REF!".
        const bool ok = TranslateEnd(ref.first, rows, columns) && (!ref.range || TranslateEnd(ref.second, rows, columns));
        return ok ? FormatReference(ref) : kRefError;
    });
}

int GreatestRowOfFormula(const QString &formula)
{
    int greatest = 0;
    // EditReferences serves as a plain walk here: the lambda collects rows and the text it builds
    // is dropped.
    EditReferences(formula, [&](const Reference &ref) {
        if (ref.first.row == 0)
            greatest = kMaxRows;
        greatest = std::max({greatest, ref.first.row, ref.range ? ref.second.row : 0});
        return QString();
    });
    return greatest;
}

bool FirstCellOfReference(const QString &reference, QString *sheet, int *row, int *column)
{
    bool found = false;
    QString text = reference.trimmed();
    if (text.startsWith(u'='))
        text.remove(0, 1);
    EditReferences(text, [&](const Reference &ref) {
        // Only the first reference counts, by its first end as written: "D5:B3" answers D5. A
        // missing row or column part is taken as 1, and the sheet is empty when none is named.
        if (!found) {
            found = true;
            *sheet = ref.sheet;
            *row = ref.first.row > 0 ? ref.first.row : 1;
            *column = ref.first.column > 0 ? ref.first.column : 1;
        }
        return QString();
    });
    return found;
}

QString QuoteSheetName(const QString &sheet)
{
    bool plain = !sheet.isEmpty() && !sheet[0].isDigit();
    for (const QChar c : sheet)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'.'))
            plain = false;
    // A name that reads as a cell reference ("A1") needs quotes too.
    RefEnd e;
    // This catches column letters alone as well: "ABC" is quoted, while "List" has four letters
    // and is not.
    if (plain && ParseRefEnd(sheet, &e))
        plain = false;
    if (plain)
        return sheet;
    QString quoted = sheet;
    // Quotes inside the name are doubled, as the scanners expect: Jan's becomes 'Jan''s'.
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// --- R1C1 -------------------------------------------------------------------

namespace {

// One part of an R1C1 reference: "R", "R5", "R[-2]" (or the same with C).
struct R1C1Part {
    bool present = false;
    bool absolute = false;
    int value = 0; // the row or column when absolute, the offset otherwise
};

// Reads "R..." or "C..." at i; answers the index after it or -1.
int ReadR1C1Part(const QString &s, int i, QChar letter, R1C1Part *part)
{
    const int n = int(s.size());
    if (i >= n || s[i].toUpper() != letter)
        return -1;
    ++i;
    // Set before the rest is checked, so a caller that gets -1 has to reset the part.
    part->present = true;
    if (i < n && s[i] == u'[') {
        int j = i + 1;
        if (j < n && (s[j] == u'-' || s[j] == u'+'))
            ++j;
        const int digits = j;
        while (j < n && s[j].isDigit() && s[j].unicode() < 128)
            ++j;
        if (j == digits || j - digits > 7 || j >= n || s[j] != u']')
            return -1;
        part->value = s.mid(i + 1, j - i - 1).toInt();
        return j + 1;
    }
    const int digits = i;
    while (i < n && s[i].isDigit() && s[i].unicode() < 128)
        ++i;
    if (i - digits > 7)
        return -1;
    // Plain digits make the part absolute. Without digits it stays an offset of 0, the base cell's
    // own row or column.
    if (i > digits) {
        part->absolute = true;
        part->value = s.mid(digits, i - digits).toInt();
    }
    return i;
}

// One R1C1 reference end at i: a cell (R..C..), a row (R..) or a column
// (C..). Answers the index after it, or -1 when there is none.
int ReadR1C1End(const QString &s, int i, R1C1Part *row, R1C1Part *column)
{
    *row = R1C1Part();
    *column = R1C1Part();
    int j = ReadR1C1Part(s, i, u'R', row);
    // With no row part, the column part is tried from the same place; if that fails too, nothing
    // is present and the answer is -1.
    if (j < 0) {
        *row = R1C1Part();
        j = i;
    }
    const int k = ReadR1C1Part(s, j, u'C', column);
    if (k >= 0)
        j = k;
    else
        *column = R1C1Part();
    if (!row->present && !column->present)
        return -1;
    const int n = int(s.size());
    // Rejects a match that is just the start of something longer, such as the "R" of "RATE(", or a
    // sheet name before "!".
    if (j < n && (IsFormulaIdentChar(s[j]) || s[j] == u'(' || s[j] == u'!'))
        return -1;
    return j;
}

bool R1C1EndToA1(const R1C1Part &row, const R1C1Part &column, int baseRow, int baseColumn, RefEnd *end)
{
    RefEnd e;
    if (row.present) {
        // From row 5, "R[-2]" gives 3 and "R2" gives $2; from row 1, "R[-2]" gives -1 and fails.
        e.row = row.absolute ? row.value : baseRow + row.value;
        e.rowAbsolute = row.absolute;
        if (e.row < 1 || e.row > kMaxRows)
            return false;
    }
    if (column.present) {
        e.column = column.absolute ? column.value : baseColumn + column.value;
        e.columnAbsolute = column.absolute;
        if (e.column < 1 || e.column > kMaxColumns)
            return false;
    }
    *end = e;
    return true;
}

} // namespace

// For the cell in row 5, column 3, "=R[-1]C*R2C1" becomes "=C4*$A$2", and a lone "C3" becomes
// "$C:$C".
QString FormulaR1C1ToA1(const QString &formula, int row, int column)
{
    QString out;
    const QString &s = formula;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'"') {
            const int end = SkipStringLiteral(s, i);
            out += QStringView(s).mid(i, end - i);
            i = end;
            continue;
        }
        // A quoted sheet name is copied whole, so that letters in it are not read as R1C1 parts.
        // Doubled quotes are stepped over in pairs.
        if (c == u'\'') {
            int j = i + 1;
            while (j < n && !(s[j] == u'\'' && (j + 1 >= n || s[j + 1] != u'\'')))
                j += (s[j] == u'\'') ? 2 : 1;
            j = std::min(n, j + 1);
            out += QStringView(s).mid(i, j - i);
            i = j;
            continue;
        }
        if (!IsFormulaIdentChar(c)) {
            out += c;
            ++i;
            continue;
        }
        R1C1Part r1, c1;
        const int end1 = (c.toUpper() == u'R' || c.toUpper() == u'C') ? ReadR1C1End(s, i, &r1, &c1) : -1;
        if (end1 < 0) {
            // The whole identifier is copied at once; otherwise an "R" or "C" inside a name would
            // be tried as a reference.
            const int end = ReadIdent(s, i);
            out += QStringView(s).mid(i, end - i);
            i = end;
            continue;
        }
        RefEnd a;
        if (!R1C1EndToA1(r1, c1, row, column, &a)) {
            out += kRefError;
            i = end1;
            continue;
        }
        R1C1Part r2, c2;
        int end2 = -1;
        RefEnd b;
        if (end1 < n && s[end1] == u':') {
            end2 = ReadR1C1End(s, end1 + 1, &r2, &c2);
            // Ends of different kinds form no range: the first is written alone, and the scan goes
            // on from the ":".
            if (end2 >= 0 && (r2.present != r1.present || c2.present != c1.present))
                end2 = -1;
        }
        if (end2 >= 0) {
            if (!R1C1EndToA1(r2, c2, row, column, &b)) {
                out += kRefError;
            } else {
                out += FormatRefEnd(a) + u':' + FormatRefEnd(b);
            }
            i = end2;
            continue;
        }
        // A lone whole row or column is written as a range of one.
        if (a.row == 0 || a.column == 0)
            out += FormatRefEnd(a) + u':' + FormatRefEnd(a);
        else
            out += FormatRefEnd(a);
        i = end1;
    }
    return out;
}


// --- FormulaText ------------------------------------------------------------

FormulaText::FormulaText(const QString &text) : text_(text), textValid_(true)
{
    struct Splitter {
        std::vector<Piece> &pieces;
        void text(QStringView t)
        {
            // Neighbouring texts join into one literal piece. The empty text sent before a
            // reference without a sheet may leave an empty piece, which adds nothing to the text.
            if (pieces.empty() || pieces.back().isReference)
                pieces.push_back(Piece{});
            pieces.back().literal += t;
        }
        void reference(const Reference &r)
        {
            Piece p;
            p.isReference = true;
            p.reference = r;
            pieces.push_back(p);
        }
    } splitter{pieces_};
    ScanFormula(text, splitter);
    updateGreatestRow();
}

void FormulaText::updateGreatestRow()
{
    // Covers references to any sheet, so it is an upper bound for the rows named on one sheet.
    // Deleted references no longer count.
    greatest_ = 0;
    for (const Piece &p : pieces_)
        if (p.isReference && !p.error) {
            const FormulaReference &r = p.reference;
            greatest_ = std::max({greatest_, r.first.row == 0 ? kMaxRows : r.first.row, r.range ? r.second.row : 0});
        }
}

const QString &FormulaText::text() const
{
    // The text is rebuilt only after a shift changed something. Until then it stays exactly as
    // given; a rebuild writes "b7" as "B7". The returned reference shows the new text after a
    // later rebuild.
    if (!textValid_) {
        text_.clear();
        for (const Piece &p : pieces_)
            text_ += p.isReference ? (p.error ? kRefError : FormatReference(p.reference)) : p.literal;
        textValid_ = true;
    }
    return text_;
}

bool FormulaText::shiftRows(const QString &ownSheet, const RowShift &shift)
{
    // If no named row reaches shift.at, nothing can move, and the pieces need not be walked.
    if (shift.count == 0 || greatest_ < shift.at)
        return false;
    bool changed = false;
    for (Piece &p : pieces_) {
        if (!p.isReference || p.error || p.reference.first.row == 0)
            continue;
        if (!SameSheet(p.reference.hasSheet ? p.reference.sheet : ownSheet, shift.sheet))
            continue;
        const Reference before = p.reference;
        if (!ShiftReferenceRows(p.reference, shift)) {
            // The piece keeps its old numbers, but the flag hides them: text() writes "#REF!", and
            // later shifts pass it by for good.
            p.error = true;
            changed = true;
        } else if (p.reference.first.row != before.first.row || p.reference.second.row != before.second.row) {
            changed = true;
        }
    }
    if (changed) {
        // The greatest row has to follow the changed numbers, or the early return above would
        // misjudge the next shift.
        textValid_ = false;
        updateGreatestRow();
    }
    return changed;
}

bool FormulaText::firstCell(QString *sheet, int *row, int *column) const
{
    for (const Piece &p : pieces_)
        if (p.isReference) {
            // A deleted first reference ends the search; a later intact one is not taken in its
            // place.
            if (p.error)
                return false;
            *sheet = p.reference.sheet;
            *row = p.reference.first.row > 0 ? p.reference.first.row : 1;
            *column = p.reference.first.column > 0 ? p.reference.first.column : 1;
            return true;
        }
    return false;
}

} // namespace excel
