/*
 * Reads an Office Open XML package into a workbook model and turns that model back into package
 * parts. A workbook starts from a file, from bytes or from generated parts, and each of these ways
 * ends in load(), which finds the parts through their relationships, reads strings and styles, and
 * then builds the sheets. Cells refer to strings, formulas and other texts by index, so these
 * lists are appended to and their entries keep their places. Changes stay in the model, marked by
 * dirty flags and counts, until buildPackage() makes a new list of parts in which changed ones are
 * written anew and the rest copied. The original workbook XML is kept as text and edited in place,
 * so that elements not modelled here survive.
 */
#include "platform/port/excel/Workbook.h"

#include "platform/port/excel/ExcelError.h"
#include "platform/port/excel/StyleSheet.h"
#include "platform/port/excel/WorkbookXml.h"
#include "platform/port/excel/XmlFragments.h"
#include "platform/port/excel/ZipPackage.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace excel {

using namespace detail;

namespace {

// Ends in a slash, so that a bare kind such as "worksheet" can be appended when a relationship is
// written. Reading compares the end of the type instead, see RelTypeIs().
const QString kRelTypeBase = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");

const QString kSheetMainType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");

// load() recognises a template by this text in the content types, and buildPackage() swaps it with
// kSheetMainType to save one form as the other.
const QString kTemplateMainType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml");

// Elements that the schema puts before definedNames within the workbook element.
// serializeWorkbookPart() inserts new names behind the last of them, since the order of elements
// is fixed there.
const QStringList kWorkbookNamesBefore = {QStringLiteral("sheets"), QStringLiteral("functionGroups"),
                                          QStringLiteral("externalReferences")};

// The target is kept as written in the file, relative or absolute; ResolvePartName() turns it into
// a part name.
struct Relationship {
    QString id, type, target;
};

// Collects the relationships in file order. Reading also stops at malformed XML, and what was
// found up to there is returned without an error; load() notices a missing workbook part later.
std::vector<Relationship> ReadRelationships(const QString &xml)
{
    std::vector<Relationship> rels;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"Relationship") {
            const QXmlStreamAttributes a = reader.attributes();
            // An external target is an address outside the package, so it must not be resolved as
            // a part name.
            if (a.value(QLatin1String("TargetMode")) == u"External")
                continue;
            rels.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(), a.value(QLatin1String("Target")).toString()});
        }
    }
    return rels;
}

// The part a relationship target names, relative to the folder `base`.
QString ResolvePartName(const QString &base, const QString &target)
{
    // A leading slash means the root of the package, and `base` is ignored then. With base "xl/",
    // both "/xl/styles.xml" and "styles.xml" give "xl/styles.xml".
    QString path = target.startsWith(u'/') ? target.mid(1) : base + target;
    QStringList out;
    for (const QString &piece : path.split(u'/')) {
        // With base "xl/", the target "../docProps/app.xml" first adds "xl", then drops it, and
        // gives "docProps/app.xml". A ".." at the root has nothing to drop and is passed over.
        if (piece == u"..") {
            if (!out.isEmpty())
                out.removeLast();
        } else if (!piece.isEmpty() && piece != u".") {
            out << piece;
        }
    }
    return out.join(u'/');
}

// The folder keeps its trailing slash, and a part at the root gives an empty text, so callers can
// join folder and name without a case of their own.
QString FolderOf(const QString &partName)
{
    const qsizetype slash = partName.lastIndexOf(u'/');
    return slash < 0 ? QString() : partName.left(slash + 1);
}

// The relationships of a part lie in a "_rels" folder beside it: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels".
QString RelsPartOf(const QString &partName)
{
    return FolderOf(partName) + QStringLiteral("_rels/") + partName.mid(FolderOf(partName).size()) +
           QStringLiteral(".rels");
}

bool RelTypeIs(const QString &type, const QString &kind)
{
    // Comparing the end accepts the type whatever namespace stands before it. The slash makes the
    // whole last segment count, so that a longer word ending in `kind` does not match.
    return type.endsWith(u'/' + kind);
}

QString XmlText(const QByteArray &data)
{
    return QString::fromUtf8(data);
}

} // namespace

// --- Workbook ---------------------------------------------------------------

