#pragma once

// The base of every platform object: identity, name, owners, messages and
// properties read and written by name.

#include "platform/core/elements/OwnerList.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/elements/WeakRef.h"

#include <QSet>
#include <QString>

#include <atomic>
#include <memory>
#include <new>
#include <vector>

namespace pluvo {

class TEntity;
class TElement;
class TPluvoMessage;
class TPluvoClass;
class TValueReader;
class TValueWriter;

// Pass marks: a program-wide number renewed before each walk that marks the
// tree in the elements' IDs (ResetID, and the model-file writer after it).
// An element whose ID equals the current mark has been visited. Marks are
// negative and never -1 (the ID of a new element), -2 (a nested record of a
// model file) nor 0 or above (IDs given by savers), so a mark never collides
// with a real ID. Pass marks belong to the main thread.
int NewPassMark();
int CurrentPassMark();
// Where the next NewPassMark continues from (tests reach the wrap-around
// with it).
void SetCurrentPassMark(int mark);

// The elements one walk has visited (WholeCount, WholeSize). Read-only walks
// keep their marks here, apart from the IDs, which belong to saves and
// ResetID: a handler that asks for a count while a save lets messages run
// must not disturb the numbers the save keeps in the IDs.
class WalkVisits {
public:
    void visit(const TElement *e) { m_seen.insert(e); }
    bool seen(const TElement *e) const { return m_seen.contains(e); }

private:
    QSet<const TElement *> m_seen;
};

// Owner searches shared by owner elements and owner entities: they look
// through an envelope owner at the element it stands for.
TElement *FindOwnerClassIn(const OwnerList &owners, const ClassInfo &c);
TElement *FindOwnerNameIn(const OwnerList &owners, const QString &name);

// One step of an owner search (FindClassInOwners and its siblings): tells
// whether the search met the element before, so that an owner cycle ends
// the search instead of the stack.
class OwnerSearchStep {
public:
    explicit OwnerSearchStep(const TElement *element);
    ~OwnerSearchStep();
    OwnerSearchStep(const OwnerSearchStep &) = delete;
    OwnerSearchStep &operator=(const OwnerSearchStep &) = delete;
    bool metBefore() const { return m_metBefore; }

private:
    bool m_metBefore = false;
};

class TElement {
public:
    using inherited = TElement;
    using Self = TElement;
    static const ClassInfo &staticClass();
    virtual const ClassInfo &classInfo() const { return staticClass(); }
    static void declareProperties(PropertyTable<TElement> &t);

    TElement();
    TElement(const TElement &) = delete;
    TElement &operator=(const TElement &) = delete;
    virtual ~TElement();

    // Freeing. `delete element` frees in two phases: first, while the
    // element is still whole, it lets go of the rest of the model (its
    // reference number, so references to it read as none; then beforeFree:
    // its owners, its children); only then do the destructors run. Handlers
    // that a long free lets through therefore never meet a half-destroyed
    // object. An element destroyed without delete (a local or a member)
    // does the same work in its destructors, and lets no messages run.
    void operator delete(TElement *element, std::destroying_delete_t);
    bool IsBeingFreed() const { return flags() & FlagFreeing; }

    // Identity. -1 when new; savers number elements 0, 1, 2 ...; ResetID
    // puts the pass mark here.
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }

    QString ClassName() const { return classInfo().name; }
    bool InheritsFrom(const ClassInfo &c) const { return classInfo().inheritsFrom(&c); }
    template <typename T> bool Is() const { return InheritsFrom(T::staticClass()); }

    // Name.
    virtual QString GetName() const;
    virtual void SetName(const QString &name);
    virtual bool StoreName() const { return false; }

    // Sizes. WholeSize counts every element held once; the walk keeps its
    // visits apart from the IDs.
    virtual int GetSize() const;
    int GetWholeSize() const;
    virtual int SumSizeUnmarked(WalkVisits &visits) const;

