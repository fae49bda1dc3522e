#pragma once

// The file system inside the element tree: a file element for one file, a
// folder element that fills itself with the elements of its files and
// sub-folders (and sums their change checksum), drives and the local
// computer, and source units described by an INI section. Explorers,
// scripts and tools browse folders, read and change file attributes,
// rename files and tell whether a folder tree changed through them.
//
// File names are path texts as scripts give them ("\" or "/" separate
// folders); disk operations go through DiskPath, which finds names that
// differ only in letter case.

#include "platform/core/elements/e_Entity.h"
#include "platform/script/files/FolderEntries.h"

namespace pluvo {

class TFileElement : public TOwnerEntity {
    PLUVO_CLASS(TFileElement, TOwnerEntity)
public:
    TFileElement() = default;

    // The directory entry as last read (by the folder listing or ReadInfo).
    TSearchRec SearchRec;

    // The file-name part of FileName. Writing renames the file on disk
    // within its folder; when the rename fails nothing changes.
    QString GetName() const override;
    void SetName(const QString &name) override;

    virtual bool GetExists() const;
    QString FileName() const { return m_fileName; }
    virtual void SetFileName(const QString &fileName);

    bool Exists() const { return GetExists(); }
    QString UpperName() const { return GetName().toUpper(); }
    QString UpperExt() const { return FileExt().toUpper(); }
    QString FilePath() const;
    QString FileExt() const;
    // FileName gets the new extension; the file on disk keeps its name.
    void SetFileExt(const QString &extension);
    qint32 FileSize() const { return qint32(quint32(quint64(SearchRec.Size) & 0xFFFFFFFFu)); }
    double FileTime() const;
    // Stored in the entry's file-date field (2-second steps) and set as the
    // file's modification time; FileTime reads it after ReadInfo.
    void SetFileTime(double time);
    QString FileTimeString() const;
    void SetFileTimeString(const QString &text);
    double FileCheckSum() const { return EntryChangeSum(SearchRec); }
    quint8 Attributes() const { return SearchRec.Attr; }
    void SetAttributes(quint8 attributes);
    bool AttrReadOnly() const { return SearchRec.Attr & faReadOnly; }
    void SetAttrReadOnly(bool on) { setAttrBit(faReadOnly, on); }
    bool AttrHidden() const { return SearchRec.Attr & faHidden; }
    void SetAttrHidden(bool on) { setAttrBit(faHidden, on); }
    bool AttrSysFile() const { return SearchRec.Attr & faSysFile; }
    void SetAttrSysFile(bool on) { setAttrBit(faSysFile, on); }
    bool AttrVolumeID() const { return SearchRec.Attr & faVolumeID; }
    bool AttrDirectory() const { return SearchRec.Attr & faDirectory; }
    bool AttrArchive() const { return SearchRec.Attr & faArchive; }
    void SetAttrArchive(bool on) { setAttrBit(faArchive, on); }
    // Writing true reads the file's directory entry into SearchRec.
    void SetReadInfo(bool on);

protected:
    QString m_fileName;

private:
    void setAttrBit(quint8 bit, bool on);
};

class TDirectoryElement : public TFileElement {
    PLUVO_CLASS(TDirectoryElement, TFileElement)
public:
    bool GetExists() const override;
    // Fills the element from the folder (ReadFolder); a tree deeper than
    // the depth guard is then an error (EPropertyActionFailed), the
    // elements and CheckSum standing for what was read.
    void SetFileName(const QString &fileName) override;
    // Fills the element from the folder: one child per entry (folders
    // recursively), and CheckSum over them. Nothing happens for the same
    // name again, nor for a folder element that another folder element
    // holds (it was filled by that one). Folders below the depth guard are
    // left empty and named by TooDeepFolder.
    void ReadFolder(const QString &fileName);
    // The first folder the last reading left out; empty when it read all.
    QString TooDeepFolder() const { return m_tooDeep; }

    bool DirOnly() const { return m_dirOnly; }
    void SetDirOnly(bool on) { m_dirOnly = on; }
    double CheckSum() const { return m_checkSum; }
    void SetCheckSum(double sum) { m_checkSum = sum; }

private:
    bool ownedByFolder() const;
    void fill(const QString &fileName, int depth);

    bool m_dirOnly = false;
    double m_checkSum = 0;
    QString m_tooDeep;
};

namespace drivetype {
// The system's drive types, published by these names.
PLUVO_ENUM(TDriveType, Unknown, DontExists, Removable, HardDisk, Network, CDROM, RAM)
} // namespace drivetype
using drivetype::TDriveType;

// The text of a drive type for the drive of that letter.
QString DriveTypeText(int driveType, QChar rootLetter);
// The logical drives of the system, bit 0 being drive A. Linux has no
// drive letters: none.
quint32 LogicalDriveMask();
// The system's drive type of a root folder; Linux has no drive letters, so
// every letter answers as a missing drive.
int SystemDriveType(QChar rootLetter);

class TLogicalDriveElement : public TDirectoryElement {
    PLUVO_CLASS(TLogicalDriveElement, TDirectoryElement)
public:
    // A plain stored name: renaming a drive renames nothing on disk.
    QString GetName() const override { return StoredName(); }
    void SetName(const QString &name) override { TNameEntity::SetName(name); }

    QChar RootName() const { return m_rootName; }
    void SetRootName(QChar letter) { m_rootName = letter; }
    bool Active() const { return m_active; }
    // On: the element fills itself from the drive's root; off: frees its
    // children. Only a change does anything.
    void SetActive(bool on);
    TDriveType DriveType() const { return TDriveType(SystemDriveType(m_rootName)); }
    QString DriveTypeString() const { return DriveTypeText(DriveType(), m_rootName); }

private:
    QChar m_rootName;
    bool m_active = false;
};

// Marks a text file.
class TTextFileElement : public TFileElement {
    PLUVO_CLASS(TTextFileElement, TFileElement)
};

// A source unit: its texts are read from the file's INI section
// "Unit_Description"; writing them does nothing.
class TPascalUnitElement : public TFileElement {
    PLUVO_CLASS(TPascalUnitElement, TFileElement)
public:
    QString Description() const { return descriptionItem(QStringLiteral("Description")); }
    QString Version() const { return descriptionItem(QStringLiteral("Version")); }
    QString Admin() const { return descriptionItem(QStringLiteral("Admin")); }
    QString TechTopic() const { return descriptionItem(QStringLiteral("TechTopic")); }
    QString Topic() const { return descriptionItem(QStringLiteral("Topic")); }
    void SetIgnored(const QString &) {}

private:
    QString descriptionItem(const QString &ident) const;
};

// The computer: one drive element per logical drive.
class TLocalComputerElement : public TOwnerEntity {
    PLUVO_CLASS(TLocalComputerElement, TOwnerEntity)
public:
    TLocalComputerElement();
};

// Lists of source units by administrator and topic.
class TPascalUnits : public TOwnerEntity {
    PLUVO_CLASS(TPascalUnits, TOwnerEntity)
public:
    TOwnerEntity *Admins() const { return list(QStringLiteral("Admins")); }
    TOwnerEntity *TechTopics() const { return list(QStringLiteral("Tech topics")); }
    TOwnerEntity *Topics() const { return list(QStringLiteral("Topics")); }
    TOwnerEntity *Units() const { return list(QStringLiteral("Units")); }
    void SetNextUnit(const QString &) {}

private:
    // The child of that name, made on first access.
    TOwnerEntity *list(const QString &name) const;
};

// Enters the file-system classes into the registry, in their order.
void RegisterFileElementClasses();

} // namespace pluvo
