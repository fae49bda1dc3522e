/*
 * Turns a text definition or a dBASE header into TFieldDefElement children of one entity, and such
 * an entity into an empty table. The two readers return an owning pointer, null when the file
 * cannot be opened or read; the Read functions release it to their caller, while the Create
 * functions keep it for the length of the call. Creation maps each field element to a column, lets
 * the table engine write a file beside the target and renames it over. The flag passed along
 * speaks of fields read, not of a table made.
 */
#include "platform/script/tools/e_FieldDefElement.h"

#include "platform/core/text/CtiRadek.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"
#include "platform/port/bde/Database.h"
#include "platform/port/ui/Host.h"
#include "platform/script/files/FilePathText.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <filesystem>
#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TFieldDefElement, TOwnerElement, "e_FieldDefElement")

void TFieldDefElement::declareProperties(PropertyTable<TFieldDefElement> &t)
{
    t.add("dbType", &Self::dbType, &Self::SetdbType);
    t.add("dbSize", &Self::dbSize, &Self::SetdbSize);
    t.add("dbDecimal", &Self::dbDecimal, &Self::SetdbDecimal);
    t.add("Sel", &Self::Sel, &Self::SetSel);
    t.readOnly("SQLType", &Self::SQLType);
    t.readOnly("DB_DBType", &Self::DB_DBType);
}

void TFieldDefElement::SetField(const QString &name, QChar type, quint16 size, quint16 decimals)
{
    SetName(name);
    // Goes through the setter because it capitalises the letter, and the switches on the type
    // compare capitals only.
    SetdbType(type);
    m_size = size;
    m_decimal = decimals;
}

QString TFieldDefElement::SQLType() const
{
    switch (m_type.unicode()) {
    case u'C':
        return QStringLiteral("char(%1)").arg(m_size);
    case u'D':
        return QStringLiteral("date");
    case u'L':
        return QStringLiteral("boolean");
    case u'N':
        return QStringLiteral("decimal(%1,%2)").arg(m_size).arg(m_decimal);
    default:
        return QString();
    }
}

TFieldType TFieldDefElement::DB_DBType() const
{
    switch (m_type.unicode()) {
    case u'C':
        return ftString;
    case u'D':
        return ftDate;
    case u'L':
        return ftBoolean;
    case u'N':
        // The length plays no part: N 8,0 gives ftInteger and N 8,2 gives ftFloat, while columnOf
        // makes a Float column of both.
        return m_decimal == 0 ? ftInteger : ftFloat;
    default:
        return ftUnknown;
    }
}

namespace {

const QString &objectNumberField()
{
    static const QString kName = QStringLiteral("CISLO");
    return kName;
}

// The caller owns the new element until it is added to an entity. Both numbers are clamped before
// the cast: -1 becomes 0, and 70000 becomes 65535 where a bare cast would wrap it to 4464.
TFieldDefElement *newField(const QString &name, QChar type, int size, int decimals)
{
    auto *f = new TFieldDefElement;
    f->SetField(name, type, quint16(qBound(0, size, 0xFFFF)), quint16(qBound(0, decimals, 0xFFFF)));
    return f;
}

void reportLine(const QString &fileName, const char *what, int line)
{
    port::host().showMessage(ExtractFileName(fileName) + QString::fromUtf8(what) + QString::number(line),
                             QString(), port::MsgIcon::Error);
}

// The fields of a ".CRT" file, CISLO of `objectNumberSize` added when
// missing; none when the file cannot be read.
std::unique_ptr<TOwnerEntity> readCrt(const QString &fileName, int objectNumberSize, bool &anyField)
{
    anyField = false;
    DecodedText text;
    // Null stands for a file that could not be read; a readable file with nothing but comments
    // gives an empty entity instead.
    if (fileName.isEmpty() || !ReadTextFile(DiskPath(fileName), text))
        return nullptr;
    auto fields = std::make_unique<TOwnerEntity>();
    bool objectNumberSeen = false;
    const QStringList lines = SplitTextLines(text.text);
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // Counted from 1 and including comments and empty lines, so that it matches the line an
        // editor shows.
        const int number = i + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char('(')) || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('{')))
            continue;
        TCtiRadekClass reader(line);
        if (reader.DosloKChybe()) {
            reportLine(fileName, ": Spatny radek c.", number);
            continue;
        }
        reader.PreskocMezery();
        const QString name = reader.DejStringPoZnak(QLatin1Char(' '));
        if (reader.DosloKChybe() || name.isEmpty()) {
            reportLine(fileName, ": Spatne jmeno polozky, radek c.", number);
            continue;
        }
        // Compared in capitals, so a field written "cislo" also counts as the object number and no
        // second one is added.
        if (!objectNumberSeen && name.toUpper() == objectNumberField())
            objectNumberSeen = true;
        reader.PreskocMezery();
        const QChar type = reader.DejChar().toUpper();
        if (reader.DosloKChybe() || !QStringLiteral("CDLN").contains(type)) {
            reportLine(fileName, ": Spatny typ polozky, radek c.", number);
            continue;
        }
        const int size = reader.DejInteger();
        const int decimals = reader.DejInteger();
        fields->AddElement(newField(name, type, size, decimals));
        anyField = true;
    }
    // Without any field read nothing is added either, so a file of comments does not turn into a
    // definition with CISLO alone.
    if (anyField && !objectNumberSeen)
        fields->AddElement(newField(objectNumberField(), QLatin1Char('N'), objectNumberSize, 0));
    return fields;
}