Workbook::Workbook() : styles_(std::make_unique<StyleSheet>()) {}
// Defined here and not in the header, because the unique_ptr to StyleSheet needs the complete type
// to delete it, and the header has just a forward declaration.
Workbook::~Workbook() = default;

std::unique_ptr<Workbook> Workbook::open(const QString &path)
{
    QFile file(path);
    // Tested before opening, so that a missing file or a folder gets its own message instead of
    // the system's error text.
    if (!QFileInfo(path).isFile())
        throw ExcelError(QStringLiteral("Sešit \"%1\" neexistuje.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw ExcelError(QStringLiteral("Sešit \"%1\" nelze otevřít: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    return fromBytes(bytes, path);
}

std::unique_ptr<Workbook> Workbook::fromBytes(const QByteArray &bytes, const QString &fileName)
{
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<Workbook> workbook(new Workbook);
    // Set before load(), whose errors name the file. If load() throws, the half-read workbook is
    // freed by the unique_ptr.
    workbook->fileName_ = fileName;
    workbook->load(ReadZipPackage(bytes, fileName));
    return workbook;
}

std::unique_ptr<Workbook> Workbook::fromParts(std::vector<PackagePart> parts, const QString &fileName)
{
    std::unique_ptr<Workbook> workbook(new Workbook);
    workbook->fileName_ = fileName;
    workbook->load(std::move(parts));
    return workbook;
}

// A new workbook takes the same way through load() as one read from disk, so both start in the
// same state. Until it is saved, the sheet's name serves as its file name.
std::unique_ptr<Workbook> Workbook::create(const QString &sheetName)
{
    return fromParts(newPackageParts(sheetName), sheetName);
}

// The parts refer to each other by name and id: the sheet entry in workbook.xml carries rId1,
// which workbook.xml.rels maps to sheet1.xml, and the content types list the same paths. A change
// to one has to be made in the others too. Shared strings are left out here, as load() adds that
// part with its relationship and content type.
std::vector<PackagePart> Workbook::newPackageParts(const QString &sheetName)
{
    std::vector<PackagePart> parts;
    parts.push_back({QStringLiteral("[Content_Types].xml"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                     "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                     "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                     "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + kSheetMainType.toUtf8() + "\"/>"
                     "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                     "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                     "</Types>"});
    parts.push_back({QStringLiteral("_rels/.rels"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                     "</Relationships>"});
    parts.push_back({QStringLiteral("xl/workbook.xml"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                     "<sheets><sheet name=\"" + EscapeXml(sheetName).toUtf8() + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                     "</workbook>"});
    parts.push_back({QStringLiteral("xl/_rels/workbook.xml.rels"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                     "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                     "</Relationships>"});
    parts.push_back({QStringLiteral("xl/worksheets/sheet1.xml"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                     "<sheetFormatPr defaultRowHeight=\"12.75\"/><sheetData/>"
                     "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
                     "</worksheet>"});
    parts.push_back({QStringLiteral("xl/styles.xml"), StyleSheet::emptyPart().toUtf8()});
    return parts;
}

// Part names are compared without regard to letter case. A missing part gives the same empty bytes
// as an empty one; HasPart() tells the two apart.
QByteArray Workbook::partData(const QString &name) const
{
    for (const PackagePart &p : parts_)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.data;
    return {};
}

// An existing part keeps its place in the package and the spelling of its name; an unknown name is
// appended at the end.
void Workbook::setPartData(const QString &name, const QByteArray &data)
{
    for (PackagePart &p : parts_)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.data = data;
            return;
        }
    parts_.push_back({name, data, false});
}

namespace {

bool HasPart(const std::vector<PackagePart> &parts, const QString &name)
{
    return std::any_of(parts.begin(), parts.end(),
                       [&](const PackagePart &p) { return p.name.compare(name, Qt::CaseInsensitive) == 0; });
}

// Returns the relationships with one more at the end. The text is edited rather than rebuilt, so
// the existing entries and their ids stay as they were.
QByteArray AddRelationshipText(const QByteArray &rels, const QString &type, const QString &target)
{
    QString text = QString::fromUtf8(rels);
    int n = 1;
    // The quotes are part of the search, so "rIdV1" is not taken for used because "rIdV12" is.
    // With rIdV1 and rIdV2 present, the new id is rIdV3.
    while (text.contains(QStringLiteral("\"rIdV%1\"").arg(n)))
        ++n;
    // The three texts go into one arg() call, which fills their places together, so a percent sign
    // within one of them is not read as a place for the next.
    const QString rel = QStringLiteral("<Relationship Id=\"rIdV%1\" Type=\"%2%3\" Target=\"%4\"/>")
                            .arg(n)
                            .arg(kRelTypeBase, type, target);
    const qsizetype end = text.lastIndexOf(QStringLiteral("</Relationships>"));
    if (end >= 0)
        text.insert(end, rel);
    return text.toUtf8();
}

// `partName` comes without a leading slash, as parts are named in parts_; the content types want
// one, and it is added here.
QByteArray AddOverrideText(const QByteArray &types, const QString &partName, const QString &contentType)
{
    QString text = QString::fromUtf8(types);
    const qsizetype end = text.lastIndexOf(QStringLiteral("</Types>"));
    if (end >= 0)
        text.insert(end, QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/>").arg(partName, contentType));
    return text.toUtf8();
}

} // namespace

// Registers the part in the relationships and the content types but does not create its data.
// load() sets the data right after the call, while for a sheet from addSheet() buildPackage()
// appends the part.
QString Workbook::addRelatedPart(const QString &part, const QString &relationType, const QString &contentTypeEnd)
{
    // Targets are relative to the workbook's folder, so `part` must lie within it: from
    // "xl/worksheets/sheet2.xml" the three characters of "xl/" are cut, which leaves
    // "worksheets/sheet2.xml".
    const QString target = part.mid(FolderOf(workbookPart_).size());
    const QByteArray rels = AddRelationshipText(partData(workbookRelsPart_), relationType, target);
    setPartData(workbookRelsPart_, rels);
    setPartData(QStringLiteral("[Content_Types].xml"),
                AddOverrideText(partData(QStringLiteral("[Content_Types].xml")), part,
                                QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.") +
                                    contentTypeEnd));
    const QString text = QString::fromUtf8(rels);
    // The new relationship was inserted last, so the last Id in the text is its own. The 4 skips
    // the characters of Id=" and the value runs to the next quote.
    const qsizetype idAt = text.lastIndexOf(QStringLiteral("Id=\""));
    return idAt < 0 ? QString() : text.mid(idAt + 4, text.indexOf(u'"', idAt + 4) - idAt - 4);
}

// Runs once on a fresh workbook with fileName_ already set. The order matters: relationships give
// the part names, strings and styles are read next, and the sheets last, because their cells hold
// indexes into both.
void Workbook::load(std::vector<PackagePart> parts)
{
    // From here on partData() and setPartData() work on this list, so it has to be in place before
    // the first lookup.
    parts_ = std::move(parts);
    if (!HasPart(parts_, QStringLiteral("[Content_Types].xml")))
        ThrowDamaged(fileName_, QStringLiteral("[Content_Types].xml"), QStringLiteral("chybí"));
    const QString contentTypes = XmlText(partData(QStringLiteral("[Content_Types].xml")));
    template_ = contentTypes.contains(kTemplateMainType);

    // The workbook part is named by the package's relationships.
    for (const Relationship &r : ReadRelationships(XmlText(partData(QStringLiteral("_rels/.rels")))))
        if (RelTypeIs(r.type, QStringLiteral("officeDocument")))
            workbookPart_ = ResolvePartName(QString(), r.target);
    if (!HasPart(parts_, workbookPart_))
        ThrowDamaged(fileName_, workbookPart_, QStringLiteral("chybí"));
    workbookRelsPart_ = RelsPartOf(workbookPart_);
    const QString base = FolderOf(workbookPart_);
    QHash<QString, QString> targets; // relationship id -> worksheet part
    for (const Relationship &r : ReadRelationships(XmlText(partData(workbookRelsPart_)))) {
        const QString part = ResolvePartName(base, r.target);
        if (RelTypeIs(r.type, QStringLiteral("worksheet")))
            targets.insert(r.id, part);
        else if (RelTypeIs(r.type, QStringLiteral("sharedStrings")))
            sharedStringsPart_ = part;
        else if (RelTypeIs(r.type, QStringLiteral("styles")))
            stylesPart_ = part;
        else if (RelTypeIs(r.type, QStringLiteral("calcChain")))
            calcChainPart_ = part;
    }
    // A package without shared strings or styles gets them, so that texts
    // and formats have a place.
    if (sharedStringsPart_.isEmpty() || !HasPart(parts_, sharedStringsPart_)) {
        // There are two cases. Without a relationship, the part gets a name and is registered;
        // with a relationship whose part is absent, the name is already registered and just the
        // data is supplied. Registering it again would give a second relationship to the same
        // part.
        if (sharedStringsPart_.isEmpty()) {
            sharedStringsPart_ = base + QStringLiteral("sharedStrings.xml");
            addRelatedPart(sharedStringsPart_, QStringLiteral("sharedStrings"), QStringLiteral("sharedStrings+xml"));
        }
        setPartData(sharedStringsPart_, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"" +
                                            kMainNs.toUtf8() + "\" count=\"0\" uniqueCount=\"0\"/>");
    }
    if (stylesPart_.isEmpty() || !HasPart(parts_, stylesPart_)) {
        // The same two cases as for the shared strings: register the part if it has no
        // relationship, then supply an empty style sheet.
        if (stylesPart_.isEmpty()) {
            stylesPart_ = base + QStringLiteral("styles.xml");
            addRelatedPart(stylesPart_, QStringLiteral("styles"), QStringLiteral("styles+xml"));
        }
        setPartData(stylesPart_, StyleSheet::emptyPart().toUtf8());
    }

    // Shared strings keep their numbers: cells of unchanged sheets use them.
    {
        const QString xml = XmlText(partData(sharedStringsPart_));
        QString root, error;
        std::vector<XmlSpan> spans;
        if (!ReadTopLevelSpans(xml, &root, &spans, &error))
            ThrowDamaged(fileName_, sharedStringsPart_, error);
        for (const XmlSpan &span : spans) {
            // Other elements take no number. Cells count the <si> items alone, so the position in
            // strings_ has to count the same way.
            if (span.localName != u"si")
                continue;
            const XmlFragment si = SplitXmlFragment(xml.mid(span.begin, span.end - span.begin));
            // Holds what stands inside <si>, without the element itself; serializeSharedStrings()
            // puts the <si> tags around it again.
            QString inner;
            for (const auto &child : si.children)
                inner += child.second;
            const QString text = StringItemText(inner);
            if (IsPlainStringItem(inner)) {
                strings_.push_back({text, {}});
                // A text that occurs twice keeps both entries, and the later index wins for new
                // cells: after "A", "B", "A" the list has three entries and "A" is looked up as 2.
                plainStrings_.insert_or_assign(text, int(strings_.size() - 1));
            } else {
                // Formatted strings stay out of plainStrings_, so that a plain text written later
                // with the same letters does not pick up their formatting.
                strings_.push_back({text, inner});
            }
        }
        // buildPackage() compares this count with the size of strings_ to see whether strings were
        // added since reading.
        stringsRead_ = int(strings_.size());
    }
    {
        QString error;
        if (!styles_->parse(XmlText(partData(stylesPart_)), &error))
            ThrowDamaged(fileName_, stylesPart_, error);
    }

    workbookXml_ = XmlText(partData(workbookPart_));
    QString root, error;
    std::vector<XmlSpan> spans;
    // Called for its check: serializeWorkbookPart() cuts the same text later without looking at
    // the result, so text that cannot be cut has to be refused here.
    if (!ReadTopLevelSpans(workbookXml_, &root, &spans, &error))
        ThrowDamaged(fileName_, workbookPart_, error);
    QXmlStreamReader reader(workbookXml_);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == u"sheet") {
            const QString name = a.value(QLatin1String("name")).toString();
            // Looked up by namespace first, so the prefix used in the file does not matter. The
            // literal "r:id" serves files in which that prefix stands for another namespace.
            QString id = a.value(kRelNs, QStringLiteral("id")).toString();
            if (id.isEmpty())
                id = a.value(QLatin1String("r:id")).toString();
            const auto target = targets.constFind(id);
            if (target == targets.constEnd())
                continue; // a chart sheet or a dialog sheet: kept as it is
            // sheet() ignores letter case, so "Data" and "DATA" in one workbook count as the same
            // name and are refused; otherwise a lookup by name would find just the first.
            if (name.isEmpty() || sheet(name))
                ThrowDamaged(fileName_, workbookPart_, QStringLiteral("neplatný název listu \"%1\"").arg(name));
            if (!HasPart(parts_, *target))
                ThrowDamaged(fileName_, *target, QStringLiteral("chybí"));
            auto s = std::make_unique<Sheet>(this, name);
            s->partName_ = *target;
            s->original_ = partData(*target);
            s->parse(XmlText(s->original_), *target);
            // A sheet starts out dirty, which suits one made by addSheet(). Clearing the flag
            // after parsing lets buildPackage() copy the original bytes as long as nothing
            // changes.
            s->dirty_ = false;
            sheets_.push_back(std::move(s));
        } else if (reader.name() == u"definedName") {
            DefinedName d;
            d.name = a.value(QLatin1String("name")).toString();
            d.localSheetId = a.value(QLatin1String("localSheetId")).toString();
            d.extraAttributes = OtherAttributes(a, {QStringLiteral("name"), QStringLiteral("localSheetId")});
            // Moves the reader to the end tag of the name, so the loop goes on with the element
            // behind it.
            d.formula = FormulaText(reader.readElementText(QXmlStreamReader::IncludeChildElements));
            definedNames_.push_back(d);
        }
    }
    // The loop also ends when the XML is malformed, so a normal end has to be told from an error
    // here.
    if (reader.hasError())
        ThrowDamaged(fileName_, workbookPart_, reader.errorString());
    if (sheets_.empty())
        ThrowDamaged(fileName_, workbookPart_, QStringLiteral("sešit nemá žádný list"));
}

Sheet *Workbook::sheet(const QString &name) const
{
    for (const auto &s : sheets_)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

// Enters the sheet in four places that must agree: the relationships and content types through
// addRelatedPart(), the sheet list in workbookXml_, and sheets_. Its part itself is written at the
// next save.
Sheet *Workbook::addSheet(const QString &name)
{
    if (sheet(name))
        throw ExcelError(QStringLiteral("List \"%1\" v sešitu \"%2\" už je.").arg(name, fileName_));
    int n = int(sheets_.size()) + 1;
    QString part;
    do {
        part = FolderOf(workbookPart_) + QStringLiteral("worksheets/sheet%1.xml").arg(n++);
    } while (HasPart(parts_, part));
    const QString id = addRelatedPart(part, QStringLiteral("worksheet"), QStringLiteral("worksheet+xml"));
    // Takes the lowest number not used in the text, which already holds sheets added earlier. With
    // ids 1 and 3 present, the new sheet gets 2.
    int sheetId = 1;
    while (workbookXml_.contains(QStringLiteral("sheetId=\"%1\"").arg(sheetId)))
        ++sheetId;
    const qsizetype end = workbookXml_.indexOf(QStringLiteral("</sheets>"));
    if (end < 0)
        throw ExcelError(QStringLiteral("Sešit \"%1\" je poškozený: chybí seznam listů.").arg(fileName_));
    // Placed behind the existing entries, which matches the push_back() into sheets_ below.
    workbookXml_.insert(end, QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"%3\"/>")
                                 .arg(EscapeXml(name))
                                 .arg(sheetId)
                                 .arg(id));
    auto s = std::make_unique<Sheet>(this, name);
    s->partName_ = part;
    sheets_.push_back(std::move(s));
    // The flag stands for the whole workbook part, not just the names: buildPackage() writes
    // workbookXml_ anew when it is set, and the new sheet entry goes out with it.
    namesDirty_ = true;
    return sheets_.back().get();
}

QStringList Workbook::names() const
{
    QStringList list;
    for (const DefinedName &d : definedNames_)
        if (d.localSheetId.isEmpty())
            list << d.name;
    return list;
}

// A workbook-level name wins wherever it stands in the list. Failing that, the first sheet-level
// name of that spelling is used, and an unknown name gives an empty text.
QString Workbook::nameReference(const QString &name) const
{
    const DefinedName *local = nullptr;
    for (const DefinedName &d : definedNames_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (d.localSheetId.isEmpty())
                return d.formula.text();
            if (!local)
                local = &d;
        }
    return local ? local->formula.text() : QString();
}

bool Workbook::findName(const QString &name, Sheet **sheetFound, int *row, int *column) const
{
    const DefinedName *found = nullptr;
    // The first match is taken provisionally, and a later one replaces it just when it is
    // workbook-level, which also ends the search. Two sheet-level names therefore give the first
    // of them.
    for (const DefinedName &d : definedNames_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0 && (!found || d.localSheetId.isEmpty())) {
            found = &d;
            if (d.localSheetId.isEmpty())
                break;
        }
    QString sheetName;
    int r = 0, c = 0;
    // The results are written after the last check, so on false the caller's variables keep their
    // values.
    if (!found || !found->formula.firstCell(&sheetName, &r, &c))
        return false;
    Sheet *s = sheet(sheetName);
    if (!s)
        return false;
    *sheetFound = s;
    *row = r;
    *column = c;
    return true;
}

// Builds an absolute reference with the sheet's name, such as List1!$B$3:$D$5, so the name means
// the same cells from any sheet.
void Workbook::defineName(const QString &name, const Sheet *target, const CellRange &range)
{
    QString formula = QuoteSheetName(target->name()) + u'!' + u'$' + ColumnLetters(range.left) + u'$' +
                      QString::number(range.top);
    // A single cell is written without the second half, as $B$3 and not $B$3:$B$3.
    if (range.bottom != range.top || range.right != range.left)
        formula += QStringLiteral(":$") + ColumnLetters(range.right) + u'$' + QString::number(range.bottom);
    namesDirty_ = true;
    // A redefined name keeps its place and its other attributes. Sheet-level names with the same
    // spelling are left alone.
    for (DefinedName &d : definedNames_)
        if (d.localSheetId.isEmpty() && d.name.compare(name, Qt::CaseInsensitive) == 0) {
            d.formula = FormulaText(formula);
            return;
        }
    definedNames_.push_back({name, {}, {}, FormulaText(formula)});
}

int Workbook::addSharedString(const QString &text)
{
    // The size is taken before the text is appended, so it is the index the new entry will have.
    // With 10 strings, a new text gets 10, and asking for it again returns 10 without adding
    // anything.
    const auto [it, added] = plainStrings_.try_emplace(text, int(strings_.size()));
    if (added)
        strings_.push_back({text, {}});
    return it->second;
}

// Adds an entry without looking for an equal one, and leaves it out of plainStrings_ so that
// addSharedString() cannot return it for plain text.
int Workbook::richString(const QString &text, const QString &richXml)
{
    strings_.push_back({text, richXml});
    return int(strings_.size() - 1);
}

// The index is what a formula cell stores. The owner is kept because references without a sheet
// name mean the owner's sheet when rows shift.
int Workbook::addFormula(const QString &text, const Sheet *owner)
{
    formulas_.push_back({FormulaText(text), owner, true});
    return int(formulas_.size() - 1);
}

// The slot stays in the list, since removing it would renumber the formulas behind it that cells
// still point to. An index out of range, such as the -1 of a cell without text, is ignored.
void Workbook::releaseFormula(int index)
{
    if (index >= 0 && index < int(formulas_.size())) {
        formulas_[std::size_t(index)].live = false;
        formulas_[std::size_t(index)].formula = FormulaText();
    }
}

// Equal texts are not shared here; each call appends an entry.
int Workbook::addOtherText(const QString &text)
{
    others_ << text;
    return int(others_.size() - 1);
}

// Carries a shift of rows on one sheet through the whole workbook: names, formulas of any sheet,
// and the rules of each sheet. The cells of the shifted sheet itself are not moved here.
void Workbook::shiftRows(const RowShift &shift)
{
    // Only numbers change here; the texts are made again when asked for.
    for (DefinedName &d : definedNames_) {
        // A name whose rows lie wholly above the shift cannot change. For a shift at row 10, a
        // name reaching down to row 9 is skipped before any other work.
        if (d.formula.greatestRow() < shift.at)
            continue;
        QString own;
        bool ok = false;
        const int local = d.localSheetId.isEmpty() ? -1 : d.localSheetId.toInt(&ok);
        if (ok && local >= 0 && local < int(sheets_.size()))
            own = sheets_[std::size_t(local)]->name();
        if (d.formula.shiftRows(own, shift))
            namesDirty_ = true;
    }
    // Formulas on other sheets may refer to the shifted one, so the whole list is walked, and a
    // sheet becomes dirty just when one of its formulas changed. Released entries are skipped. The
    // entry holds its sheet as const, hence the cast to mark it.
    for (FormulaEntry &f : formulas_)
        if (f.live && f.formula.shiftRows(f.sheet->name(), shift))
            const_cast<Sheet *>(f.sheet)->touch();
    for (auto &sheet : sheets_)
        sheet->shiftRuleReferences(shift);
}

// Puts the current names and the calculation setting into workbookXml_ and returns the result. The
// member itself stays as it was, so the spans found here fit its text and a later save starts from
// the same base.
QByteArray Workbook::serializeWorkbookPart() const
{
    QString root, error;
    std::vector<XmlSpan> spans;
    ReadTopLevelSpans(workbookXml_, &root, &spans, &error);
    QString names;
    for (const DefinedName &d : definedNames_) {
        names += QStringLiteral("<definedName name=\"") + EscapeXml(d.name) + u'"';
        if (!d.localSheetId.isEmpty())
            names += QStringLiteral(" localSheetId=\"") + EscapeXml(d.localSheetId) + u'"';
        names += d.extraAttributes + u'>' + EscapeXml(d.formula.text()) + QStringLiteral("</definedName>");
    }
    // With no names left the text stays empty, and an existing definedNames element is replaced by
    // nothing, as an empty one would not fit the schema.
    if (!names.isEmpty())
        names = QStringLiteral("<definedNames>") + names + QStringLiteral("</definedNames>");
    // Formulas are written without their last results: the reader computes
    // them when it opens the workbook.
    QString calc = QStringLiteral("<calcPr fullCalcOnLoad=\"1\"/>");
    const XmlSpan *namesSpan = nullptr;
    const XmlSpan *calcSpan = nullptr;
    int insertAt = -1;
    for (const XmlSpan &span : spans) {
        if (span.localName == u"definedNames")
            namesSpan = &span;
        else if (span.localName == u"calcPr")
            calcSpan = &span;
        // Ends up behind the last of these elements present. With sheets and externalReferences in
        // the file, that is the end of externalReferences.
        if (kWorkbookNamesBefore.contains(span.localName))
            insertAt = span.end;
    }
    // An existing calcPr keeps its other attributes; just the one asking for a full calculation on
    // opening is set.
    if (calcSpan)
        calc = SetXmlAttributes(workbookXml_.mid(calcSpan->begin, calcSpan->end - calcSpan->begin),
                                {{QStringLiteral("fullCalcOnLoad"), QStringLiteral("1")}});
    QString out = workbookXml_;
    // Edits from the end backwards keep the earlier spans valid.
    if (calcSpan && namesSpan) {
        // calcPr stands behind definedNames in a workbook, so it is replaced first; the other
        // order would move it before its span is used.
        out.replace(calcSpan->begin, calcSpan->end - calcSpan->begin, calc);
        out.replace(namesSpan->begin, namesSpan->end - namesSpan->begin, names);
    } else if (calcSpan) {
        out.replace(calcSpan->begin, calcSpan->end - calcSpan->begin, calc);
        if (insertAt >= 0)
            out.insert(insertAt, names);
    } else if (namesSpan) {
        // Names and calcPr are neighbours in the schema's order, so a missing calcPr can go right
        // behind the names in one replacement.
        out.replace(namesSpan->begin, namesSpan->end - namesSpan->begin, names + calc);
    } else if (insertAt >= 0) {
        out.insert(insertAt, names + calc);
    }
    return out.toUtf8();
}

// Writes the strings in list order, because a cell's index is the position of its <si>. Unused and
// repeated entries are written too, as leaving one out would shift the numbers behind it.
QByteArray Workbook::serializeSharedStrings() const
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"" + kMainNs.toUtf8() +
                     "\" uniqueCount=\"" + QByteArray::number(qsizetype(strings_.size())) + "\">";
    for (const SharedString &s : strings_) {
        out += "<si>";
        // Plain strings are wrapped in a text element here; formatted ones already hold their
        // inner XML as read or given.
        out += (s.richXml.isEmpty() ? TextElement(s.text) : s.richXml).toUtf8();
        out += "</si>";
    }
    out += "</sst>";
    return out;
}

// Fills one part with the sheet's current XML. The limit is 16,777,216 bytes, so at 40 bytes a
// cell a sheet counts as large from 419,431 cells on.
void Workbook::setSheetPart(PackagePart &part, const Sheet &sheet, bool stream)
{
    // About 40 bytes of XML a cell: a sheet beyond 16 MB is compressed
    // fast, and when saved it is made while the archive is written.
    part.large = sheet.cellCount() * 40 > (std::size_t(16) << 20);
    part.data.clear();
    // Large sheets get a function in place of data, so their XML need not be held in memory whole.
    // It runs while the archive is written, so the sheet must not change until then.
    if (stream && part.large)
        part.produce = sheet.serializeInPieces();
    else
        part.data = sheet.serialize();
}

// Makes a new list and leaves parts_, the dirty flags and the counts untouched, so a second save
// builds on the same base and writes the changed parts again.
std::vector<PackagePart> Workbook::buildPackage(bool asTemplate, bool streamSheets)
{
    bool anySheetChanged = false;
    for (const auto &s : sheets_)
        anySheetChanged = anySheetChanged || s->dirty_;
    std::vector<PackagePart> out;
    out.reserve(parts_.size() + 1);
    for (const PackagePart &p : parts_) {
        // The part goes together with its content type and its relationship, both removed below;
        // either one left behind would point to a part that is not there.
        if (!calcChainPart_.isEmpty() && p.name.compare(calcChainPart_, Qt::CaseInsensitive) == 0)
            continue; // the order of calculation is rebuilt by the reader
        PackagePart part{p.name, p.data, false};
        if (p.name == u"[Content_Types].xml") {
            // Saving under the other extension changes just this type. When the package already
            // has the wanted one, the replacement finds nothing.
            QString text = XmlText(p.data);
            if (asTemplate)
                text.replace(kSheetMainType, kTemplateMainType);
            else
                text.replace(kTemplateMainType, kSheetMainType);
            if (!calcChainPart_.isEmpty())
                text.remove(QRegularExpression(QStringLiteral("<Override[^>]*PartName=\"/%1\"[^>]*/>")
                                                   .arg(QRegularExpression::escape(calcChainPart_))));
            part.data = text.toUtf8();
        } else if (p.name.compare(workbookRelsPart_, Qt::CaseInsensitive) == 0 && !calcChainPart_.isEmpty()) {
            QString text = XmlText(p.data);
            text.remove(QRegularExpression(QStringLiteral("<Relationship[^>]*relationships/calcChain\"[^>]*/>")));
            part.data = text.toUtf8();
        } else if (p.name.compare(workbookPart_, Qt::CaseInsensitive) == 0) {
            // A changed sheet also calls for this part: formulas are written without results, and
            // the request to compute them on opening stands in the workbook part.
            if (namesDirty_ || anySheetChanged)
                part.data = serializeWorkbookPart();
        } else if (p.name.compare(sharedStringsPart_, Qt::CaseInsensitive) == 0) {
            // Strings are appended and not edited, so an equal count means the part as read still
            // fits and can be copied.
            if (int(strings_.size()) != stringsRead_)
                part.data = serializeSharedStrings();
        } else if (p.name.compare(stylesPart_, Qt::CaseInsensitive) == 0) {
            part.data = styles_->serialize();
        } else {
            // Reached by parts with no special handling above. A clean sheet matches nothing here
            // and keeps its bytes as read.
            for (const auto &s : sheets_)
                if (s->dirty_ && p.name.compare(s->partName_, Qt::CaseInsensitive) == 0)
                    setSheetPart(part, *s, streamSheets);
        }
        out.push_back(std::move(part));
    }
    // Sheets from addSheet() have no part in parts_, so the loop above passes them by and they are
    // appended here.
    for (const auto &s : sheets_)
        if (!HasPart(out, s->partName_)) {
            out.push_back(PackagePart{s->partName_});
            setSheetPart(out.back(), *s, streamSheets);
        }
    return out;
}

// The ending .xltx in any letter case makes a template; every other ending makes a workbook.
void Workbook::saveAs(const QString &path)
{
    const bool asTemplate = path.endsWith(QStringLiteral(".xltx"), Qt::CaseInsensitive);
    WriteZipPackage(buildPackage(asTemplate, true), path);
    // Changed after the write, so if writing throws, the workbook keeps its old file name and
    // kind.
    fileName_ = path;
    template_ = asTemplate;
}

} // namespace excel
