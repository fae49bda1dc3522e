/*
 * Checks how the typed value elements convert between Boolean, character, byte, float, text,
 * integer and reference. Two tables drive most of it: one reads a fresh element through the
 * getters, the other applies one setter and reads back the published Value. The remaining tests
 * cover what a table cannot show: references to deleted elements, numbers out of range, copies,
 * which properties are stored, and the parsing of texts. Elements made by the factories belong to
 * the caller, so the tests hold them in unique_ptr.
 */
#include "platform/core/testing/TestClasses.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/values/e_TypeElements.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace pluvo;

namespace {

// Tests that create elements by class name or examine published properties call this first.
// Repeated calls are harmless, so the tests can run alone or in any order.
void registerAll()
{
    test::registerTestClasses();
    RegisterTypeElementClasses();
}

using Maker = std::function<TTypeElement *()>;

// An element to point at, alive for the whole test run.
TElement *target()
{
    // One shared element gives the same address on each call, so a setter and a later comparison
    // can both call target().
    static TOwnerElement *e = new TOwnerElement;
    return e;
}

// What one value class answers for every getter.
struct GetterRow {
    const char *what;
    // A factory instead of a ready element: the loop makes the element, owns it and deletes it at
    // the end of the row.
    Maker make;
    bool asBoolean;
    int asByte;
    char16_t asChar;
    // Also the expected answer of GetAsNativeInt; the two integer getters must agree in each row.
    qint32 asInteger;
    double asFloat;
    QString asString;
};

} // namespace

TEST(TypeElements, GetterMatrixOfEveryValueClass)
{
    // Narrowing keeps the low bits: U+0141 gives byte 0x41, 300 gives 300 - 256 = 44, and -1 gives
    // 255. Floats are cut toward zero, so -2.7 gives -2. A text's Boolean follows its decimal
    // reading and not its integer one: "2,5" is true although its integer is 0, and "$1F" is false
    // although its integer is 31. The scientific text has a fixed width of 23, with a blank in the
    // sign place of a positive number.
    const GetterRow rows[] = {
        {"boolean true", [] { return TBooleanElement::CreateValue(true); }, true, 1, 0, 0, 0, "true"},
        {"boolean false", [] { return TBooleanElement::CreateValue(false); }, false, 0, 0, 0, 0, "false"},
        {"char L-stroke", [] { return TCharElement::CreateValue(QChar(0x141)); }, false, 0x41, 0x141, 0x141,
         0, QString(QChar(0x141))},
        {"byte 200", [] { return TByteElement::CreateValue(200); }, true, 200, 200, 200, 200, "200"},
        {"byte 0", [] { return TByteElement::CreateValue(0); }, false, 0, 0, 0, 0, "0"},
        {"float -2.7", [] { return TFloatElement::CreateValue(-2.7); }, false, 0, 0, -2, -2.7,
         "-2.70000000000000E+0000"},
        {"float 1.5", [] { return TFloatElement::CreateValue(1.5); }, false, 0, 0, 1, 1.5,
         " 1.50000000000000E+0000"},
        {"float 12345.678e-20", [] { return TFloatElement::CreateValue(12345.678e-20); }, false, 0, 0, 0,
         12345.678e-20, " 1.23456780000000E-0016"},
        {"string 2", [] { return TStringElement::CreateValue("2"); }, true, 0, 0, 2, 2, "2"},
        {"string ANO", [] { return TStringElement::CreateValue("ano"); }, true, 0, 0, 0, 0, "ano"},
        {"string 0,0", [] { return TStringElement::CreateValue("0,0"); }, false, 0, 0, 0, 0, "0,0"},
        {"string 2,5", [] { return TStringElement::CreateValue("2,5"); }, true, 0, 0, 0, 2.5, "2,5"},
        {"string $1F", [] { return TStringElement::CreateValue("$1F"); }, false, 0, 0, 31, 0, "$1F"},
        {"string nonsense", [] { return TStringElement::CreateValue("12x"); }, false, 0, 0, 0, 0, "12x"},
        {"string TRUE", [] { return TStringElement::CreateValue("True"); }, true, 0, 0, 0, 0, "True"},
        {"integer 300", [] { return TIntegerElement::CreateValue(300); }, true, 44, 0, 300, 300, "300"},
        {"integer -1", [] { return TIntegerElement::CreateValue(-1); }, true, 255, 0, -1, -1, "-1"},
        {"path", [] { return TPathElement::CreateValue("C:\\x"); }, false, 0, 0, 0, 0, "C:\\x"},
    };
    for (const GetterRow &r : rows) {
        std::unique_ptr<TTypeElement> e(r.make());
        // Names the row in a failure message, since the checks below are shared by the whole
        // table.
        SCOPED_TRACE(r.what);
        EXPECT_EQ(e->GetAsBoolean(), r.asBoolean);
        EXPECT_EQ(e->GetAsByte(), r.asByte);
        EXPECT_EQ(e->GetAsChar().unicode(), r.asChar);
        EXPECT_EQ(e->GetAsInteger(), r.asInteger);
        EXPECT_EQ(e->GetAsNativeInt(), r.asInteger);
        EXPECT_DOUBLE_EQ(e->GetAsFloat(), r.asFloat);
        EXPECT_EQ(e->GetAsString(), r.asString);
        // The published Text property must show the same form as the string getter.
        EXPECT_EQ(e->GetPropertyStringByName("Text"), r.asString);
        // An integer element looks its value up as a reference number, so 300 and -1 must belong
        // to no living element here.
        EXPECT_EQ(e->GetAsPointer(), nullptr);
    }
}

