#pragma once

// Map-sheet production: a map space (one sheet of a series) made into a
// finished map sheet. The template builds the sheet, the sheet's target
// view is centred on the map space, the views' layer scripts find their
// data files in the data folder, the views read their models and the
// template's command file fills the texts. Scripts run TMapCreator, which
// hands the work to a TMapSheetFiller made for the one production.
//
// Finding files is sped up by the data folder's index "MIND.mix", a model
// file listing the folder's files by extension. An index is checked before
// it is used (present, of this folder, current); the person is asked
// before a missing or faulty one is made, an outdated one is refreshed
// without asking. The installation's scripts write the index
// ("Mapper\Mapper_Create_MIND.qex", "…_Reindex.qex", run by the main tool
// to their end); without them the program's own indexer writes it. Either
// way the index is written before production goes on.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

#include <vector>

namespace pluvo {

class TDesktop;
class TEntity;
class TMapSpace;
class TStringElement;
class TView;

// The index file of a data folder and its two parts.
inline constexpr char kDataFolderIndexFile[] = "MIND.mix";
inline constexpr char kIndexCreateScript[] = "Mapper\\Mapper_Create_MIND.qex";
inline constexpr char kIndexReindexScript[] = "Mapper\\Mapper_Create_MIND_Reindex.qex";

// What a data folder's index is found to be.
enum class DataFolderIndexState { Missing, Unreadable, Faulty, WrongPath, Outdated, Current };

// The views of a sheet in order, those of nested layouts where they stand.
void MapSheetViews(TDesktop *sheet, std::vector<WeakRef<TView>> &views);

// The state of the index in the folder (loaded and checked, then freed).
DataFolderIndexState CheckDataFolderIndex(const QString &folder);
// The state of a loaded index root for the folder (Missing for none).
DataFolderIndexState CheckDataFolderIndexRoot(TElement *root, const QString &folder);
// The program's own indexer: writes "MIND.mix" into the folder, listing
// every file and folder below it by extension, with the folder's checksum
// plus 1. False (and the old file as it was) when it cannot be written.
bool WriteDataFolderIndex(const QString &folder);

class TMapSheetFiller : public TTool {
    PLUVO_CLASS(TMapSheetFiller, TTool)
public:
    TMapSheetFiller();

    // A map space (or none) becomes the map space, the one before released;
    // a string element replaces the child string element of its name;
    // anything else is ignored. The tool's Input stays unset.
    void SetInput(TElement *input) override;
    TMapSpace *MapSpace() const { return m_mapSpace.get(); }

    bool FillGraphics() const { return m_fillGraphics; }
    void SetFillGraphics(bool on) { m_fillGraphics = on; }
    bool NoMIND() const { return m_noMind; }
    void SetNoMIND(bool on) { m_noMind = on; }
    // The folder whose index is being written; index scripts read it.
    QString ActualDataDir() const { return m_actualDataDir; }
    void SetActualDataDir(const QString &folder) { m_actualDataDir = folder; }
    // The loaded indexes, one entry per folder; made on first read.
    TEntity *MINDs();
    // The template file name of the last production.
    QString TemplateName() const { return m_templateName; }

    // Builds the sheet (the output, owned by the caller); none without a
    // template file.
    void DoIt() override;

    // The file list of a folder's index: from the cache, else loaded and
    // checked, made or refreshed as needed; none when there is no usable
    // index.
    TEntity *FolderIndexList(const QString &folder);

private:
    QString stringInput(const QString &name) const;
    void placeTargetView(TDesktop *sheet);
    void searchFiles(TView *view, const QString &dataDirectory);
    // Runs an index script for the folder (the program's indexer when the
    // installation has none) to its end.
    void writeIndex(const QString &folder, const char *script);

    ChildField<TMapSpace> m_mapSpace;
    QString m_templateName;
    bool m_fillGraphics = true;
    ChildField<TEntity> m_minds;
    bool m_noMind = false;
    QString m_actualDataDir;
};

class TMapCreator : public TTool {
    PLUVO_CLASS(TMapCreator, TTool)
public:
    TMapCreator();

    TMapSpace *MapSpace() const;
    void SetMapSpace(TMapSpace *space);
    QString DataDirectory() const { return m_dataDirectory; }
    void SetDataDirectory(const QString &folder) { m_dataDirectory = folder; }
    QString TemplateName() const { return m_templateName; }
    void SetTemplateName(const QString &name) { m_templateName = name; }
    bool FillGraphics() const { return m_fillGraphics; }
    void SetFillGraphics(bool on) { m_fillGraphics = on; }
    bool NoMIND() const { return m_noMind; }
    void SetNoMIND(bool on) { m_noMind = on; }

    // A filler made, fed, run and freed; its sheet becomes the output
    // (owned by the caller).
    void DoIt() override;

private:
    QString m_dataDirectory;
    QString m_templateName;
    bool m_fillGraphics = true;
    bool m_noMind = false;
};

} // namespace pluvo
