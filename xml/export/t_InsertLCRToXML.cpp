/*
 * Puts the geometry of a forest model into an exchange XML document, streamed line by line from a
 * source file, rewrites two layer blocks of such a document, or writes a new document holding
 * layers only. DoIt picks the mode and checks its needs, then the work runs between Start and
 * Finish. Import scripts leave their result in WorkEntity, from which saveEntity writes the
 * elements that match a group and a geometry kind. The schema's declaration objects are filled and
 * written again for each element. A failure sets m_failed, which stops the loops and discards the
 * output.
 */
#include "xml/export/t_InsertLCRToXML.h"

#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/forms/t_FormTool.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/ui/Host.h"
#include "platform/script/files/FilePathText.h"
#include "xml/core/XmlText.h"
#include "xml/core/e_DTDModel.h"
#include "xml/export/ExportGeometrie.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pluvo {

namespace {

// Layers are written with a progress text every so many elements.
constexpr int kLcrProgressStep = 50;

// Digits and lower-case letters are not accepted, so a name scan stops at the equals sign or at
// the first such character.
bool isAttributeNameChar(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
}

// File sizes are 64-bit but progress takes an int: 3000000000 becomes 2147483647, and a negative
// value becomes 0.
int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

// The attribute rule of the enterprise's layers: every value emptied, then
// each attribute from the property of its name, "<element>_ZNACKA" from
// Znacka and "<element>_UHELZN" from Angle; numbers with a decimal point.
void fillLcrAttributes(TDTDModelElement *element, const TElement *source)
{
    if (!element || !source)
        return;
    // The declaration object is reused for every element of its name, so without this an attribute
    // with no matching property would keep the value of the element before.
    element->ClearAttributes();
    if (element->NoAttributes())
        return;
    const QString name = element->GetName();
    Txs_Attributes *attributes = element->Attributes();
    for (int i = 0; i < attributes->GetCount(); ++i) {
        Txs_Attribute *attribute = attributes->GetAttribute(i);
        if (!attribute)
            continue;
        const QString attributeName = attribute->GetName();
        QString property = attributeName;
        bool decimal = false;
        // For the element PTK, the attribute PTK_ZNACKA reads Znacka and PTK_UHELZN reads Angle.
        // Any other attribute reads the property of its own name.
        if (attributeName.compare(name + QStringLiteral("_ZNACKA"), Qt::CaseInsensitive) == 0) {
            property = QStringLiteral("Znacka");
        } else if (attributeName.compare(name + QStringLiteral("_UHELZN"), Qt::CaseInsensitive) == 0) {
            property = QStringLiteral("Angle");
            decimal = true;
        } else if (attributeName.compare(QLatin1String("PARVYM"), Qt::CaseInsensitive) == 0) {
            decimal = true;
        }
        // A missing property leaves the attribute with its cleared value and is not an error.
        if (!source->HasPropertyByName(property))
            continue;
        // With the decimal flag "12,5" becomes "12.5"; other values keep their commas, which may
        // be part of a text.
        QString value = source->GetPropertyStringByName(property);
        if (decimal)
            value.replace(QLatin1Char(','), QLatin1Char('.'));
        attribute->SetValue(value);
    }
}

// The text of a source line without its line end.
QString sourceLineText(const QByteArray &bytes)
{
    // Handles both LF and CRLF ends. Only the text used for recognising tags is cut; the raw bytes
    // are copied to the output with their line end.
    qsizetype end = bytes.size();
    while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r'))
        --end;
    return bde::codepage::decode(QByteArrayView(bytes.constData(), end), bde::codepage::kWindows1250);
}

} // namespace

// ------------------------------------------------------------ line readers

int GetElementAndID(QStringView line, QString &value)
{
    // Only the first tag of a line is looked at. The value is emptied up front, so the caller sees
    // an empty text on every path that finds none.
    value.clear();
    const qsizetype open = line.indexOf(QLatin1Char('<'));
    // Three characters must follow the bracket, so that the tag can be cut out below.
    if (open < 0 || open + 3 >= line.size())
        return kLcrOther;
    static const QString kFirstLetters = QStringLiteral("CDKLOV");
    // A cheap first test that passes over most lines, end tags among them, because a slash follows
    // their bracket. A new tag to recognise needs its first letter added here.
    if (!kFirstLetters.contains(line[open + 1]))
        return kLcrOther;
    const QStringView tag = line.mid(open + 1, 3);
    if (tag == u"KBO")
        return kLcrKBO;
    if (tag == u"CES")
        return kLcrCES;
    if (tag == u"VRS")
        return kLcrVRS;
    int code = kLcrOther;
    QLatin1String firstAttribute;
    if (tag == u"LHC") {
        code = kLcrLHC;
        firstAttribute = QLatin1String("LHC_KOD");
    } else if (tag == u"ODD") {
        code = kLcrODD;
        firstAttribute = QLatin1String("ODD");
    } else if (tag == u"DIL") {
        code = kLcrDIL;
        firstAttribute = QLatin1String("DIL");
    } else {
        return kLcrOther;
    }
    // Traced for a tag reading ODD ODD="12" with its bracket at 0: the scan starts at 4, skips the
    // blank, reads the name ODD from 5 to 7 and stops at 8. The quotes are at 9 and 12, so the
    // value is the two characters from 10.
    qsizetype at = open + 4;
    while (at < line.size() && (line[at] == QLatin1Char(' ') || line[at] == QLatin1Char('\t')))
        ++at;
    const qsizetype nameStart = at;
    while (at < line.size() && isAttributeNameChar(line[at]))
        ++at;
    // Also tells apart longer names that share the three letters: for ODD_OBRAZ the scan yields
    // _OBRAZ, which is not ODD, so the line counts as kLcrOther.
    if (line.mid(nameStart, at - nameStart) != firstAttribute)
        return kLcrOther;
    const qsizetype firstQuote = line.indexOf(QLatin1Char('"'), at);
    // The element is still reported when its value is not complete on this line; the value then
    // stays empty.
    if (firstQuote < 0)
        return code;
    const qsizetype secondQuote = line.indexOf(QLatin1Char('"'), firstQuote + 1);
    if (secondQuote < 0)
        return code;
    // References are decoded so that the value can be compared with plain names in the model.
    value = xml::DecodeXmlReferences(line.mid(firstQuote + 1, secondQuote - firstQuote - 1).toString());
    return code;
}

