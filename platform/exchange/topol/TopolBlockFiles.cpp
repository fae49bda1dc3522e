/*
 * Reads the files of a block folder into memory and writes the starting files of a new block. A
 * record file passes through RecordFile::Load, which first asks the LoadedFiles that a Use has
 * made current on the thread and goes to the disk only when no kept copy still matches. The block
 * settings are parsed key by key over a set of defaults, so damaged content still gives a usable
 * result. CreateNewBlock builds its records with HeaderRecord and hands each file to
 * WriteBlockFile, which decides whether it joins a running save of the folder.
 */
#include "platform/exchange/topol/TopolBlockFiles.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/exchange/topol/TopolBlockSave.h"
#include "platform/port/codepage/CodePage.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace pluvo::topol {

QString BlockFilePath(const QString &blockFolder, const char *fileName)
{
    QString folder = NativePath(blockFolder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return ResolveCaseInsensitive(folder + QLatin1String(fileName));
}

// The count is worked out from the members, not the parameters, because bytes has been moved from
// by then; this relies on m_bytes and m_recordSize being declared before m_count. A record size of
// zero or less becomes 1, which avoids a division by zero. With 100 bytes and records of 48 the
// count is 2 and 4 bytes trail.
RecordFile::RecordFile(QByteArray bytes, int recordSize)
    : m_bytes(std::move(bytes)), m_recordSize(recordSize > 0 ? recordSize : 1),
      m_count(int(std::min<qsizetype>(m_bytes.size() / m_recordSize, std::numeric_limits<int>::max())))
{
}

namespace {

// The files kept by the LoadedFiles::Use alive on this thread; none outside one.
thread_local LoadedFiles *t_loadedFiles = nullptr;

// The stamp of the file at the path; none when it cannot be looked at.
std::optional<LoadedFiles::Stamp> fileStamp(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    // Device and inode reveal a file replaced by another of the same size; the nanoseconds reveal
    // a rewrite within the same second.
    return LoadedFiles::Stamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                              qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)};
}

} // namespace

LoadedFiles::Use::Use(LoadedFiles &files) : m_previous(t_loadedFiles)
{
    // The former pointer is put back by the destructor, so uses may nest, but they must end in
    // reverse order on the thread that made them. The files object must outlive its Use.
    t_loadedFiles = &files;
}

LoadedFiles::Use::~Use()
{
    t_loadedFiles = m_previous;
}

bool LoadedFiles::keeps(const QString &path) const
{
    // Without a slash lastIndexOf gives -1, so the name starts at 0 and the whole path is
    // compared.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return std::any_of(m_keptNames.begin(), m_keptNames.end(), [&](const char *kept) {
        return name.compare(QLatin1String(kept), Qt::CaseInsensitive) == 0;
    });
}

std::optional<RecordFile> RecordFile::Load(const QString &path, int recordSize)
{
    // Null here means an ordinary read: no Use is alive on the thread, or the name is not one to
    // keep.
    LoadedFiles *loaded = t_loadedFiles && t_loadedFiles->keeps(path) ? t_loadedFiles : nullptr;
    // The stamp is taken before the read: a change during the read makes
    // the next look see a stamp other than the one kept.
    const std::optional<LoadedFiles::Stamp> stamp = loaded ? fileStamp(path) : std::nullopt;
    LoadedFiles::Kept *kept = nullptr;
    if (stamp) {
        // Entries are found by the exact full path, so files of the same name in two folders are
        // kept side by side. The kept bytes are not tied to a record size; each call divides them
        // by its own.
        for (LoadedFiles::Kept &k : loaded->m_files)
            if (k.path == path)
                kept = &k;
        if (kept && kept->stamp == *stamp)
            return RecordFile(kept->bytes, recordSize);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (stamp) {
        // A stale entry is overwritten in place, so a path has at most one. A file whose stamp
        // could not be taken is read but not kept.
        if (!kept)
            kept = &loaded->m_files.emplace_back();
        *kept = LoadedFiles::Kept{path, *stamp, bytes};
    }
    return RecordFile(std::move(bytes), recordSize);
}

QStringList SplitTextLines(const QByteArray &content)
{
    QStringList lines;
    qsizetype start = 0;
    // A line end at the very end of the content adds no empty line, while an empty line in between
    // gives an empty string.
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        // Worked out before end is moved for an unterminated last line. For "a", CR, LF, "b" the
        // first pass has end 2, stop 1 and next 3; the second finds no LF and takes "b" up to the
        // size.
        const qsizetype next = end < 0 ? content.size() : end + 1;
        if (end < 0)
            end = content.size();
        qsizetype stop = end;
        // Just one CR is dropped, and the comparison with start keeps an empty line from looking
        // at the byte before it.
        if (stop > start && content[stop - 1] == '\r')
            --stop;
        lines << bde::codepage::decode(QByteArrayView(content).sliced(start, stop - start),
                                       bde::codepage::kWindows1250);
        start = next;
    }
    return lines;
}