// The fields of a ".DBF" file's header; none when the file is missing.
std::unique_ptr<TOwnerEntity> readDbfHeader(const QString &fileName, bool &anyField)
{
    anyField = false;
    QFile file(DiskPath(fileName));
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    auto fields = std::make_unique<TOwnerEntity>();
    const QByteArray head = file.read(32);
    // Too short for the fixed part of a dBASE header: the answer is an entity without fields, not
    // null, since the file itself could be opened.
    if (head.size() < 32)
        return fields;
    // Bytes 8 and 9 hold the length of the whole header, low byte first on every machine.
    const int headerLength = qFromLittleEndian<quint16>(head.constData() + 8);
    if (headerLength < 64)
        return fields;
    // The header is 32 bytes, 32 more per field and a terminator, which the integer division
    // drops: three fields give 32 + 96 + 1 = 129, and 129 / 32 - 1 = 3.
    const int count = headerLength / 32 - 1;
    for (int i = 0; i < count; ++i) {
        const QByteArray d = file.read(32);
        // A carriage return in place of a name ends the field list; some dBASE dialects put
        // further data after it, so the count alone may run too far.
        if (d.size() < 32 || d.at(0) == '\r')
            break;
        // The name fills 11 bytes and is padded with zeros; what follows the first zero is not
        // part of it.
        const QByteArray rawName = d.left(11);
        const qsizetype zero = rawName.indexOf('\0');
        const QString name = QString::fromLatin1(zero < 0 ? rawName : rawName.left(zero));
        // Byte 11 is the type letter, 16 the length and 17 the decimals. Where char is signed, a
        // length of 200 would read as -56 and be clamped to 0 without the quint8.
        fields->AddElement(newField(name, QLatin1Char(d.at(11)), quint8(d.at(16)), quint8(d.at(17))));
        anyField = true;
    }
    return fields;
}

bde::FieldDef columnOf(const TFieldDefElement &f)
{
    bde::FieldDef d;
    d.name = f.GetName();
    d.size = f.dbSize();
    d.decimals = f.dbDecimal();
    switch (f.dbType().unicode()) {
    case u'D':
        d.type = bde::FieldType::Date;
        break;
    case u'L':
        d.type = bde::FieldType::Logical;
        break;
    case u'N':
        d.type = bde::FieldType::Float;
        break;
    // Takes C and also every letter not listed above, so a memo field M from a ".DBF" template
    // becomes a text column of its stated length.
    default:
        d.type = bde::FieldType::String;
        break;
    }
    return d;
}

} // namespace

