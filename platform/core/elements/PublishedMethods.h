#pragma once

// Methods with arguments that scripts call by name on an element
// (`x.AddIDBod('S1', '1', 10.5, 20.5)`): the arguments come as texts and
// are converted to the method's parameter types (whole numbers, reals with
// a point or a comma, Booleans, texts, elements by reference number); what
// the method answers goes back as a text or an element. A parameter taken
// by non-const reference (`QString &name`) is an output: the caller passes
// a variable, the method's value is written back into it. A class
// publishes its methods while it declares its properties:
//
//     PublishMethod<TCreateParcelModelFromDKM>("TCreateParcelModelFromDKM", "AddIDBod", &Self::AddIDBod);

#include "platform/core/elements/Reflection.h"

#include <QStringList>

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace pluvo {

// What a published method answers: nothing, a text (numbers and Booleans
// as their texts) or an element.
struct MethodResult {
    bool hasValue = false;
    QString text;
    TElement *element = nullptr;
    bool isElement = false;
};

struct MethodInfo {
    QString name;
    QString className; // the class that publishes it
    int arity = 0;
    // Per parameter: written back into the arguments after the call.
    std::vector<bool> outputs;
    // The arguments' texts in order; those of output parameters are
    // replaced by the values the method left in them.
    std::function<MethodResult(TElement *, QStringList &)> call;
    bool IsOutput(int index) const { return index >= 0 && index < int(outputs.size()) && outputs[size_t(index)]; }
};

void RegisterMethod(MethodInfo method);
// The method of that name (ASCII letter case ignored) of the class or its
// nearest ancestor that publishes one; none when absent.
const MethodInfo *FindPublishedMethod(const ClassInfo &c, QStringView name);

namespace detail {

// Method arguments from their texts; a text that is no number reads 0.
qint64 methodArgumentInteger(const QString &text);
double methodArgumentReal(const QString &text);
bool methodArgumentBoolean(const QString &text);
TElement *methodArgumentElement(const QString &text);

template <typename T> Plain<T> methodArgument(const QString &text)
{
    using P = Plain<T>;
    if constexpr (std::is_same_v<P, QString>)
        return text;
    else if constexpr (std::is_same_v<P, bool>)
        return methodArgumentBoolean(text);
    else if constexpr (std::is_floating_point_v<P>)
        return P(methodArgumentReal(text));
    else if constexpr (std::is_integral_v<P>)
        return static_cast<P>(methodArgumentInteger(text));
    else if constexpr (IsElementPointer<P>::value)
        return dynamic_cast<P>(methodArgumentElement(text));
    else
        static_assert(sizeof(P) == 0, "this argument type cannot be passed from a script");
}

template <typename R> MethodResult methodResultOf(const R &value)
{
    using P = Plain<R>;
    MethodResult out;
    out.hasValue = true;
    if constexpr (std::is_same_v<P, QString>) {
        out.text = value;
    } else if constexpr (std::is_same_v<P, bool>) {
        out.text = value ? QStringLiteral("True") : QStringLiteral("False");
    } else if constexpr (std::is_floating_point_v<P>) {
        out.text = QString::number(double(value), 'g', 15);
    } else if constexpr (std::is_integral_v<P>) {
        out.text = QString::number(qint64(value));
    } else if constexpr (IsElementPointer<P>::value) {
        out.element = const_cast<TElement *>(static_cast<const TElement *>(value));
        out.isElement = true;
    } else {
        static_assert(sizeof(P) == 0, "this result type cannot be given to a script");
    }
    return out;
}

// A parameter taken by non-const reference is written back.
template <typename T>
inline constexpr bool kIsOutputParameter =
    std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;

template <typename A, typename V> void writeBackArgument(QStringList &args, int index, const V &value)
{
    if constexpr (kIsOutputParameter<A>) {
        if (index < args.size())
            args[index] = methodResultOf(value).text;
    }
}

template <typename C, typename... A, typename Fn, size_t... I>
MethodResult callPublished(Fn fn, TElement *e, QStringList &args, std::index_sequence<I...>)
{
    C *self = static_cast<C *>(e);
    // The converted arguments live here, so that output parameters have
    // somewhere to be written and are read back after the call.
    std::tuple<Plain<A>...> values{methodArgument<A>(args.value(int(I)))...};
    using R = decltype((self->*fn)(std::get<I>(values)...));
    MethodResult out;
    if constexpr (std::is_void_v<R>)
        (self->*fn)(std::get<I>(values)...);
    else
        out = methodResultOf((self->*fn)(std::get<I>(values)...));
    (writeBackArgument<A>(args, int(I), std::get<I>(values)), ...);
    return out;
}

template <typename C, typename... A, typename Fn> void publishMethod(const char *className, const char *name, Fn fn)
{
    MethodInfo m;
    m.name = QString::fromUtf8(name);
    m.className = QString::fromUtf8(className);
    m.arity = int(sizeof...(A));
    m.outputs = {kIsOutputParameter<A>...};
    m.call = [fn](TElement *e, QStringList &args) {
        return callPublished<C, A...>(fn, e, args, std::index_sequence_for<A...>{});
    };
    RegisterMethod(std::move(m));
}

} // namespace detail

template <typename C, typename B, typename R, typename... A>
void PublishMethod(const char *className, const char *name, R (B::*fn)(A...))
{
    static_assert(std::is_base_of_v<B, C>, "the method must belong to the class");
    detail::publishMethod<C, A...>(className, name, fn);
}
template <typename C, typename B, typename R, typename... A>
void PublishMethod(const char *className, const char *name, R (B::*fn)(A...) const)
{
    static_assert(std::is_base_of_v<B, C>, "the method must belong to the class");
    detail::publishMethod<C, A...>(className, name, fn);
}

} // namespace pluvo