namespace {

// One setter applied to a fresh element; the value afterwards in its
// property-text form.
struct SetterRow {
    const char *what;
    Maker make;
    // Takes the base class, so a row can also call a setter that the value class does not
    // override.
    std::function<void(TTypeElement *)> set;
    QString value;
};

} // namespace

TEST(TypeElements, SetterMatrixKeepsOrConvertsByTheTables)
{
    registerAll();
    // Except for the Boolean, the starting values differ from the type's default, so a kept value
    // can be told from a reset one. For a float, "abc" gives 0 while an ignored setter leaves 0.5.
    auto boolean = [] { return TBooleanElement::CreateValue(false); };
    auto chr = [] { return TCharElement::CreateValue(QChar('x')); };
    auto byte = [] { return TByteElement::CreateValue(7); };
    auto flt = [] { return TFloatElement::CreateValue(0.5); };
    auto str = [] { return TStringElement::CreateValue("s"); };
    auto integer = [] { return TIntegerElement::CreateValue(9); };
    // Rows marked "(base)" call a setter the class does not override, so the empty one of
    // TTypeElement runs and the value stays. A character accepts integers from 1 to 255, hence the
    // rows for 0 and 256. 4294967298 is 2 to the power 32 plus 2, and its low 32 bits give 2. The
    // sum 0.1 + 0.2 is slightly above 0.3, and rounding to 15 digits removes the excess.
    // Unreadable text leaves a byte or an integer alone but sets a float to 0.
    const SetterRow rows[] = {
        {"bool <- boolean", boolean, [](TTypeElement *e) { e->SetAsBoolean(true); }, "True"},
        {"bool <- byte 3", boolean, [](TTypeElement *e) { e->SetAsByte(3); }, "True"},
        {"bool <- char (base)", boolean, [](TTypeElement *e) { e->SetAsChar('T'); }, "False"},
        {"bool <- integer (base)", boolean, [](TTypeElement *e) { e->SetAsInteger(1); }, "False"},
        {"bool <- float (base)", boolean, [](TTypeElement *e) { e->SetAsFloat(1); }, "False"},
        {"bool <- tRuE", boolean, [](TTypeElement *e) { e->SetAsString("tRuE"); }, "True"},
        {"bool <- ANO kept", boolean, [](TTypeElement *e) { e->SetAsString("ANO"); }, "False"},
        {"char <- byte 66", chr, [](TTypeElement *e) { e->SetAsByte(66); }, "B"},
        {"char <- char", chr, [](TTypeElement *e) { e->SetAsChar(QChar(0x17D)); }, QString(QChar(0x17D))},
        {"char <- integer 0 kept", chr, [](TTypeElement *e) { e->SetAsInteger(0); }, "x"},
        {"char <- integer 256 kept", chr, [](TTypeElement *e) { e->SetAsInteger(256); }, "x"},
        {"char <- integer 65", chr, [](TTypeElement *e) { e->SetAsInteger(65); }, "A"},
        {"char <- float (base)", chr, [](TTypeElement *e) { e->SetAsFloat(65); }, "x"},
        {"char <- empty text kept", chr, [](TTypeElement *e) { e->SetAsString(""); }, "x"},
        {"char <- text", chr, [](TTypeElement *e) { e->SetAsString("Qr"); }, "Q"},
        {"char <- boolean (base)", chr, [](TTypeElement *e) { e->SetAsBoolean(true); }, "x"},
        {"byte <- boolean", byte, [](TTypeElement *e) { e->SetAsBoolean(true); }, "1"},
        {"byte <- char low bits", byte, [](TTypeElement *e) { e->SetAsChar(QChar(0x141)); }, "65"},
        {"byte <- integer 300", byte, [](TTypeElement *e) { e->SetAsInteger(300); }, "44"},
        {"byte <- integer -1", byte, [](TTypeElement *e) { e->SetAsInteger(-1); }, "255"},
        {"byte <- float 2.9", byte, [](TTypeElement *e) { e->SetAsFloat(2.9); }, "2"},
        {"byte <- text 300", byte, [](TTypeElement *e) { e->SetAsString("300"); }, "44"},
        {"byte <- text abc kept", byte, [](TTypeElement *e) { e->SetAsString("abc"); }, "7"},
        {"float <- integer", flt, [](TTypeElement *e) { e->SetAsInteger(-3); }, "-3"},
        {"float <- text with comma", flt, [](TTypeElement *e) { e->SetAsString("1,25"); }, "1.25"},
        {"float <- text no number", flt, [](TTypeElement *e) { e->SetAsString("abc"); }, "0"},
        {"float <- boolean (base)", flt, [](TTypeElement *e) { e->SetAsBoolean(true); }, "0.5"},
        {"float <- byte (base)", flt, [](TTypeElement *e) { e->SetAsByte(3); }, "0.5"},
        {"string <- boolean", str, [](TTypeElement *e) { e->SetAsBoolean(true); }, "TRUE"},
        {"string <- integer", str, [](TTypeElement *e) { e->SetAsInteger(-5); }, "-5"},
        {"string <- float", str, [](TTypeElement *e) { e->SetAsFloat(1.5); }, "1.5"},
        {"string <- big float", str, [](TTypeElement *e) { e->SetAsFloat(1e20); }, "1E20"},
        {"string <- float 15 digits", str, [](TTypeElement *e) { e->SetAsFloat(0.1 + 0.2); }, "0.3"},
        {"string <- byte (base)", str, [](TTypeElement *e) { e->SetAsByte(3); }, "s"},
        {"string <- char (base)", str, [](TTypeElement *e) { e->SetAsChar('c'); }, "s"},
        {"integer <- boolean", integer, [](TTypeElement *e) { e->SetAsBoolean(true); }, "1"},
        {"integer <- byte", integer, [](TTypeElement *e) { e->SetAsByte(200); }, "200"},
        {"integer <- float -2.7", integer, [](TTypeElement *e) { e->SetAsFloat(-2.7); }, "-2"},
        {"integer <- float beyond 32 bits", integer, [](TTypeElement *e) { e->SetAsFloat(4294967298.0); },
         "2"},
        {"integer <- text", integer, [](TTypeElement *e) { e->SetAsString("12"); }, "12"},
        {"integer <- hex text", integer, [](TTypeElement *e) { e->SetAsString("$10"); }, "16"},
        {"integer <- text 1x kept", integer, [](TTypeElement *e) { e->SetAsString("1x"); }, "9"},
        {"integer <- char (base)", integer, [](TTypeElement *e) { e->SetAsChar('c'); }, "9"},
        {"integer <- integer", integer, [](TTypeElement *e) { e->SetAsInteger(-70000); }, "-70000"},
        {"integer <- none", integer, [](TTypeElement *e) { e->SetAsPointer(nullptr); }, "0"},
        {"bool <- pointer (base)", boolean, [](TTypeElement *e) { e->SetAsPointer(target()); }, "False"},
        {"char <- pointer (base)", chr, [](TTypeElement *e) { e->SetAsPointer(target()); }, "x"},
        {"byte <- byte", byte, [](TTypeElement *e) { e->SetAsByte(255); }, "255"},
        {"byte <- pointer (base)", byte, [](TTypeElement *e) { e->SetAsPointer(target()); }, "7"},
        {"float <- char (base)", flt, [](TTypeElement *e) { e->SetAsChar('1'); }, "0.5"},
        {"float <- float", flt, [](TTypeElement *e) { e->SetAsFloat(-1e300); }, "-1E300"},
        {"float <- pointer (base)", flt, [](TTypeElement *e) { e->SetAsPointer(target()); }, "0.5"},
        {"string <- string", str, [](TTypeElement *e) { e->SetAsString(" a "); }, " a "},
        {"string <- pointer (base)", str, [](TTypeElement *e) { e->SetAsPointer(target()); }, "s"},
    };
    for (const SetterRow &r : rows) {
        std::unique_ptr<TTypeElement> e(r.make());
        SCOPED_TRACE(r.what);
        r.set(e.get());
        // Value is read as property text, which differs from GetAsString: a Boolean shows "True"
        // and not "true", and a float shows "0.5" and not the scientific form.
        EXPECT_EQ(e->GetPropertyStringByName("Value"), r.value);
    }
}

