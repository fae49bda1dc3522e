#pragma once

// Run-time reflection of element classes: each class describes itself once
// (name, parent, unit, virtual constructor, published properties) and
// everything that works by class or property name (registry, paths, scripts,
// model files, grids, reports) reads that description.
//
// A class declares itself in its header with PLUVO_CLASS and, in its source,
// lists its own published properties in declaration order:
//
//     PLUVO_DEFINE_CLASS(TStringElement, TOwnerElement, "e_TypeElements")
//     void TStringElement::declareProperties(pluvo::PropertyTable<TStringElement> &t)
//     {
//         t.add("Value", &TStringElement::value, &TStringElement::setValue);
//     }
//
// The full property list of a class is its ancestors' properties followed by
// its own, in that order; model files store the type-kind numbers below.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace pluvo {

class TElement;
struct ClassInfo;

// Type kinds of published properties; the numbers are stored in model files.
enum TypeKind : int {
    tkUnknown = 0,
    tkInteger = 1,
    tkChar = 2,
    tkEnumeration = 3,
    tkFloat = 4,
    tkString = 5,
    tkSet = 6,
    tkClass = 7,
    tkMethod = 8,
    tkWChar = 9,
    tkLString = 10,
    tkWString = 11,
    tkVariant = 12,
    tkInt64 = 16,
    tkUString = 18,
};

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

// Names of the values of an enumeration (Boolean: "False", "True").
struct EnumInfo {
    QString typeName;
    QStringList names;
    int valueOf(const QString &name) const; // -1 when no name matches (case ignored)
};

const EnumInfo &booleanEnum();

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

    // All published properties, ancestors first. Built on first use.
    const std::vector<const PropInfo *> &properties() const;
    int propertyCount() const { return int(properties().size()); }
    // Index by name, ASCII letter case ignored; -1 when absent. A hash lookup.
    int propertyIndex(QStringView name) const;
    const PropInfo *property(QStringView name) const;
    const PropInfo *property(int index) const;

    bool inheritsFrom(const ClassInfo *ancestor) const;
    bool inheritsFrom(const ClassInfo &ancestor) const { return inheritsFrom(&ancestor); }

private:
    struct Cache {
        std::vector<const PropInfo *> all;
        QHash<QString, int> byName;
    };
    mutable std::unique_ptr<Cache> m_cache;
    mutable std::once_flag m_cacheOnce; // built once, also when threads ask together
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

template <typename V> PropValue toValue(const V &v)
{
    using P = Plain<V>;
    PropValue out;
    if constexpr (std::is_same_v<P, bool>)
        out.ordinal = v ? 1 : 0;
    else if constexpr (std::is_same_v<P, QString>)
        out.text = v;
    else if constexpr (std::is_same_v<P, QChar>)
        out.ordinal = v.unicode();
    else if constexpr (std::is_same_v<P, char>)
        out.ordinal = static_cast<unsigned char>(v);
    else if constexpr (std::is_floating_point_v<P>)
        out.real = double(v);
    else if constexpr (std::is_enum_v<P>)
        out.ordinal = static_cast<qint64>(v);
    else if constexpr (std::is_integral_v<P>)
        out.ordinal = static_cast<qint64>(v);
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

template <typename G> struct GetterTraits;
template <typename C, typename R> struct GetterTraits<R (C::*)() const> {
    using Value = Plain<R>;
};
template <typename S> struct SetterTraits;
template <typename C, typename A> struct SetterTraits<void (C::*)(A)> {
    using Value = Plain<A>;
};

} // namespace detail

// Options of one property declaration.
struct PropOptions {
    TypeKind kind = tkUnknown;              // tkUnknown: derived from the C++ type
    StoredMode stored = StoredMode::Always; // read-only properties are never stored
    const EnumInfo *enumInfo = nullptr;
};

