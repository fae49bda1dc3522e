#include "platform/exchange/shapefile/t_ExportSHPFile.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/exchange/shapefile/e_ShapeElements.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/port/bde/paradox/FileSetJournal.h"
#include "platform/port/bde/Value.h"
#include "platform/port/bde/dbf/DbfBackend.h"
#include "platform/port/bde/dbf/DbfFormat.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/ui/Host.h"
#include "platform/script/tools/e_FieldDefElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace pluvo {


// The rows of the new attribute table, encoded by the dBASE codec into
// memory and written with the table's header once at the end; a row per
// record, the fields found whatever their letter case.
class ShapeDbfRows {
public:
    // The empty table the engine made at the path; false when it does not
    // read as a dBASE table.
    bool Open(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        try {
            m_header = bde::dbf::parseHeader(bytes, path);
            int codePage = bde::codepage::codePageFromLanguageDriver(m_header.languageDriver);
            if (codePage == 0)
                codePage = bde::dbf::kDefaultCodePage;
            bde::dbf::decodeFieldNames(m_header, bytes, codePage);
            // Without transliteration texts keep the bytes of the system's
            // code page, as the table engine stores them.
            m_codePage = BDETransLiterateSwitch() ? codePage : bde::codepage::kWindows1250;
        } catch (const std::exception &) {
            return false;
        }
        m_path = path;
        m_headerBytes = bytes.left(m_header.headerLength);
        return m_headerBytes.size() == m_header.headerLength && m_header.recordLength > 0;
    }
    void Append() { m_row = QByteArray(m_header.recordLength, ' '); }
    // A name no field has is passed over. A value the field cannot hold (a
    // number wider than the field, a text that is no number) stops the
    // export with the table's message, which names the field: a blank
    // there would read as a value that is not known.
    void SetFieldAsString(const QString &name, const QString &value)
    {
        for (const bde::dbf::DbfField &field : m_header.fields) {
            if (field.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const QVariant v = bde::coerceToField(value, bde::dbf::fieldDefFor(field), m_path);
            const QByteArray bytes = bde::dbf::encodeValue(field, v, m_codePage, m_path);
            std::memcpy(m_row.data() + field.offset, bytes.constData(), size_t(field.length));
            return;
        }
    }
    void Post()
    {
        m_rows += m_row;
        ++m_count;
    }
    // The whole table as it goes on the disk.
    QByteArray Bytes() const
    {
        QByteArray header = m_headerBytes;
        const QByteArray stamp = bde::dbf::updateStamp(QDate::currentDate(), m_count);
        std::memcpy(header.data() + 1, stamp.constData(), size_t(std::min<qsizetype>(stamp.size(), 7)));
        return header + m_rows + char(bde::dbf::kEndOfFile);
    }

private:
    QString m_path;
    bde::dbf::DbfHeader m_header;
    QByteArray m_headerBytes;
    QByteArray m_rows;
    QByteArray m_row;
    quint32 m_count = 0;
    int m_codePage = bde::codepage::kWindows1250;
};

PLUVO_DEFINE_CLASS(TExportSHPFile, TTool, "t_ExportSHPFile")

void TExportSHPFile::declareProperties(PropertyTable<TExportSHPFile> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("Layer", &Self::Layer, &Self::SetLayer);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.readOnly("TransferModel", &Self::TransferModel);
    t.writeOnly("NextFieldDef", &Self::SetNextFieldDef);
    t.add("ExportDBF", &Self::ExportDBF, &Self::SetExportDBF);
    t.add("CRTFileName", &Self::CRTFileName, &Self::SetCRTFileName);
    t.add("ExportLayer", &Self::ExportLayer, &Self::SetExportLayer);
    t.add("ShapeType", &Self::ShapeType, &Self::SetShapeType);
    t.readOnly("DBFDefinition", &Self::DBFDefinition);
}

TExportSHPFile::TExportSHPFile() = default;

TExportSHPFile::~TExportSHPFile()
{
    CloseDBF();
}

TStringListElement *TExportSHPFile::TransferModel()
{
    return m_transferModel.getOrCreate(*this, QStringLiteral("T_Model"));
}

TEntity *TExportSHPFile::DBFDefinition()
{
    return m_dbfDefinition.getOrCreate(*this, QStringLiteral("DBF_Def"));
}

TEntity *TExportSHPFile::ExportLayer()
{
    return m_exportLayer.getOrCreate(*this, QStringLiteral("Export_Layer"));
}

void TExportSHPFile::SetExportLayer(TEntity *layer)
{
    if (auto *collection = ElementAs<TGeometryElementCollection>(layer))
        m_exportLayer.replace(*this, collection);
}

namespace {
// Items separated by commas or blanks; a double-quoted item may hold
// either.
QStringList shapeCommaItems(const QString &text)
{
    QStringList items;
    QString item;
    bool quoted = false;
    bool any = false;
    for (const QChar c : text) {
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else
                item += c;
            continue;
        }
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',' || c == u' ') {
            if (any || !item.isEmpty() || c == u',')
                items << item;
            item.clear();
            any = false;
            // Blanks after a comma do not make an item of their own.
            if (c == u' ' && items.size() && items.back().isEmpty())
                items.removeLast();
        } else {
            item += c;
        }
    }
    if (any || !item.isEmpty())
        items << item;
    return items;
}
} // namespace

