#pragma once

// Rasters grouped by directory: a collection holds the rasters of one
// directory and file filter, a repository holds collections and finds them
// by directory and filter, and TLoadRasters fills a collection with the
// georeferenced rasters of a directory. Path texts are kept as given ("\"
// or "/"); the disk is reached through DiskPath.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/plane/e_RectEntity.h"

namespace pluvo {

class TRasterCollection : public TRectEntity {
    PLUVO_CLASS(TRasterCollection, TRectEntity)
public:
    QString Directory() const { return m_directory; }
    // A separator is appended when the text does not end with one.
    void SetDirectory(const QString &directory);
    QString Filter() const { return m_filter; }
    void SetFilter(const QString &filter) { m_filter = filter; }
    // Directory + "*." + Filter; setting it splits such a text (the part
    // after the first "." of the file name, upper case, is the filter; "*"
    // without a ".").
    QString DirectoryAndFilter() const;
    void SetDirectoryAndFilter(const QString &text);

    int Color = 0;
    double MaxScale = 0;
    bool Visible = true;
    bool Invert = false;
    QString Comment;

    // The directory with a separator at its end ("\" unless the text uses
    // only "/").
    static QString WithSeparator(const QString &directory);
    // Splits a directory-and-file text into the directory (with its
    // separator) and the filter.
    static void SplitDirectoryAndFilter(const QString &text, QString &directory, QString &filter);

private:
    QString m_directory;
    QString m_filter;
};

class TRasterRepository : public TOwnerEntity {
    PLUVO_CLASS(TRasterRepository, TOwnerEntity)
public:
    // The collection whose DirectoryAndFilter is the text (any letter case);
    // the actual collection is tried first. Nil when none is.
    TRasterCollection *GetCollectionByDirectoryAndFilter(const QString &text);
    // The collection of the directory (any letter case, a separator added
    // when missing) and the filter (any letter case).
    TRasterCollection *GetCollectionByDirectoryAndFilter(const QString &directory, const QString &filter);

    TRasterCollection *ActualCollection() const { return m_actual.get(); }
    void SetActualCollection(TRasterCollection *c) { m_actual = c; }
    void SetFindDirectoryAndFilter(const QString &text) { GetCollectionByDirectoryAndFilter(text); }
    QString Comment;

private:
    template <typename Match> TRasterCollection *findCollection(Match match);
    WeakRef<TRasterCollection> m_actual;
};

// Fills a collection (the input, or a new one added to the input
// repository) with the georeferenced rasters of a directory; rasters
// without a placement and files of other kinds are passed over. Error 1:
// the directory does not exist.
class TLoadRasters : public TTool {
    PLUVO_CLASS(TLoadRasters, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    QString Filter() const { return m_filter; }
    void SetFilter(const QString &filter) { m_filter = filter.toUpper(); }
    QString CollectionName;
    QString Directory;
    int Color = 0;

    // The extensions a filter of "*" takes.
    static bool IsRasterExtension(const QString &upperSuffix);

private:
    QString m_filter;
};

void RegisterRasterCollectionClasses();

} // namespace pluvo