// Decides the fate of one source line: the result tells whether to copy it, and writeBlocks
// whether new blocks go out before it. For the lines LHC, CES, PTK, VRS the first is copied, the
// next two are dropped, and VRS is copied after the new blocks. From then on the state is Copying
// and no longer changes.
bool LcrRepairStep(LcrRepairState &state, int code, bool &writeBlocks)
{
    writeBlocks = false;
    switch (state) {
    case LcrRepairState::Copying: return true;
    case LcrRepairState::Searching:
    case LcrRepairState::Dropping:
        // The first CES line starts the stretch to be replaced; further ones keep the state at
        // Dropping.
        if (code == kLcrCES) {
            state = LcrRepairState::Dropping;
            return false;
        }
        // VRS follows the replaced blocks, so this is the place for the new ones, whether or not a
        // CES line came before.
        if (code == kLcrVRS) {
            writeBlocks = true;
            state = LcrRepairState::Copying;
            return true;
        }
        // KBO before any VRS means the place for the blocks was not found. Copying resumes from
        // here without writing them.
        if (code == kLcrKBO) {
            state = LcrRepairState::Copying;
            return true;
        }
        // Other lines are kept while searching and left out while dropping.
        return state == LcrRepairState::Searching;
    }
    return true;
}

// ------------------------------------------------------------ the tool

PLUVO_DEFINE_CLASS(TInsertLCRToXML, TXMLSaver, "t_InsertLCRToXML")

void TInsertLCRToXML::declareProperties(PropertyTable<TInsertLCRToXML> &t)
{
    t.add("SourceFileName", &Self::SourceFileName, &Self::SetSourceFileName);
    t.add("ForestModel", &Self::ForestModel, &Self::SetForestModel).stored(false);
    t.add("ImportLHCScript", &Self::ImportLHCScript, &Self::SetImportLHCScript);
    t.add("ImportKOMScript", &Self::ImportKOMScript, &Self::SetImportKOMScript);
    t.add("ImportVODScript", &Self::ImportVODScript, &Self::SetImportVODScript);
    t.add("ImportVRSScript", &Self::ImportVRSScript, &Self::SetImportVRSScript);
    t.add("ImportLSScript", &Self::ImportLSScript, &Self::SetImportLSScript);
    t.add("ImportREVScript", &Self::ImportREVScript, &Self::SetImportREVScript);
    t.add("ImportKATScript", &Self::ImportKATScript, &Self::SetImportKATScript);
    t.add("ImportPARScript", &Self::ImportPARScript, &Self::SetImportPARScript);
    t.add("ImportSKPScript", &Self::ImportSKPScript, &Self::SetImportSKPScript);
    t.add("ImportZROScript", &Self::ImportZROScript, &Self::SetImportZROScript);
    t.add("ImportHOPScript", &Self::ImportHOPScript, &Self::SetImportHOPScript);
    t.add("WorkEntity", &Self::WorkEntity, &Self::SetWorkEntity).stored(false);
    t.add("GISDir", &Self::GISDir, &Self::SetGISDir);
    t.add("ORGDir", &Self::ORGDir, &Self::SetORGDir);
    t.add("RepairVODKOM", &Self::RepairVODKOM, &Self::SetRepairVODKOM);
    t.add("Preparing", &Self::Preparing, &Self::SetPreparing);
    t.add("Pre_LS", &Self::Pre_LS, &Self::SetPre_LS);
    t.add("Pre_REV", &Self::Pre_REV, &Self::SetPre_REV);
    t.add("Pre_KAT", &Self::Pre_KAT, &Self::SetPre_KAT);
    t.add("Pre_PAR", &Self::Pre_PAR, &Self::SetPre_PAR);
    t.add("Pre_SKP", &Self::Pre_SKP, &Self::SetPre_SKP);
    t.add("Pre_ZRO", &Self::Pre_ZRO, &Self::SetPre_ZRO);
    t.add("Pre_HOP", &Self::Pre_HOP, &Self::SetPre_HOP);
    t.add("ISLH_version", &Self::ISLH_version, &Self::SetISLH_version);
    // DoPreparingFinally fills the LHC element from this object's own properties, matched by
    // attribute name. Renaming one of these would leave a schema attribute of the old name empty.
    t.add("LHC_KOD", &Self::LHC_KOD, &Self::SetLHC_KOD);
    t.add("LHC_NAZ", &Self::LHC_NAZ, &Self::SetLHC_NAZ);
    t.add("LHP_OD", &Self::LHP_OD, &Self::SetLHP_OD);
    t.add("LHP_DO", &Self::LHP_DO, &Self::SetLHP_DO);
}