QByteArray TextLineBytes(const QString &line)
{
    return bde::codepage::encode(line, bde::codepage::kWindows1250) + "\r\n";
}

TCodePage CodePageOfNumber(int number)
{
    switch (number) {
    case 1:
    case 867:
        return cpKamenickych;
    case 2:
    case 852:
        return cpLatin2;
    case 1250:
        return cpWindows;
    // Also takes the 0 that ParseBlockInfo passes for an unreadable number.
    default:
        return cpIBM;
    }
}

namespace {

bool beginsNumber(char c)
{
    return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

// The next number of the rectangle value from `pos`: the characters that
// cannot begin a number are skipped, then a sign, digits with one decimal
// point and an exponent are taken. False when what follows is no number.
bool nextNumber(const QByteArray &text, qsizetype &pos, double &value)
{
    while (pos < text.size() && !beginsNumber(text[pos]))
        ++pos;
    if (pos >= text.size())
        return false;
    const qsizetype start = pos;
    if (text[pos] == '+' || text[pos] == '-')
        ++pos;
    // Counted on both sides of the point, so ".5" and "5." are numbers but a lone sign or point is
    // not.
    qsizetype digits = 0;
    // The cast is needed because isdigit is undefined for negative char values, which bytes above
    // 127 can be.
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        ++pos;
        ++digits;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            ++pos;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        // The exponent is tried with a second position and taken only if a digit follows; "12e+"
        // gives 12 and leaves pos at the "e".
        qsizetype e = pos + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        if (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) {
            while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e])))
                ++e;
            pos = e;
        }
    }
    bool ok = false;
    value = text.mid(start, pos - start).toDouble(&ok);
    // A number too large for a double is refused as well.
    return ok && std::isfinite(value);
}

QByteArray trimmedOfBlanksAndNuls(QByteArray value)
{
    // NUL is included, which QByteArray::trimmed would leave in place; blanks inside the value
    // stay.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\0' || c == '\r'; };
    qsizetype b = 0, e = value.size();
    while (b < e && blank(value[b]))
        ++b;
    while (e > b && blank(value[e - 1]))
        --e;
    return value.mid(b, e - b);
}

} // namespace