void TExportSHPFile::SetNextFieldDef(const QString &text)
{
    const QStringList items = shapeCommaItems(text);
    if (items.size() < 3) {
        port::showError(QStringLiteral("Error field definition: ") + text);
        return;
    }
    bool ok = false;
    int length = items[2].toInt(&ok);
    if (!ok)
        length = 3;
    int decimals = 0;
    if (items.size() >= 4) {
        decimals = items[3].toInt(&ok);
        if (!ok)
            decimals = 0;
    }
    auto *def = new TFieldDefElement;
    def->SetField(items[0], items[1].isEmpty() ? QChar(u'C') : items[1][0], quint16(std::clamp(length, 0, 65535)),
                  quint16(std::clamp(decimals, 0, 65535)));
    DBFDefinition()->AddElement(def);
}

// ---------------------------------------------------------------- run

void TExportSHPFile::DoIt()
{
    TEntity *layer = Layer();
    if (!layer || layer->Children().empty()) {
        port::showError(m_comment + QStringLiteral(" Vrstva pro export není definována nebo je prázdná!"));
        return;
    }
    if (m_comment.isEmpty())
        m_comment = QStringLiteral("Export SHP");
    FindShapeType();
    if (m_shapeType == 0) {
        port::showError(m_comment + QStringLiteral(" Vrstva obsahuje elementy neznámého typu!"));
        return;
    }
    if (m_fileName.isEmpty()) {
        port::showError(m_comment + QStringLiteral(" Chybí jméno souboru pro export!"));
        return;
    }
    StartProgress(m_comment, 0, 0);
    CreateExportElements();
    ExportToFile();
    EndProgress();
}

namespace {
int shapeTypeOfGeometry(const TGeometry *geometry)
{
    if (!geometry)
        return 0;
    if (geometry->Is<TPolyLineElement>())
        return shp::kPolyLine;
    if (geometry->Is<TAreaElement>())
        return shp::kPolygon;
    if (geometry->Is<TPointElement>())
        return shp::kPoint;
    return 0;
}
} // namespace

void TExportSHPFile::FindShapeType()
{
    m_shapeType = 0;
    TEntity *layer = Layer();
    if (!layer || layer->Children().empty())
        return;
    if (auto *first = ElementAs<TGeometryElement>(layer->Children().front()))
        m_shapeType = shapeTypeOfGeometry(first->Geometry());
}

