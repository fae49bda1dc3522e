/*
 * Presents files, folders and drives as elements whose properties can be read and written by name.
 * An element keeps a path text in m_fileName and a directory entry in SearchRec. The two are
 * filled separately, so size, time and attributes mean nothing until ReadInfo or a folder listing
 * has read the entry. Writers that reach the disk turn the path text into a disk path with
 * DiskPath first. Reading a folder starts in SetFileName, passes the checks of ReadFolder and
 * recurses in fill, which builds the children, adds up the checksum and notes the first folder
 * beyond the depth guard.
 */
#include "platform/script/files/e_FileElements.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/script/files/FilePathText.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace pluvo {

namespace {

// The date-and-time text of file times, as the Czech system writes it.
const QString &fileTimeFormat()
{
    // Shared by FileTimeString and SetFileTimeString, so a text that was read can be written back.
    // Day, month and hour carry no leading zero, as in "4.3.2021 8:09:10".
    static const QString kFormat = QStringLiteral("d.M.yyyy H:mm:ss");
    return kFormat;
}

// Shifts only a to z, by 32 ('a' 97 becomes 'A' 65). Accented letters stay as they are, so
// ReadFolder takes two names that differ in the case of such a letter for different folders.
QString asciiUpperCase(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return out;
}

} // namespace

// ------------------------------------------------------------- TFileElement

PLUVO_DEFINE_CLASS(TFileElement, TOwnerEntity, "e_FileElements")

void TFileElement::declareProperties(PropertyTable<TFileElement> &t)
{
    t.readOnly("Exists", &Self::Exists);
    t.readOnly("UpperName", &Self::UpperName);
    t.readOnly("UpperExt", &Self::UpperExt);
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.readOnly("FilePath", &Self::FilePath);
    // The writable properties from here on derive from FileName or SearchRec and are marked as not
    // stored; FileName alone carries which file is meant.
    t.add("FileExt", &Self::FileExt, &Self::SetFileExt).stored(false);
    t.readOnly("FileSize", &Self::FileSize);
    t.add("FileTime", &Self::FileTime, &Self::SetFileTime).stored(false);
    t.add("FileTimeString", &Self::FileTimeString, &Self::SetFileTimeString).stored(false);
    t.readOnly("FileCheckSum", &Self::FileCheckSum);
    t.add("Attributes", &Self::Attributes, &Self::SetAttributes).stored(false);
    t.add("AttrReadOnly", &Self::AttrReadOnly, &Self::SetAttrReadOnly).stored(false);
    t.add("AttrHidden", &Self::AttrHidden, &Self::SetAttrHidden).stored(false);
    t.add("AttrSysFile", &Self::AttrSysFile, &Self::SetAttrSysFile).stored(false);
    t.readOnly("AttrVolumeID", &Self::AttrVolumeID);
    t.readOnly("AttrDirectory", &Self::AttrDirectory);
    t.add("AttrArchive", &Self::AttrArchive, &Self::SetAttrArchive).stored(false);
    t.writeOnly("ReadInfo", &Self::SetReadInfo);
}

QString TFileElement::GetName() const
{
    return ExtractFileName(m_fileName);
}