TBlockInfo ParseBlockInfo(const QByteArray &content)
{
    TBlockInfo info;
    // Each flag is set as soon as its key is met, even if the value proves unreadable, so a later
    // line of the same key cannot replace the default.
    bool seenSystem = false, seenRect = false, seenCodePage = false;
    for (const QByteArray &rawLine : content.split('\n')) {
        // The first equals sign divides the line; further ones belong to the value.
        const qsizetype eq = rawLine.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = rawLine.left(eq).trimmed().toUpper();
        const QByteArray value = rawLine.mid(eq + 1);
        if (key == "SOURADNYSYSTEM" && !seenSystem) {
            seenSystem = true;
            info.CoordinateSystem = trimmedOfBlanksAndNuls(value).toUpper() == "GAUSS-KRUGER"
                ? kWcsGaussKruger : kWcsJtsk;
        } else if (key == "OPSANYOBDELNIKBLOKU" && !seenRect) {
            seenRect = true;
            // PH.Y, PH.X, LD.Y, LD.X; the first unreadable one and all after
            // it count as 0.
            double n[4] = {0, 0, 0, 0};
            qsizetype pos = 0;
            for (double &v : n) {
                if (!nextNumber(value, pos, v)) {
                    v = 0;
                    break;
                }
            }
            // Negation turns the corner with the smaller numbers into the maximum: "740 1040 750
            // 1050" gives X from -750 to -740 and Y from -1050 to -1040. The order of the corners
            // is not checked.
            info.MaxX = -n[0];
            info.MaxY = -n[1];
            info.MinX = -n[2];
            info.MinY = -n[3];
            info.HasRectangle = !(info.MinX == 0 && info.MaxX == 0);
            // Clears the Y values too, so an absent rectangle reads as zeros throughout.
            if (!info.HasRectangle)
                info.MinX = info.MinY = info.MaxX = info.MaxY = 0;
        } else if (key == "CODEPAGE" && !seenCodePage) {
            seenCodePage = true;
            bool ok = false;
            const int number = trimmedOfBlanksAndNuls(value).toInt(&ok);
            info.CodePage = CodePageOfNumber(ok ? number : 0);
        }
    }
    return info;
}

TBlockInfo ReadBlockInfo(const QString &blockFolder)
{
    QFile file(BlockFilePath(blockFolder, kFileInfo));
    if (!file.open(QIODevice::ReadOnly))
        return TBlockInfo{};
    return ParseBlockInfo(file.readAll());
}

QByteArray HeaderRecord(const char *fileName)
{
    const QByteArray name(fileName);
    // Compares the characters, not the pointers, so a name from elsewhere matches too.
    if (name == kFileLin) {
        TLin r;
        r.Atributy = ZrusenaL;
        return EncodedLin(r);
    }
    if (name == kFileAre) {
        TPlocha r;
        r.Atributy = ZrusenaP;
        return EncodedPlocha(r);
    }
    if (name == kFilePnt) {
        TBod r;
        r.Atributy = 1;
        return EncodedBod(r);
    }
    if (name == kFileTbx) {
        TNapis r;
        r.TextAtrib = 1;
        return EncodedNapis(r);
    }
    // Reached by every name not handled above; for CreateNewBlock that is the coordinate file.
    return QByteArray(TSour::kSize, '\0');
}

bool CreateNewBlock(const QString &blockFolder, QString *error)
{
    const QString folder = NativePath(blockFolder);
    // Returns false so that each failure can be reported and returned in one statement; error may
    // be null.
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // Succeeds for a folder that already exists, so the files below may be written into one in
    // use.
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Nelze vytvořit složku bloku %1").arg(folder));
    const char *recordFiles[] = {kFileCrd, kFileLin, kFileAre, kFilePnt, kFileTbx};
    // Within a save of the block the files are the save's.
    auto write = [&](const char *name, const QByteArray &bytes) {
        // The error text of the write is not asked for, since the message made here names the file
        // and the block.
        return WriteBlockFile(QDir(folder).filePath(QLatin1String(name)), bytes, nullptr);
    };
    for (const char *name : recordFiles) {
        if (!write(name, HeaderRecord(name)))
            return fail(QStringLiteral("Nelze zapsat soubor %1 bloku %2").arg(QLatin1String(name), folder));
    }
    const QString header = QStringLiteral("Pluvo-export pro Topol (2002) ... soubor textu pro blok ") + blockFolder;
    if (!write(kFileTtx, TextLineBytes(header)))
        return fail(QStringLiteral("Nelze zapsat soubor %1 bloku %2").arg(QLatin1String(kFileTtx), folder));
    return true;
}

} // namespace pluvo::topol
