#pragma once

// The model-file reader: turns a ".zuk" model file back into an element
// tree. Elements are created by class name and filled by property name, so
// files stay readable when classes gain, lose or retype properties, or no
// longer exist; each difference is a protocol line. Files of the older
// "TPF0" form go to TLoader.
//
// A damaged file stops the load with an error naming the file and the
// offset of the bad value; what was read up to there is freed.

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>

#include <memory>

namespace pluvo {

class TPluvoClass;
class TPluvoClasses;
class TPluvoClassProperty;
class TPluvoInstance;
class TQuickEntity;
class TValueReader;

// The file name is empty or unusable.
class EBadStreamName : public EPluvoError {
public:
    using EPluvoError::EPluvoError;
};

// The file is missing, of an unknown type or damaged.
class EBadStream : public EPluvoError {
public:
    using EPluvoError::EPluvoError;
};

class TPluvoLoader : public TTool {
    PLUVO_CLASS(TPluvoLoader, TTool)
public:
    TPluvoLoader();
    ~TPluvoLoader() override;

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }
    // When set, every loaded element is also added to it.
    TEntity *ContainerEntity() const;
    void SetContainerEntity(TEntity *entity);
    // When set, the elements of records that nothing ends up holding (a
    // damaged or odd file) are freed as the load ends; the Output stays.
    bool FreesUnheld() const { return m_freesUnheld; }
    void SetFreesUnheld(bool on) { m_freesUnheld = on; }
    // When set, the program's windows take their events in turns while
    // the file is read (every kWindowTurnMs of reading, with the pending
    // messages): they paint and answer input during a long load. Whoever
    // asks for it guards what a person may start meanwhile.
    bool GivesWindowTurns() const { return m_windowTurns; }
    void SetGivesWindowTurns(bool on) { m_windowTurns = on; }
    static constexpr int kWindowTurnMs = 25;
    // The turns the windows had during the last load.
    int WindowTurns() const { return m_windowTurnCount; }
    // The scratch list of every element created from a record, in file
    // order (does not own them). Exists only during a load.
    TQuickEntity *Container() const { return m_container.get(); }

    // The class records of the file, in file order: an entry's position is
    // its class number; its children are the record's properties.
    TPluvoClasses *PluvoClasses() const { return m_classes.get(); }
    TPluvoClass *ActualClass() const;
    // The element of the record being read (found in the container).
    TElement *ActualElement() const;
    int ActualPropertyIndex() const { return m_actualPropertyIndex; }
    // The property accessor, pointed at the actual element when asked for.
    TPluvoInstance *Instance() const;
    int LastElementIndex() const { return m_lastElementIndex; }
    const QStringList &ProtocolLines() const { return m_protocol; }

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    virtual void StartGauge();
    virtual void EndGauge();
    virtual void UpdateGauge() {}
    virtual qint64 GetGaugeMax() = 0;
    virtual void Prepare();
    virtual void Finish();
    virtual void PrepareClasses();
    virtual void LoadInfo() = 0;
    virtual void LoadClasses() {}
    virtual void LoadClass() = 0;
    virtual void AddClass(const QString &name);
    virtual void AddClassProperty(const QString &name, int fileKind);
    virtual void LoadAll() = 0;
    virtual void NewElement(int classNumber);
    virtual void LoadProperties() = 0;
    virtual void LoadElements() = 0;
    virtual void AddNextElement(int index);

protected:
    // One property of a class record, resolved once per record.
    struct FileProp {
        TPluvoClassProperty *entry = nullptr;
        const PropInfo *prop = nullptr; // the class's own property; null when lost
        int trueIndex = -1;             // -1: values are read and dropped
        int fileKind = 0;
        int ownKind = 0;
        bool convert = false;
        bool writable = false;
    };
    struct FileClass {
        TPluvoClass *entry = nullptr;
        const ClassInfo *cls = nullptr; // the class elements are created of
        std::vector<FileProp> props;
        bool held = false; // records kept as values until an entity lists them
    };
    // A value read for one property, in the shape of its kind.
    struct Value {
        int kind = 0;
        PropValue v;
    };
    // An element reference to a record further on in the file (as our
    // writer leaves for references to elements of the tree written later).
    struct PendingReference {
        int record = -1; // the referring element's position in the container
        const FileProp *prop = nullptr;
        const TPluvoClass *entry = nullptr; // the referring element's class record
        int index = 0;
    };

    void protocol(const QString &line);
    // Writes a value into the actual element when the class property takes
    // it (index, kind and access as the file record resolved them). Every
    // value read for the actual element comes here, also those of properties
    // its class does not have, so that a reader of an older form can take
    // them its own way.
    virtual void SetProperty(const FileProp &fp, const Value &value);
    // `entry` is the element's class record (its name goes into protocol
    // lines).
    void setPropertyOf(TElement *element, const TPluvoClass *entry, const FileProp &fp, const Value &value);
    // Adds the child at that container position to the entity of the actual
    // record (none when that record is no entity).
    void addChildTo(TEntity *entity, int index);
    const FileClass &actualFileClass() const { return *m_fileClasses[size_t(m_actualClass)]; }
    // Frees every element read so far; nothing stays linked to them.
    void freeLoaded();
    void resolvePending();
    static bool keepsOwners(const TElement *e);

