#pragma once

// The files of a TopoL block folder: the record files read whole, the text
// strings of "TN.TTX" kept in step with the records of "TN.TBX", the block
// settings of "INFO.TXT", and a new block's header records.
//
// File names are written in capitals; on disk they are found without regard
// to letter case, since blocks copied from other systems often come in
// lower case.

#include "platform/exchange/topol/TopolRecords.h"
#include "platform/geometry/shapes/e_BGIText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <vector>

namespace pluvo::topol {

inline constexpr const char *kFileCrd = "TN.CRD";
inline constexpr const char *kFileLin = "TN.LIN";
inline constexpr const char *kFileAre = "TN.ARE";
inline constexpr const char *kFilePnt = "TN.PNT";
inline constexpr const char *kFileTbx = "TN.TBX";
inline constexpr const char *kFileTtx = "TN.TTX";
inline constexpr const char *kFileInfo = "INFO.TXT";

// Coordinate-system numbers of the world's library.
inline constexpr int kWcsJtsk = 1;
inline constexpr int kWcsGaussKruger = 2;

// The path of a block file: the folder (with "\" or "/" separators) and the
// file name, resolved on disk without regard to letter case.
QString BlockFilePath(const QString &blockFolder, const char *fileName);

// A record file held in memory. The record count is the size divided by the
// record size; a trailing partial record is ignored.
class RecordFile {
public:
    RecordFile() = default;
    RecordFile(QByteArray bytes, int recordSize);

    // The whole file; a missing or unreadable file gives std::nullopt.
    static std::optional<RecordFile> Load(const QString &path, int recordSize);

    int Count() const { return m_count; }
    int RecordSize() const { return m_recordSize; }
    // The bytes of record `index`, which must be below Count().
    const char *Record(int index) const { return m_bytes.constData() + qsizetype(index) * m_recordSize; }
    // Bytes after the last whole record.
    int TrailingBytes() const { return int(m_bytes.size() - qsizetype(m_count) * m_recordSize); }

private:
    QByteArray m_bytes;
    int m_recordSize = 1;
    int m_count = 0;
};

// The record files one reader of a block has loaded, kept for the layers it
// reads after them: the lines and then the areas, which are made of the
// same lines, read "TN.LIN" and "TN.CRD" from the disk once instead of
// twice. While a LoadedFiles::Use lives on a thread, RecordFile::Load there
// answers a kept file as long as the file at its path is still the one read
// (the same file of the same size, changed last at the same time), and
// keeps the files of the names given (letter case aside) that it reads; a
// file changed since is read anew.
class LoadedFiles {
public:
    explicit LoadedFiles(std::initializer_list<const char *> keptNames) : m_keptNames(keptNames) {}

    class Use {
    public:
        explicit Use(LoadedFiles &files);
        ~Use();
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;

    private:
        LoadedFiles *m_previous;
    };

    // Lets go of the kept files.
    void Clear() { m_files.clear(); }
    int Count() const { return int(m_files.size()); }

    // What tells one version of a file from another.
    struct Stamp {
        quint64 device = 0, inode = 0;
        qint64 size = -1, changedSeconds = 0, changedNanoseconds = 0;
        bool operator==(const Stamp &) const = default;
    };

private:
    friend class RecordFile;
    struct Kept {
        QString path;
        Stamp stamp;
        QByteArray bytes;
    };
    // Whether a file of the path is kept once read.
    bool keeps(const QString &path) const;

    std::vector<const char *> m_keptNames;
    std::vector<Kept> m_files;
};

// The lines of "TN.TTX" content: CR LF (or LF alone) ends a line; a last
// line without an end counts. Each byte becomes one character of the
// Windows-1250 page, the undefined bytes included, so that writing the line
// back gives the same bytes; interpreting them by the block's code page is
// left to where texts are drawn or exported.
QStringList SplitTextLines(const QByteArray &content);
// One line as "TN.TTX" holds it: its bytes followed by CR LF.
QByteArray TextLineBytes(const QString &line);

// The block settings of "INFO.TXT".
struct TBlockInfo {
    int CoordinateSystem = kWcsJtsk;
    // The block rectangle in internal coordinates (always negated values);
    // absent when the file has none or it has MinX = MaxX = 0.
    bool HasRectangle = false;
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    TCodePage CodePage = cpIBM;
};

// The settings of "INFO.TXT" content; keys are matched without regard to
// case and the first line of a key counts. Anything unreadable gives the
// default of its key.
TBlockInfo ParseBlockInfo(const QByteArray &content);
// The settings of a block folder's "INFO.TXT"; a missing or unreadable file
// gives the defaults.
TBlockInfo ReadBlockInfo(const QString &blockFolder);

// The code page of a CODEPAGE value.
TCodePage CodePageOfNumber(int number);

// Creates the folder with its missing parents and the six record and text
// files, each holding its header record; the strings file begins with a
// line naming the folder exactly as given. False with `error` (Czech) when a
// folder or file cannot be made; files made by then stay.
bool CreateNewBlock(const QString &blockFolder, QString *error = nullptr);

// The header record of each record file.
QByteArray HeaderRecord(const char *fileName);

} // namespace pluvo::topol
