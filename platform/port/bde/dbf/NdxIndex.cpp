#include "platform/port/bde/dbf/NdxIndex.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstring>

namespace bde::dbf {
namespace {

constexpr int kNodeHeader = 4; // key count
constexpr int kMaxKeyLength = 100;
constexpr int kExpressionAt = 24;
constexpr int kDepthLimit = 32;

double readDouble(QByteArrayView bytes, qsizetype at)
{
    const quint64 bits = quint64(readU32(bytes, at)) | quint64(readU32(bytes, at + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void writeDouble(QByteArray &bytes, qsizetype at, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeU32(bytes, at, quint32(bits));
    writeU32(bytes, at + 4, quint32(bits >> 32));
}

// Whether a whole page lies inside the file. The page number comes from the
// file, so the bound is computed in 64 bits: page 0xFFFFFFFF must not wrap.
bool pageInFile(quint32 page, qsizetype fileSize)
{
    return page != 0 && (quint64(page) + 1) * NdxIndex::kPageSize <= quint64(fileSize);
}

struct Walker {
    QByteArrayView file;
    const NdxHeader &header;
    const QString &name;
    QList<IndexEntry> out;
    QSet<quint32> visited;

    void walk(quint32 page, int depth)
    {
        if (depth > kDepthLimit)
            throwDamaged(name, QStringLiteral("index je příliš hluboký"));
        if (!pageInFile(page, file.size()))
            throwDamaged(name, QStringLiteral("index odkazuje na stránku %1 mimo soubor").arg(page));
        if (visited.contains(page))
            throwDamaged(name, QStringLiteral("stránka %1 indexu je použita dvakrát").arg(page));
        visited.insert(page);
        const QByteArrayView node = file.sliced(qsizetype(page) * NdxIndex::kPageSize, NdxIndex::kPageSize);
        const quint32 count = readU32(node, 0);
        if (count > quint32(header.keysPerPage))
            throwDamaged(name,
                         QStringLiteral("stránka %1 indexu má chybný počet klíčů %2").arg(page).arg(count));
        const bool leaf = readU32(node, kNodeHeader) == 0; // a leaf's entries have no child page
        for (quint32 i = 0; i < count; ++i) {
            const qsizetype at = kNodeHeader + qsizetype(i) * header.entryLength;
            const quint32 child = readU32(node, at);
            if (leaf) {
                IndexEntry e;
                e.record = readU32(node, at + 4);
                if (header.numeric)
                    e.number = readDouble(node, at + 8);
                else
                    e.key = node.sliced(at + 8, header.keyLength).toByteArray();
                out.append(e);
            } else {
                walk(child, depth + 1);
            }
        }
        if (!leaf) {
            // The child right of the last key.
            const qsizetype at = kNodeHeader + qsizetype(count) * header.entryLength;
            if (at + 4 <= NdxIndex::kPageSize)
                walk(readU32(node, at), depth + 1);
        }
    }
};

// One node of the tree as the in-place insertion sees it: leaves hold
// entries, branches child pages and the largest key below each child but
// the last.
struct Node {
    quint32 page = 0;
    bool leaf = true;
    QList<IndexEntry> entries; // leaf entries, or branch keys (record unused)
    QList<quint32> children;   // branches: entries.size() + 1 pages
};

// The 512 bytes of a node: key count, then [child][record][key] entries, and
// in a branch the last child behind the last key.
QByteArray encodeNode(const Node &node, const NdxHeader &header)
{
    QByteArray bytes(NdxIndex::kPageSize, '\0');
    writeU32(bytes, 0, quint32(node.entries.size()));
    for (qsizetype i = 0; i < node.entries.size(); ++i) {
        const qsizetype at = kNodeHeader + i * header.entryLength;
        const IndexEntry &e = node.entries[i];
        writeU32(bytes, at, node.leaf ? 0 : node.children[i]);
        writeU32(bytes, at + 4, node.leaf ? e.record : 0);
        if (header.numeric) {
            writeDouble(bytes, at + 8, e.number);
        } else {
            QByteArray key = e.key.left(header.keyLength);
            key.append(QByteArray(header.keyLength - key.size(), ' '));
            bytes.replace(at + 8, key.size(), key);
        }
    }
    if (!node.leaf)
        writeU32(bytes, kNodeHeader + node.entries.size() * header.entryLength, node.children.back());
    return bytes;
}

// The index file opened for changing pages in place.
class TreeFile {
public:
    TreeFile(const QString &path, NdxHeader &header) : path_(path), header_(header), file_(path)
    {
        if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            fail(QStringLiteral("nelze otevřít (%1)").arg(file_.errorString()));
    }

    Node read(quint32 page)
    {
        if (page == 0 || page >= header_.pageCount || !file_.seek(qint64(page) * NdxIndex::kPageSize))
            throwDamaged(path_, QStringLiteral("index odkazuje na stránku %1 mimo soubor").arg(page));
        const QByteArray bytes = file_.read(NdxIndex::kPageSize);
        if (bytes.size() != NdxIndex::kPageSize)
            throwDamaged(path_, QStringLiteral("stránku %1 indexu nelze přečíst").arg(page));
        Node node;
        node.page = page;
        const quint32 count = readU32(bytes, 0);
        if (count > quint32(header_.keysPerPage))
            throwDamaged(path_,
                         QStringLiteral("stránka %1 indexu má chybný počet klíčů %2").arg(page).arg(count));
        node.leaf = readU32(bytes, kNodeHeader) == 0;
        if (!node.leaf && kNodeHeader + qsizetype(count) * header_.entryLength + 4 > NdxIndex::kPageSize)
            throwDamaged(path_, QStringLiteral("stránka %1 indexu je přeplněná").arg(page));
        for (quint32 i = 0; i < count; ++i) {
            const qsizetype at = kNodeHeader + qsizetype(i) * header_.entryLength;
            IndexEntry e;
            e.record = readU32(bytes, at + 4);
            if (header_.numeric)
                e.number = readDouble(bytes, at + 8);
            else
                e.key = bytes.mid(at + 8, header_.keyLength);
            node.entries.append(e);
            if (!node.leaf)
                node.children.append(readU32(bytes, at));
        }
        if (!node.leaf)
            node.children.append(readU32(bytes, kNodeHeader + qsizetype(count) * header_.entryLength));
        return node;
    }

    void write(const Node &node)
    {
        writeAt(qint64(node.page) * NdxIndex::kPageSize, encodeNode(node, header_));
    }

    // New pages go behind the last one. The page count comes from the file:
    // one that is not where the file ends is refused, so that a new page
    // neither overwrites a page in use nor lands far behind the end (a
    // count near 2^32 would also wrap); the caller then writes the index anew.
    quint32 newPage()
    {
        const quint64 pagesInFile = (quint64(file_.size()) + NdxIndex::kPageSize - 1) / NdxIndex::kPageSize;
        if (quint64(header_.pageCount) < pagesInFile || quint64(header_.pageCount) > pagesInFile + 1 ||
            header_.pageCount == 0xFFFFFFFFu)
            throwDamaged(path_, QStringLiteral("index uvádí %1 stránek, soubor jich má %2")
                                    .arg(header_.pageCount)
                                    .arg(pagesInFile));
        return header_.pageCount++;
    }

    void writeHeader()
    {
        QByteArray words(8, '\0');
        writeU32(words, 0, header_.rootPage);
        writeU32(words, 4, header_.pageCount);
        writeAt(0, words);
        if (!file_.flush())
            fail(file_.errorString());
    }

    // The largest entry below a page: down the last children to a leaf.
    IndexEntry largestBelow(quint32 page)
    {
        for (int depth = 0; depth <= kDepthLimit; ++depth) {
            const Node node = read(page);
            if (node.leaf)
                return node.entries.isEmpty() ? IndexEntry{} : node.entries.back();
            page = node.children.back();
        }
        throwDamaged(path_, QStringLiteral("index je příliš hluboký"));
    }

private:
    [[noreturn]] void fail(const QString &what)
    {
        throw BdeError(BdeError::Kind::IoFailure,
                       QStringLiteral("Index %1 nelze zapsat (%2).").arg(shortName(path_), what), path_);
    }

    void writeAt(qint64 offset, const QByteArray &bytes)
    {
        if (const QString error = writeAtOffset(file_, offset, bytes); !error.isEmpty())
            fail(error);
    }

    const QString &path_;
    NdxHeader &header_;
    QFile file_;
};

} // namespace

void NdxIndex::insertInPlace(const IndexEntry &entry)
{
    TreeFile tree(path_, header_);
    const bool numeric = header_.numeric;
    // Compares keys only: a new record sorts behind every equal key.
    const auto keyLess = [numeric](const IndexEntry &a, const IndexEntry &b) {
        return numeric ? a.number < b.number : a.key < b.key;
    };
    IndexEntry key = entry;
    if (!numeric) {
        key.key = key.key.left(header_.keyLength);
        key.key.append(QByteArray(header_.keyLength - key.key.size(), ' '));
    }

    // Down to the leaf, remembering the path and the child taken at each branch.
    struct Step {
        Node node;
        qsizetype child = 0;
    };
    QList<Step> path;
    Node node = tree.read(header_.rootPage);
    while (!node.leaf) {
        if (path.size() > kDepthLimit)
            throwDamaged(path_, QStringLiteral("index je příliš hluboký"));
        qsizetype child = 0;
        while (child < node.entries.size() && !keyLess(key, node.entries[child]))
            ++child;
        const quint32 next = node.children[child];
        path.append({node, child});
        node = tree.read(next);
    }
    qsizetype at = 0;
    while (at < node.entries.size() && !keyLess(key, node.entries[at]))
        ++at;
    node.entries.insert(at, key);

    // A split travels up as the left half (same page) with its largest key
    // and the right half (a new page) with its largest key.
    quint32 rightPage = 0;
    IndexEntry leftMax, rightMax;
    IndexEntry largest = key;
    bool grew = at == node.entries.size() - 1; // the node's largest key changed
    // A branch needs room for one child page more than keys.
    const qsizetype branchCapacity =
        std::min<qsizetype>(header_.keysPerPage, (kPageSize - 8) / header_.entryLength);
    if (node.entries.size() <= header_.keysPerPage) {
        tree.write(node);
    } else {
        Node right;
        right.page = tree.newPage();
        right.leaf = true;
        const qsizetype keep = (node.entries.size() + 1) / 2;
        right.entries = node.entries.mid(keep);
        node.entries.resize(keep);
        tree.write(right);
        tree.write(node);
        rightPage = right.page;
        leftMax = node.entries.back();
        rightMax = right.entries.back();
    }
    for (qsizetype level = path.size() - 1; level >= 0 && (rightPage != 0 || grew); --level) {
        Node &parent = path[level].node;
        const qsizetype child = path[level].child;
        if (rightPage == 0) {
            // Only the child's largest key grew: its separator follows. A
            // last child has none, and the parent's own largest key grew.
            if (child < parent.entries.size()) {
                parent.entries[child] = largest;
                tree.write(parent);
                grew = false;
            }
            continue;
        }
        parent.entries.insert(child, leftMax);
        parent.children.insert(child + 1, rightPage);
        grew = child + 1 >= parent.entries.size();
        if (grew)
            largest = rightMax;
        else
            parent.entries[child + 1] = rightMax;
        rightPage = 0;
        if (parent.entries.size() <= branchCapacity) {
            tree.write(parent);
            continue;
        }
        // A full branch splits: the left keeps the first children, the key
        // of its last child moves up as its largest key.
        Node right;
        right.page = tree.newPage();
        right.leaf = false;
        const qsizetype keep = parent.entries.size() / 2;
        right.entries = parent.entries.mid(keep + 1);
        right.children = parent.children.mid(keep + 1);
        leftMax = parent.entries[keep];
        parent.entries.resize(keep);
        parent.children.resize(keep + 1);
        tree.write(right);
        tree.write(parent);
        rightPage = right.page;
        rightMax = tree.largestBelow(right.page);
    }
    if (rightPage != 0) {
        // The root split: a new root above the two halves.
        Node root;
        root.page = tree.newPage();
        root.leaf = false;
        root.entries = {leftMax};
        root.children = {path.isEmpty() ? node.page : path.first().node.page, rightPage};
        tree.write(root);
        header_.rootPage = root.page;
    }
    tree.writeHeader();
}

bool entryLess(const IndexEntry &a, const IndexEntry &b, bool numeric)
{
    if (numeric) {
        if (a.number != b.number)
            return a.number < b.number;
    } else if (const int c = a.key.compare(b.key); c != 0) {
        return c < 0;
    }
    return a.record < b.record;
}

void insertEntry(QList<IndexEntry> &sorted, const IndexEntry &entry, bool numeric)
{
    const auto at = std::upper_bound(
        sorted.begin(), sorted.end(), entry,
        [numeric](const IndexEntry &a, const IndexEntry &b) { return entryLess(a, b, numeric); });
    sorted.insert(at, entry);
}

void removeEntry(QList<IndexEntry> &sorted, const IndexEntry &entry, bool numeric)
{
    const auto at = std::lower_bound(
        sorted.begin(), sorted.end(), entry,
        [numeric](const IndexEntry &a, const IndexEntry &b) { return entryLess(a, b, numeric); });
    if (at != sorted.end() && at->record == entry.record)
        sorted.erase(at);
    else
        sorted.removeIf([&entry](const IndexEntry &e) { return e.record == entry.record; });
}

NdxHeader NdxIndex::parseHeader(QByteArrayView file, const QString &name)
{
    if (file.size() < kPageSize)
        throwDamaged(name, QStringLiteral("index je kratší než hlavička"));
    NdxHeader h;
    h.rootPage = readU32(file, 0);
    h.pageCount = readU32(file, 4);
    h.keyLength = readU16(file, 12);
    h.keysPerPage = readU16(file, 14);
    h.numeric = readU16(file, 16) != 0;
    h.entryLength = readU16(file, 18);
    h.unique = file[23] != 0;
    QByteArray expr = file.sliced(kExpressionAt, kPageSize - kExpressionAt).toByteArray();
    if (const qsizetype zero = expr.indexOf('\0'); zero >= 0)
        expr.truncate(zero);
    h.expression = QString::fromLatin1(expr).trimmed();
    if (h.keyLength < 1 || h.keyLength > kMaxKeyLength || (h.numeric && h.keyLength != 8))
        throwDamaged(name, QStringLiteral("index má chybnou délku klíče %1").arg(h.keyLength));
    if (h.entryLength < h.keyLength + 8 || h.entryLength > kPageSize - kNodeHeader)
        throwDamaged(name, QStringLiteral("index má chybnou délku položky %1").arg(h.entryLength));
    if (h.keysPerPage < 1 || kNodeHeader + h.keysPerPage * h.entryLength > kPageSize)
        throwDamaged(name, QStringLiteral("index má chybný počet klíčů na stránku %1").arg(h.keysPerPage));
    if (!pageInFile(h.rootPage, file.size()))
        throwDamaged(name, QStringLiteral("kořen indexu leží mimo soubor"));
    if (h.expression.isEmpty())
        throwDamaged(name, QStringLiteral("index nemá klíčový výraz"));
    return h;
}

QList<IndexEntry> NdxIndex::readEntries(QByteArrayView file, const QString &name)
{
    const NdxHeader header = parseHeader(file, name);
    Walker walker{file, header, name, {}, {}};
    walker.walk(header.rootPage, 0);
    return walker.out;
}

NdxHeader NdxIndex::shapeFor(const KeyExpression &expression, const QString &text, bool unique)
{
    NdxHeader h;
    h.numeric = expression.kind() != KeyExpression::Kind::Character;
    h.keyLength = std::min(expression.length(), kMaxKeyLength);
    h.entryLength = (h.keyLength + 8 + 3) / 4 * 4;
    h.keysPerPage = (kPageSize - 2 * 4) / h.entryLength;
    h.unique = unique;
    h.expression = text;
    return h;
}

QByteArray NdxIndex::build(const NdxHeader &shape, const QList<IndexEntry> &sorted)
{
    // A unique index holds the first record of each key only.
    QList<IndexEntry> entries;
    entries.reserve(sorted.size());
    for (const IndexEntry &e : sorted) {
        if (shape.unique && !entries.isEmpty() &&
            (shape.numeric ? entries.back().number == e.number : entries.back().key == e.key))
            continue;
        entries.append(e);
    }

    // Pages in the order written; page numbers start at 1, page 0 is the header.
    QList<QByteArray> pages;
    struct Placed {
        quint32 page;
        IndexEntry last; // the largest entry below the page
    };
    QList<Placed> level;
    const int perPage = shape.keysPerPage;
    // Leaves, filled in key order (one empty leaf for an empty index).
    for (qsizetype start = 0; start < entries.size() || level.isEmpty(); start += perPage) {
        Node leaf;
        leaf.page = quint32(pages.size() + 1);
        leaf.entries = entries.mid(start, perPage);
        pages.append(encodeNode(leaf, shape));
        level.append({leaf.page, leaf.entries.isEmpty() ? IndexEntry{} : leaf.entries.back()});
        if (leaf.entries.isEmpty())
            break;
    }
    // Branch levels until one node is left: each branch takes up to
    // perPage + 1 children, with the largest key of all but the last.
    const qsizetype fanOut = std::min<qsizetype>(perPage, (kPageSize - 8) / shape.entryLength) + 1;
    while (level.size() > 1) {
        QList<Placed> upper;
        for (qsizetype start = 0; start < level.size(); start += fanOut) {
            Node branch;
            branch.page = quint32(pages.size() + 1);
            branch.leaf = false;
            const qsizetype children = std::min<qsizetype>(fanOut, level.size() - start);
            for (qsizetype i = 0; i < children; ++i) {
                branch.children.append(level[start + i].page);
                if (i + 1 < children)
                    branch.entries.append(level[start + i].last);
            }
            pages.append(encodeNode(branch, shape));
            upper.append({branch.page, level[start + children - 1].last});
        }
        level = upper;
    }

    QByteArray header(kPageSize, '\0');
    writeU32(header, 0, level.first().page);
    writeU32(header, 4, quint32(pages.size() + 1));
    writeU16(header, 12, quint16(shape.keyLength));
    writeU16(header, 14, quint16(shape.keysPerPage));
    writeU16(header, 16, shape.numeric ? 1 : 0);
    writeU16(header, 18, quint16(shape.entryLength));
    header[23] = shape.unique ? 1 : 0;
    const QByteArray expr = shape.expression.toLatin1().left(kPageSize - kExpressionAt - 1);
    header.replace(kExpressionAt, expr.size(), expr);

    QByteArray out = header;
    out.reserve(kPageSize * (pages.size() + 1));
    for (const QByteArray &p : pages)
        out += p;
    return out;
}

NdxIndex::NdxIndex(const QString &path, const QList<DbfField> &fields) : path_(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BdeError(BdeError::Kind::FileNotFound,
                       QStringLiteral("Index %1 nelze otevřít.").arg(shortName(path)), path);
    // Index files are small; the whole tree is walked once so that a damaged
    // index is refused here rather than rewritten over later.
    const QByteArray bytes = file.readAll();
    header_ = parseHeader(bytes, path);
    readEntries(bytes, path);
    expression_ = KeyExpression::parse(header_.expression, fields);
    if (expression_ && (expression_->kind() != KeyExpression::Kind::Character) != header_.numeric)
        expression_.reset();
}

IndexDef NdxIndex::definition() const
{
    IndexDef def;
    def.name = shortName(path_);
    def.unique = header_.unique;
    if (expression_) {
        def.fields = expression_->fieldNames();
        def.caseInsensitive = expression_->caseInsensitive();
        if (!expression_->isPlainFieldList())
            def.expression = header_.expression;
    } else {
        def.expression = header_.expression;
    }
    return def;
}

} // namespace bde::dbf