TEST(TypeElements, ReferencesTravelAsReferenceNumbersAndNeverDangle)
{
    // This local element hides the shared target(), because the test deletes it further down.
    auto *target = new TOwnerElement;
    const qint32 ref = ElementHandles::refOf(target);
    std::unique_ptr<TPointerElement> p(TPointerElement::CreateValue(target));
    EXPECT_EQ(p->GetAsPointer(), target);
    EXPECT_EQ(p->GetAsInteger(), ref);
    EXPECT_EQ(p->GetAsString(), QString::number(ref));
    // Base answers for the rest.
    EXPECT_FALSE(p->GetAsBoolean());
    EXPECT_EQ(p->GetAsFloat(), 0.0);

    std::unique_ptr<TIntegerElement> i(TIntegerElement::CreateValue(0));
    // The integer element keeps the reference number itself and looks the element up at each read.
    i->SetAsPointer(target);
    EXPECT_EQ(i->GetAsInteger(), ref);
    EXPECT_EQ(i->GetAsPointer(), target);

    std::unique_ptr<TPointerElement> q(TPointerElement::CreateValue(nullptr));
    q->SetAsString(QString::number(ref));
    EXPECT_EQ(q->GetAsPointer(), target);
    // Text that is no number leaves the reference as it was.
    q->SetAsString("nonsense");
    EXPECT_EQ(q->GetAsPointer(), target);
    // A readable number that belongs to no element clears the reference, unlike unreadable text.
    q->SetAsInteger(ref + 100000);
    EXPECT_EQ(q->GetAsPointer(), nullptr);

    // The pointer element now answers none and 0. The integer element still holds the old number,
    // but the lookup no longer finds an element under it.
    delete target;
    EXPECT_EQ(p->GetAsPointer(), nullptr);
    EXPECT_EQ(p->GetAsInteger(), 0);
    EXPECT_EQ(i->GetAsPointer(), nullptr);
}