void TExportSHPFile::CreateExportElements()
{
    TEntity *layer = Layer();
    auto *out = static_cast<TGeometryElementCollection *>(ExportLayer());
    out->FreeAll();
    out->GetRect()->Reset();
    if (!layer)
        return;
    const int last = int(layer->Children().size()) - 1;
    SetProgressText(QStringLiteral("Příprava vrstvy pro export..."));
    SetMaxProgress(last);
    SetProgress(0);
    ProcessPendingMessages();
    int recNo = 1;
    auto add = [&](TElement *source, TGeometry *geometry) {
        auto *element = new TSHPExportElement;
        element->SetShapeType(m_shapeType);
        element->SetRecNo(recNo++);
        element->SetExportProperties(source);
        element->SetBarva(9);
        element->SetZnacka(1);
        element->SetGeometry(geometry);
        out->AddAndUpdateRect(element);
    };
    // An area bordered by shared lines is written as a ring of its own;
    // other geometries are shared with the layer element.
    auto plainArea = [](TAreaElement *area) -> TGeometry * {
        if (auto *bordered = ElementAs<TPolyLineAreaElement>(area))
            return bordered->CreateAreaElement();
        return area;
    };
    for (int i = 0; i <= last; ++i) {
        if (i % 50 == 0) {
            SetProgress(i);
            ProcessPendingMessages();
        }
        auto *element = ElementAs<TGeometryElement>(layer->Children()[size_t(i)]);
        TGeometry *geometry = element ? element->Geometry() : nullptr;
        // Records are numbered without gaps: only elements of the file's
        // kind take a number.
        if (!geometry || shapeTypeOfGeometry(geometry) != m_shapeType)
            continue;
        if (auto *multi = ElementAs<TMultiAreaElement>(geometry)) {
            for (TElement *part : multi->Children())
                if (auto *area = ElementAs<TAreaElement>(part))
                    add(element, plainArea(area));
            continue;
        }
        if (auto *area = ElementAs<TAreaElement>(geometry)) {
            add(element, plainArea(area));
            continue;
        }
        add(element, geometry);
    }
}

// ---------------------------------------------------------------- files

void TExportSHPFile::appendDouble(double v)
{
    char bytes[8];
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    qToLittleEndian<quint64>(bits, bytes);
    m_shp.append(bytes, 8);
}

void TExportSHPFile::appendLittle(qint32 v)
{
    char bytes[4];
    qToLittleEndian<qint32>(v, bytes);
    m_shp.append(bytes, 4);
}

void TExportSHPFile::beginRecord(const TSHPExportElement *element, qint64 contentWords)
{
    TShpIndexRec index;
    index.SetOffset(qint32(m_shp.size() / 2));
    index.SetContentLength(qint32(contentWords));
    m_shx.append(index.data(), TShpIndexRec::Size);
    TShpFileRecHeader header;
    header.SetRecNo(element->RecNo());
    header.SetRecLength(qint32(contentWords));
    header.SetShapeType(m_shapeType);
    m_shp.append(header.data(), TShpFileRecHeader::Size);
}

// One ring or line part: its vertices and the direction to write them in.
struct TExportSHPFile::Ring {
    const TPolyElement *poly = nullptr;
    bool reversed = false;
    // A ring whose last vertex is not its first gets the first again.
    bool close = false;
    int count() const { return poly->CoordsCount() + (close ? 1 : 0); }
};

void TExportSHPFile::Box::add(double x, double y)
{
    if (empty) {
        minX = maxX = x;
        minY = maxY = y;
        empty = false;
        return;
    }
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
}

void TExportSHPFile::Box::add(const Box &other)
{
    if (!other.empty) {
        add(other.minX, other.minY);
        add(other.maxX, other.maxY);
    }
}

