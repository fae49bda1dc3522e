#pragma once

// Run-time reflection of element classes: each class describes itself once
// (name, parent, unit, virtual constructor, published properties) and
// everything that works by class or property name (registry, paths, scripts,
// model files, grids, reports) reads that description.
//
// A class declares itself in its header with PLUVO_CLASS and, in its source,
// lists its own published properties in declaration order, one line each.
// `Self` is the class being declared:
//
//     PLUVO_DEFINE_CLASS(TStandRecord, TOwnerElement, "e_Stand")
//     void TStandRecord::declareProperties(pluvo::PropertyTable<TStandRecord> &t)
//     {
//         t.add("Age", &Self::Age, &Self::SetAge);        // read-write, stored
//         t.field("Note", &Self::m_note);                 // a data member, stored
//         t.readOnly("Area", &Self::Area);                // never stored
//         t.writeOnly("NextTree", &Self::AddTree);        // never stored
//         t.readOnly("Trees", &Self::Trees);              // a getter may create on demand (non-const)
//         t.add("Cache", &Self::Cache, &Self::SetCache).stored(false);
//         t.add("Label", &Self::Label, &Self::SetLabel).storedWhen(&Self::HasLabel);
//         t.add("State", &Self::State, &Self::SetState);  // TStandState: its names come along
//         t.add("Code", &Self::Code, &Self::SetCode).enumeration<TStandState>(); // an int as an enumeration
//         t.add("Wide", &Self::Wide, &Self::SetWide).kind(tkWString);
//         t.field("Height", &Self::m_height).afterWrite(&Self::Touched); // runs after each write by name
//     }
//
// The type kind follows the C++ type (int: tkInteger, QString: tkUString,
// bool: tkEnumeration "Boolean", an element pointer: tkClass, ...); options
// are named and may be chained.
//
// An enumeration published by name is declared once, at namespace scope; the
// C++ enumerators are the published names, numbered from 0:
//
//     PLUVO_ENUM(TStandState, ssPlanned, ssDone, ssCancelled)
//     PLUVO_ENUM_NAMED(TypeKind, "TTypeKind", tkUnknown, tkInteger, ...) // published under another name
//
// A module's registration step (e_PluvoClasses.h) enters its classes into
// the registry in the program's order and names those it keeps out; running
// it again registers nothing twice:
//
//     void RegisterStandClasses()
//     {
//         RegisterElementClasses<TStandRecord, TStandGroup>();
//         LeaveUnregistered<TStandCursor>(); // made by code, never by name
//     }
//
// The full property list of a class is its ancestors' properties followed by
// its own, in that order; model files store the type-kind numbers below.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace pluvo {

class TElement;
struct ClassInfo;

// Names of the values of an enumeration (Boolean: "False", "True").
struct EnumInfo {
    QString typeName;
    QStringList names;
    int valueOf(const QString &name) const; // -1 when no name matches (case ignored)
    // The names as PLUVO_ENUM writes them: "a, b, c".
    static EnumInfo fromDeclaration(const char *typeName, const char *enumerators);
};

const EnumInfo &booleanEnum();

namespace detail {
// PLUVO_ENUM numbers the names from 0: an explicit value would part the
// C++ values from the names.
constexpr bool enumeratorsHaveNoValues(const char *enumerators)
{
    for (const char *c = enumerators; *c; ++c)
        if (*c == '=')
            return false;
    return true;
}
} // namespace detail

} // namespace pluvo

