/*
 * Turns the text of a layer script into TModelScript and TLayerScript objects and finds the files
 * a layer stands for. ReadLayerScriptText splits the text into pairs and hands them to the model
 * script one by one, so a property lands on the layer opened last before it. FillWildNames then
 * replaces a layer's path children, by a disk listing or by matching the names of a catalogue. The
 * listing functions answer null, not an empty list, when nothing matched. New paths go in front of
 * the layer's other children, so a listing ends up in the reverse of its order.
 */
#include "platform/display/scripts/e_LayerScript.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/geometry/shapes/e_RectElements.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace pluvo {

namespace {

const QChar kBackslash = QLatin1Char('\\');

bool isSeparator(QChar c)
{
    return c == kBackslash || c == QLatin1Char('/');
}

qsizetype lastSeparator(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path[i]))
            return i;
    return -1;
}

// A folder text with one "\" at its end.
QString withTrailingSeparator(const QString &folder)
{
    // An empty folder stays empty; a lone "\" would turn a relative path into one that
    // IsAbsolutePath takes as absolute.
    if (folder.isEmpty() || isSeparator(folder.back()))
        return folder;
    return folder + kBackslash;
}

// The folder of a relative or absolute folder part: the data directory when
// empty, a relative one behind the data directory.
QString searchFolder(const QString &folderPart, const QString &dataDirectory)
{
    if (folderPart.isEmpty())
        return dataDirectory;
    if (IsAbsolutePath(folderPart))
        return folderPart;
    return withTrailingSeparator(dataDirectory) + folderPart;
}

// A DOS mask for QDir: "*.*" means every name, also one without a point.
QStringList nameFiltersOfMask(const QString &mask)
{
    if (mask.isEmpty() || mask == QLatin1String("*.*") || mask == QLatin1String("*"))
        return {QStringLiteral("*")};
    return mask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QDir::Filters filtersOfAttr(quint16 attr)
{
    // The two kinds are chosen apart: kAttrDirectory (16) lists folders alone, while kAttrAnyFile
    // (495, which lacks the bit 16) lists files alone. Hidden and system entries are let in for
    // both.
    QDir::Filters filters = QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    if (attr & kAttrDirectory)
        filters |= QDir::Dirs;
    if (attr & ~kAttrDirectory)
        filters |= QDir::Files;
    return filters;
}

// The listing of one folder in name order (the disk's own order is not
// steady between file systems).
QStringList listFolder(const QString &folder, const QString &mask, quint16 attr)
{
    QDir dir(DiskPath(folder));
    if (!dir.exists())
        return {};
    return dir.entryList(nameFiltersOfMask(mask), filtersOfAttr(attr), QDir::Name);
}

// A mask of one name as a regular expression: "*" is any run of
// characters within the name, every other character stands for itself.
QString nameGlobPattern(const QString &mask)
{
    QStringList chunks;
    // The mask is cut at its stars and each piece is escaped before the pieces are joined, so a
    // point or a "?" in a name has no special meaning. "A*.LIN" becomes the pieces "A" and ".LIN"
    // with a run between them that cannot cross a "\".
    for (const QString &chunk : mask.split(QLatin1Char('*')))
        chunks << QRegularExpression::escape(chunk);
    return chunks.join(QStringLiteral("[^\\\\]*"));
}

// The regular expression of a relative catalogue pattern: the entry's
// whole name must end with the pattern's folders and a name the mask
// matches; with sub-folders any folders may stand between them.
QRegularExpression cataloguePattern(const QString &pattern, bool goIntoDirs)
{
    const QString upper = pattern.toUpper();
    const QString anyFolders = QStringLiteral("(?:.*\\\\)?");
    // The leading group is either empty or ends with "\", so the first folder must match a whole
    // folder name. "km\*.lin" takes "C:\DATA\KM\A.LIN", but neither "C:\DATA\OKM\A.LIN" nor,
    // without sub-folders, "C:\DATA\KM\X\A.LIN".
    QString re = anyFolders;
    const QStringList parts = upper.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        re += nameGlobPattern(parts[i]) + QStringLiteral("\\\\");
    if (goIntoDirs)
        re += anyFolders;
    re += nameGlobPattern(parts.isEmpty() ? QString() : parts.back());
    return QRegularExpression(QRegularExpression::anchoredPattern(re));
}

void protocolLine(const QString &text)
{
    TPluvoTextMessage::CreateText(tm_AddToProtocol, nullptr, nullptr, text)->Post();
}

} // namespace

