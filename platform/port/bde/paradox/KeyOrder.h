#pragma once

// The order of keys in a keyed Paradox file (.DB, .Xnn).
//
// Numbers, dates, times and logicals are stored so that their bytes sort
// like their values, so they compare byte by byte. Alpha fields follow the
// table's sort order: "ascii" (Paradox's default) is the order of the bytes
// in the code page; a table made with a national sort order ("intl",
// "czech" ...) compares its texts with the language's collation, ties
// broken by the bytes so that different keys never compare equal.

#include "platform/port/bde/paradox/ParadoxFormat.h"

#include <QCollator>

#include <array>
#include <vector>

namespace bde::paradox {

class KeyOrder {
public:
    struct Part {
        int offset; // in the compared bytes
        int size;
        bool alpha;
    };

    KeyOrder() = default;
    // `sortOrderName` as in the header ("ascii", "intl" ...); empty means ascii.
    KeyOrder(std::vector<Part> parts, int codePage, const QString &sortOrderName,
             bool caseInsensitive = false, bool descending = false);

    // <0, 0, >0 like memcmp.
    int compare(const char *a, const char *b) const;
    bool isCollated() const { return collated_; }

    // Parts for the fields [first, first + count) of a field list, placed at
    // `base` + their offset relative to the first field.
    static std::vector<Part> partsOf(const QList<PdxField> &fields, int first, int count, int base);

private:
    int compareAlpha(const char *a, const char *b, int size) const;

    std::vector<Part> parts_;
    int codePage_ = 0;
    bool collated_ = false;
    bool caseInsensitive_ = false;
    bool descending_ = false;
    std::array<quint8, 256> upper_{};
    QCollator collator_;
};

} // namespace bde::paradox