TInsertLCRToXML::TInsertLCRToXML() = default;
TInsertLCRToXML::~TInsertLCRToXML() = default;

Tgis_ForestModel *TInsertLCRToXML::ForestModel() const
{
    return m_forestModel;
}

void TInsertLCRToXML::SetForestModel(Tgis_ForestModel *v)
{
    m_forestModel = v;
}

// The result belongs to the schema model and can be null, so callers test it. Look it up again
// after scripts or the message loop have run instead of keeping it.
TDTDModelElement *TInsertLCRToXML::declaration(const QString &name) const
{
    return const_cast<TInsertLCRToXML *>(this)->DTD()->FindDeclaration(name);
}

void TInsertLCRToXML::DoIt()
{
    // The insert and repair loops take any error above 0 as fatal, so a value left from an earlier
    // run would stop them at the first line.
    SetError(0);
    // The layer-only document reads no source file and has its own list of needs, so it branches
    // off before the checks below.
    if (m_preparing) {
        DoPreparing();
        return;
    }
    if (!ForestModel()) {
        port::showMessage(QStringLiteral("ForestModel missing!"));
        return;
    }
    // Insertion writes this element for the LHC unit; its absence is taken as a sign that the
    // schema is not usable.
    if (!declaration(QStringLiteral("LHC_OBRAZ"))) {
        port::showMessage(QStringLiteral("DTD Error!"));
        return;
    }
    if (m_sourceFileName.isEmpty() || !QFileInfo::exists(DiskPath(m_sourceFileName))) {
        port::showMessage(QStringLiteral("Source XML missing!"));
        return;
    }
    // The order must match the slots of m_scripts, as the index of an empty script picks the name
    // for the message.
    static const char *const kScriptNames[] = {
        "ImportLHCScript", "ImportKOMScript", "ImportVODScript", "ImportVRSScript", "ImportLSScript",  "ImportREVScript",
        "ImportKATScript", "ImportPARScript", "ImportSKPScript", "ImportZROScript", "ImportHOPScript",
    };
    // Every script is required here, also for the repair, which itself runs only the KOM and VOD
    // ones.
    for (int i = 0; i < 11; ++i)
        if (m_scripts[i].isEmpty()) {
            port::showMessage(QLatin1String(kScriptNames[i]) + QStringLiteral(" není definován!"));
            return;
        }
    // The last check, still ahead of Start, so a refused source leads to no output.
    if (!checkSource())
        return;
    runBetweenStartAndFinish([this] {
        if (m_repairVODKOM)
            DoRepairVODKOM();
        else
            DoInsertLCR();
    });
}

void TInsertLCRToXML::runBetweenStartAndFinish(const std::function<void()> &work)
{
    // A file that cannot be opened, read or written ends the run as a
    // stop: its message, and nothing of the output kept.
    try {
        Start();
        work();
        Finish();
    } catch (const EPluvoError &error) {
        // fail must come before Finish: it sets m_failed, and that makes Finish release the source
        // without running the base class's finish on discarded output.
        fail(error.message());
        Finish();
    }
}