void TExportSHPFile::writePoly(const TSHPExportElement *element, const std::vector<Ring> &rings)
{
    qint64 numPoints = 0;
    for (const Ring &ring : rings)
        numPoints += ring.count();
    // The record's box is the box of the vertices written, every part's
    // last vertex included, whatever the geometry's own rectangle says.
    Box box;
    for (const Ring &ring : rings)
        ring.poly->WalkOrientedVertices(true, [&](double x, double y) {
            box.add(x, y);
            return true;
        });
    m_fileBox.add(box);
    beginRecord(element, shp::PolyContentWords(qint64(rings.size()), numPoints));
    TShpPolygonRec head;
    head.SetBox(box.minX, box.minY, box.maxX, box.maxY);
    head.SetNumParts(qint32(rings.size()));
    head.SetNumPoints(qint32(numPoints));
    m_shp.append(head.data(), TShpPolygonRec::Size);
    qint32 start = 0;
    for (const Ring &ring : rings) {
        appendLittle(start);
        start += ring.count();
    }
    m_shp.reserve(m_shp.size() + 16 * numPoints);
    for (const Ring &ring : rings) {
        double firstX = 0, firstY = 0;
        bool first = true;
        ring.poly->WalkOrientedVertices(!ring.reversed, [&](double x, double y) {
            if (first) {
                firstX = x;
                firstY = y;
                first = false;
            }
            appendDouble(x);
            appendDouble(y);
            return true;
        });
        if (ring.close) {
            appendDouble(firstX);
            appendDouble(firstY);
        }
    }
}

namespace {
bool shapeRingIsOpen(const TPolyElement &poly)
{
    const int n = poly.CoordsCount();
    return n > 1 && (poly.GetX(0) != poly.GetX(n - 1) || poly.GetY(0) != poly.GetY(n - 1));
}
} // namespace

void TExportSHPFile::ExportArea(TSHPExportElement *element)
{
    auto *area = ElementAs<TAreaElement>(element->Geometry());
    if (!area || area->CoordsCount() == 0)
        return;
    // Outer rings clockwise (a positive ring sum), holes anti-clockwise.
    std::vector<Ring> rings;
    rings.push_back({area, area->RealWholeArea() < 0, shapeRingIsOpen(*area)});
    area->ForEachHole([&](TAreaElement *hole) {
        if (hole->CoordsCount() > 0)
            rings.push_back({hole, hole->RealWholeArea() > 0, shapeRingIsOpen(*hole)});
    });
    writePoly(element, rings);
    ExportDBFRec(element);
}

void TExportSHPFile::ExportLine(TSHPExportElement *element)
{
    auto *line = ElementAs<TPolyLineElement>(element->Geometry());
    if (!line || line->CoordsCount() == 0)
        return;
    // A line of several parts is written one shapefile part per line part,
    // each with all its vertices in the direction the line walks it: the
    // parts of a multi-line need not meet, so joining them would drop the
    // last vertex of each and add a segment between them.
    std::vector<Ring> parts;
    if (auto *multi = ElementAs<TMultiPolyLineElement>(line)) {
        const auto &children = multi->Children();
        for (size_t i = 0; i < children.size(); ++i) {
            auto *part = ElementAs<TPolyElement>(children[i]);
            if (part && part->CoordsCount() > 0)
                parts.push_back({part, !multi->GetOrigin(int(i)), false});
        }
    }
    if (parts.empty())
        parts.push_back({line, false, false});
    writePoly(element, parts);
    ExportDBFRec(element);
}

void TExportSHPFile::ExportPoint(TSHPExportElement *element)
{
    auto *point = ElementAs<TPointElement>(element->Geometry());
    if (!point)
        return;
    beginRecord(element, shp::kPointContentWords);
    m_fileBox.add(point->GetX(), point->GetY());
    TShpPointRec rec;
    rec.SetX(point->GetX());
    rec.SetY(point->GetY());
    m_shp.append(rec.data(), TShpPointRec::Size);
    ExportDBFRec(element);
}

void TExportSHPFile::CreateDBF(const QString &tablePath)
{
    CloseDBF();
    if (!m_exportDBF)
        return;
    if (!m_crtFileName.isEmpty()) {
        if (!createTableFromTemplate(tablePath))
            return;
    } else if (!m_dbfDefinition || m_dbfDefinition->Children().empty()) {
        port::showError(QStringLiteral("Pro tvorbu DBF Nutno zadat CRT nebo man.definici!"));
        return;
    } else if (!CreateTableBySQL(tablePath, m_dbfDefinition.get())) {
        return;
    }
    auto table = std::make_unique<ShapeDbfRows>();
    if (table->Open(tablePath))
        m_table = std::move(table);
}