    // Owners. The base keeps none.
    virtual TElement *GetOwnerEntity(int index) const;
    virtual void PutOwner(int index, TElement *item);
    virtual int GetOwnersCount() const { return 0; }
    virtual void AddOwner(TElement *owner);
    virtual void RemoveOwner(TElement *owner);
    virtual bool IsMyOwner(const TElement *owner) const;
    virtual bool NoOwners() const { return GetOwnersCount() < 1; }
    // True for classes that keep a list of their holders: only those may be
    // held by several containers at once.
    virtual bool KeepsOwnersList() const { return false; }
    virtual TElement *FindOwnerClass(const ClassInfo &c) const;
    virtual TElement *FindOwnerName(const QString &name) const;
    virtual TElement *FindClassInOwners(const ClassInfo &c);
    virtual TElement *FindClassWithOwnerInOwners(const ClassInfo &c, const TElement *owner);
    virtual TElement *FindFirstClassWithOwnerInOwners(const ClassInfo &c, const TElement *owner);
    // The owners list of a class that keeps one (owner elements and owner
    // entities); none for the others.
    virtual const OwnerList *KeptOwners() const { return nullptr; }
    // May a container free this element? True with at most one owner, else
    // only when every owner's CanFreeElement agrees.
    virtual bool IsPossibleToFree();

    virtual bool NoElements() const { return true; }

    // Marks.
    void ResetID();
    virtual void ResetIDs();

    // Old stream format ("TPF0"): the element's own record. Save writes the
    // class name and the ID; Load reads the ID (the loader has read the
    // class name and created the element by it). `index` holds the elements
    // read so far, in file order.
    virtual void Load(TValueReader &reader, TEntity *index);
    virtual void Save(TValueWriter &writer);

    // An element of the same class standing in for this one, named
    // "Obálka: " and the name.
    virtual TElement *CreateEnvelope();

    // Messages (delivered by the world's queue).
    virtual void HandleMessage(TPluvoMessage *&message, bool &handled);
    virtual void OwnersHandleMessage(TPluvoMessage *&message, bool &handled);
    virtual void SendMsg(int msg, TElement *receiver, TElement *data, bool killData);
    virtual void PostMsg(int msg, TElement *receiver, TElement *data, bool killData);
    virtual void SendMsgToOwners(int msg, TElement *data, bool killData);
    virtual void PostMsgToOwners(int msg, TElement *data, bool killData);
    void PostTextMsg(int msg, const QString &text, TElement *receiver = nullptr);
    void PostTextMsgToOwners(int msg, const QString &text);
    virtual void OnTimer() {}

    // Dotted-path command lines.
    virtual QString ExecuteCommandLine(const QString &commandLine);
    virtual QStringList ExecuteCommandLineToList(const QString &commandLine);
    virtual TElement *ExecuteCommandLineToElement(const QString &commandLine);

    // Published properties by name, as texts.
    virtual bool HasPropertyByName(const QString &name) const;
    virtual QString GetPropertyStringByName(const QString &name) const;
    virtual void SetPropertyStringByName(const QString &name, const QString &value);
    virtual qint64 GetPropertyLongIntByName(const QString &name) const;
    virtual void SetPropertyLongIntByName(const QString &name, qint64 value);
    virtual int GetPropertyIntByName(const QString &name) const;
    virtual void SetPropertyIntByName(const QString &name, int value);
    virtual bool GetPropertyBooleanByName(const QString &name) const;
    virtual void SetPropertyBooleanByName(const QString &name, bool value);
    int LastPropertyIndex() const { return classInfo().propertyCount() - 1; }

    // Flags kept beside the ID, changed atomically. FlagHasHandle tells the
    // destructor to drop the element's reference number; FlagDying is set
    // when the element lets go of its number, after which no number is given
    // out; FlagFreeing marks an element in the first phase of its free.
    // FlagHeldChildren marks an entity that keeps children as plain values
    // and makes them when its list is first looked at (TEntity).
    // FlagWoken marks one whose kept children were made since (see
    // TEntity::KeepWokenChildrenAsValues). FlagHeldWrite marks one whose
    // kept children a save is writing (TEntity::BeginHeldWrite).
    enum : quint32 {
        FlagHasHandle = 1u,
        FlagDying = 2u,
        FlagFreeing = 4u,
        FlagHeldChildren = 8u,
        FlagWoken = 16u,
        FlagHeldWrite = 32u
    };
    // The bits from kFlagBits up belong to the reference numbers (they keep
    // the element's number there): every flag must lie below them.
    static constexpr int kFlagBits = 6;
    static constexpr quint32 kAllFlags =
        FlagHasHandle | FlagDying | FlagFreeing | FlagHeldChildren | FlagWoken | FlagHeldWrite;
    static_assert(kAllFlags < (1u << kFlagBits), "a flag would overlap the reference number kept above the flags");
    quint32 flags() const { return m_flags.load(std::memory_order_acquire); }
    void setFlag(quint32 f, bool on)
    {
        if (on)
            m_flags.fetch_or(f, std::memory_order_acq_rel);
        else
            m_flags.fetch_and(~f, std::memory_order_acq_rel);
    }
    // Sets the flags and answers those set before, in one step.
    quint32 raiseFlags(quint32 f) { return m_flags.fetch_or(f, std::memory_order_acq_rel); }