// Tests the beginning and the end of the source without parsing it, and shows its own message
// before returning false.
bool TInsertLCRToXML::checkSource()
{
    QFile file(DiskPath(m_sourceFileName));
    if (!file.open(QIODevice::ReadOnly)) {
        port::showMessage(QStringLiteral("Zdrojový soubor \"%1\" nelze otevřít: %2").arg(m_sourceFileName, file.errorString()));
        return false;
    }
    // The root element: the first tag that is no declaration, instruction
    // or comment, within the document's beginning.
    const QByteArray head = file.read(64 * 1024);
    // The character after the bracket must be a letter or underscore, which passes over the
    // openings of the XML declaration, the DOCTYPE and comments.
    static const QRegularExpression rootTag(QStringLiteral("<([A-Za-z_][A-Za-z0-9_.:-]*)"));
    qsizetype start = 0;
    // The UTF-8 byte order mark is three bytes long and would otherwise hide the first bracket.
    if (head.startsWith("\xEF\xBB\xBF"))
        start = 3;
    while (start < head.size() && QChar::isSpace(uchar(head[start])))
        ++start;
    // Latin-1 maps each byte to one character, so the byte offset in start is also valid in the
    // text. The names sought are plain ASCII.
    const QString headText = QString::fromLatin1(head);
    const QRegularExpressionMatch root = rootTag.match(headText, start);
    // The first character that is not white space must open a tag; plain text that merely contains
    // a tag further on is refused.
    if (start >= head.size() || head[start] != '<' || !root.hasMatch()) {
        port::showMessage(QStringLiteral("Zdrojový soubor \"%1\" není dokument XML.").arg(m_sourceFileName));
        return false;
    }
    // A document cut short lacks the end tag of its root at its end.
    const qint64 size = file.size();
    // Only the last 4096 bytes are read; for a shorter file the offset would be negative and is
    // raised to 0.
    file.seek(std::max<qint64>(0, size - 4096));
    const QByteArray tail = file.read(4096).trimmed();
    // The root's name may contain dots, which have a meaning in patterns, hence the escaping. The
    // tail is trimmed, so the end tag has to be the very last thing in the file.
    const QRegularExpression endTag(QStringLiteral("</%1\\s*>$").arg(QRegularExpression::escape(root.captured(1))));
    if (!endTag.match(QString::fromLatin1(tail)).hasMatch()) {
        port::showMessage(QStringLiteral("Zdrojový soubor \"%1\" je neúplný: nekončí koncem elementu %2.")
                              .arg(m_sourceFileName, root.captured(1)));
        return false;
    }
    return true;
}

// Only the first failure of a run is shown; later calls return at once, so follow-up errors do not
// hide the cause. Nothing is thrown, so callers have to leave by themselves or test m_failed.
void TInsertLCRToXML::fail(const QString &message)
{
    if (m_failed)
        return;
    m_failed = true;
    port::showMessage(message);
    // The DTD is removed only if this run created it; a file that was there before stays.
    DiscardOutput();
    if (!m_newDTDCopy.isEmpty())
        QFile::remove(m_newDTDCopy);
    m_newDTDCopy.clear();
}

void TInsertLCRToXML::Start()
{
    // The object can run more than once, so the state of the last run is cleared before anything
    // that may throw.
    m_failed = false;
    m_reported = 0;
    m_sourceSize = 0;
    m_newDTDCopy.clear();
    if (!m_preparing) {
        m_source = std::make_unique<QFile>(DiskPath(m_sourceFileName));
        if (!m_source->open(QIODevice::ReadOnly)) {
            // The reason is copied first, because the reset destroys the file object that holds
            // it.
            const QString reason = m_source->errorString();
            m_source.reset();
            throw EPluvoError(QStringLiteral("Zdrojový soubor \"%1\" nelze otevřít: %2").arg(m_sourceFileName, reason));
        }
        m_sourceSize = m_source->size();
    }
    // The repair keeps the document's header as it is in the source, so it sets no DTD file name.
    if (m_preparing || !m_repairVODKOM) {
        const QString dtdName = ChangeFileExt(FileName(), QStringLiteral(".dtd"));
        // Where the schema model writes it: relative names from the
        // program's folder.
        const QString dtdPath = DiskPath(ExpandProgramPath(dtdName));
        // Has to be asked before the file name is set, since setting it may write the file. Only
        // the change from absent to present marks the DTD as new.
        const bool existed = QFileInfo::exists(dtdPath);
        DTD()->SetDTDFileName(dtdName);
        if (!existed && QFileInfo::exists(dtdPath))
            m_newDTDCopy = dtdPath;
    }
    // The base class starts last, so a source that cannot be opened throws before it.
    TXMLSaver::Start();
}

// The source is released on success and failure alike. After a failure the base class's finish is
// skipped, because fail has already discarded the output.
void TInsertLCRToXML::Finish()
{
    m_source.reset();
    if (m_failed)
        return;
    TXMLSaver::Finish();
}

// Needed only for the layer-only document; the other two modes copy these lines from the source.
void TInsertLCRToXML::SaveHeader()
{
    TXMLSaver::SaveHeader();
    WriteLnToXML(QStringLiteral("<?ISLH ") + m_islhVersion + QStringLiteral(" LHP $ ?>"));
    // Only the bare file name goes into the DOCTYPE, so a reader looks for the DTD beside the
    // document and both can be moved together.
    WriteLnToXML(QStringLiteral("<!DOCTYPE LCR SYSTEM \"") + ExtractFileName(DTD()->DTDFileName()) +
                 QStringLiteral("\">"));
}

// The line keeps its line end, as the file is opened without text translation. A blank line is
// therefore not empty, and an empty result means there is nothing more to read.
bool TInsertLCRToXML::readSourceLine(QByteArray &line)
{
    if (!m_source || m_source->atEnd())
        return false;
    line = m_source->readLine();
    return !line.isEmpty();
}

// Progress only moves forward; a position that has not grown since the last report is not sent
// again.
void TInsertLCRToXML::reportReadPosition()
{
    if (!m_source)
        return;
    const qint64 position = m_source->pos();
    if (position > m_reported) {
        m_reported = position;
        SetProgress(clampToInt(position));
    }
}