bool IsLayerScriptKeyword(const QString &name)
{
    static const QStringList keywords{QStringLiteral("KYR"), QStringLiteral("LIN"),    QStringLiteral("ARE"),
                                      QStringLiteral("PNT"), QStringLiteral("TXT"),    QStringLiteral("LINSYM"),
                                      QStringLiteral("ELEMENT"), QStringLiteral("RAS")};
    // The comparison regards case, so "lin" is no keyword here. FILE and TAB are kinds a layer can
    // have but no keywords of the text form.
    return keywords.contains(name);
}

bool IsLayerPropertyName(const QString &name)
{
    return !name.isEmpty() && QStringLiteral("!+-<>@").contains(name[0]);
}

QString LayerTypeFromExtension(const QString &extension)
{
    static const QList<QPair<QStringList, QString>> table{
        {{QStringLiteral(".ARE")}, QStringLiteral("ARE")},
        {{QStringLiteral(".LIN")}, QStringLiteral("LIN")},
        {{QStringLiteral(".PNT")}, QStringLiteral("PNT")},
        {{QStringLiteral(".TBX"), QStringLiteral(".TTX")}, QStringLiteral("TXT")},
        {{QStringLiteral(".CRD")}, QStringLiteral("LIN")},
        {{QStringLiteral(".RAS"), QStringLiteral(".RAK"), QStringLiteral(".TIF"), QStringLiteral(".CIT"),
          QStringLiteral(".BMP")},
         QStringLiteral("RAS")},
        {{QStringLiteral(".SHP")}, QStringLiteral("ARE")},
        {{QStringLiteral(".DBF"), QStringLiteral(".DB")}, QStringLiteral("TAB")},
    };
    // The rows are compared with regard to case: the caller must raise the extension first, or
    // ".lin" falls through to FILE.
    for (const auto &[extensions, keyword] : table)
        if (extensions.contains(extension))
            return keyword;
    return QStringLiteral("FILE");
}

bool IsTopoLBlockMember(const QString &extension)
{
    static const QStringList members{QStringLiteral(".ARE"), QStringLiteral(".LIN"), QStringLiteral(".PNT"),
                                     QStringLiteral(".TBX"), QStringLiteral(".TTX"), QStringLiteral(".CRD")};
    return members.contains(extension);
}

bool IsAbsolutePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    return path.contains(QLatin1Char(':')) || isSeparator(path[0]);
}

QString PathFolderPart(const QString &path)
{
    const qsizetype cut = lastSeparator(path);
    // The folder loses its separator: "C:\DATA\A.LIN" gives "C:\DATA", while "\A.LIN" gives an
    // empty text, the same as a path without a folder. A caller that has to tell these two apart
    // must test the whole path, as fillFromDisk does.
    return cut < 0 ? QString() : path.left(cut);
}