TEST(TypeElements, PointerSettersOfOtherTypesKeepTheReference)
{
    std::unique_ptr<TPointerElement> p(TPointerElement::CreateValue(target()));
    // None of these four setters is overridden by the pointer class, so a value of another type
    // must not disturb the reference.
    p->SetAsBoolean(true);
    p->SetAsByte(1);
    p->SetAsChar('1');
    p->SetAsFloat(1.0);
    EXPECT_EQ(p->GetAsPointer(), target());
    EXPECT_EQ(p->GetAsByte(), 0);
    EXPECT_EQ(p->GetAsChar(), QChar());
    p->SetAsNativeInt(qint64(1) << 40); // no reference number is that big
    EXPECT_EQ(p->GetAsPointer(), nullptr);
}

TEST(TypeElements, FloatBeyondSixtyFourBitsRaisesOnTruncation)
{
    std::unique_ptr<TFloatElement> f(TFloatElement::CreateValue(1e30));
    // 1e30 is far beyond the 64-bit limit of about 9.2e18, so the truncation has no result and
    // must raise.
    EXPECT_THROW(f->GetAsInteger(), EPluvoError);
    // Read by name the failure becomes the error text, not a crash.
    EXPECT_EQ(f->GetPropertyStringByName("AsInteger"), "Err Ord Value");
    std::unique_ptr<TIntegerElement> i(TIntegerElement::CreateValue(4));
    // Not-a-number cannot be truncated either. The error must come before the assignment, which is
    // why the old value 4 is checked afterwards.
    EXPECT_THROW(i->SetAsFloat(std::nan("")), EPluvoError);
    EXPECT_EQ(i->Value(), 4);
    // Negative zero must print with the blank of a positive number and not with a minus sign.
    std::unique_ptr<TFloatElement> zero(TFloatElement::CreateValue(-0.0));
    EXPECT_EQ(zero->GetAsString(), " 0.00000000000000E+0000");
}