void TFileElement::SetName(const QString &name)
{
    // A separator in the name would move the file into another folder, so such a name is refused,
    // as is an empty one.
    if (name.isEmpty() || m_fileName.isEmpty() || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')))
        return;
    const QString newFileName = ExtractFilePath(m_fileName) + name;
    const QString from = DiskPath(m_fileName);
    const QString to = DiskPath(newFileName);
    // A name taken by another file is refused, as Windows refuses it; only
    // a change of letter case may rename onto the same file.
    if (QFileInfo::exists(to) && QFileInfo(from).canonicalFilePath() != QFileInfo(to).canonicalFilePath())
        return;
    // On Linux rename replaces an existing target silently, which is why the check above must come
    // first. The entry and FileName change only after success, so a failure leaves both as they
    // were.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return;
    SearchRec.Name = name;
    m_fileName = newFileName;
}

bool TFileElement::GetExists() const
{
    // Asks isFile, so a folder of that name answers false here; TDirectoryElement overrides this
    // with isDir.
    return !m_fileName.isEmpty() && QFileInfo(DiskPath(m_fileName)).isFile();
}

void TFileElement::SetFileName(const QString &fileName)
{
    m_fileName = fileName;
}

QString TFileElement::FilePath() const
{
    QString path = ExtractFilePath(m_fileName);
    // An empty path stays empty: a lone backslash would name a root instead of no folder.
    return path.isEmpty() ? path : AddTrailingBackslash(path);
}

QString TFileElement::FileExt() const
{
    return ExtractFileExt(m_fileName).mid(1);
}

void TFileElement::SetFileExt(const QString &extension)
{
    const QString ext = extension.isEmpty() || extension.startsWith(QLatin1Char('.'))
                            ? extension
                            : QLatin1Char('.') + extension;
    // Assigned directly and not through the virtual SetFileName, so a folder element is not read
    // anew here.
    m_fileName = ChangeFileExt(m_fileName, ext);
}

double TFileElement::FileTime() const
{
    return SearchRec.Time.isValid() ? DateTimeToNumber(SearchRec.Time) : 0.0;
}

void TFileElement::SetFileTime(double time)
{
    // The round trip through the file date drops odd seconds: 8:09:11 becomes 8:09:10, and the
    // file gets that same rounded time. A date of 0 is kept in the entry but not written to the
    // file.
    const quint32 date = DateTimeToFileDate(NumberToDateTime(time));
    SearchRec.Date = date;
    if (date != 0 && !m_fileName.isEmpty())
        SetFileModificationTime(DiskPath(m_fileName), FileDateToDateTime(date));
}

QString TFileElement::FileTimeString() const
{
    return SearchRec.Time.isValid() ? SearchRec.Time.toString(fileTimeFormat()) : QString();
}

void TFileElement::SetFileTimeString(const QString &text)
{
    const QDateTime time = QDateTime::fromString(text.trimmed(), fileTimeFormat());
    // Text that does not fit the format leaves both entry and file alone.
    if (time.isValid())
        SetFileTime(DateTimeToNumber(time));
}

void TFileElement::SetAttributes(quint8 attributes)
{
    SearchRec.Attr = attributes;
    if (!m_fileName.isEmpty())
        SetFileAttributes(DiskPath(m_fileName), attributes);
}

void TFileElement::setAttrBit(quint8 bit, bool on)
{
    // Starts from the bits in the entry, not those on the disk, so ReadInfo should come first. The
    // casts are needed because the bit operators work in int: 0x21 with bit 0x01 turned off gives
    // 0x20.
    SetAttributes(on ? quint8(SearchRec.Attr | bit) : quint8(SearchRec.Attr & ~bit));
}

void TFileElement::SetReadInfo(bool on)
{
    if (on && !m_fileName.isEmpty())
        ReadEntry(DiskPath(m_fileName), SearchRec);
}

// -------------------------------------------------------- TDirectoryElement

PLUVO_DEFINE_CLASS(TDirectoryElement, TFileElement, "e_FileElements")

void TDirectoryElement::declareProperties(PropertyTable<TDirectoryElement> &t)
{
    t.add("DirOnly", &Self::DirOnly, &Self::SetDirOnly);
    t.add("CheckSum", &Self::CheckSum, &Self::SetCheckSum);
}

bool TDirectoryElement::GetExists() const
{
    return !m_fileName.isEmpty() && QFileInfo(DiskPath(m_fileName)).isDir();
}

bool TDirectoryElement::ownedByFolder() const
{
    const OwnerList *owners = KeptOwners();
    if (!owners)
        return false;
    for (int i = 0; i < owners->count(); ++i) {
        TElement *owner = owners->at(i);
        // An envelope stands between an element and its real owner, so look through it. If it has
        // no owner, the cast below gets null and simply does not match.
        if (auto *envelope = dynamic_cast<TEnvelopeEntity *>(owner))
            owner = envelope->Owner();
        if (dynamic_cast<TDirectoryElement *>(owner))
            return true;
    }
    return false;
}

void TDirectoryElement::SetFileName(const QString &fileName)
{
    ReadFolder(fileName);
    // Thrown after the read, so the children stay usable. m_tooDeep lasts until the next fill, so
    // setting the same name again skips the read but throws again.
    if (!m_tooDeep.isEmpty())
        throw EPropertyActionFailed(FolderTooDeepText(m_tooDeep));
}

void TDirectoryElement::ReadFolder(const QString &fileName)
{
    if (ownedByFolder())
        return;
    // To read the same folder afresh, set an empty name first: fill then clears the element, and
    // the old name counts as new.
    if (asciiUpperCase(fileName) == asciiUpperCase(m_fileName))
        return;
    fill(fileName, 0);
}

void TDirectoryElement::fill(const QString &fileName, int depth)
{
    m_fileName = fileName;
    // The old children, sum and guard note go before anything can return, so an empty name or a
    // folder beyond the guard ends up empty and not with stale content.
    FreeAll();
    m_checkSum = 0;
    m_tooDeep.clear();
    if (fileName.isEmpty())
        return;
    // The folder that was asked for has depth 0, so folders at depth kMaxFolderDepth are still
    // read and the next level is not.
    if (depth > kMaxFolderDepth) {
        m_tooDeep = fileName;
        return;
    }
    const QString disk = DiskPath(fileName);
    QString base = fileName;
    AddTrailingBackslash(base);
    for (const FolderEntry &entry : ListFolderEntries(disk, m_dirOnly)) {
        const QString path = base + entry.rec.Name;
        TFileElement *child = nullptr;
        if (entry.isFolder) {
            auto *folder = new TDirectoryElement;
            // Must be set before fill, which reads it to decide whether files are listed.
            folder->m_dirOnly = m_dirOnly;
            folder->SearchRec = entry.rec;
            // Filled before it is added: a folder held by a folder element
            // ignores new names. A folder reached through a link is not
            // entered, so that a link to a parent cannot loop.
            if (entry.isLink)
                folder->m_fileName = path;
            else
                folder->fill(path, depth + 1);
            // Adds the content of the sub-folder; its own entry is added further down. A linked
            // folder was never filled and adds 0 here.
            m_checkSum += folder->m_checkSum;
            // Passes the note up level by level to the folder that was asked for; the first one
            // found stays.
            if (m_tooDeep.isEmpty())
                m_tooDeep = folder->m_tooDeep;
            child = folder;
        } else if (!m_dirOnly) {
            child = new TFileElement;
            child->SearchRec = entry.rec;
            child->SetFileName(path);
        }
        // Files skipped under DirOnly leave here, before the sum, so CheckSum then covers folders
        // only.
        if (!child)
            continue;
        if (CountsInFolderSum(entry.rec.Name))
            m_checkSum += EntryFolderSum(entry.rec);
        // The comparison is exact: "Unit.PAS" becomes a unit element, "Unit.pas" stays a plain
        // file element. The swap comes before AddElement, while the plain element is still held by
        // nobody and can be deleted.
        if (child->FileExt() == QLatin1String("PAS")) {
            auto *unit = new TPascalUnitElement;
            unit->SearchRec = child->SearchRec;
            unit->SetFileName(child->FileName());
            delete child;
            child = unit;
        }
        AddElement(child);
    }
}

// ----------------------------------------------------- TLogicalDriveElement

QString DriveTypeText(int driveType, QChar rootLetter)
{
    switch (driveType) {
    case drivetype::Unknown:
        return QStringLiteral("UnKnown");
    case drivetype::DontExists:
        return QStringLiteral("not found ");
    case drivetype::Removable: {
        const QChar letter = rootLetter.toUpper();
        return letter == QLatin1Char('A') || letter == QLatin1Char('B') ? QStringLiteral("Floppy disk")
                                                                        : QStringLiteral("Removable disk");
    }
    case drivetype::HardDisk:
        return QStringLiteral("HD");
    case drivetype::Network:
        return QStringLiteral("REMOTE disk");
    case drivetype::CDROM:
        return QStringLiteral("CDROM");
    case drivetype::RAM:
        return QStringLiteral("RAM Disk");
    // A number outside the enumeration, such as 7, gives an empty text.
    default:
        return QString();
    }
}

quint32 LogicalDriveMask()
{
    return 0;
}

int SystemDriveType(QChar)
{
    return drivetype::DontExists;
}

PLUVO_DEFINE_CLASS(TLogicalDriveElement, TDirectoryElement, "e_FileElements")

void TLogicalDriveElement::declareProperties(PropertyTable<TLogicalDriveElement> &t)
{
    t.add("RootName", &Self::RootName, &Self::SetRootName);
    t.add("Active", &Self::Active, &Self::SetActive);
    t.readOnly("DriveType", &Self::DriveType);
    t.readOnly("DriveTypeString", &Self::DriveTypeString);
}

void TLogicalDriveElement::SetActive(bool on)
{
    if (on == m_active)
        return;
    // Set before the read, so Active stays true even when SetFileName throws for a tree that is
    // too deep.
    m_active = on;
    if (on)
        SetFileName(QString(m_rootName) + QStringLiteral(":\\"));
    else
        FreeAll();
}

// -------------------------------------------------------- further elements

PLUVO_DEFINE_CLASS_NOPROPS(TTextFileElement, TFileElement, "e_FileElements")

PLUVO_DEFINE_CLASS(TPascalUnitElement, TFileElement, "e_FileElements")

void TPascalUnitElement::declareProperties(PropertyTable<TPascalUnitElement> &t)
{
    t.add("Description", &Self::Description, &Self::SetIgnored).stored(false);
    t.add("Version", &Self::Version, &Self::SetIgnored).stored(false);
    t.add("Admin", &Self::Admin, &Self::SetIgnored).stored(false);
    t.add("TechTopic", &Self::TechTopic, &Self::SetIgnored).stored(false);
    t.add("Topic", &Self::Topic, &Self::SetIgnored).stored(false);
}

QString TPascalUnitElement::descriptionItem(const QString &ident) const
{
    if (m_fileName.isEmpty())
        return QString();
    // The file is opened for each text asked for and nothing is kept, so an edit on disk shows at
    // the next read.
    const IniFile ini(DiskPath(m_fileName));
    return ini.ReadString(QStringLiteral("Unit_Description"), ident);
}

PLUVO_DEFINE_CLASS_NOPROPS(TLocalComputerElement, TOwnerEntity, "e_FileElements")

TLocalComputerElement::TLocalComputerElement()
{
    const quint32 mask = LogicalDriveMask();
    for (int bit = 0; bit < 26; ++bit) {
        // Bit 0 is A, so a mask of 5 (bits 0 and 2) would give drives A and C.
        if (!(mask & (1u << bit)))
            continue;
        auto *drive = new TLogicalDriveElement;
        const QChar letter(char16_t(u'A' + bit));
        // The letter must be set before the name is built, because DriveTypeString depends on it.
        drive->SetRootName(letter);
        drive->SetName(QString(letter) + QLatin1Char(' ') + drive->DriveTypeString());
        AddElement(drive);
    }
}

PLUVO_DEFINE_CLASS(TPascalUnits, TOwnerEntity, "e_FileElements")

void TPascalUnits::declareProperties(PropertyTable<TPascalUnits> &t)
{
    t.readOnly("Admins", &Self::Admins);
    t.readOnly("TechTopics", &Self::TechTopics);
    t.readOnly("Topics", &Self::Topics);
    t.readOnly("Units", &Self::Units);
    t.writeOnly("NextUnit", &Self::SetNextUnit);
}

TOwnerEntity *TPascalUnits::list(const QString &name) const
{
    // The list properties are read through const getters, yet the first access has to add the
    // child; later calls return the same element, which this one holds.
    auto *self = const_cast<TPascalUnits *>(this);
    if (auto *found = dynamic_cast<TOwnerEntity *>(self->FindElementName(name)))
        return found;
    auto *made = new TOwnerEntity;
    made->SetName(name);
    self->AddElement(made);
    return made;
}

} // namespace pluvo