QString PathNamePart(const QString &path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString PathExtension(const QString &path)
{
    // Only the name part is searched, so the point in "A.B\FILE" is not taken for an extension.
    // With several points the last one counts: "A.B.LIN" gives ".LIN".
    const QString name = PathNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// ---------------------------------------------------------------------------

PLUVO_DEFINE_CLASS(TLayerScript, TRectEntity, "e_LayerScript")

void TLayerScript::declareProperties(PropertyTable<TLayerScript> &t)
{
    t.add("Description", &Self::Description, &Self::SetDescription);
    // GoIntoDirs is read off the first character of Description, so storing the description
    // already keeps it.
    t.add("GoIntoDirs", &Self::GoIntoDirs, &Self::SetGoIntoDirs).stored(false);
}

void TLayerScript::SetGoIntoDirs(bool on)
{
    // Without this test a second switching on would put another "+" in front, and switching off
    // twice would cut the first character of the name itself.
    if (on == GoIntoDirs())
        return;
    if (on)
        m_description.prepend(QLatin1Char('+'));
    else
        m_description = m_description.mid(1, 255);
}

TPropertyList *TLayerScript::propertyList()
{
    if (!m_properties.getOrFind(*this))
        m_properties.getOrCreate(*this);
    return m_properties.get();
}

TPropertyList *TLayerScript::GetProperties() const
{
    // The search needs a non-const field, hence the cast. No list is made here, so the answer can
    // be null and the reading methods test it.
    return const_cast<ChildField<TPropertyList> &>(m_properties).getOrFind(*this);
}

void TLayerScript::AddProperty(TStringElement *item)
{
    propertyList()->AddElement(item);
}

TStringElement *TLayerScript::AddPropertyByName(const QString &name)
{
    auto *item = TStringElement::CreateAll(name, QString());
    AddProperty(item);
    return item;
}

qint32 TLayerScript::GetIntegerProp(const QString &name) const
{
    TPropertyList *list = GetProperties();
    return list && !name.isEmpty() ? list->GetIntegerByName(name) : 0;
}

double TLayerScript::GetDoubleProp(const QString &name) const
{
    TPropertyList *list = GetProperties();
    return list && !name.isEmpty() ? list->GetDoubleByName(name) : 0.0;
}

void TLayerScript::SetIntegerProp(const QString &name, qint32 value)
{
    if (!GetProperties())
        AddPropertyByName(QString());
    propertyList()->SetIntegerByName(name, value);
}

void TLayerScript::SetDoubleProp(const QString &name, double value)
{
    if (!GetProperties())
        AddPropertyByName(QString());
    propertyList()->SetDoubleByName(name, value);
}

void TLayerScript::FreeAll()
{
    inherited::FreeAll();
    m_description.clear();
}

void TLayerScript::freePaths()
{
    // Counting down keeps the indexes still to come right while children are taken out. The
    // property list and children of other classes stay.
    for (int i = GetCount() - 1; i >= 0; --i) {
        TElement *child = Get(i);
        // A catalogue entry is shared: FreeElement only detaches it then.
        if (child->Is<TPathElement>() || child->Is<TPathRectInfoElement>())
            FreeElement(child);
    }
}

void TLayerScript::addPathInFront(const QString &path)
{
    InsertElement(0, TPathElement::CreateAll(QStringLiteral("PATH"), path));
}

void TLayerScript::FillWildNames(const QString &dataDirectory, TEntity *catalogue)
{
    // The description of an ELEMENT layer is the name of a class, not a path, so there is nothing
    // to expand and its children stay as they are.
    if (GetName() == QLatin1String("ELEMENT"))
        return;
    // The old paths go before the description is looked at, so a layer whose description was
    // emptied ends with no paths instead of stale ones.
    freePaths();
    if (m_description.isEmpty())
        return;
    const QString extension = PathExtension(m_description).toUpper();
    // The "+" must be off before the test below: "+\KM" starts with a plus and would pass for a
    // relative path.
    const QString pattern = GoIntoDirs() ? m_description.mid(1) : m_description;
    if (IsAbsolutePath(pattern) || !catalogue)
        fillFromDisk(dataDirectory);
    else
        fillFromCatalogue(catalogue, extension);
}

void TLayerScript::fillFromDisk(const QString &dataDirectory)
{
    const QString extension = PathExtension(m_description).toUpper();
    static const QStringList blockLayers{QStringLiteral("LIN"), QStringLiteral("PNT"), QStringLiteral("ARE"),
                                         QStringLiteral("TXT"), QStringLiteral("LINSYM")};
    // A block is a folder named ".BLK", so a layer of one of the block kinds must list folders;
    // with any other extension or kind the mask is compared with files.
    const quint16 attr =
        extension == QLatin1String(".BLK") && blockLayers.contains(GetName()) ? kAttrDirectory : kAttrAnyFile;
    const QString pattern = GoIntoDirs() ? m_description.mid(1) : m_description;
    const QString folderPart = PathFolderPart(pattern);
    const QString mask = PathNamePart(pattern);
    std::unique_ptr<QStringList> found;
    // The order of the branches matters: a walk lists even an absolute description, and only
    // without a walk is an absolute description taken as it stands. The whole pattern is tested
    // too because "\A.LIN" has an empty folder part.
    if (GoIntoDirs()) {
        found = ListFilesRecursive(searchFolder(folderPart, dataDirectory), mask, attr);
    } else if (IsAbsolutePath(folderPart) || IsAbsolutePath(pattern)) {
        addPathInFront(pattern);
        return;
    } else if (!mask.contains(QLatin1Char('*'))) {
        addPathInFront(withTrailingSeparator(dataDirectory) + pattern);
        return;
    } else {
        found = ListFiles(searchFolder(folderPart, dataDirectory), mask, attr);
    }
    if (found)
        addPathsInFront(*found);
}

void TLayerScript::addPathsInFront(const QStringList &paths)
{
    // As addPathInFront one after the other (the last path first), without
    // moving the whole list for each path: the new paths are appended and
    // the children there before are rotated behind them.
    const int before = GetCount();
    for (qsizetype i = paths.size() - 1; i >= 0; --i)
        AddElement(TPathElement::CreateAll(QStringLiteral("PATH"), paths[i]));
    const int total = GetCount();
    auto reverse = [this](int from, int to) {
        for (; from < to; ++from, --to)
            ExchangeElementsIndex(from, to);
    };
    // Turning both parts round and then the whole swaps the parts and keeps the order inside each.
    // With children a, b before and r, q, p appended, the steps give b a r q p, then b a p q r,
    // then r q p a b.
    if (before > 0 && total > before) {
        reverse(0, before - 1);
        reverse(before, total - 1);
        reverse(0, total - 1);
    }
}

void TLayerScript::fillFromCatalogue(TEntity *catalogue, const QString &extension)
{
    auto *group = dynamic_cast<TEntity *>(catalogue->FindElementName(extension.mid(1)));
    if (!group)
        return;
    const QString pattern = GoIntoDirs() ? m_description.mid(1) : m_description;
    const QRegularExpression re = cataloguePattern(pattern, GoIntoDirs());
    for (int i = 0; i < group->GetCount(); ++i) {
        TElement *entry = group->Get(i);
        QString name = entry->GetName();
        name.replace(QLatin1Char('/'), kBackslash);
        // The entry itself becomes a child, not a copy, so a change to it shows in the catalogue
        // too. IndexOf keeps an entry that is already a child from coming in twice. Inserting at 0
        // leaves the matches in the reverse of the group's order.
        if (re.match(name).hasMatch() && IndexOf(entry) < 0)
            InsertElement(0, entry);
    }
}

QStringList TLayerScript::Paths()
{
    QStringList paths;
    for (int i = 0; i < GetCount(); ++i) {
        TElement *child = Get(i);
        if (auto *path = ElementAs<TPathElement>(child))
            paths << path->Value();
        else if (auto *entry = ElementAs<TPathRectInfoElement>(child))
            paths << (entry->Path().isEmpty() ? entry->GetName() : entry->Path());
    }
    return paths;
}

// ---------------------------------------------------------------------------

PLUVO_DEFINE_CLASS(TModelScript, TRectEntity, "e_LayerScript")

void TModelScript::declareProperties(PropertyTable<TModelScript> &) {}

bool TModelScript::AddLayerOrParameter(const QString &name, const QString &value)
{
    if (IsLayerScriptKeyword(name)) {
        AddLayerScript(name, value);
        return true;
    }
    if (IsLayerPropertyName(name))
        return AddLayerProp(name, value);
    return false;
}

TLayerScript *TModelScript::AddLayerScript(const QString &keyword, const QString &description)
{
    auto *layer = new TLayerScript;
    layer->SetName(keyword);
    layer->SetDescription(description);
    AddElement(layer);
    m_current = layer;
    return layer;
}

bool TModelScript::AddLayerProp(const QString &name, const QString &value)
{
    TLayerScript *layer = m_current.get();
    if (!layer)
        return false;
    layer->AddProperty(TStringElement::CreateAll(name, value));
    return true;
}

std::vector<TLayerScript *> TModelScript::LayerScripts()
{
    std::vector<TLayerScript *> layers;
    for (int i = 0; i < GetCount(); ++i)
        if (auto *layer = ElementAs<TLayerScript>(Get(i)))
            layers.push_back(layer);
    return layers;
}

void TModelScript::FillWildNames(const QString &dataDirectory, TEntity *catalogue)
{
    for (TLayerScript *layer : LayerScripts())
        layer->FillWildNames(dataDirectory, catalogue);
}

TModelScript *ReadLayerScriptText(const QString &text, const QString &scriptName)
{
    auto *script = new TModelScript;
    script->SetName(scriptName);
    const QStringList lines = SplitTextLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')) ||
            (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))))
            continue;
        // Only the first "=" divides the pair, so "@A=B=C" gives the name "@A" and the value
        // "B=C".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? line : line.left(eq).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        if (eq < 0 || !script->AddLayerOrParameter(name, value)) {
            // A property name is refused only when no layer is open yet, which is why the name
            // alone is enough to pick the reason.
            const QString why = eq < 0                           ? QStringLiteral("chybí znak =")
                                : IsLayerPropertyName(name)      ? QStringLiteral("vlastnost před první vrstvou")
                                                                 : QStringLiteral("neznámé jméno %1").arg(name);
            // The number counts from 1 and includes blank and skipped lines, so it is the line a
            // text editor shows. The reason and the line go in by one arg call, so a "%4" within
            // the reason is not filled in.
            protocolLine(QStringLiteral("Předpis vrstev %1, řádek %2 vynechán (%3): %4")
                                      .arg(scriptName)
                                      .arg(i + 1)
                                      .arg(why, line.left(80)));
        }
    }
    return script;
}