bool TExportSHPFile::createTableFromTemplate(const QString &tablePath)
{
    // The definition is found in any letter case of its name and
    // extension, and a template of one field makes a table of that field.
    const QString definition = DiskPath(ExpandProgramPath(m_crtFileName));
    const QString extension = QFileInfo(definition).suffix().toUpper();
    auto refuse = [&](const QString &why) {
        port::showError(m_comment + QStringLiteral(": ") + why +
                        QStringLiteral("; tvar se zapíše bez tabulky atributů."));
        return false;
    };
    if (extension != QLatin1String("CRT") && extension != QLatin1String("DBF"))
        return refuse(QStringLiteral("definice tabulky %1 není soubor .CRT ani .DBF").arg(m_crtFileName));
    if (!QFileInfo(definition).isFile())
        return refuse(QStringLiteral("definice tabulky %1 neexistuje").arg(m_crtFileName));
    bool anyField = false;
    if (extension == QLatin1String("CRT")) {
        CreateTableFromCRT(definition, tablePath, anyField);
        if (QFileInfo::exists(tablePath))
            return true;
    }
    std::unique_ptr<TOwnerEntity> fields(extension == QLatin1String("CRT") ? ReadCRTFieldDefs(definition, anyField)
                                                                           : ReadDBFFieldDefs(definition, anyField));
    if (!fields || !anyField)
        return refuse(QStringLiteral("definice tabulky %1 neuvádí žádné pole").arg(m_crtFileName));
    return CreateTableBySQL(tablePath, fields.get()) && QFileInfo::exists(tablePath);
}

void TExportSHPFile::CloseDBF()
{
    m_table.reset();
}

void TExportSHPFile::ExportDBFRec(TSHPExportElement *element)
{
    if (!m_table)
        return;
    m_table->Append();
    TStringListElement *model = m_transferModel.get();
    const int items = model ? model->GetCount() : 0;
    if (items > 0) {
        TElement *source = element->ExportProperties() ? element->ExportProperties() : element;
        for (int i = 0; i < items; ++i) {
            const QString name = model->GetNameAtIndex(i);
            const QString field = model->GetString(i);
            QString text;
            if (name.compare(QStringLiteral("RecNo"), Qt::CaseInsensitive) == 0)
                text = QString::number(element->RecNo());
            else if (name.startsWith(QStringLiteral("G_"), Qt::CaseInsensitive))
                text = element->Geometry() ? element->Geometry()->GetPropertyStringByName(name.mid(2)) : QString();
            else
                text = source->GetPropertyStringByName(name);
            try {
                m_table->SetFieldAsString(field, text);
            } catch (const bde::BdeError &e) {
                throw std::runtime_error(
                    QStringLiteral("záznam %1: %2").arg(element->RecNo()).arg(e.message()).toStdString());
            }
        }
    }
    // Every record has its row, filled or not, so that row n stays record n.
    m_table->Post();
}