    // Records kept as values (KeepRecordsAsValues): the container holds a
    // mark at their position until the entity that lists them takes them
    // as values or they are made into elements.
    struct HeldSlot {
        int taker = -1; // the container position of the entity that took it
        int index = -1; // its entry in m_open while open; the slot the taker answered
        bool isOpen() const { return taker < 0 && index >= 0; }
    };
    struct OpenRecord {
        int classNumber = 0;
        size_t first = 0; // its values in m_heldValues
        int count = 0;
    };
    // The record at that container position is kept as values (taken or
    // not yet).
    bool isHeld(int record) const
    {
        return record >= 0 && record < int(m_heldOf.size()) &&
               m_container->Children()[size_t(record)] == m_heldMark.get();
    }
    // Keeps a value of the actual (held) record (not a reference: that
    // needs the element), unless the element would drop it.
    void holdValue(const FileProp &fp, const Value &value);
    // A new kept value of the actual record.
    RecordValue &newHeldValue(const FileProp &fp);
    // Makes the element of a held record nobody took, with the values kept.
    TElement *makeHeld(int record);
    // A held record is no longer open (made or taken).
    void closeOpen();
    // The element at a container position: the taker's element for a
    // record taken as values.
    TElement *recordElement(int record);
    void dropHeldBookkeeping();
    // Frees the elements read that nothing holds (see FreesUnheld).
    void freeUnheld();

    // The container, the class table and the accessor are the loader's own
    // helpers, not children; the loaded elements are the caller's.
    QString m_fileName;
    WeakRef<TEntity> m_containerEntity;
    bool m_freesUnheld = false;
    bool m_windowTurns = false;
    int m_windowTurnCount = 0;
    std::unique_ptr<TQuickEntity> m_container;
    std::unique_ptr<TPluvoClasses> m_classes;
    std::unique_ptr<TPluvoInstance> m_instance;
    std::vector<std::unique_ptr<FileClass>> m_fileClasses;
    int m_actualClass = -1;
    int m_actualRecord = -1; // the actual element's position in the container
    // Container positions of the last two records read at the top level (not
    // nested in a reference): the last one, or the one before the end
    // sentinel, is the Output.
    int m_lastTopRecord = -1;
    int m_previousTopRecord = -1;
    int m_actualPropertyIndex = 0;
    int m_lastElementIndex = -1;
    // Children placed so far that keep no owners list.
    QSet<const TElement *> m_placedWithoutOwners;
    std::vector<PendingReference> m_pending;
    QStringList m_protocol;
    std::unique_ptr<TElement> m_heldMark;
    std::vector<HeldSlot> m_heldOf; // by container position, grown when a held record comes
    std::vector<OpenRecord> m_open;
    std::vector<RecordValue> m_heldValues;
    std::vector<int> m_heldProps; // the file property of each kept value
    int m_openCount = 0;
    int m_nesting = 0; // depth of records nested in references
};

class TStreamLoader : public TPluvoLoader {
    PLUVO_CLASS(TStreamLoader, TPluvoLoader)
public:
    TStreamLoader();
    ~TStreamLoader() override;

    void DoIt() override;
    qint64 GetGaugeMax() override;
    void UpdateGauge() override;
    void LoadInfo() override;
    void LoadClass() override;
    void LoadAll() override;
    void LoadProperties() override;
    void LoadElements() override;
    virtual void UseOldLoader();

protected:
    // The value reader while a file is read; none otherwise.
    TValueReader *Reader() const { return m_reader; }

private:
    Value readValue(const FileProp &fp);
    // A value of a record kept as values; the plain forms are kept as read.
    void readHeldValue(const FileProp &fp);
    // The element a reference names; `deferred` tells that it names a
    // record still to come and is set once everything is read.
    TElement *readReference(const FileProp &fp, bool &deferred);

    TValueReader *m_reader = nullptr;
    qint64 m_lastReported = 0;
    // Since the windows' last turn (GivesWindowTurns).
    QElapsedTimer m_sinceTurn;
};

// The loader callers create by name.
class TLoad : public TStreamLoader {
    PLUVO_CLASS(TLoad, TStreamLoader)
public:
    TLoad() = default;
    explicit TLoad(const QString &fileName) { SetFileName(fileName); }
};

// The reader of the older "TPF0" form: each element reads its own record.
// Its Name is the file name. Failures are message boxes; the load then
// stops without Output.
class TLoader : public TTool {
    PLUVO_CLASS(TLoader, TTool)
public:
    TLoader();
    explicit TLoader(const QString &fileName);
    void DoIt() override;
};

// The records of the class (not of its descendants) are offered to the
// entity that lists them as values (TEntity::TakeChildRecord) instead of
// being made into elements; an entity that refuses gets the element.
void KeepRecordsAsValues(const ClassInfo &c);

// Loads a model file; none when the load fails in any way.
TElement *LoadModelFile(const QString &fileName);
// The same, the windows taking their turns while it reads
// (TPluvoLoader::SetGivesWindowTurns); `turns`, when given, tells how many
// they had.
TElement *LoadModelFileGivingWindowTurns(const QString &fileName, int *turns = nullptr);

// Registers TSaver, TSave, TLoad and TLoader.
void RegisterModelFileClasses();

} // namespace pluvo