TModelScript *ReadLayerScriptFile(const QString &fileName)
{
    DecodedText decoded;
    if (!ReadTextFile(DiskPath(fileName), decoded)) {
        protocolLine(QStringLiteral("Předpis vrstev %1 nelze přečíst").arg(fileName));
        return nullptr;
    }
    return ReadLayerScriptText(decoded.text, fileName);
}

// ---------------------------------------------------------------------------

TDirSurfer::TDirSurfer(const QString &basicDir, const QString &mask, quint16 attr)
    : m_basicDir(IsAbsolutePath(basicDir) ? basicDir : QDir::current().absoluteFilePath(NativePath(basicDir))),
      m_mask(mask), m_attr(attr), m_collator(std::make_unique<QCollator>())
{
    m_collator->setCaseSensitivity(Qt::CaseInsensitive);
    // One "*" among the filters makes the other patterns pointless, and maskTakes then skips them.
    // wildcardToRegularExpression answers an anchored expression, so "*.LIN" takes "a.lin" but not
    // "a.linx".
    for (const QString &filter : nameFiltersOfMask(mask)) {
        if (filter == QLatin1String("*"))
            m_anyName = true;
        else
            m_maskPatterns.emplace_back(QRegularExpression::wildcardToRegularExpression(filter),
                                        QRegularExpression::CaseInsensitiveOption);
    }
}