// ------------------------------------------------------------ insertion

void TInsertLCRToXML::DoInsertLCR()
{
    StartProgress(QStringLiteral("LCR do XML"), 0, clampToInt(m_sourceSize));
    SetProgressText(QStringLiteral("Import LHC ODD DIL..."));
    // The script runs before the first source line, because the loop looks up the units in the
    // forest model.
    PostScriptRun(this, ImportLHCScript(), true);
    bool cartography = false;
    QString compartment;
    QByteArray bytes;
    while (!m_failed && readSourceLine(bytes)) {
        reportReadPosition();
        // Behind the KBO line nothing is inserted any more, so the rest is copied without decoding
        // or searching for tags.
        if (cartography) {
            WriteRawBytes(bytes);
            continue;
        }
        QString value;
        const int code = GetElementAndID(sourceLineText(bytes), value);
        // Read anew for each line, as scripts and the message loop may have changed it in the
        // meantime.
        Tgis_ForestModel *model = m_forestModel;
        // Only unit lines need the model. The range test relies on the ODD code lying between
        // those of LHC and DIL.
        if (!model && code >= kLcrLHC && code <= kLcrDIL) {
            fail(QStringLiteral("ForestModel missing!"));
            break;
        }
        switch (code) {
        case kLcrLHC: {
            // The unit's own line goes out first, so that the picture lands inside its element.
            WriteRawBytes(bytes);
            // The number drops leading zeros, "007" giving 7, and a text that is no number gives
            // 0.
            const int number = value.trimmed().toInt();
            const QString unit = QStringLiteral("LHC ") + QString::number(number);
            insertUnitPicture(unit, 1, model->GetLHCCislo(number), unit, QStringLiteral("LHC_OBRAZ"));
            break;
        }
        case kLcrODD: {
            WriteRawBytes(bytes);
            const int number = value.trimmed().toInt();
            // Kept beyond this line, because the DIL lines that follow name their compartment in
            // the progress and error texts.
            compartment = QString::number(number);
            // Compartments are looked for in every district of the unit.
            model->SetActualLS(nullptr);
            insertUnitPicture(QStringLiteral("ODD ") + compartment, 2, model->GetOddeleniCislo(number),
                              QStringLiteral("Oddelení ") + compartment, QStringLiteral("ODD_OBRAZ"));
            break;
        }
        case kLcrDIL:
            WriteRawBytes(bytes);
            // Unlike the two levels above, a DIL is looked up by its text and not by a number.
            insertUnitPicture(QStringLiteral("ODD ") + compartment + QStringLiteral(" DIL ") + value, 3,
                              model->GetDilecName(value), QStringLiteral("Dílec ") + compartment + QLatin1Char(' ') + value,
                              QStringLiteral("DIL_OBRAZ"));
            break;
        case kLcrKBO:
            // The blocks go in ahead of the KBO line, in the order KOM, VOD, VRS and LCR, and the
            // line itself is written after them.
            SetProgressText(QStringLiteral("LCR..."));
            SetLevel(2);
            saveKOM();
            saveVOD();
            saveVRS();
            saveLCRBlocks(true, true, true, true, true, true, true);
            SetProgressText(QStringLiteral("Kartografie..."));
            WriteRawBytes(bytes);
            cartography = true;
            break;
        default: WriteRawBytes(bytes); break;
        }
        // Writers such as saveUnitPicture only set an error number; here it becomes a failure,
        // once per line, so that a faulty document is not kept.
        if (!m_failed && Error() > 0)
            fail(QStringLiteral("Osudná chyba! Element DTD nebo co!"));
    }
    EndProgress();
}

// The level sets the indentation: 1 for LHC, 2 for ODD and 3 for DIL. A unit that the model lacks
// ends the whole run instead of leaving its picture out.
void TInsertLCRToXML::insertUnitPicture(const QString &progress, int level, TGeometryElement *unit,
                                        const QString &missing, const QString &picture)
{
    SetProgressText(QStringLiteral("Zasunutí JPRL_OBRAZů ") + progress);
    SetLevel(level);
    if (!unit) {
        fail(QStringLiteral("Osudná chyba! ") + missing + QStringLiteral(" v modelu není!"));
        return;
    }
    saveUnitPicture(picture, unit->Geometry());
}

// Needs a declared picture element and an area as geometry. Otherwise it writes nothing and sets
// error 1, which the loop in DoInsertLCR turns into a failure.
void TInsertLCRToXML::saveUnitPicture(const QString &name, TGeometry *geometry)
{
    TDTDModelElement *picture = declaration(name);
    if (!picture || !ElementAs<TAreaElement>(geometry)) {
        SetError(1);
        return;
    }
    picture->ClearAttributes();
    SaveDTDElementSTART(picture);
    saveMP(geometry);
    SaveDTDElementEND(picture);
}

// ------------------------------------------------------------ repair

