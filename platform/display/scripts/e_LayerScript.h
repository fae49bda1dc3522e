#pragma once

// Layer scripts: a map project described as an ordered list of layers. A
// TModelScript holds one TLayerScript per layer; each layer names its source
// kind (the keyword: LIN, ARE, PNT, TXT, LINSYM, KYR, ELEMENT, RAS, FILE,
// TAB), a source description (a file, a folder or a wildcard pattern; a
// leading "+" walks the sub-folders too) and a property list of (name,
// value) items: "@" sets a published property of what the layer makes,
// "!" and "-" filter the objects read by their codes.
//
// FillWildNames turns every description into concrete paths, children of
// the layer script: "PATH" elements found on disk, or entries of a
// catalogue of known files (groups named by the upper-case extension,
// entries named by the upper-case full path). Path texts keep the program's
// shape ("\" between folders) and both "\" and "/" separate.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <QRegularExpression>
#include <QStringList>

#include <memory>
#include <vector>

class QCollator;

namespace pluvo {

class TEntity;
class TPropertyList;
class TStringElement;

// The source keywords that start a layer in the text form of a script.
bool IsLayerScriptKeyword(const QString &name);
// Whether a property name is one a layer keeps ("!", "+", "-", "<", ">",
// "@" first).
bool IsLayerPropertyName(const QString &name);

// The source kind of a file by its upper-cased extension (".LIN" gives
// "LIN", ".SHP" "ARE", ".DBF" "TAB", an unknown one "FILE").
QString LayerTypeFromExtension(const QString &extension);
// Whether a file of the upper-cased extension is a member of a TopoL block
// and stands for its block folder.
bool IsTopoLBlockMember(const QString &extension);
// A path that names a drive (":"), starts with "\" or with "/".
bool IsAbsolutePath(const QString &path);
// The folder part of a path text (without its last separator) and the
// name part after it; either separator counts.
QString PathFolderPart(const QString &path);
QString PathNamePart(const QString &path);
// The extension of the name part with its point; empty when it has none.
QString PathExtension(const QString &path);

class TLayerScript : public TRectEntity {
    PLUVO_CLASS(TLayerScript, TRectEntity)
public:
    QString Description() const { return m_description; }
    void SetDescription(const QString &value) { m_description = value; }
    bool GoIntoDirs() const { return m_description.startsWith(QLatin1Char('+')); }
    void SetGoIntoDirs(bool on);

    // The property list, none before the first property.
    TPropertyList *GetProperties() const;
    // Appends the item, creating the list on first use.
    void AddProperty(TStringElement *item);
    TStringElement *AddPropertyByName(const QString &name);
    qint32 GetIntegerProp(const QString &name) const;
    double GetDoubleProp(const QString &name) const;
    void SetIntegerProp(const QString &name, qint32 value);
    void SetDoubleProp(const QString &name, double value);
    // Frees every child, forgets the list and clears the description.
    void FreeAll() override;

    // Replaces the path children by what the description names today: on
    // disk (relative descriptions behind the data directory) or, for a
    // relative description with a catalogue given, among the catalogue's
    // entries.
    void FillWildNames(const QString &dataDirectory, TEntity *catalogue);
    // The concrete sources in order: the values of "PATH" children and the
    // paths of catalogue entries.
    QStringList Paths();

private:
    TPropertyList *propertyList();
    void freePaths();
    void fillFromDisk(const QString &dataDirectory);
    void fillFromCatalogue(TEntity *catalogue, const QString &extension);
    void addPathInFront(const QString &path);
    void addPathsInFront(const QStringList &paths);

    QString m_description;
    ChildField<TPropertyList> m_properties;
};

class TModelScript : public TRectEntity {
    PLUVO_CLASS(TModelScript, TRectEntity)
public:
    // One pair of the text form: a keyword starts a layer, a property name
    // adds to the current layer; anything else is dropped. Answers whether
    // the pair was taken.
    bool AddLayerOrParameter(const QString &name, const QString &value);
    TLayerScript *AddLayerScript(const QString &keyword, const QString &description);
    // Nothing without a current layer.
    bool AddLayerProp(const QString &name, const QString &value);
    TLayerScript *CurrentLayerScript() const { return m_current.get(); }
    void FillWildNames(const QString &dataDirectory, TEntity *catalogue);
    std::vector<TLayerScript *> LayerScripts();

private:
    WeakRef<TLayerScript> m_current;
};

// Reads the text form of a layer script: one pair name=value a line, blank
// lines and lines starting with ";" or "#" skipped, a line "[...]" (a
// section header) skipped. A line that is no pair, or whose pair the script
// does not take, is dropped with one protocol line naming the script and
// the line's number. The caller owns the answer.
TModelScript *ReadLayerScriptText(const QString &text, const QString &scriptName);
// The same from a file (UTF-8 or Windows-1250); none, with a protocol line,
// when the file cannot be read.
TModelScript *ReadLayerScriptFile(const QString &fileName);

// The folder walker of the expansion: every folder below BasicDir, its
// own matches (sorted without regard to case) before those of its
// sub-folders.
class TDirSurfer {
public:
    TDirSurfer(const QString &basicDir, const QString &mask, quint16 attr);
    virtual ~TDirSurfer();

    QString BasicDir() const { return m_basicDir; }
    QString FMask() const { return m_mask; }
    quint16 Attr() const { return m_attr; }
    // The paths found, none before the first hit; the caller takes them.
    std::unique_ptr<QStringList> TakePaths() { return std::move(m_paths); }

    void Walk();
    virtual bool OKFilter(const QString &path) const;
    virtual void AddToList(QStringList &list, const QString &path) const;
    virtual void AddDirToPaths(QStringList &list);

private:
    void walk(const QString &folder);
    // Whether an entry name is one the mask takes (without regard to case).
    bool maskTakes(const QString &name) const;

    QString m_basicDir;
    QString m_mask;
    quint16 m_attr;
    std::unique_ptr<QStringList> m_paths;
    // Made once for the whole walk: each folder's listing is read once
    // and sorted with them.
    std::vector<QRegularExpression> m_maskPatterns;
    bool m_anyName = false;
    std::unique_ptr<QCollator> m_collator;
};

// Attribute bits of a listing: folders, and every other kind of entry.
inline constexpr quint16 kAttrDirectory = 16;
inline constexpr quint16 kAttrAnyFile = 495;

// The entries of the folder and all its sub-folders matching the mask;
// none when nothing matched.
std::unique_ptr<QStringList> ListFilesRecursive(const QString &folder, const QString &mask, quint16 attr);
// The entries of the one folder matching the mask, in listing order.
std::unique_ptr<QStringList> ListFiles(const QString &folder, const QString &mask, quint16 attr);

} // namespace pluvo