TEST(TypeElements, TypeCodesNamesAndCopies)
{
    registerAll();
    struct Row {
        const char *cls;
        const char *typ;
        const char *typeAsString;
    } rows[] = {{"TBooleanElement", "_Boolean", "boolean"},
                {"TCharElement", "_Char", "char"},
                {"TByteElement", "_Byte", "byte"},
                {"TFloatElement", "_Float", "float"},
                {"TStringElement", "_String", "string"},
                {"TPathElement", "_String", "string"},
                {"TIntegerElement", "_Integer", "integer"},
                {"TPointerElement", "_Pointer", "pointer"},
                {"TTypeElement", "_Other", ""}};
    // Elements are created through the registry by name, so this also proves that each listed
    // class is registered and can be created. TPathElement inherits its type code and therefore
    // answers as a string.
    for (const Row &r : rows) {
        std::unique_ptr<TElement> e(CreateElementByClassName(r.cls));
        // Stops the test here, because the next lines would use a null pointer.
        ASSERT_NE(e, nullptr) << r.cls;
        EXPECT_EQ(e->GetPropertyStringByName("Typ"), r.typ);
        EXPECT_EQ(e->GetPropertyStringByName("TypeAsString"), r.typeAsString);
    }
    std::unique_ptr<TStringElement> s(TStringElement::CreateAll("kód", "v"));
    // Upper-casing covers the letters a to z alone, so the accented letter in the middle stays
    // small.
    EXPECT_EQ(s->GetUpperName(), QString("KóD"));
    std::unique_ptr<TTypeElement> copy(s->SelfCopy());
    EXPECT_EQ(copy->ClassName(), "TStringElement");
    EXPECT_EQ(copy->GetName(), "kód");
    EXPECT_EQ(copy->GetAsString(), "v");
    std::unique_ptr<TPathElement> path(TPathElement::CreateAll("p", "C:\\a"));
    // The path class needs its own SelfCopy; the inherited one would return a plain TStringElement
    // and lose the class.
    std::unique_ptr<TTypeElement> pathCopy(path->SelfCopy());
    EXPECT_EQ(pathCopy->ClassName(), "TPathElement");
    std::unique_ptr<TTypeElement> base(new TTypeElement);
    EXPECT_EQ(base->SelfCopy(), nullptr);
}

