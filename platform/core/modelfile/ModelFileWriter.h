#pragma once

// The model-file writer: saves one element tree (a root, everything it
// holds and everything its published element references point to) into a
// ".zuk" model file, with a class record before the first element of each
// class and one element record per element, children before their entity.
// TSaver writes the older "TPF0" form from the elements' own records.

#include "platform/core/tools/t_Recursor.h"

#include <QHash>
#include <QStringList>

#include <memory>

class QIODevice;
class QSaveFile;

namespace pluvo {

class TEntity;
class TPluvoClass;
class TPluvoClasses;
class TPluvoInstance;
class TValueWriter;

class TPluvoSaver : public TRecursor {
    PLUVO_CLASS(TPluvoSaver, TRecursor)
public:
    TPluvoSaver();
    ~TPluvoSaver() override;

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }
    bool NoGandalf() const { return m_noGandalf; }
    void SetNoGandalf(bool on) { m_noGandalf = on; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &comment) { m_comment = comment; }

    // The class table of this save: the registry's entries met so far,
    // sorted by name (shared with the registry, owned by neither alone).
    TPluvoClasses *PluvoClasses() const { return m_classes.get(); }
    TElement *ActualElement() const;
    int ActualPropertyIndex() const { return m_actualPropertyIndex; }
    // The property accessor, pointed at the actual element when asked for.
    TPluvoInstance *Instance() const;
    // The protocol lines this save posted (schema differences, odd child
    // lists), in order.
    const QStringList &ProtocolLines() const { return m_protocol; }

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    // An entity is entered only while it has no record in this file: its
    // children were all written before it.
    bool QGoInside(TElement *element) override;
    bool QProcessAfter(TElement *) override { return true; }
    void Process(TElement *element) override;
    // Children kept as values are written from the values (see
    // writeHeldChildren), the others visited.
    void GoInside(TElement *element) override;

    virtual void Prepare();
    virtual void ResetModelIDs();
    virtual void SaveInfo() = 0;
    // True when the element's class already has its record in this file.
    virtual bool CheckClass();
    virtual void SaveClass(TPluvoClass *entry) = 0;
    virtual void NewElement() = 0;
    virtual void SaveProperties();
    virtual void SaveElements(bool hasChildren) = 0;
    virtual void SaveInteger(qint32 value) = 0;
    virtual void SaveChar(QChar value) = 0;
    virtual void SaveFloat(double value) = 0;
    virtual void SaveString(const QString &value) = 0;
    virtual void SaveElement(TElement *target) = 0;

protected:
    // What the file needs of one class: its number and the properties that
    // may carry a value (readable, writable, not declared never stored).
    struct ClassSlot {
        TPluvoClass *entry = nullptr;
        int number = 0;
        std::vector<int> candidates;
    };

    void protocol(const QString &line);
    // The class number of the actual element's class.
    int ActualClassNumber() const { return m_actualSlot ? m_actualSlot->number : -1; }
    // A reference to an element of the walked tree that has no record yet:
    // the writer leaves room for its index and fills it in when the element
    // is written (see WriteForwardReference).
    virtual void WriteForwardReference(TElement *target) = 0;
    virtual void PatchForwardReference(qint64 offset, int index) = 0;

    QString m_fileName;
    bool m_noGandalf = false;
    QString m_comment;
    // The class table and the accessor are the saver's own helpers, not
    // children of it.
    std::unique_ptr<TPluvoClasses> m_classes;
    std::unique_ptr<TPluvoInstance> m_instance;
    int m_actualRecord = -1; // the actual element's index in this file
    int m_actualPropertyIndex = 0;
    int m_counter = 0;
    int m_mark = 0;
    int m_nesting = 0;
    // Elements by their index in this file, to tell a reference to an
    // element written here from an element carrying an index of another
    // save. They belong to the tree the save walks, which holds them for
    // the whole save.
    std::vector<TElement *> m_written;
    // Forward references waiting for their target's index.
    QHash<TElement *, std::vector<qint64>> m_forward;
    QHash<const ClassInfo *, ClassSlot *> m_slots;
    std::vector<std::unique_ptr<ClassSlot>> m_slotStore;
    ClassSlot *m_actualSlot = nullptr;
    QStringList m_protocol;
    bool m_gauge = false;