void TInsertLCRToXML::DoRepairVODKOM()
{
    StartProgress(QStringLiteral("LCR do XML Oprava"), 0, clampToInt(m_sourceSize));
    SetProgressText(QStringLiteral("Hledání VOD KOM..."));
    LcrRepairState state = LcrRepairState::Searching;
    bool metCES = false;
    bool metVRS = false;
    QByteArray bytes;
    while (!m_failed && readSourceLine(bytes)) {
        reportReadPosition();
        QString value;
        // Once copying has begun the step ignores the code, so the rest of the file is spared the
        // decoding.
        const int code =
            state == LcrRepairState::Copying ? int(kLcrOther) : GetElementAndID(sourceLineText(bytes), value);
        // The step changes the state in place; the old one is kept to notice the moment of a
        // change.
        const LcrRepairState before = state;
        bool writeBlocks = false;
        const bool copy = LcrRepairStep(state, code, writeBlocks);
        if (before == LcrRepairState::Searching && state == LcrRepairState::Dropping) {
            metCES = true;
            SetProgressText(QStringLiteral("VOD KOM nalezeno - hledání VRS"));
        }
        // This happens before the line is copied, so the new KOM and VOD blocks stand directly in
        // front of the VRS line.
        if (writeBlocks) {
            metVRS = true;
            SetProgressText(QStringLiteral("Oprava ..."));
            SetLevel(2);
            saveKOM();
            saveVOD();
            SetProgressText(QStringLiteral("kopírování zbytku..."));
        } else if (before != LcrRepairState::Copying && state == LcrRepairState::Copying) {
            SetProgressText(QStringLiteral("ALE ALE..."));
            SetProgressText(QStringLiteral("Kartografie...VOD KOM nebo VRS chybí..."));
        }
        if (copy)
            WriteRawBytes(bytes);
        if (!m_failed && Error() > 0)
            fail(QStringLiteral("Osudná chyba! Element DTD nebo co!"));
    }
    // A source with VRS but no CES gets the new blocks and still shows this message, with the
    // output kept. One that is still dropping at its end fails, and its output is discarded.
    const QString notEnterprise =
        QStringLiteral("Nebyly nalezeny vrstvy VOD KOM nebo VRS - Tohle asi nebude XML pro LČR, že?!");
    // Dropping up to the end would leave a document without its end tags.
    if (!m_failed && state == LcrRepairState::Dropping)
        fail(notEnterprise);
    else if (!m_failed && (!metCES || !metVRS))
        port::showMessage(notEnterprise);
    EndProgress();
}

// ------------------------------------------------------------ layer-only document

void TInsertLCRToXML::DoPreparing()
{
    SetError(0);
    // These three make the frame around the layers, so without them no document can be built.
    if (!declaration(QStringLiteral("LCR")) || !declaration(QStringLiteral("DATAISLH")) ||
        !declaration(QStringLiteral("LHC"))) {
        port::showMessage(QStringLiteral("DTD Error!"));
        return;
    }
    // Of the chosen layers only ZRO asks for the forest model here.
    if (m_preZRO) {
        if (!ForestModel()) {
            port::showMessage(QStringLiteral("ForestModel missing!"));
            return;
        }
        if (ImportZROScript().isEmpty()) {
            port::showMessage(QStringLiteral("ImportZROScript není definován!"));
            return;
        }
    }
    if (m_prePAR && ImportPARScript().isEmpty()) {
        port::showMessage(QStringLiteral("ImportPARScript není definován!"));
        return;
    }
    if (m_preSKP && ImportSKPScript().isEmpty()) {
        port::showMessage(QStringLiteral("ImportSKPScript není definován!"));
        return;
    }
    runBetweenStartAndFinish([this] { DoPreparingFinally(); });
}

void TInsertLCRToXML::DoPreparingFinally()
{
    // With PAR and ZRO chosen the title reads "LCR do XML - PAR ZRO".
    QString process = QStringLiteral("LCR do XML -");
    if (m_prePAR)
        process += QStringLiteral(" PAR");
    if (m_preSKP)
        process += QStringLiteral(" SKP");
    if (m_preZRO)
        process += QStringLiteral(" ZRO");
    StartProgress(process, 0, 0);
    SaveHeader();
    TDTDModelElement *root = declaration(QStringLiteral("DATAISLH"));
    TDTDModelElement *lhc = declaration(QStringLiteral("LHC"));
    TDTDModelElement *lcr = declaration(QStringLiteral("LCR"));
    if (root)
        root->ClearAttributes();
    SaveDTDElementSTART(root);
    // The values must be set before the start tag is written, since the tag carries them.
    fillLcrAttributes(lhc, this);
    SaveDTDElementSTART(lhc);
    if (lcr)
        lcr->ClearAttributes();
    SaveDTDElementSTART(lcr);
    saveLCRBlocks(m_preLS, m_preREV, m_preKAT, m_prePAR, m_preSKP, m_preZRO, m_preHOP);
    // The end tags look up their declarations again, because saveLCRBlocks has run scripts and the
    // message loop since the pointers were fetched.
    SaveDTDElementEND(declaration(QStringLiteral("LCR")));
    SaveDTDElementEND(declaration(QStringLiteral("LHC")));
    SaveDTDElementEND(declaration(QStringLiteral("DATAISLH")));
    EndProgress();
}

