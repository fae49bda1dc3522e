/*
 * Reads the tag table of a production index and describes the indexes it defines; the key entries
 * themselves are not read. The constructor loads the whole file, has parseTags check and decode
 * it, then parses each tag's expression over the table's fields. tags_ and expressions_ run in
 * parallel, and an expression that cannot be parsed stays as an empty element so that positions
 * still match.
 */
#include "platform/port/bde/dbf/MdxIndex.h"

#include <QFile>
#include <QFileInfo>

namespace bde::dbf {
namespace {

constexpr int kPageSize = 512;
constexpr int kTagTableAt = 544;
constexpr int kMaxTags = 48;
// Counted from the start of a tag's own header, while kTagTableAt counts from the start of the
// file.
constexpr int kTagExpressionAt = 24;
constexpr int kTagExpressionMax = 220;

QString zeroEnded(QByteArrayView bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero >= 0 ? bytes.first(zero) : bytes).trimmed();
}

} // namespace

QList<MdxTag> MdxIndex::parseTags(QByteArrayView file, const QString &name)
{
    // Also covers the fixed offsets 0, 26 and 28 read below.
    if (file.size() < kTagTableAt + 32)
        throwDamaged(name, QStringLiteral("produkční index je kratší než hlavička"));
    if (file[0] != 2)
        throw BdeError(BdeError::Kind::Foreign,
                       QStringLiteral("Index %1 není produkční index dBASE IV (verze %2).")
                           .arg(shortName(name))
                           .arg(int(quint8(file[0]))),
                       name);
    const int entryLength = quint8(file[26]) == 0 ? 32 : quint8(file[26]);
    const int inUse = readU16(file, 28);
    // The minimum entry length keeps the page number (bytes 0 to 3) and the name (4 to 14) within
    // the entry that the loop checks against the file size.
    if (inUse > kMaxTags || entryLength < 21)
        throwDamaged(name, QStringLiteral("produkční index uvádí %1 značek").arg(inUse));
    QList<MdxTag> tags;
    for (int i = 0; i < inUse; ++i) {
        const qsizetype at = kTagTableAt + qsizetype(i) * entryLength;
        if (at + entryLength > file.size())
            throwDamaged(name, QStringLiteral("tabulka značek je zkrácená"));
        const quint32 headerPage = readU32(file, at);
        // Multiplied in 64 bits, because page 0x800000 times 512 would wrap to 0 in 32 bits and
        // pass the range test. A header on page 3 starts at 1536 and needs a file of at least 1780
        // bytes.
        const quint64 headerAt = quint64(headerPage) * kPageSize;
        if (headerPage == 0 || headerAt + kTagExpressionAt + kTagExpressionMax > quint64(file.size()))
            throwDamaged(name, QStringLiteral("hlavička značky č. %1 leží mimo soubor").arg(i + 1));
        const QByteArrayView header = file.sliced(qsizetype(headerAt));
        MdxTag tag;
        tag.name = zeroEnded(file.sliced(at + 4, 11));
        const quint8 format = quint8(header[8]);
        tag.keyType = header[9];
        tag.descending = format & 0x08;
        tag.unique = (format & 0x40) || header[23] != 0;
        // Byte 245 lies just past the range checked above, hence its own size test; a file ending
        // before it reads as not filtered.
        tag.filtered = header.size() > 245 && header[245] != 0;
        tag.expression = zeroEnded(header.sliced(kTagExpressionAt, kTagExpressionMax));
        if (tag.name.isEmpty() || tag.expression.isEmpty())
            throwDamaged(name, QStringLiteral("značka č. %1 nemá jméno nebo klíčový výraz").arg(i + 1));
        tags.append(tag);
    }
    return tags;
}

MdxIndex::MdxIndex(const QString &path, const QList<DbfField> &fields) : path_(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BdeError(BdeError::Kind::FileNotFound,
                       QStringLiteral("Produkční index %1 nelze otevřít.").arg(shortName(path)), path);
    tags_ = parseTags(file.readAll(), path);
    for (const MdxTag &tag : tags_)
        expressions_.append(KeyExpression::parse(tag.expression, fields));
}

QList<IndexDef> MdxIndex::definitions() const
{
    QList<IndexDef> out;
    for (qsizetype i = 0; i < tags_.size(); ++i) {
        IndexDef def;
        def.name = tags_[i].name;
        def.unique = tags_[i].unique;
        def.descending = tags_[i].descending;
        const auto &key = expressions_[i];
        if (key) {
            def.fields = key->fieldNames();
            def.caseInsensitive = key->caseInsensitive();
        }
        // The text is added whenever the field names alone do not describe the key: A+B gives only
        // fields, UPPER(A) gives both, an unparsed expression only the text.
        if (!key || !key->isPlainFieldList())
            def.expression = tags_[i].expression;
        out.append(def);
    }
    return out;
}

// A tag whose expression was not parsed counts as changed, since its key cannot be compared.
// Without tags the answer is false.
bool MdxIndex::keysChanged(const Row &before, const Row &after) const
{
    for (const auto &key : expressions_)
        if (!key || key->keyChanged(before, after))
            return true;
    return false;
}

} // namespace bde::dbf
