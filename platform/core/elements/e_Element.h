#pragma once

// The base of every platform object: identity, name, owners, messages and
// properties read and written by name.

#include "platform/core/elements/Reflection.h"

#include <QString>

#include <vector>

namespace pluvo {

class TEntity;
class TElement;
class TPluvoMessage;
class TPluvoClass;
class TValueReader;
class TValueWriter;

// Pass marks: a program-wide number renewed before each walk of the tree.
// An element whose ID equals the current mark has been visited. Marks are
// negative and never -1 (the ID of a new element), -2 (a nested record of a
// model file) nor 0 or above (IDs given by savers), so a mark never collides with a real ID.
int NewPassMark();
int CurrentPassMark();

// The list of owners an element keeps (TOwnerElement, TOwnerEntity).
// Created on first need; an element held twice by one container lists that
// owner twice.
class OwnerList {
public:
    OwnerList() = default;
    OwnerList(const OwnerList &) = delete;
    OwnerList &operator=(const OwnerList &) = delete;
    ~OwnerList() { delete m_list; }

    int count() const { return m_list ? int(m_list->size()) : 0; }
    TElement *at(int i) const
    {
        return (m_list && i >= 0 && i < int(m_list->size())) ? (*m_list)[size_t(i)] : nullptr;
    }
    void add(TElement *owner);
    void insert(int index, TElement *owner);
    bool removeFirst(TElement *owner);
    bool contains(const TElement *owner) const;
    // Detaches the element from every owner, last to first, through the
    // owners' RemoveElement, then releases the list.
    void detachAll(TElement *self);
    const std::vector<TElement *> *items() const { return m_list; }

private:
    std::vector<TElement *> *m_list = nullptr;
};

// Owner searches shared by owner elements and owner entities: they look
// through an envelope owner at the element it stands for.
TElement *FindOwnerClassIn(const OwnerList &owners, const ClassInfo &c);
TElement *FindOwnerNameIn(const OwnerList &owners, const QString &name);

class TElement {
public:
    using inherited = TElement;
    using Self = TElement;
    static const ClassInfo &staticClass();
    virtual const ClassInfo &classInfo() const { return staticClass(); }
    static void declareProperties(PropertyTable<TElement> &t);

    TElement() = default;
    TElement(const TElement &) = delete;
    TElement &operator=(const TElement &) = delete;
    virtual ~TElement();

    // Identity. -1 when new; savers number elements 0, 1, 2 ...; walks put
    // the pass mark here.
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }

    QString ClassName() const { return classInfo().name; }
    bool InheritsFrom(const ClassInfo &c) const { return classInfo().inheritsFrom(&c); }
    template <typename T> bool Is() const { return InheritsFrom(T::staticClass()); }

    // Name.
    virtual QString GetName() const;
    virtual void SetName(const QString &name);
    virtual bool StoreName() const { return false; }

    // Sizes.
    virtual int GetSize() const;
    int GetWholeSize();
    virtual int SumSizeUnmarked();

    // Owners. The base keeps none.
    virtual TElement *GetOwnerEntity(int index) const;
    virtual void PutOwner(int index, TElement *item);
    virtual int GetOwnersCount() const { return 0; }
    virtual void AddOwner(TElement *owner);
    virtual void RemoveOwner(TElement *owner);
    virtual bool IsMyOwner(const TElement *owner) const;
    virtual bool NoOwners() const { return GetOwnersCount() < 1; }
    virtual TElement *FindOwnerClass(const ClassInfo &c) const;
    virtual TElement *FindOwnerName(const QString &name) const;
    virtual TElement *FindClassInOwners(const ClassInfo &c);
    virtual TElement *FindClassWithOwnerInOwners(const ClassInfo &c, const TElement *owner);
    virtual TElement *FindFirstClassWithOwnerInOwners(const ClassInfo &c, const TElement *owner);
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

    // Flags kept beside the ID; the handle flag tells the destructor to
    // drop the element's reference number.
    enum : quint32 { FlagHasHandle = 1u };
    quint32 flags() const { return m_flags; }
    void setFlag(quint32 f, bool on) { m_flags = on ? (m_flags | f) : (m_flags & ~f); }

    // Read-only published values.
    int OwnersCountProp() const { return GetOwnersCount(); }
    int SizeProp() const { return GetSize(); }
    QString ClassNameProp() const { return ClassName(); }

private:
    int m_id = -1;
    quint32 m_flags = 0;
};

// An element with a stored name.
class TNameElement : public TElement {
    PLUVO_CLASS(TNameElement, TElement)
public:
    TNameElement() = default;
    QString GetName() const override;
    void SetName(const QString &name) override { m_name = name; }
    bool StoreName() const override { return !m_name.isEmpty(); }
    int GetSize() const override;
    // The name as stored (empty when none was given).
    const QString &StoredName() const { return m_name; }
    // The element's fields, then the name.
    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;

private:
    QString m_name;
};

// The owners-list overrides shared by TOwnerElement and TOwnerEntity, which
// sit on different branches of the hierarchy. Destroyed, the element
// detaches itself from every owner that still lists it.
template <typename Base> class WithOwnerList : public Base {
public:
    ~WithOwnerList() override { m_owners.detachAll(this); }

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
    TElement *FindOwnerClass(const ClassInfo &c) const override { return FindOwnerClassIn(m_owners, c); }
    TElement *FindOwnerName(const QString &name) const override { return FindOwnerNameIn(m_owners, name); }

protected:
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
    TElement *m_element = nullptr;
};

// The end sentinel of model files.
class TYouShallNotPass : public TElement {
    PLUVO_CLASS(TYouShallNotPass, TElement)
};

} // namespace pluvo