// Defined here because the header only declares QCollator, and the unique_ptr to it needs the full
// class to delete it.
TDirSurfer::~TDirSurfer() = default;

void TDirSurfer::Walk()
{
    walk(m_basicDir);
}

bool TDirSurfer::OKFilter(const QString &) const
{
    return true;
}

void TDirSurfer::AddToList(QStringList &list, const QString &path) const
{
    if (OKFilter(path))
        list << path;
}

void TDirSurfer::AddDirToPaths(QStringList &list)
{
    const QCollator &collator = *m_collator;
    // A stable sort keeps names that differ only in case in the order walk gave them.
    std::stable_sort(list.begin(), list.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    // m_paths is made at the first folder with a hit, so a walk without hits leaves it null, and
    // TakePaths hands that null on.
    if (list.isEmpty())
        return;
    if (!m_paths)
        m_paths = std::make_unique<QStringList>();
    *m_paths += list;
}

bool TDirSurfer::maskTakes(const QString &name) const
{
    if (m_anyName)
        return true;
    return std::any_of(m_maskPatterns.begin(), m_maskPatterns.end(),
                       [&name](const QRegularExpression &re) { return re.match(name).hasMatch(); });
}

void TDirSurfer::walk(const QString &folder)
{
    const QString base = withTrailingSeparator(folder);
    // One reading of the folder gives both its matches and its
    // sub-folders, each in name order.
    QStringList matches, folders;
    // The mask is not given to the iterator, because folders whose names do not match must still
    // be entered.
    QDirIterator entries(DiskPath(base), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        const QString name = info.fileName();
        const bool isFolder = info.isDir();
        if (isFolder)
            folders << name;
        // A folder can be both a match and a place to walk: with kAttrDirectory and "*.BLK" the
        // folder "KM.BLK" is listed and then entered as well.
        const bool kindTaken = isFolder ? (m_attr & kAttrDirectory) != 0 : (m_attr & ~kAttrDirectory) != 0;
        if (kindTaken && maskTakes(name))
            matches << name;
    }
    matches.sort();
    folders.sort();
    QStringList list;
    for (const QString &name : matches)
        AddToList(list, base + name);
    AddDirToPaths(list);
    for (const QString &name : folders)
        walk(base + name);
}

std::unique_ptr<QStringList> ListFilesRecursive(const QString &folder, const QString &mask, quint16 attr)
{
    TDirSurfer surfer(folder, mask, attr);
    surfer.Walk();
    return surfer.TakePaths();
}

std::unique_ptr<QStringList> ListFiles(const QString &folder, const QString &mask, quint16 attr)
{
    const QString base = withTrailingSeparator(folder);
    const QStringList names = listFolder(base, mask, attr);
    if (names.isEmpty())
        return nullptr;
    auto paths = std::make_unique<QStringList>();
    for (const QString &name : names)
        *paths << base + name;
    return paths;
}

} // namespace pluvo
