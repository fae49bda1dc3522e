#pragma once

// The version information of an executable file: version numbers, flags,
// language and the string items of its version resource. Linux programs
// carry no version resource, so every file reads as one without: Error
// "InfoSize=0", numbers 0, texts empty. The rules for a resource that is
// there are kept for the data a reader hands in (VersionResource).

#include <QHash>
#include <QList>
#include <QString>

namespace pluvo {

// A version resource as read from a file.
struct VersionResource {
    QByteArray fixedInfo;                        // the fixed block ("\")
    QList<QPair<quint16, quint16>> translations; // language, code page
    QHash<QString, QString> strings;             // "\StringFileInfo\040504E2\ProductName" -> value
    bool present = false;                        // false: the file has none
};

// Reads the version resource of a file; none on Linux.
VersionResource ReadVersionResource(const QString &fileName);

class TFileVersion {
public:
    TFileVersion();

    QString FileName() const { return m_fileName; }
    // Forgets the previous file and reads the version information of this
    // one; Error tells what was missing.
    void SetFileName(const QString &fileName);
    // The same with a resource read elsewhere.
    void SetResource(const QString &fileName, const VersionResource &resource);

    QString Error() const { return m_error; }
    quint16 MajorVersion() const;
    quint16 MinorVersion() const;
    quint16 Release() const;
    quint16 Build() const;
    quint32 FileFlags() const;
    quint32 FileFlagsMask() const;
    QString Language() const;
    // The string item of the first translation; "No " and the name for an
    // item that is there but empty, empty for one that is not there.
    QString InfoString(const QString &item) const;
    QString CompanyName() const { return InfoString(QStringLiteral("CompanyName")); }
    QString FileDescription() const { return InfoString(QStringLiteral("FileDescription")); }
    QString FileVersion() const { return InfoString(QStringLiteral("FileVersion")); }
    QString InternalName() const { return InfoString(QStringLiteral("InternalName")); }
    QString LegalCopyright() const { return InfoString(QStringLiteral("LegalCopyright")); }
    QString OriginalFilename() const { return InfoString(QStringLiteral("OriginalFilename")); }
    QString ProductName() const { return InfoString(QStringLiteral("ProductName")); }
    QString ProductVersion() const { return InfoString(QStringLiteral("ProductVersion")); }

private:
    quint32 fixedWord(int index) const;
    void release();

    QString m_fileName;
    QString m_error;
    VersionResource m_data;
};

} // namespace pluvo