// The builder a class uses to declare its own published properties.
template <typename C> class PropertyTable {
public:
    explicit PropertyTable(ClassInfo &info) : m_info(info) {}

    // A read-write (or, with a null setter, read-only) property through
    // member functions.
    template <typename Getter, typename Setter>
    PropertyTable &add(const char *name, Getter get, Setter set, PropOptions opt = {})
    {
        using V = typename detail::GetterTraits<Getter>::Value;
        PropInfo p = makeInfo<V>(name, opt);
        p.getter = [get](const TElement *e) {
            return detail::toValue<V>((static_cast<const C *>(e)->*get)());
        };
        if constexpr (!std::is_same_v<Setter, std::nullptr_t>) {
            using A = typename detail::SetterTraits<Setter>::Value;
            p.setter = [set](TElement *e, const PropValue &v) {
                (static_cast<C *>(e)->*set)(detail::fromValue<A>(v));
            };
        } else {
            p.storedMode = StoredMode::Never;
        }
        m_info.ownProperties.push_back(std::move(p));
        return *this;
    }

    // A read-only property.
    template <typename Getter> PropertyTable &addReadOnly(const char *name, Getter get, PropOptions opt = {})
    {
        return add(name, get, nullptr, opt);
    }

    // A write-only property (names beginning with Next or New add items).
    template <typename Setter> PropertyTable &addWriteOnly(const char *name, Setter set, PropOptions opt = {})
    {
        using A = typename detail::SetterTraits<Setter>::Value;
        PropInfo p = makeInfo<A>(name, opt);
        p.setter = [set](TElement *e, const PropValue &v) {
            (static_cast<C *>(e)->*set)(detail::fromValue<A>(v));
        };
        p.storedMode = StoredMode::Never;
        m_info.ownProperties.push_back(std::move(p));
        return *this;
    }

    // A property bound to a data member (also a ChildField or a WeakRef).
    template <typename M> PropertyTable &field(const char *name, M C::*member, PropOptions opt = {})
    {
        using Traits = detail::MemberTraits<M>;
        using V = typename Traits::Value;
        PropInfo p = makeInfo<V>(name, opt);
        p.getter = [member](const TElement *e) {
            return detail::toValue<V>(Traits::read(static_cast<const C *>(e)->*member));
        };
        p.setter = [member](TElement *e, const PropValue &v) {
            C *object = static_cast<C *>(e);
            Traits::write(*object, object->*member, v);
        };
        m_info.ownProperties.push_back(std::move(p));
        return *this;
    }

    // Makes the last declared property's stored flag depend on the element.
    PropertyTable &storedWhen(bool (C::*fn)() const)
    {
        PropInfo &p = m_info.ownProperties.back();
        p.storedMode = StoredMode::ByFunction;
        p.storedFn = [fn](const TElement *e) { return (static_cast<const C *>(e)->*fn)(); };
        return *this;
    }

    // A property described by raw accessors, for the few that need them.
    PropertyTable &raw(PropInfo p)
    {
        p.declaringClass = &m_info;
        m_info.ownProperties.push_back(std::move(p));
        return *this;
    }

private:
    template <typename V> PropInfo makeInfo(const char *name, const PropOptions &opt)
    {
        PropInfo p;
        p.name = QString::fromUtf8(name);
        p.kind = opt.kind != tkUnknown ? opt.kind : detail::defaultKind<V>();
        p.declaringClass = &m_info;
        p.storedMode = opt.stored;
        p.enumInfo = opt.enumInfo;
        if (!p.enumInfo && std::is_same_v<detail::Plain<V>, bool>)
            p.enumInfo = &booleanEnum();
        p.isByte = std::is_same_v<detail::Plain<V>, quint8>;
        if constexpr (detail::IsElementPointer<detail::Plain<V>>::value)
            p.refClass = &detail::refClassOf<V>;
        return p;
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
    info->parent = parent;
    info->unitName = QString::fromUtf8(unit);
    info->create = &detail::construct<C>;
    info->instanceSize = sizeof(C);
    PropertyTable<C> table(*info);
    C::declareProperties(table);
    return info;
}

} // namespace pluvo

// In the class body: the class's description and its virtual accessor.
#define PLUVO_CLASS(Class, Parent)                                                                           \
public:                                                                                                      \
    using inherited = Parent;                                                                                \
    static const ::pluvo::ClassInfo &staticClass();                                                          \
    const ::pluvo::ClassInfo &classInfo() const override                                                     \
    {                                                                                                        \
        return staticClass();                                                                                \
    }                                                                                                        \
    static void declareProperties(::pluvo::PropertyTable<Class> &t);                                         \
                                                                                                             \
private:

// In the source: the description, built once on first use. Descriptions
// live for the whole run, like the classes they describe.
#define PLUVO_DEFINE_CLASS(Class, Parent, Unit)                                                              \
    const ::pluvo::ClassInfo &Class::staticClass()                                                           \
    {                                                                                                        \
        static const ::pluvo::ClassInfo *info =                                                              \
            ::pluvo::describeClass<Class>(#Class, &Parent::staticClass(), Unit);                             \
        return *info;                                                                                        \
    }

// A class that adds no published properties.
#define PLUVO_DEFINE_CLASS_NOPROPS(Class, Parent, Unit)                                                      \
    PLUVO_DEFINE_CLASS(Class, Parent, Unit)                                                                  \
    void Class::declareProperties(::pluvo::PropertyTable<Class> &) {}