bool CreateTableBySQL(const QString &tableName, const TEntity *definitions)
{
    if (!definitions)
        return false;
    const QString path = DiskPath(tableName);
    const QFileInfo target(path);
    // Made beside the table under a name of the same extension, so that the
    // engine writes the same format, then renamed over it.
    const QString aside = target.dir().filePath(QStringLiteral("~new~") + target.fileName());
    try {
        // Clears what an interrupted earlier run may have left under this name.
        QFile::remove(aside);
        bde::TableSchema schema;
        // Children of other classes are passed over, so the entity may hold more than fields.
        for (TElement *child : definitions->Children())
            if (auto *f = dynamic_cast<TFieldDefElement *>(child))
                schema.fields << columnOf(*f);
        bde::Database().createTable(aside, schema);
        std::error_code error;
        // Unlike QFile::rename, this replaces an existing target. The error_code form does not
        // throw a filesystem error, so a failure is turned into a BdeError and shares the handler
        // below.
        std::filesystem::rename(aside.toStdString(), path.toStdString(), error);
        if (error)
            throw bde::BdeError(bde::BdeError::Kind::InvalidRequest,
                                QStringLiteral("Soubor %1 nelze nahradit: %2")
                                    .arg(path, QString::fromStdString(error.message())),
                                path);
        return true;
    } catch (const bde::BdeError &e) {
        // Reached by a failed creation as well as a failed rename; in both cases the old table has
        // not been replaced, and only the new file has to go.
        QFile::remove(aside);
        port::host().showMessage(QStringLiteral("Nemohu vytvořit tabulku ") + tableName +
                                     QStringLiteral("\nChybové hlášení: \n") + e.message(),
                                 QString(), port::MsgIcon::Error);
        return false;
    }
}

TOwnerEntity *ReadFieldDefs(const QString &fileName)
{
    const QString ext = ExtractFileExt(fileName).toUpper();
    // Dropped on return: callers of this function recognise a file without fields by an entity
    // without children.
    bool anyField = false;
    if (ext == QLatin1String(".DBF"))
        return ReadDBFFieldDefs(fileName, anyField);
    if (ext == QLatin1String(".CRT"))
        return ReadCRTFieldDefs(fileName, anyField);
    return nullptr;
}

TOwnerEntity *ReadCRTFieldDefs(const QString &fileName, bool &anyField)
{
    return readCrt(fileName, 8, anyField).release();
}

TOwnerEntity *ReadDBFFieldDefs(const QString &fileName, bool &anyField)
{
    return readDbfHeader(fileName, anyField).release();
}

void CreateTableFromCRT(const QString &crtFile, const QString &tableName, bool &ok)
{
    ok = false;
    if (crtFile.isEmpty() || tableName.isEmpty())
        return;
    // The reader sets `ok`, so it stays true when the table is then not made; CreateTableBySQL
    // shows its own error.
    const std::unique_ptr<TOwnerEntity> fields = readCrt(crtFile, 6, ok);
    // An added CISLO counts here: a file with one other field yields two and makes a table, while
    // a file with CISLO alone yields one and makes none.
    if (fields && fields->GetCount() > 1)
        CreateTableBySQL(tableName, fields.get());
}

void CreateTableFromDBF(const QString &templateFile, const QString &tableName, bool &ok)
{
    ok = false;
    if (templateFile.isEmpty() || tableName.isEmpty())
        return;
    const std::unique_ptr<TOwnerEntity> fields = readDbfHeader(templateFile, ok);
    // No CISLO is added for a template, so one with a single column makes no table.
    if (fields && fields->GetCount() > 1)
        CreateTableBySQL(tableName, fields.get());
}

void CreateTableFromDefinitionFile(const QString &definitionFile, const QString &tableName, bool &ok)
{
    ok = false;
    // Not capitalised first, unlike in ReadFieldDefs, so ".crt" in small letters matches neither
    // branch.
    const QString ext = ExtractFileExt(definitionFile);
    if (ext == QLatin1String(".CRT"))
        CreateTableFromCRT(definitionFile, tableName, ok);
    else if (ext == QLatin1String(".DBF"))
        CreateTableFromDBF(definitionFile, tableName, ok);
}

} // namespace pluvo