bool TExportSHPFile::ExportToFile()
{
    const QFileInfo target(m_fileName);
    const QString folder = target.path();
    if (!folder.isEmpty() && !QDir(folder).exists() && !QDir().mkpath(folder)) {
        port::showError(m_comment + QStringLiteral(": nelze vytvořit složku ") + folder);
        return false;
    }
    const QString stem = target.completeBaseName().isEmpty() ? target.fileName() : target.completeBaseName();
    m_fileName = QDir(folder).filePath(stem + QStringLiteral(".shp"));
    const QString shxPath = QDir(folder).filePath(stem + QStringLiteral(".shx"));
    const QString dbfPath = QDir(folder).filePath(stem + QStringLiteral(".dbf"));
    // The new files are written beside the old ones and put in their place
    // together; an export a killed program left half done is finished or
    // undone first.
    bde::FileSetJournal save(folder.isEmpty() ? QStringLiteral(".") : folder, stem);
    if (save.Failed()) {
        port::showError(m_comment + QStringLiteral(": soubory %1 nelze zapsat: %2").arg(m_fileName, save.Cause()));
        return false;
    }
    const QString newDbf = save.Staged(dbfPath);
    CreateDBF(newDbf);

    auto *layer = static_cast<TGeometryElementCollection *>(ExportLayer());
    TShpFileHeader header;
    header.SetFileCode(shp::kFileCode);
    header.SetVersion(shp::kVersion);
    header.SetShapeType(m_shapeType);
    m_fileBox = Box();
    m_shp.clear();
    m_shx.clear();
    m_shp.append(header.data(), TShpFileHeader::Size);
    m_shx.append(header.data(), TShpFileHeader::Size);

    const int last = int(layer->Children().size()) - 1;
    SetProgress(0);
    SetMaxProgress(last);
    const QString what = m_shapeType == shp::kPolyLine  ? QStringLiteral("ARCů")
                         : m_shapeType == shp::kPolygon ? QStringLiteral("POLYGONů")
                                                        : QStringLiteral("čehosi");
    SetProgressText(QStringLiteral("Export ") + what + QStringLiteral(" do souboru ") + m_fileName);
    ProcessPendingMessages();
    try {
        for (int i = 0; i <= last; ++i) {
            auto *element = ElementAs<TSHPExportElement>(layer->Children()[size_t(i)]);
            if (!element)
                continue;
            if (i % 256 == 0) {
                SetProgress(i);
                ProcessPendingMessages();
            }
            switch (m_shapeType) {
            case shp::kPoint:
                ExportPoint(element);
                break;
            case shp::kPolyLine:
                ExportLine(element);
                break;
            case shp::kPolygon:
                ExportArea(element);
                break;
            default:
                break;
            }
        }
    } catch (const std::exception &e) {
        CloseDBF();
        port::showError(m_comment + QStringLiteral(": export selhal: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    const bool withTable = m_table != nullptr;
    if (withTable) {
        if (!save.Write(dbfPath, m_table->Bytes())) {
            CloseDBF();
            port::showError(m_comment + QStringLiteral(": soubor %1 nelze zapsat: %2").arg(dbfPath, save.Cause()));
            return false;
        }
    }
    CloseDBF();

    // The file's box covers the records' boxes.
    header.SetBox(m_fileBox.minX, m_fileBox.minY, m_fileBox.maxX, m_fileBox.maxY);
    header.SetFileLength(qint32(m_shp.size() / 2));
    std::memcpy(m_shp.data(), header.data(), TShpFileHeader::Size);
    header.SetFileLength(qint32(m_shx.size() / 2));
    std::memcpy(m_shx.data(), header.data(), TShpFileHeader::Size);

    if (!save.Write(m_fileName, m_shp) || !save.Write(shxPath, m_shx)) {
        port::showError(m_comment + QStringLiteral(": ") + save.Error());
        return false;
    }
    m_shp.clear();
    m_shx.clear();
    // A target that cannot be replaced by a file stops the export before
    // any file is moved.
    for (const QString &to : {m_fileName, shxPath, withTable ? dbfPath : QString()}) {
        if (!to.isEmpty() && QFileInfo(to).isDir()) {
            port::showError(m_comment + QStringLiteral(": soubor %1 nelze nahradit, je to složka").arg(to));
            return false;
        }
    }
    // The new files replace the old ones together; the companions of the
    // old export that this one does not write (a table, an index of another
    // program) go with them, so that no reader pairs them with the new
    // shapes.
    for (const QString &old : ShapefileCompanions(m_fileName))
        save.Remove(old);
    if (!save.Commit()) {
        port::showError(m_comment + QStringLiteral(": soubory %1 nelze nahradit: %2").arg(m_fileName, save.Cause()));
        return false;
    }
    return true;
}

} // namespace pluvo
