#include "platform/port/bde/paradox/PrimaryIndex.h"

#include "platform/port/bde/paradox/ParadoxCrypt.h"

#include <cstring>

namespace bde::paradox {

void PrimaryIndex::ioFailure(const QString &what) const
{
    throw BdeError(
        BdeError::Kind::IoFailure,
        QStringLiteral("Indexový soubor \"%1\" nelze %2: %3.").arg(displayName_, what, file_.errorString()),
        displayName_);
}

PdxHeader PrimaryIndex::headerFor(const PdxHeader &data, quint8 fileType)
{
    PdxHeader h = companionHeader(data, fileType);
    h.fields = data.fields.mid(0, data.keyFields);
    h.keyFields = data.keyFields;
    int keyLen = 0;
    layoutFields(h.fields, keyLen);
    h.recordSize = keyLen + 6;
    // The entries must fit at least a few to a block.
    while (h.recordSize * 3 + kBlockHeadSize > h.blockSize() && h.blockSizeK < 32)
        h.blockSizeK *= 2;
    return h;
}

void PrimaryIndex::attach(const QString &path, const PdxFile &data, quint8 fileType,
                          const QString &displayName)
{
    displayName_ = displayName;
    header_ = headerFor(data.header(), fileType);
    key_ = data.key();
    keyLen_ = header_.recordSize - 6;
    buildHeader(header_);
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        ioFailure(QStringLiteral("otevřít"));
    images_.clear();
    headerWritten_ = false;
}

QByteArray PrimaryIndex::image(int number, const Upper *entries, int count) const
{
    const int recordSize = header_.recordSize;
    const int totalBlocks = int(images_.size());
    QByteArray img(header_.blockSize(), '\0');
    putLe16(img.data(), quint32(number < totalBlocks ? number + 1 : 0));
    putLe16(img.data() + 2, quint32(number - 1));
    putLe16(img.data() + 4, quint32(qint16((count - 1) * recordSize)));
    char *p = img.data() + kBlockHeadSize;
    for (int i = 0; i < count; ++i, p += recordSize) {
        std::memcpy(p, entries[i].key, size_t(keyLen_));
        putPdxShort(p + keyLen_, entries[i].block);
        putPdxShort(p + keyLen_ + 2, std::min(entries[i].records, 32767));
        putPdxShort(p + keyLen_ + 4, 0);
    }
    return img;
}

void PrimaryIndex::update(PdxFile &data)
{
    const int bs = header_.blockSize();
    const size_t per = size_t((bs - kBlockHeadSize) / header_.recordSize);
    const int dataRecordSize = data.header().recordSize;
    const auto &blocks = data.blocks();

    // Leaf entries that differ from the data blocks: those of the blocks the
    // data file reports changed, or all of them after a change of the chain.
    std::vector<int> positions;
    const bool all = data.takeIndexChanges(positions) || leaves_.size() != blocks.size();
    if (all) {
        positions.resize(blocks.size());
        for (size_t i = 0; i < blocks.size(); ++i)
            positions[i] = int(i);
    }
    std::vector<char> changed(blocks.size(), 0);
    leaves_.resize(blocks.size());
    for (int pos : positions) {
        if (pos < 0 || size_t(pos) >= blocks.size())
            continue;
        const size_t i = size_t(pos);
        const PdxFile::Block &b = blocks[i];
        const int records = int(b.data.size() / dataRecordSize);
        Leaf &leaf = leaves_[i];
        if (leaf.block == b.number && leaf.records == records && leaf.key.size() == keyLen_ &&
            std::memcmp(leaf.key.constData(), b.data.constData(), size_t(keyLen_)) == 0)
            continue;
        leaf.block = b.number;
        leaf.records = records;
        leaf.key = QByteArray(b.data.constData(), keyLen_);
        changed[i] = 1;
    }

    // Block counts per level, from the leaves up to the single root.
    std::vector<int> layout;
    size_t entries = leaves_.size();
    std::vector<std::vector<Upper>> levels(1);
    levels[0].reserve(leaves_.size());
    for (const Leaf &l : leaves_)
        levels[0].push_back(Upper{l.key.constData(), l.block, l.records});
    for (;;) {
        const int count = std::max(1, int((entries + per - 1) / per));
        layout.push_back(count);
        if (count == 1)
            break;
        entries = size_t(count);
        levels.emplace_back(size_t(count), Upper{nullptr, 0, 0});
    }
    const int levelCount = int(layout.size());
    std::vector<int> firstNumber(static_cast<size_t>(levelCount));
    int next = 1;
    for (int l = levelCount - 1; l >= 0; --l) {
        firstNumber[size_t(l)] = next;
        next += layout[size_t(l)];
    }
    const int totalBlocks = next - 1;
    for (int l = 1; l < levelCount; ++l) {
        const auto &lower = levels[size_t(l - 1)];
        for (size_t b = 0; b < size_t(layout[size_t(l - 1)]); ++b) {
            Upper e{lower[b * per].key, firstNumber[size_t(l - 1)] + int(b), 0};
            for (size_t i = b * per; i < std::min(lower.size(), (b + 1) * per); ++i)
                e.records += lower[i].records;
            levels[size_t(l)][b] = e;
        }
    }

    // Rebuild what may differ: everything when the tree's shape changed,
    // else the upper blocks and the leaf blocks with a changed entry.
    const bool reshaped = layout != layout_ || !headerWritten_;
    std::vector<QByteArray> images =
        reshaped ? std::vector<QByteArray>(static_cast<size_t>(totalBlocks)) : images_;
    images_.resize(size_t(totalBlocks));
    for (int l = levelCount - 1; l >= 0; --l) {
        const auto &level = levels[size_t(l)];
        for (size_t b = 0; b < size_t(layout[size_t(l)]); ++b) {
            const size_t from = b * per;
            const size_t to = std::min(level.size(), from + per);
            if (l == 0 && !reshaped) {
                bool dirty = false;
                for (size_t i = from; i < to && !dirty; ++i)
                    dirty = changed[i];
                if (!dirty)
                    continue;
            }
            const int number = firstNumber[size_t(l)] + int(b);
            images[size_t(number - 1)] = image(number, level.data() + from, int(to > from ? to - from : 0));
        }
    }

    std::vector<QByteArray> old = std::move(images_);
    for (size_t i = 0; i < images.size(); ++i) {
        if (!reshaped && i < old.size() && old[i] == images[i])
            continue;
        QByteArray out = images[i];
        if (key_)
            crypt::encryptBlock(out.data(), int(out.size()), key_, int(i + 1));
        try {
            PdxFile::writeAt(file_, header_.headerSize + qint64(i) * bs, out, displayName_);
        } catch (const BdeError &) {
            leaves_.clear(); // the next update starts from scratch
            layout_.clear();
            throw;
        }
    }
    if (reshaped && !file_.resize(header_.headerSize + qint64(images.size()) * bs)) {
        leaves_.clear();
        layout_.clear();
        ioFailure(QStringLiteral("zkrátit"));
    }
    qint64 entryCount = 0;
    for (const auto &level : levels)
        entryCount += qint64(level.size());
    const bool headerChanged = !headerWritten_ || header_.numRecords != entryCount ||
                               header_.fileBlocks != totalBlocks || header_.indexLevels != levelCount;
    header_.numRecords = entryCount;
    header_.fileBlocks = totalBlocks;
    header_.firstBlock = 1;
    header_.lastBlock = totalBlocks;
    header_.indexRoot = 1;
    header_.indexLevels = levelCount;
    if (headerChanged) {
        patchHeader(header_);
        try {
            PdxFile::writeAt(file_, 0, header_.raw, displayName_);
        } catch (const BdeError &) {
            leaves_.clear();
            layout_.clear();
            throw;
        }
        headerWritten_ = true;
    }
    images_ = std::move(images);
    layout_ = std::move(layout);
}

} // namespace bde::paradox