// ------------------------------------------------------------ blocks

void TInsertLCRToXML::runBlock(const QString &script, const QString &progressText,
                               std::initializer_list<LayerOut> layers)
{
    if (m_failed)
        return;
    // Cleared so that a script which leaves nothing cannot have the previous block's result
    // written in its place.
    SetWorkEntity(nullptr);
    SetProgressText(progressText);
    ProcessPendingMessages();
    PostScriptRun(this, script, true);
    for (const LayerOut &out : layers) {
        // Looked up again for each layer: writing lets the message loop
        // run, and a script may free what it left.
        TEntity *work = WorkEntity();
        // No work entity, either from the script or any longer, ends the block without an error.
        if (!work)
            return;
        TEntity *layer = work;
        // Without a layer name the work entity itself is written; otherwise its first child of
        // that name is used, ignoring case.
        if (out.layer) {
            layer = nullptr;
            for (TElement *child : work->Children())
                if (child && child->GetName().compare(QLatin1String(out.layer), Qt::CaseInsensitive) == 0) {
                    layer = ElementAs<TEntity>(child);
                    break;
                }
            // A missing layer is passed over, and the ones listed after it are still written.
            if (!layer)
                continue;
        }
        saveEntity(layer, out.group, QLatin1String(out.element), out.kind);
    }
}

void TInsertLCRToXML::saveKOM()
{
    // The same entity is gone through twice: lines of group 2100 become CES and those of group
    // 2200 become PRU.
    runBlock(ImportKOMScript(), QStringLiteral("Import KOM ..."),
             {{nullptr, "CES", Kind::Line, 2100}, {nullptr, "PRU", Kind::Line, 2200}});
}

void TInsertLCRToXML::saveVOD()
{
    runBlock(ImportVODScript(), QStringLiteral("Import VOD ..."),
             {{"PTK", "PTK", Kind::Line, 3100}, {"RN", "RN", Kind::Area, 3200}});
}

void TInsertLCRToXML::saveVRS()
{
    // Both entries use group 5100, so the child layer and the geometry kind separate VRS lines
    // from KOT points.
    runBlock(ImportVRSScript(), QStringLiteral("Import VRS ..."),
             {{"VRS", "VRS", Kind::Line, 5100}, {"KOT", "KOT", Kind::Point, 5100}});
}

// Each flag turns on one script and its layers. Insertion sets all of them, the layer-only
// document passes its own choice, and the order of the calls is the order in the output.
void TInsertLCRToXML::saveLCRBlocks(bool ls, bool rev, bool kat, bool par, bool skp, bool zro, bool hop)
{
    TDTDModelElement *lcr = declaration(QStringLiteral("LCR"));
    if (!lcr || m_failed)
        return;
    // In the layer-only document the caller wrote the start tag already.
    const bool ownTags = !m_preparing;
    if (ownTags) {
        lcr->ClearAttributes();
        SaveDTDElementSTART(lcr);
    }
    if (ls)
        runBlock(ImportLSScript(), QStringLiteral("Import LS ..."),
                 {{"B_LS", "B_LS", Kind::Point, 7500}, {"P_LS", "P_LS", Kind::Area, 7500}});
    if (rev)
        runBlock(ImportREVScript(), QStringLiteral("Import REV ..."), {{nullptr, "REV", Kind::Area, 7600}});
    if (kat)
        runBlock(ImportKATScript(), QStringLiteral("Import KAT ..."),
                 {{"L_KAT", "L_KAT", Kind::Line, 8110}, {"P_KAT", "P_KAT", Kind::Area, 8110}});
    if (par)
        runBlock(ImportPARScript(), QStringLiteral("Import PAR ..."),
                 {{"L_PAR", "L_PAR", Kind::Line, 8210}, {"P_PAR", "P_PAR", Kind::Area, 8210}});
    if (skp)
        runBlock(ImportSKPScript(), QStringLiteral("Import SKP ..."),
                 {{"L_SKP", "L_SKP", Kind::Line, 8320}, {"P_SKP", "P_SKP", Kind::Area, 8320}});
    // Group 0 on a line layer means that lines of any group are taken.
    if (zro)
        runBlock(ImportZROScript(), QStringLiteral("Import ZRO ..."), {{nullptr, "ZRO", Kind::Line, 0}});
    if (hop)
        runBlock(ImportHOPScript(), QStringLiteral("Import HOP ..."), {{nullptr, "HOP", Kind::Area, 9200}});
    // After a failure the end tag is left out, as the output has been discarded already.
    if (ownTags && !m_failed)
        SaveDTDElementEND(declaration(QStringLiteral("LCR")));
}

// ------------------------------------------------------------ layer writers

void TInsertLCRToXML::SavePointEntity(TEntity *layer, int group, const QString &name)
{
    saveEntity(layer, group, name, Kind::Point);
}

void TInsertLCRToXML::SaveLineEntity(TEntity *layer, int group, const QString &name)
{
    saveEntity(layer, group, name, Kind::Line);
}

