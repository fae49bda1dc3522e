/*
 * Holds the version resource of one file and reads numbers, flags, language and texts out of it.
 * SetFileName and SetResource both end in the same checks, which leave either an empty error text
 * and usable data, or an error and no data. The reading methods test that error first and answer 0
 * or an empty text. ReadVersionResource returns an empty resource, so real content comes in only
 * through SetResource.
 */
#include "platform/script/files/FileVersion.h"

#include <QLocale>
#include <QtEndian>

namespace pluvo {

namespace {

// In bytes: 13 little-endian words of 4 bytes, so fixedWord takes an index from 0 to 12.
constexpr int kFixedInfoSize = 52;
constexpr int kLanguageNameLimit = 49;

} // namespace

VersionResource ReadVersionResource(const QString &)
{
    return VersionResource();
}

TFileVersion::TFileVersion() : m_error(QStringLiteral("Empty FileName")) {}

void TFileVersion::release()
{
    m_data = VersionResource();
}

void TFileVersion::SetFileName(const QString &fileName)
{
    SetResource(fileName, ReadVersionResource(fileName));
}

// The first failed check decides the error text. The file name is kept even then, but the data is
// released, so no part of an incomplete resource can be read.
void TFileVersion::SetResource(const QString &fileName, const VersionResource &resource)
{
    release();
    m_fileName = fileName;
    if (!resource.present) {
        m_error = QStringLiteral("InfoSize=0");
        return;
    }
    m_data = resource;
    if (m_data.fixedInfo.isEmpty())
        m_error = QStringLiteral("No FixedInfo");
    else if (m_data.fixedInfo.size() != kFixedInfoSize)
        m_error = QStringLiteral("Bad size of FixedInfo");
    else if (m_data.translations.isEmpty())
        m_error = QStringLiteral("No Language Info");
    else
        m_error.clear();
    if (!m_error.isEmpty())
        release();
}

quint32 TFileVersion::fixedWord(int index) const
{
    if (!m_error.isEmpty() || m_data.fixedInfo.size() != kFixedInfoSize)
        return 0;
    return qFromLittleEndian<quint32>(m_data.fixedInfo.constData() + 4 * index);
}

// The fixed block: signature, structure version, file version (most, then
// least significant word), product version (two words), flags mask, flags.
quint16 TFileVersion::MajorVersion() const
{
    // Each word holds two numbers: 0x00020005 gives major version 2 here and minor version 5 in
    // MinorVersion.
    return quint16(fixedWord(2) >> 16);
}

quint16 TFileVersion::MinorVersion() const
{
    return quint16(fixedWord(2) & 0xFFFF);
}

quint16 TFileVersion::Release() const
{
    return quint16(fixedWord(3) >> 16);
}

quint16 TFileVersion::Build() const
{
    return quint16(fixedWord(3) & 0xFFFF);
}

quint32 TFileVersion::FileFlags() const
{
    return fixedWord(7);
}

quint32 TFileVersion::FileFlagsMask() const
{
    return fixedWord(6);
}

QString TFileVersion::Language() const
{
    if (!m_error.isEmpty() || m_data.translations.isEmpty())
        return QString();
    // The Windows language identifier's primary language picks the name.
    const quint16 id = m_data.translations.first().first;
    static const QHash<quint16, QLocale::Language> kPrimary{
        {0x05, QLocale::Czech},  {0x1B, QLocale::Slovak}, {0x09, QLocale::English},
        {0x07, QLocale::German}, {0x15, QLocale::Polish}, {0x0E, QLocale::Hungarian}};
    // The low 10 bits are the primary language, the rest the regional variant: 0x0405 & 0x3FF is
    // 0x05, Czech. An identifier outside the table gives an empty text.
    const QLocale::Language language = kPrimary.value(quint16(id & 0x3FF), QLocale::AnyLanguage);
    if (language == QLocale::AnyLanguage)
        return QString();
    return QLocale::languageToString(language).left(kLanguageNameLimit);
}

QString TFileVersion::InfoString(const QString &item) const
{
    if (!m_error.isEmpty() || m_data.translations.isEmpty())
        return QString();
    const auto &[language, codePage] = m_data.translations.first();
    const auto hex4 = [](quint16 v) {
        // Four digits with leading zeros, in upper case, because the hash lookup is exact: 0x0405
        // and 0x04E2 must give "040504E2".
        return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper();
    };
    const QString key =
        QStringLiteral("\\StringFileInfo\\") + hex4(language) + hex4(codePage) + QLatin1Char('\\') + item;
    const auto it = m_data.strings.constFind(key);
    if (it == m_data.strings.constEnd())
        return QString();
    return it->isEmpty() ? QStringLiteral("No ") + item : *it;
}

} // namespace pluvo
