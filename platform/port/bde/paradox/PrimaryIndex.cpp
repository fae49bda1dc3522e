#include "platform/port/bde/paradox/PrimaryIndex.h"

#include "platform/port/bde/paradox/ParadoxCrypt.h"

#include <cstring>

namespace bde::paradox {
namespace {

// Short integers of index entries use the record encoding of Paradox.
void putShort(char* p, int v) {
  const quint16 u = quint16(v) ^ 0x8000u;
  p[0] = char(u >> 8);
  p[1] = char(u & 0xFF);
}

struct Entry {
  const char* key;  // keyLen bytes
  int block;
  int records;
};

}  // namespace

void PrimaryIndex::ioFailure(const QString& what) const {
  throw BdeError(BdeError::Kind::IoFailure,
                 QStringLiteral("Indexový soubor \"%1\" nelze %2: %3.")
                     .arg(displayName_, what, file_.errorString()),
                 displayName_);
}

PdxHeader PrimaryIndex::headerFor(const PdxHeader& data, quint8 fileType) {
  PdxHeader h;
  h.fileType = fileType;
  h.versionId = data.versionId;
  h.blockSizeK = data.blockSizeK;
  h.sortOrder = data.sortOrder;
  h.codePage = data.codePage;
  h.tableName = data.tableName;
  h.encryption = data.encryption;
  h.fields = data.fields.mid(0, data.keyFields);
  h.keyFields = data.keyFields;
  int keyLen = 0;
  layoutFields(h.fields, keyLen);
  h.recordSize = keyLen + 6;
  // The entries must fit at least a few to a block.
  while (h.recordSize * 3 + kBlockHeadSize > h.blockSize() && h.blockSizeK < 32) h.blockSizeK *= 2;
  return h;
}

void PrimaryIndex::attach(const QString& path, const PdxFile& data, quint8 fileType,
                          const QString& displayName) {
  displayName_ = displayName;
  header_ = headerFor(data.header(), fileType);
  key_ = data.key();
  keyLen_ = header_.recordSize - 6;
  buildHeader(header_);
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) ioFailure(QStringLiteral("otevřít"));
  images_.clear();
  headerWritten_ = false;
}

void PrimaryIndex::update(const PdxFile& data) {
  const int recordSize = header_.recordSize;
  const int bs = header_.blockSize();
  const int per = (bs - kBlockHeadSize) / recordSize;

  // Levels from the leaves up; each level's entries are packed into blocks.
  std::vector<std::vector<Entry>> levels(1);
  for (const PdxFile::Block& b : data.blocks())
    levels[0].push_back(Entry{b.data.constData(), b.number, int(b.data.size() / data.header().recordSize)});
  std::vector<int> blocksOfLevel;
  for (;;) {
    const auto& level = levels.back();
    const int blocks = std::max(1, int((level.size() + size_t(per) - 1) / size_t(per)));
    blocksOfLevel.push_back(blocks);
    if (blocks == 1) break;
    levels.emplace_back();  // entries filled below once numbers are known
    levels.back().resize(size_t(blocks));
  }
  const int levelCount = int(levels.size());
  // Numbering: the root is block 1, each lower level follows the one above.
  std::vector<int> firstNumber(static_cast<size_t>(levelCount));
  int next = 1;
  for (int l = levelCount - 1; l >= 0; --l) {
    firstNumber[size_t(l)] = next;
    next += blocksOfLevel[size_t(l)];
  }
  const int totalBlocks = next - 1;
  for (int l = 1; l < levelCount; ++l) {
    const auto& lower = levels[size_t(l - 1)];
    for (int b = 0; b < blocksOfLevel[size_t(l - 1)]; ++b) {
      Entry e{lower[size_t(b) * size_t(per)].key, firstNumber[size_t(l - 1)] + b, 0};
      for (size_t i = size_t(b) * size_t(per); i < std::min(lower.size(), size_t(b + 1) * size_t(per)); ++i)
        e.records += lower[i].records;
      levels[size_t(l)][size_t(b)] = e;
    }
  }

  std::vector<QByteArray> images(static_cast<size_t>(totalBlocks));
  qint64 entries = 0;
  for (int l = levelCount - 1; l >= 0; --l) {
    const auto& level = levels[size_t(l)];
    for (int b = 0; b < blocksOfLevel[size_t(l)]; ++b) {
      const int number = firstNumber[size_t(l)] + b;
      QByteArray img(bs, '\0');
      const size_t from = size_t(b) * size_t(per);
      const size_t to = std::min(level.size(), from + size_t(per));
      const int n = int(to > from ? to - from : 0);
      putLe16(img.data(), quint32(number < totalBlocks ? number + 1 : 0));
      putLe16(img.data() + 2, quint32(number - 1));
      putLe16(img.data() + 4, quint32(qint16((n - 1) * recordSize)));
      char* p = img.data() + kBlockHeadSize;
      for (size_t i = from; i < to; ++i, p += recordSize) {
        std::memcpy(p, level[i].key, size_t(keyLen_));
        putShort(p + keyLen_, level[i].block);
        putShort(p + keyLen_ + 2, std::min(level[i].records, 32767));
        putShort(p + keyLen_ + 4, 0);
      }
      entries += n;
      images[size_t(number - 1)] = img;
    }
  }

  for (size_t i = 0; i < images.size(); ++i) {
    if (i < images_.size() && images_[i] == images[i]) continue;
    QByteArray out = images[i];
    if (key_) crypt::encryptBlock(out.data(), int(out.size()), key_, int(i + 1));
    if (!file_.seek(header_.headerSize + qint64(i) * bs) || file_.write(out) != out.size())
      ioFailure(QStringLiteral("zapsat"));
  }
  if (images.size() < images_.size() || !headerWritten_) {
    if (!file_.resize(header_.headerSize + qint64(images.size()) * bs)) ioFailure(QStringLiteral("zkrátit"));
  }
  const bool headerChanged = !headerWritten_ || header_.numRecords != entries ||
                             header_.fileBlocks != totalBlocks || header_.indexLevels != levelCount;
  header_.numRecords = entries;
  header_.fileBlocks = totalBlocks;
  header_.firstBlock = 1;
  header_.lastBlock = totalBlocks;
  header_.indexRoot = 1;
  header_.indexLevels = levelCount;
  if (headerChanged) {
    patchHeader(header_);
    if (!file_.seek(0) || file_.write(header_.raw) != header_.raw.size()) ioFailure(QStringLiteral("zapsat"));
    headerWritten_ = true;
  }
  if (!file_.flush()) ioFailure(QStringLiteral("zapsat"));
  images_ = std::move(images);
}

}  // namespace bde::paradox
