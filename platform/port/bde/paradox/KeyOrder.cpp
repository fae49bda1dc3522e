/*
 * Orders two raw keys as a table's sort order wants. The constructor prepares an upper-case table
 * and, for a national order, a collator; partsOf() turns a field list into the byte ranges that
 * compare() walks until one differs. A default-constructed order has no parts and finds any two
 * keys equal.
 */
#include "platform/port/bde/paradox/KeyOrder.h"

#include "platform/port/codepage/CodePage.h"

#include <QLocale>

#include <cstring>

namespace bde::paradox {

KeyOrder::KeyOrder(std::vector<Part> parts, int codePage, const QString &sortOrderName, bool caseInsensitive,
                   bool descending)
    : parts_(std::move(parts)), codePage_(codePage),
      collated_(!sortOrderName.isEmpty() &&
                sortOrderName.compare(QLatin1String("ascii"), Qt::CaseInsensitive) != 0),
      caseInsensitive_(caseInsensitive), descending_(descending)
{
    // Upper-case letters of the code page, for case-insensitive ascii order.
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        const QByteArray up =
            bde::codepage::encode(bde::codepage::decode(QByteArrayView(&c, 1), codePage).toUpper(), codePage);
        // A character whose capital is not a single byte keeps its own value: ß becomes "SS", two
        // bytes, and so stays as it is.
        upper_[size_t(b)] = up.size() == 1 ? quint8(up[0]) : quint8(b);
    }
    if (collated_) {
        const bool czech = codePage == bde::codepage::kCp852 || codePage == bde::codepage::kWindows1250 ||
                           codePage == bde::codepage::kKamenicky || codePage == bde::codepage::kIso8859_2;
        // The language follows from the code page; the name of the sort order just switches
        // collation on.
        collator_ =
            QCollator(czech ? QLocale(QLocale::Czech, QLocale::CzechRepublic) : QLocale(QLocale::English));
        collator_.setCaseSensitivity(caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
}

std::vector<KeyOrder::Part> KeyOrder::partsOf(const QList<PdxField> &fields, int first, int count, int base)
{
    std::vector<Part> parts;
    if (count <= 0)
        return parts;
    // Fields at offsets 4 and 14 with base 2 give parts at 2 and 12.
    const int start = fields[first].offset;
    for (int i = first; i < first + count; ++i)
        parts.push_back(Part{base + fields[i].offset - start, fields[i].size, fields[i].type == kAlpha});
    return parts;
}

int KeyOrder::compareAlpha(const char *a, const char *b, int size) const
{
    if (collated_) {
        // A text that fills its field has no terminating zero, so the length is bounded by the
        // size.
        const int la = int(strnlen(a, size_t(size))), lb = int(strnlen(b, size_t(size)));
        const int c = collator_.compare(bde::codepage::decode(QByteArrayView(a, la), codePage_),
                                        bde::codepage::decode(QByteArrayView(b, lb), codePage_));
        // Without regard to case, texts the collation finds equal stay equal; the byte tie-break
        // would tell "a" from "A" again.
        if (c != 0 || caseInsensitive_)
            return c;
        return std::memcmp(a, b, size_t(size));
    }
    if (!caseInsensitive_)
        return std::memcmp(a, b, size_t(size));
    const auto *x = reinterpret_cast<const quint8 *>(a);
    const auto *y = reinterpret_cast<const quint8 *>(b);
    for (int i = 0; i < size; ++i)
        if (const int c = int(upper_[x[i]]) - int(upper_[y[i]]))
            return c;
    return 0;
}

int KeyOrder::compare(const char *a, const char *b) const
{
    for (const Part &p : parts_) {
        const int c = p.alpha ? compareAlpha(a + p.offset, b + p.offset, p.size)
                              : std::memcmp(a + p.offset, b + p.offset, size_t(p.size));
        if (c != 0)
            return descending_ ? -c : c;
    }
    return 0;
}

} // namespace bde::paradox