// An enumeration published by name, declared once at namespace scope: the
// C++ enumerators, numbered from 0 in the order written, are the names that
// property texts, model files and scripts use (no explicit values).
// `enumInfoOf(value)` answers the name table; property declarations find it
// by the C++ type.
#define PLUVO_ENUM_NAMED(Type, PublishedName, ...)                                                           \
    static_assert(::pluvo::detail::enumeratorsHaveNoValues(#__VA_ARGS__), "PLUVO_ENUM takes names only");    \
    enum Type : int { __VA_ARGS__ };                                                                         \
    [[maybe_unused]] inline const ::pluvo::EnumInfo &enumInfoOf(Type)                                        \
    {                                                                                                        \
        static const ::pluvo::EnumInfo info =                                                                \
            ::pluvo::EnumInfo::fromDeclaration(PublishedName, #__VA_ARGS__);                                 \
        return info;                                                                                         \
    }
#define PLUVO_ENUM(Type, ...) PLUVO_ENUM_NAMED(Type, #Type, __VA_ARGS__)

namespace pluvo {

// Type kinds of published properties; the numbers are stored in model files.
PLUVO_ENUM_NAMED(TypeKind, "TTypeKind", tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet,
                 tkClass, tkMethod, tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface,
                 tkInt64, tkDynArray, tkUString, tkClassRef, tkPointer, tkProcedure)
static_assert(tkInt64 == 16 && tkUString == 18, "type-kind numbers are stored in model files");

// An event handler reference (code and data pointer of the original); kept
// as two opaque numbers, since handlers are bound by scripts and forms.
struct MethodRef {
    qint64 code = 0;
    qint64 data = 0;
    bool operator==(const MethodRef &) const = default;
};

// The value of one published property, in the layout its kind uses:
// ordinal kinds (1, 2, 3, 6, 9) in `ordinal`, 64-bit integers in `ordinal`,
// floats in `real`, texts in `text`, kind 7 in `object`, kind 8 in `method`,
// kind 12 in `variant`.
struct PropValue {
    qint64 ordinal = 0;
    double real = 0.0;
    QString text;
    TElement *object = nullptr;
    MethodRef method;
    QVariant variant;
};

// How a property's "stored" specifier answers.
enum class StoredMode { Always, Never, ByFunction };

// One published property.
struct PropInfo {
    QString name;
    TypeKind kind = tkUnknown;
    const ClassInfo *declaringClass = nullptr;
    // For kind 7: the class of the referenced element (may be null for
    // references to objects that are not elements).
    const ClassInfo *(*refClass)() = nullptr;
    const EnumInfo *enumInfo = nullptr; // kinds 3 and 6
    // A whole-number property declared as a byte (0..255): conditions and
    // scripts type it as Byte, not as Integer.
    bool isByte = false;
    std::function<PropValue(const TElement *)> getter;         // empty: write-only
    // The same read for a property whose C++ type is a whole number, a
    // Boolean, a character or an enumeration (answering what getter puts
    // in ordinal), or a text (what it puts in text): readers of one value
    // (conditions over large layers) skip building a whole PropValue.
    // Empty for other types.
    std::function<qint64(const TElement *)> ordinalGetter;
    std::function<QString(const TElement *)> textGetter;
    std::function<void(TElement *, const PropValue &)> setter; // empty: read-only
    StoredMode storedMode = StoredMode::Always;
    std::function<bool(const TElement *)> storedFn;

    bool hasGetter() const { return bool(getter); }
    bool hasSetter() const { return bool(setter); }
    // The stored specifier as declared: false only for a constant false.
    bool storedDeclared() const { return storedMode != StoredMode::Never; }
    // The stored specifier evaluated on one element.
    bool storedFor(const TElement *e) const;
};

using CreateFn = TElement *(*)();

// The description of one element class: the class reference of the system.
struct ClassInfo {
    QString name;
    const ClassInfo *parent = nullptr;
    QString unitName;
    CreateFn create = nullptr; // the virtual constructor; null for abstract classes
    size_t instanceSize = 0;
    std::vector<PropInfo> ownProperties;
    // Copies the stored properties of an element of exactly this class into
    // a new one of it straight through the members, writing what a copy
    // through the property list writes (CopyElement): lines are copied by
    // the thousand, and the list's boxed values cost more than the copy.
    // Null: the list is walked. A descendant does not inherit it, so a class
    // adding properties is copied through the list until it names its own.
    using CopyStoredFn = void (*)(const TElement &from, TElement &to);
    CopyStoredFn copyStored = nullptr;

    // All published properties, ancestors first. Built on first use.
    const std::vector<const PropInfo *> &properties() const;
    int propertyCount() const { return int(properties().size()); }
    // Index by name, ASCII letter case ignored; -1 when absent. A hash lookup.
    int propertyIndex(QStringView name) const;
    const PropInfo *property(QStringView name) const;
    const PropInfo *property(int index) const;

    // The class is the ancestor or one of its descendants: one look at the
    // line of ancestors, at the ancestor's depth.
    bool inheritsFrom(const ClassInfo *ancestor) const
    {
        return ancestor && ancestor->depth < line.size() && line[ancestor->depth] == ancestor;
    }
    bool inheritsFrom(const ClassInfo &ancestor) const { return inheritsFrom(&ancestor); }
    // The classes from the root down to this one, and this class's place
    // in that line (the root's is 0). Set when the class is described.
    std::vector<const ClassInfo *> line;
    size_t depth = 0;
    void SetParent(const ClassInfo *p);

private:
    struct Cache {
        std::vector<const PropInfo *> all;
        QHash<QString, int> byName;
    };
    mutable std::unique_ptr<Cache> m_cache;
    mutable std::once_flag m_cacheOnce; // built once, also when threads ask together
    // The built cache, published when it is whole: a read by name asks for
    // the cache every time, and a built one is answered by this one load
    // instead of the once flag's library call.
    mutable std::atomic<const Cache *> m_built{nullptr};
    const Cache &cache() const;
};

// ASCII upper-casing used for property-name keys.
QString asciiUpper(QStringView s);

namespace detail {

template <typename T> struct RemoveCvRef {
    using type = std::remove_cv_t<std::remove_reference_t<T>>;
};
template <typename T> using Plain = typename RemoveCvRef<T>::type;

template <typename T> struct IsElementPointer : std::false_type {};
template <typename T> struct IsElementPointer<T *> : std::is_base_of<TElement, std::remove_cv_t<T>> {};

// The type kind a C++ value type is published as, when none is given.
template <typename V> constexpr TypeKind defaultKind()
{
    using P = Plain<V>;
    if constexpr (std::is_same_v<P, bool>)
        return tkEnumeration;
    else if constexpr (std::is_same_v<P, QString>)
        return tkUString;
    else if constexpr (std::is_same_v<P, QChar>)
        return tkWChar;
    else if constexpr (std::is_same_v<P, char>)
        return tkChar;
    else if constexpr (std::is_same_v<P, qint64> || std::is_same_v<P, quint64>)
        return tkInt64;
    else if constexpr (std::is_floating_point_v<P>)
        return tkFloat;
    else if constexpr (std::is_enum_v<P>)
        return tkEnumeration;
    else if constexpr (std::is_integral_v<P>)
        return tkInteger;
    else if constexpr (IsElementPointer<P>::value)
        return tkClass;
    else if constexpr (std::is_same_v<P, MethodRef>)
        return tkMethod;
    else if constexpr (std::is_same_v<P, QVariant>)
        return tkVariant;
    else
        return tkUnknown;
}

// The types published through PropValue's ordinal: Booleans, characters,
// enumerations and whole numbers.
template <typename V> constexpr bool isOrdinalValue()
{
    using P = Plain<V>;
    return std::is_same_v<P, QChar> || std::is_enum_v<P> || std::is_integral_v<P>;
}

// The ordinal of such a value.
template <typename V> qint64 ordinalOf(const V &v)
{
    using P = Plain<V>;
    if constexpr (std::is_same_v<P, bool>)
        return v ? 1 : 0;
    else if constexpr (std::is_same_v<P, QChar>)
        return v.unicode();
    else if constexpr (std::is_same_v<P, char>)
        return static_cast<unsigned char>(v);
    else
        return static_cast<qint64>(v);
}

template <typename V> PropValue toValue(const V &v)
{
    using P = Plain<V>;
    PropValue out;
    if constexpr (isOrdinalValue<V>())
        out.ordinal = ordinalOf<V>(v);
    else if constexpr (std::is_same_v<P, QString>)
        out.text = v;
    else if constexpr (std::is_floating_point_v<P>)
        out.real = double(v);
    else if constexpr (IsElementPointer<P>::value)
        out.object = const_cast<TElement *>(static_cast<const TElement *>(v));
    else if constexpr (std::is_same_v<P, MethodRef>)
        out.method = v;
    else if constexpr (std::is_same_v<P, QVariant>)
        out.variant = v;
    else
        static_assert(sizeof(P) == 0, "type cannot be published");
    return out;
}

// Converting a value back; element references of the wrong class read as
// none rather than as a pointer of the wrong type.
template <typename V> V fromValue(const PropValue &pv)
{
    using P = Plain<V>;
    if constexpr (std::is_same_v<P, bool>)
        return pv.ordinal != 0;
    else if constexpr (std::is_same_v<P, QString>)
        return pv.text;
    else if constexpr (std::is_same_v<P, QChar>)
        return QChar(char16_t(pv.ordinal));
    else if constexpr (std::is_same_v<P, char>)
        return char(pv.ordinal);
    else if constexpr (std::is_floating_point_v<P>)
        return P(pv.real);
    else if constexpr (std::is_enum_v<P>)
        return static_cast<P>(pv.ordinal);
    else if constexpr (std::is_integral_v<P>)
        return static_cast<P>(pv.ordinal);
    else if constexpr (IsElementPointer<P>::value)
        return dynamic_cast<P>(pv.object);
    else if constexpr (std::is_same_v<P, MethodRef>)
        return pv.method;
    else if constexpr (std::is_same_v<P, QVariant>)
        return pv.variant;
}

template <typename V> const ClassInfo *refClassOf()
{
    using P = Plain<V>;
    if constexpr (IsElementPointer<P>::value)
        return &std::remove_pointer_t<P>::staticClass();
    else
        return nullptr;
}

// How a data member is published (PropertyTable::field): as its own value
// by default. Member types that stand for an element (ChildField, WeakRef)
// specialise it: Value is the element pointer they publish, read gives it,
// write stores a new one.
template <typename M> struct MemberTraits {
    using Value = M;
    static const M &read(const M &member) { return member; }
    template <typename C> static void write(C &, M &member, const PropValue &v) { member = fromValue<M>(v); }
};

// An enumeration declared with PLUVO_ENUM: its name table is found by the
// C++ type.
template <typename E>
concept PublishedEnum = std::is_enum_v<E> && requires(E e)
{
    {
        enumInfoOf(e)
        } -> std::same_as<const EnumInfo &>;
};

template <typename V> const EnumInfo *enumInfoFor()
{
    using P = Plain<V>;
    if constexpr (std::is_same_v<P, bool>)
        return &booleanEnum();
    else if constexpr (PublishedEnum<P>)
        return &enumInfoOf(P{});
    else
        return nullptr;
}

// Getters of published properties: `R Get() const`, or `R Get()` for one
// that creates what it answers on first read (a child made on demand).
// Reading a property through the table may do that to the element.
template <typename G> struct GetterTraits;
template <typename B, typename R> struct GetterTraits<R (B::*)() const> {
    using Value = Plain<R>;
    static constexpr bool isConst = true;
};
template <typename B, typename R> struct GetterTraits<R (B::*)()> {
    using Value = Plain<R>;
    static constexpr bool isConst = false;
};
template <typename B, typename R> struct GetterTraits<R (B::*)() const noexcept>
    : GetterTraits<R (B::*)() const> {};
template <typename B, typename R> struct GetterTraits<R (B::*)() noexcept> : GetterTraits<R (B::*)()> {};

template <typename C, typename Getter> decltype(auto) callGetter(Getter get, const TElement *e)
{
    const C *self = static_cast<const C *>(e);
    if constexpr (GetterTraits<Getter>::isConst)
        return (self->*get)();
    else
        return (const_cast<C *>(self)->*get)();
}

// Setters take the value by value or by reference; what they answer, if
// anything, is ignored.
template <typename S> struct SetterTraits;
template <typename B, typename R, typename A> struct SetterTraits<R (B::*)(A)> {
    using Value = Plain<A>;
};
template <typename B, typename R, typename A> struct SetterTraits<R (B::*)(A) noexcept>
    : SetterTraits<R (B::*)(A)> {};

} // namespace detail

// The named options of one declared property, chained after its
// declaration: t.add("Cache", &Self::Cache, &Self::SetCache).stored(false).
template <typename C> class PropertyDecl {
public:
    PropertyDecl(ClassInfo &info, size_t index) : m_info(info), m_index(index) {}

    // Whether the property is stored (read-write properties are, unless
    // told otherwise). A read-only or write-only property is never stored.
    PropertyDecl &stored(bool on)
    {
        PropInfo &p = prop();
        p.storedMode = on && p.hasGetter() && p.hasSetter() ? StoredMode::Always : StoredMode::Never;
        return *this;
    }

    // Stored when the element's own function says so.
    template <typename B> PropertyDecl &storedWhen(bool (B::*fn)() const)
    {
        static_assert(std::is_base_of_v<B, C>, "the stored function must belong to the class");
        PropInfo &p = prop();
        if (!p.hasGetter() || !p.hasSetter())
            return *this;
        p.storedMode = StoredMode::ByFunction;
        p.storedFn = [fn](const TElement *e) { return (static_cast<const C *>(e)->*fn)(); };
        return *this;
    }

    // An action of the element's own, run after each write of the property
    // through the table (scripts, model files, grids: every write by name),
    // once the setter has returned. Writes through the C++ setter do not
    // run it.
    template <typename B> PropertyDecl &afterWrite(void (B::*fn)())
    {
        static_assert(std::is_base_of_v<B, C>, "the action must belong to the class");
        PropInfo &p = prop();
        if (!p.hasSetter())
            return *this;
        p.setter = [inner = std::move(p.setter), fn](TElement *e, const PropValue &v) {
            inner(e, v);
            (static_cast<C *>(e)->*fn)();
        };
        return *this;
    }

    // A type kind other than the one the C++ type gives.
    PropertyDecl &kind(TypeKind k)
    {
        prop().kind = k;
        return *this;
    }

    // A whole number published as the enumeration E (declared with
    // PLUVO_ENUM): scripts and model files see E's names.
    template <typename E> PropertyDecl &enumeration()
    {
        static_assert(detail::PublishedEnum<E>, "declare the enumeration with PLUVO_ENUM");
        PropInfo &p = prop();
        p.kind = tkEnumeration;
        p.enumInfo = &enumInfoOf(E{});
        return *this;
    }

private:
    PropInfo &prop() { return m_info.ownProperties[m_index]; }

    ClassInfo &m_info;
    size_t m_index;
};

// The builder a class uses to declare its own published properties (see the
// top of this file). Getters, setters and fields may belong to an ancestor.
template <typename C> class PropertyTable {
public:
    explicit PropertyTable(ClassInfo &info) : m_info(info) {}

    // A read-write property through a getter and a setter; stored.
    template <typename Getter, typename Setter> PropertyDecl<C> add(const char *name, Getter get, Setter set)
    {
        using V = typename detail::GetterTraits<Getter>::Value;
        PropInfo p = makeInfo<V>(name);
        p.getter = getterOf(get);
        quickGettersOf<V>(p, [get](const TElement *e) -> decltype(auto) { return detail::callGetter<C>(get, e); });
        p.setter = setterOf(set);
        return push(std::move(p));
    }

    // A read-only property; never stored.
    template <typename Getter> PropertyDecl<C> readOnly(const char *name, Getter get)
    {
        using V = typename detail::GetterTraits<Getter>::Value;
        PropInfo p = makeInfo<V>(name);
        p.getter = getterOf(get);
        quickGettersOf<V>(p, [get](const TElement *e) -> decltype(auto) { return detail::callGetter<C>(get, e); });
        p.storedMode = StoredMode::Never;
        return push(std::move(p));
    }

    // The class's own member-wise copy of its stored properties (see
    // ClassInfo::copyStored): Copy(from, to) for two elements of class C.
    template <void (*Copy)(const C &, C &)> void copiedBy()
    {
        m_info.copyStored = [](const TElement &from, TElement &to) {
            Copy(static_cast<const C &>(from), static_cast<C &>(to));
        };
    }

    // A write-only property (names beginning with Next or New add items);
    // never stored.
    template <typename Setter> PropertyDecl<C> writeOnly(const char *name, Setter set)
    {
        using A = typename detail::SetterTraits<Setter>::Value;
        PropInfo p = makeInfo<A>(name);
        p.setter = setterOf(set);
        p.storedMode = StoredMode::Never;
        return push(std::move(p));
    }

    // A read-write property bound to a data member (also a ChildField or a
    // WeakRef); stored.
    template <typename B, typename M> PropertyDecl<C> field(const char *name, M B::*member)
    {
        static_assert(std::is_base_of_v<B, C>, "the field must belong to the class");
        using Traits = detail::MemberTraits<M>;
        using V = typename Traits::Value;
        PropInfo p = makeInfo<V>(name);
        p.getter = [member](const TElement *e) {
            return detail::toValue<V>(Traits::read(static_cast<const C *>(e)->*member));
        };
        quickGettersOf<V>(p, [member](const TElement *e) -> decltype(auto) {
            return Traits::read(static_cast<const C *>(e)->*member);
        });
        p.setter = [member](TElement *e, const PropValue &v) {
            C *object = static_cast<C *>(e);
            Traits::write(*object, object->*member, v);
        };
        return push(std::move(p));
    }

private:
    template <typename Getter> static auto getterOf(Getter get)
    {
        using V = typename detail::GetterTraits<Getter>::Value;
        return [get](const TElement *e) { return detail::toValue<V>(detail::callGetter<C>(get, e)); };
    }

    // The ordinal or text reader beside the whole getter, where the type
    // has one; read(e) gives the C++ value.
    template <typename V, typename Read> static void quickGettersOf(PropInfo &p, Read read)
    {
        if constexpr (detail::isOrdinalValue<V>())
            p.ordinalGetter = [read](const TElement *e) { return detail::ordinalOf<V>(read(e)); };
        else if constexpr (std::is_same_v<detail::Plain<V>, QString>)
            p.textGetter = [read](const TElement *e) { return QString(read(e)); };
    }

    template <typename Setter> static auto setterOf(Setter set)
    {
        using A = typename detail::SetterTraits<Setter>::Value;
        return
            [set](TElement *e, const PropValue &v) { (static_cast<C *>(e)->*set)(detail::fromValue<A>(v)); };
    }

    template <typename V> PropInfo makeInfo(const char *name)
    {
        using P = detail::Plain<V>;
        PropInfo p;
        p.name = QString::fromUtf8(name);
        p.kind = detail::defaultKind<V>();
        p.declaringClass = &m_info;
        p.enumInfo = detail::enumInfoFor<V>();
        p.isByte = std::is_same_v<P, quint8>;
        if constexpr (detail::IsElementPointer<P>::value)
            p.refClass = &detail::refClassOf<V>;
        return p;
    }

    PropertyDecl<C> push(PropInfo p)
    {
        m_info.ownProperties.push_back(std::move(p));
        return PropertyDecl<C>(m_info, m_info.ownProperties.size() - 1);
    }

    ClassInfo &m_info;
};

namespace detail {
template <typename C> TElement *construct()
{
    if constexpr (std::is_abstract_v<C>)
        return nullptr;
    else
        return new C();
}
} // namespace detail

// Builds the class description of C; used by PLUVO_DEFINE_CLASS.
template <typename C> ClassInfo *describeClass(const char *name, const ClassInfo *parent, const char *unit)
{
    auto *info = new ClassInfo;
    info->name = QString::fromUtf8(name);
    info->SetParent(parent);
    info->unitName = QString::fromUtf8(unit);
    info->create = &detail::construct<C>;
    info->instanceSize = sizeof(C);
    PropertyTable<C> table(*info);
    C::declareProperties(table);
    return info;
}

// Every element class the linked program defines, by its description.
// PLUVO_DEFINE_CLASS enters each class while the program loads (before
// main), so that checks can walk all of them; the list is sorted by name.
using ClassRef = const ClassInfo &(*)();
std::vector<const ClassInfo *> DefinedClasses();

// Enters one class into that list; PLUVO_DEFINE_CLASS makes one per class.
struct DefinedClass {
    explicit DefinedClass(ClassRef ref);
};

} // namespace pluvo

// In the class body: the class's description and its virtual accessor.
#define PLUVO_CLASS(Class, Parent)                                                                           \
public:                                                                                                      \
    using inherited = Parent;                                                                                \
    using Self = Class;                                                                                      \
    static const ::pluvo::ClassInfo &staticClass();                                                          \
    const ::pluvo::ClassInfo &classInfo() const override                                                     \
    {                                                                                                        \
        return staticClass();                                                                                \
    }                                                                                                        \
    static void declareProperties(::pluvo::PropertyTable<Class> &t);                                         \
                                                                                                             \
private:

// In the source: the description, built once on first use. Descriptions
// live for the whole run, like the classes they describe. The class is also
// entered in the list of defined classes while the program loads.
#define PLUVO_DEFINE_CLASS(Class, Parent, Unit)                                                              \
    const ::pluvo::ClassInfo &Class::staticClass()                                                           \
    {                                                                                                        \
        static const ::pluvo::ClassInfo *info =                                                              \
            ::pluvo::describeClass<Class>(#Class, &Parent::staticClass(), Unit);                             \
        return *info;                                                                                        \
    }                                                                                                        \
    static const ::pluvo::DefinedClass pluvoDefinedClass_##Class{&Class::staticClass};

// A class that adds no published properties.
#define PLUVO_DEFINE_CLASS_NOPROPS(Class, Parent, Unit)                                                      \
    PLUVO_DEFINE_CLASS(Class, Parent, Unit)                                                                  \
    void Class::declareProperties(::pluvo::PropertyTable<Class> &) {}