    // Read-only published values.
    int OwnersCountProp() const { return GetOwnersCount(); }
    int SizeProp() const { return GetSize(); }
    QString ClassNameProp() const { return ClassName(); }

protected:
    // The first phase of a free (see operator delete): let go of owners and
    // children while the element is whole. Overrides call their parent's.
    virtual void beforeFree() {}

    // From here on no reference number is given out for the element, and one
    // given before is taken back. Both in one step, so that a number asked
    // for by another thread at this moment is either refused or released.
    // The first step of a free, and of a destructor run without delete;
    // a second call does nothing.
    void EndReferenceNumber();

private:
    int m_id = -1;
    std::atomic<quint32> m_flags{0};
};

// An element with a stored name.
class TNameElement : public TElement {
    PLUVO_CLASS(TNameElement, TElement)
public:
    TNameElement() = default;
    QString GetName() const override;
    void SetName(const QString &name) override { storeName(name); }
    bool StoreName() const override { return m_name != nullptr; }
    int GetSize() const override;
    // The name as stored (empty when none was given).
    const QString &StoredName() const;
    // The element's fields, then the name.
    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;

private:
    void storeName(const QString &name);
    // Held apart and only when given: most elements of this branch (the
    // vertices of a map, millions of them) have no name, and one pointer
    // instead of a whole text keeps each of them a heap block smaller.
    std::unique_ptr<QString> m_name;
};

// The owners-list overrides shared by TOwnerElement and TOwnerEntity, which
// sit on different branches of the hierarchy. Destroyed, the element
// detaches itself from every owner that still lists it.
template <typename Base> class WithOwnerList : public Base {
public:
    ~WithOwnerList() override { m_owners.detachAll(this); }

    const OwnerList *KeptOwners() const override { return &m_owners; }

    TElement *GetOwnerEntity(int index) const override { return m_owners.at(index); }
    // Index 0 appends; any other index inserts there.
    void PutOwner(int index, TElement *item) override
    {
        if (index == 0)
            m_owners.add(item);
        else
            m_owners.insert(index, item);
    }
    int GetOwnersCount() const override { return m_owners.count(); }
    void AddOwner(TElement *owner) override { m_owners.add(owner); }
    void RemoveOwner(TElement *owner) override { m_owners.removeFirst(owner); }
    bool IsMyOwner(const TElement *owner) const override { return m_owners.contains(owner); }
    bool NoOwners() const override { return m_owners.count() < 1; }
    bool KeepsOwnersList() const override { return true; }
    TElement *FindOwnerClass(const ClassInfo &c) const override { return FindOwnerClassIn(m_owners, c); }
    TElement *FindOwnerName(const QString &name) const override { return FindOwnerNameIn(m_owners, name); }

protected:
    // Owners first, as the destructor would: then nothing lists the element
    // while its children go.
    void beforeFree() override
    {
        m_owners.detachAll(this);
        Base::beforeFree();
    }

    OwnerList m_owners;
};

// A named element with its own list of owners.
class TOwnerElement : public WithOwnerList<TNameElement> {
    PLUVO_CLASS(TOwnerElement, TNameElement)
public:
    TOwnerElement() = default;
};

// A second name for an element of an entity; does not own its target.
class TAliasElement : public TOwnerElement {
    PLUVO_CLASS(TAliasElement, TOwnerElement)
public:
    TElement *Element() const { return m_element; }
    void SetElement(TElement *e) { m_element = e; }

private:
    WeakRef<TElement> m_element;
};

// The end sentinel of model files.
class TYouShallNotPass : public TElement {
    PLUVO_CLASS(TYouShallNotPass, TElement)
};

} // namespace pluvo