TEST(TypeElements, OnlyValueIsStoredAndValueIsPublishedPerType)
{
    registerAll();
    std::unique_ptr<TFloatElement> f(TFloatElement::CreateValue(2.25));
    const ClassInfo &c = f->classInfo();
    EXPECT_EQ(c.property(u"Value")->kind, tkFloat);
    EXPECT_TRUE(c.property(u"Value")->storedFor(f.get()));
    // These names are other views of the same value. Storing them too would write one value
    // several times in different forms.
    for (const char *view : {"AsByte", "AsInteger", "AsString", "Text", "AsFloat", "AsBoolean"})
        EXPECT_FALSE(c.property(QString::fromLatin1(view))->storedFor(f.get())) << view;
    EXPECT_EQ(TBooleanElement::staticClass().property(u"Value")->kind, tkEnumeration);
    EXPECT_EQ(TIntegerElement::staticClass().property(u"Value")->kind, tkInteger);
    EXPECT_EQ(TCharElement::staticClass().property(u"Value")->kind, tkWChar);
    // The pointer class publishes its reference as _Element, of class kind, and has no published
    // Value.
    EXPECT_EQ(TPointerElement::staticClass().property(u"Value"), nullptr);
    EXPECT_EQ(TPointerElement::staticClass().property(u"_Element")->kind, tkClass);
    // A property that is not stored can still be written by name: the text goes through the
    // setter, which accepts the decimal comma.
    SetPropertyTextByName(f.get(), "AsString", "3,5");
    EXPECT_EQ(f->Value(), 3.5);
}

TEST(TypeElements, NameIsValueSplitsAtTheFirstEquals)
{
    // In the first row the split is at the first "=", both sides are trimmed, and the later "="
    // stays in the value. In the last row nothing follows the "=", and the result is the same as
    // for "abc" alone.
    struct Row {
        const char *initialName;
        const char *text;
        const char *name;
        const char *value;
    } rows[] = {
        {"n", " a = b=c ", "a", "b=c"},
        {"n", "=x", "n", "old"},  // empty name part: nothing
        {"n", "abc", "n", "abc"}, // no "=": the value becomes the text, the name stays
        {"n", "abc = ", "n", "abc"},
    };
    for (const Row &r : rows) {
        std::unique_ptr<TStringElement> s(TStringElement::CreateAll(r.initialName, "old"));
        s->SetNameIsValue(r.text);
        EXPECT_EQ(s->GetName(), r.name) << r.text;
        EXPECT_EQ(s->Value(), r.value) << r.text;
    }
    // Building from a text and reading NameIsValue are inverse steps, so "k=v" must come back
    // unchanged.
    std::unique_ptr<TStringElement> s(TStringElement::CreateAllFromString("k=v"));
    EXPECT_EQ(s->NameIsValue(), "k=v");
}

TEST(TypeElements, TextReadersWithOkFlags)
{
    bool ok = true;
    std::unique_ptr<TStringElement> s(TStringElement::CreateValue("-12x"));
    EXPECT_EQ(s->GetLongInt(&ok), 12); // digits before the wrong character, without the sign
    EXPECT_FALSE(ok);
    s->SetValue("-12");
    EXPECT_EQ(s->GetLongInt(&ok), -12);
    EXPECT_TRUE(ok);
    s->SetValue("2.5");
    EXPECT_DOUBLE_EQ(s->GetDouble(&ok), 2.5);
    EXPECT_TRUE(ok);
    // A malformed decimal gives 0 with the flag cleared, whereas GetLongInt hands back the digits
    // it had read.
    s->SetValue("2.5.1");
    EXPECT_EQ(s->GetDouble(&ok), 0.0);
    EXPECT_FALSE(ok);
    s->SetValue("nic");
    // Preset to false so that the later true proves GetBoolean wrote the flag: a text that means
    // nothing special is a valid false and not a reading error.
    ok = false;
    EXPECT_FALSE(s->GetBoolean(&ok));
    EXPECT_TRUE(ok);
}

TEST(TypeElements, IntegerListFromTextByTheLineReader)
{
    // The reader picks numbers out of running text: letters, "=" and the comma are passed over,
    // while the minus directly before 12 belongs to the number.
    std::unique_ptr<TStringElement> s(TStringElement::CreateValue("x = -12, 5 a 7"));
    // The list is newly created for the caller, who must delete it.
    std::unique_ptr<TIntegerListElement> list(s->CreateIntegerList());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetInteger(0), -12);
    EXPECT_EQ(list->GetInteger(1), 5);
    EXPECT_EQ(list->GetInteger(2), 7);
    s->SetValue("bez čísel");
    // Without a number there is no list at all, not an empty one, so a caller must test the
    // pointer before using it.
    EXPECT_EQ(s->CreateIntegerList(), nullptr);
}