// For areas the group has to match exactly, also when it is 0; points and lines treat 0 or less as
// any group.
void TInsertLCRToXML::SaveAreaEntity(TEntity *layer, int group, const QString &name)
{
    saveEntity(layer, group, name, Kind::Area);
}

void TInsertLCRToXML::saveEntity(TEntity *layerEntity, int group, const QString &name, Kind kind)
{
    if (!layerEntity || m_failed)
        return;
    // The geometry sits in a child element named after the layer, PTK_OBRAZ for PTK. A schema
    // without that pair has no place for the layer, and nothing is written.
    const QString pictureName = name + QStringLiteral("_OBRAZ");
    {
        TDTDModelElement *element = declaration(name);
        if (!element || !element->FindDTDElement(pictureName))
            return;
    }
    // The message loop runs every so many elements: the layer is held by
    // a weak reference and the elements are read by index each time.
    WeakRef<TEntity> layer(layerEntity);
    SetProgressText(name + QLatin1Char(' '));
    for (int i = 0; layer && i < layer->GetCount(); ++i) {
        // With 120 elements the text changes at 0, 50 and 100, the last one reading "PTK 100/119".
        if (i % kLcrProgressStep == 0) {
            SetProgressText(name + QLatin1Char(' ') + QString::number(i) + QLatin1Char('/') +
                            QString::number(layer->GetCount() - 1));
            ProcessPendingMessages();
            // The message loop may have freed or shortened the layer, so both are tested again
            // before the element is read.
            if (!layer || i >= layer->GetCount())
                break;
        }
        auto *item = ElementAs<TGeometryElement>(layer->Get(i));
        TGeometry *geometry = item ? item->Geometry() : nullptr;
        if (!geometry)
            continue;
        const int itemGroup = item->Group();
        // An area layer given group 0 takes only elements of group 0, while a line layer given 0
        // takes them all.
        const bool anyGroup = kind != Kind::Area && group <= 0;
        if (!anyGroup && itemGroup != group)
            continue;
        // Areas are shut out of the line kind explicitly, so that the outline of an area is not
        // written as a line.
        const bool fits = kind == Kind::Point  ? geometry->Is<TPointElement>()
                          : kind == Kind::Line ? geometry->Is<TPolyElement>() && !geometry->Is<TAreaElement>()
                                               : geometry->Is<TAreaElement>();
        if (!fits)
            continue;
        // Declarations are looked up for each element: nothing of the
        // schema is held across the message loop.
        TDTDModelElement *element = declaration(name);
        TDTDModelElement *picture = element ? element->FindDTDElement(pictureName) : nullptr;
        // Returns instead of going on, since the missing declaration would be missing for the
        // following elements too.
        if (!picture)
            return;
        fillLcrAttributes(element, item);
        SaveDTDElementSTART(element);
        picture->ClearAttributes();
        SaveDTDElementSTART(picture);
        switch (kind) {
        // The MB part is written only where the schema of this picture declares it.
        case Kind::Point: writePoint(*geometry, picture->DTDElementExists(QStringLiteral("MB"))); break;
        case Kind::Line: writeLine(*geometry); break;
        case Kind::Area: saveMP(geometry); break;
        }
        // The picture is closed before its element, the reverse of the opening order.
        SaveDTDElementEND(picture);
        SaveDTDElementEND(element);
    }
}

// ------------------------------------------------------------ geometry

void TInsertLCRToXML::saveMP(TGeometry *geometry)
{
    // The enterprise's areas are always wrapped in the schema's MP.
    xml::MapGeometryWriter(*this, {}, false).SaveMP(geometry, true);
}

// Writes one B element per vertex, inside an ML and L pair that shares its opening and closing
// lines. Geometry that is no poly element writes nothing.
void TInsertLCRToXML::writeLine(const TGeometry &line)
{
    // A line is written as a multi-line of one part, opened and closed on
    // the lines of the part.
    const auto *poly = ElementAs<TPolyElement>(const_cast<TGeometry *>(&line));
    if (!poly)
        return;
    WriteLnToXML(GetLevelSpace() + QStringLiteral("<ML> <L>"));
    IncLevel();
    // Taken after the level was raised and used for all vertices, which share one indentation.
    const QString indent = GetLevelSpace();
    // Returning true keeps the walk going to the last vertex.
    poly->WalkVertices([&](double x, double y) {
        WriteLnToXML(indent + QStringLiteral("<B S=\"") + xml::VertexPairText(x, y) + QStringLiteral("\"/>"));
        return true;
    });
    // The level goes back first, so that the closing line aligns with the opening one.
    DecLevel();
    WriteLnToXML(GetLevelSpace() + QStringLiteral("</L> </ML>"));
}

// The lower bounds of a point are the point itself, so MinX and MinY serve as its coordinates.
void TInsertLCRToXML::writePoint(const TGeometry &point, bool withMB)
{
    xml::MapGeometryWriter(*this, {}, false).WritePoint(point.MinX(), point.MinY(), withMB);
}

void InitLcrXmlModule()
{
    RegisterElementClasses<TInsertLCRToXML>();
}

} // namespace pluvo