    // How a reference to the target is written.
    enum class RefForm { Index, Forward, Nested };
    RefForm referenceForm(const TElement *target) const;
    // Writes the target and what it holds inside the referring record.
    void saveNested(TElement *target);
    // An entity whose children are being written from values: how many and
    // the file index of the first (its own record lists them).
    struct HeldWrite {
        TEntity *entity = nullptr;
        int count = 0;
        int first = 0;
    };
    // The entity whose children were last written from values, when it is
    // the one written now.
    const HeldWrite *heldWriteOf(const TElement *element) const;

private:
    void startGauge();
    void endGauge();
    // Writes the children an entity keeps as values, one record each
    // through a stand-in element of their class, without making them.
    void writeHeldChildren(TEntity *entity, int count);
    void endHeldWrites();

    // Entities between the writing of their children from values and their
    // own record (nested references may stack them). They belong to the
    // walked tree, which holds them for the whole save.
    std::vector<HeldWrite> m_heldWrites;
    // One stand-in element per class of children written from values.
    QHash<const ClassInfo *, TElement *> m_standIns;
    std::vector<std::unique_ptr<TElement>> m_standInStore;
};

// Writes the model file through a value writer on a temporary file beside
// the target; the target is replaced only when the whole file is written.
class TStreamSaver : public TPluvoSaver {
    PLUVO_CLASS(TStreamSaver, TPluvoSaver)
public:
    TStreamSaver();
    ~TStreamSaver() override;

    TValueWriter *Writer() const { return m_writer; }
    // Writes into this open device instead of a file replaced on success
    // (the caller owns it and puts it in place); none: the file name.
    void SetDevice(QIODevice *device) { m_device = device; }

    void DoIt() override;
    void SaveInfo() override;
    void SaveClass(TPluvoClass *entry) override;
    void NewElement() override;
    void SaveProperties() override;
    void SaveElements(bool hasChildren) override;
    void SaveInteger(qint32 value) override;
    void SaveChar(QChar value) override;
    void SaveFloat(double value) override;
    void SaveString(const QString &value) override;

    void SaveElement(TElement *target) override;

protected:
    void WriteForwardReference(TElement *target) override;
    void PatchForwardReference(qint64 offset, int index) override;

private:
    TValueWriter *m_writer = nullptr;
    QIODevice *m_device = nullptr; // the caller's, for one save
};

// The saver callers create by name.
class TSave : public TStreamSaver {
    PLUVO_CLASS(TSave, TStreamSaver)
public:
    TSave() = default;
    explicit TSave(const QString &fileName) { SetFileName(fileName); }
};

// Writes the older "TPF0" form: each element's own Save record, children
// before their entity. Its Name is the file name. The caller gives the tree
// a pass mark (ResetID) first; only elements carrying a mark not above the
// current one are written.
class TSaver : public TRecursor {
    PLUVO_CLASS(TSaver, TRecursor)
public:
    TSaver();
    explicit TSaver(const QString &fileName);

    void DoIt() override;
    bool QProcessAfter(TElement *) override { return true; }
    void Process(TElement *element) override;

private:
    TValueWriter *m_writer = nullptr;
    int m_counter = 0;
};

// Saves the tree below root into the file; raises on failure (the previous
// file stays as it was).
void SaveModelFile(TElement *root, const QString &fileName, const QString &comment = QString());
// Saves the tree into an open device (a file written beside its target
// that the caller puts in place); raises on failure. `name` names it in
// messages.
void SaveModelFile(TElement *root, QIODevice &device, const QString &name);

} // namespace pluvo
