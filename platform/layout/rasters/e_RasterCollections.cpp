/*
 * Groups rasters by directory and file filter and fills such groups from disk. TRasterCollection
 * keeps the directory and the filter apart and can join them into one text; TRasterRepository
 * looks a collection up by either form and remembers the last hit; TLoadRasters reads a directory
 * and adds the rasters that open without error to a collection. They share WithSeparator, so
 * directories are stored and compared with a closing separator.
 */
#include "platform/layout/rasters/e_RasterCollections.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/display/rasters/e_Raster.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <memory>

namespace pluvo {

namespace {

bool rcIsSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

} // namespace

PLUVO_DEFINE_CLASS(TRasterCollection, TRectEntity, "e_RasterCollections")

void TRasterCollection::declareProperties(PropertyTable<TRasterCollection> &t)
{
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
    t.add("Filter", &Self::Filter, &Self::SetFilter);
    t.field("Color", &Self::Color);
    t.field("MaxScale", &Self::MaxScale);
    t.field("Visible", &Self::Visible);
    t.field("Invert", &Self::Invert);
    t.field("Comment", &Self::Comment);
    // Not stored, because it is only Directory and Filter joined.
    t.add("DirectoryAndFilter", &Self::DirectoryAndFilter, &Self::SetDirectoryAndFilter).stored(false);
}

// A path with forward slashes only gets a slash, any other a backslash: "C:/a" becomes "C:/a/" and
// "data" becomes "data\".
QString TRasterCollection::WithSeparator(const QString &directory)
{
    if (!directory.isEmpty() && rcIsSeparator(directory.back()))
        return directory;
    const bool slashes = directory.contains(QLatin1Char('/')) && !directory.contains(QLatin1Char('\\'));
    return directory + (slashes ? QLatin1Char('/') : QLatin1Char('\\'));
}

// Cuts after the last separator or colon: "D:\maps\*.tif" gives "D:\maps\" and "TIF". A name
// without a dot gives the filter "*". The text is read again after the directory is written, so
// the two must not be the same string.
void TRasterCollection::SplitDirectoryAndFilter(const QString &text, QString &directory, QString &filter)
{
    qsizetype cut = -1;
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        if (rcIsSeparator(text[i]) || text[i] == QLatin1Char(':')) {
            cut = i;
            break;
        }
    directory = WithSeparator(text.left(cut + 1));
    const QString file = text.mid(cut + 1);
    const qsizetype dot = file.indexOf(QLatin1Char('.'));
    filter = dot >= 0 ? file.mid(dot + 1).toUpper() : QStringLiteral("*");
}

void TRasterCollection::SetDirectory(const QString &directory) { m_directory = WithSeparator(directory); }

QString TRasterCollection::DirectoryAndFilter() const { return m_directory + QStringLiteral("*.") + m_filter; }

void TRasterCollection::SetDirectoryAndFilter(const QString &text)
{
    SplitDirectoryAndFilter(text, m_directory, m_filter);
}

PLUVO_DEFINE_CLASS(TRasterRepository, TOwnerEntity, "e_RasterCollections")

void TRasterRepository::declareProperties(PropertyTable<TRasterRepository> &t)
{
    t.field("Comment", &Self::Comment);
    t.add("ActualCollection", &Self::ActualCollection, &Self::SetActualCollection).stored(false);
    t.writeOnly("FindDirectoryAndFilter", &Self::SetFindDirectoryAndFilter);
}

// The remembered collection is tried first and wins over an equal one earlier in the list. If it
// does not match it is forgotten, so a search that finds nothing leaves no current collection.
template <typename Match> TRasterCollection *TRasterRepository::findCollection(Match match)
{
    if (TRasterCollection *actual = m_actual.get(); actual && match(*actual))
        return actual;
    m_actual.reset();
    for (int i = 0; i < GetCount(); ++i)
        if (auto *c = dynamic_cast<TRasterCollection *>(Get(i)); c && match(*c)) {
            m_actual = c;
            return c;
        }
    return nullptr;
}

TRasterCollection *TRasterRepository::GetCollectionByDirectoryAndFilter(const QString &text)
{
    // The whole text is compared, so it must have the form DirectoryAndFilter gives, star and dot
    // included.
    return findCollection([&text](const TRasterCollection &c) {
        return QString::localeAwareCompare(c.DirectoryAndFilter().toUpper(), text.toUpper()) == 0;
    });
}

TRasterCollection *TRasterRepository::GetCollectionByDirectoryAndFilter(const QString &directory,
                                                                        const QString &filter)
{
    // Closing the directory first lets "D:\maps" find the collection stored as "D:\maps\".
    const QString wanted = TRasterCollection::WithSeparator(directory).toUpper();
    return findCollection([&](const TRasterCollection &c) {
        return QString::localeAwareCompare(c.Directory().toUpper(), wanted) == 0 &&
               c.Filter().compare(filter, Qt::CaseInsensitive) == 0;
    });
}

PLUVO_DEFINE_CLASS(TLoadRasters, TTool, "e_RasterCollections")

void TLoadRasters::declareProperties(PropertyTable<TLoadRasters> &t)
{
    t.field("CollectionName", &Self::CollectionName);
    t.field("Directory", &Self::Directory);
    t.add("Filter", &Self::Filter, &Self::SetFilter);
    t.field("Color", &Self::Color);
}

QString TLoadRasters::NumberToPropertyName(int number)
{
    switch (number) {
    case 0: return QStringLiteral("CollectionName");
    case 1: return QStringLiteral("Directory");
    case 2: return QStringLiteral("Filter");
    case 3: return QStringLiteral("Color");
    default: return TTool::NumberToPropertyName(number);
    }
}

// The suffix must be in upper case, as the lookup is case-sensitive.
bool TLoadRasters::IsRasterExtension(const QString &upperSuffix)
{
    static const QStringList kinds{QStringLiteral("RAS"), QStringLiteral("RAK"), QStringLiteral("CIT"),
                                   QStringLiteral("TIF"), QStringLiteral("BMP"), QStringLiteral("JPG")};
    return kinds.contains(upperSuffix);
}

// An input collection is filled further and its settings replace the tool's own; otherwise a new
// collection is made, and added to the repository if that is the input. Output and error are reset
// first, so a failed run does not show an earlier result.
void TLoadRasters::DoIt()
{
    TTool::DoIt();
    SetOutput(nullptr);
    SetError(0);
    auto *collection = dynamic_cast<TRasterCollection *>(Input());
    auto *repository = dynamic_cast<TRasterRepository *>(Input());
    if (collection) {
        CollectionName = collection->GetName();
        Directory = collection->Directory();
        SetFilter(collection->Filter());
        Color = collection->Color;
    }
    // An empty filter or "-" means that Directory carries it. Directory must then end in a
    // separator or a pattern: "D:\maps" alone would be cut to "D:\" with the filter "*".
    if (m_filter.isEmpty() || m_filter == QLatin1String("-")) {
        QString directory, filter;
        TRasterCollection::SplitDirectoryAndFilter(Directory, directory, filter);
        Directory = directory;
        SetFilter(filter);
    }
    const QString diskDirectory = DiskPath(Directory);
    if (!QFileInfo(diskDirectory).isDir()) {
        SetError(1);
        return;
    }
    // Made only after the directory check, so a missing directory leaves no empty collection in
    // the repository.
    if (!collection) {
        collection = new TRasterCollection;
        collection->SetName(CollectionName);
        collection->SetDirectory(Directory);
        collection->SetFilter(m_filter);
        collection->Color = Color;
        if (repository)
            repository->AddElement(collection);
    }
    SetOutput(collection);
    StartProgress(QStringLiteral("Rastry ") + m_filter + QStringLiteral(" z ") + Directory, 0, 0);
    SetProgressText(QStringLiteral("Čtení adresáře ..."));
    const QFileInfoList entries =
        QDir(diskDirectory).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    SetMaxProgress(int(entries.size()) - 1);
    for (int i = 0; i < int(entries.size()); ++i) {
        const QFileInfo &entry = entries[i];
        if (!entry.isFile())
            continue;
        SetProgress(i);
        SetProgressText(entry.fileName());
        const QString suffix = entry.suffix().toUpper();
        // "*" takes the known raster kinds; a named filter takes just its own suffix, even one
        // outside that list.
        if (m_filter == QLatin1String("*") ? !IsRasterExtension(suffix) : suffix != m_filter)
            continue;
        auto raster = std::make_unique<TRaster>();
        raster->SetColor(Color);
        // Names keep the directory as entered; the disk path serves only for reading it.
        const QString fileName = TRasterCollection::WithSeparator(Directory) + entry.fileName();
        raster->SetFileName(fileName);
        raster->SetName(fileName);
        try {
            // A trial opening: a raster that throws, reports an error or has no GeoRaster is freed
            // by the unique_ptr and the run goes on.
            raster->SetActive(true);
        } catch (const std::exception &) {
            continue;
        }
        if (raster->Error() > 0 || !raster->GeoRaster())
            continue;
        raster->SetActive(false);
        // The raster is switched off again by now, and release() hands it over to the collection.
        collection->AddElement(raster.release());
    }
    collection->ResetAndUpdate();
    EndProgress();
}

// InitLayoutRastersModule calls this; an element class added to this source has to join the list.
void RegisterRasterCollectionClasses()
{
    RegisterElementClasses<TRasterCollection, TRasterRepository, TLoadRasters>();
}

} // namespace pluvo
