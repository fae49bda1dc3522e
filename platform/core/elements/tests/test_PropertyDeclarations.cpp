// The property table as classes write it: each form of declaration and each
// named option ends in the property description that the registry, property
// texts and model files read.

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_Entity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace pluvo::test {

PLUVO_ENUM(TSampleState, ssPlanned, ssDone, ssCancelled)

// One property of every form of declaration.
class TDeclaredSample : public TOwnerEntity {
    PLUVO_CLASS(TDeclaredSample, TOwnerEntity)
public:
    TSampleState State() const { return m_state; }
    void SetState(TSampleState v) { m_state = v; }
    int Code() const { return m_code; }
    void SetCode(int v) { m_code = v; }
    int Cache() const { return m_cache; }
    void SetCache(int v) { m_cache = v; }
    QString Label() const { return m_label; }
    void SetLabel(const QString &v) { m_label = v; }
    bool HasLabel() const { return !m_label.isEmpty(); }
    int Area() const { return 12; }
    void AddTree(const QString &name) { m_added << name; }
    // Made on first read, as a child named "Trees".
    TOwnerEntity *Trees()
    {
        if (!m_trees) {
            m_trees = new TOwnerEntity;
            m_trees->SetName(QStringLiteral("Trees"));
            AddElement(m_trees);
        }
        return m_trees;
    }

    void Touched() { ++m_touched; }

    QString m_note;
    QStringList m_added;
    int m_height = 0;
    int m_touched = 0;

private:
    TSampleState m_state = ssPlanned;
    int m_code = 0;
    int m_cache = 0;
    QString m_label;
    TOwnerEntity *m_trees = nullptr;
};

PLUVO_DEFINE_CLASS(TDeclaredSample, TOwnerEntity, "test")

void TDeclaredSample::declareProperties(PropertyTable<TDeclaredSample> &t)
{
    t.add("State", &Self::State, &Self::SetState);
    t.add("Code", &Self::Code, &Self::SetCode).enumeration<TSampleState>();
    t.add("Cache", &Self::Cache, &Self::SetCache).stored(false);
    t.add("Label", &Self::Label, &Self::SetLabel).storedWhen(&Self::HasLabel);
    t.add("Wide", &Self::Label, &Self::SetLabel).kind(tkWString).stored(false);
    t.field("Note", &Self::m_note);
    t.readOnly("Area", &Self::Area).stored(true);
    t.writeOnly("NextTree", &Self::AddTree).stored(true);
    t.readOnly("Trees", &Self::Trees);
    t.field("Height", &Self::m_height).afterWrite(&Self::Touched);
    t.readOnly("Measured", &Self::Area).afterWrite(&Self::Touched);
}

// Values of every C++ type a property may have, for the quick readers.
class TQuickReadSample : public TOwnerElement {
    PLUVO_CLASS(TQuickReadSample, TOwnerElement)
public:
    QString Text() const { return m_text; }
    void SetText(const QString &v) { m_text = v; }
    const QString &TextRef() const { return m_text; }
    int Negative() const { return m_negative; }

    bool m_flag = true;
    char m_letter = char(-56);
    QChar m_wide = QChar(0x10D);
    quint8 m_byte = 255;
    qint64 m_big = qint64(1) << 40;
    int m_negative = -7;
    double m_real = 2.5;
    QString m_text = QStringLiteral("Smrk");
    TSampleState m_state = ssCancelled;
};

PLUVO_DEFINE_CLASS(TQuickReadSample, TOwnerElement, "test")

void TQuickReadSample::declareProperties(PropertyTable<TQuickReadSample> &t)
{
    t.field("Flag", &Self::m_flag);
    t.field("Letter", &Self::m_letter);
    t.field("Wide", &Self::m_wide);
    t.field("Byte", &Self::m_byte);
    t.field("Big", &Self::m_big);
    t.field("Real", &Self::m_real);
    t.field("TextField", &Self::m_text);
    t.field("State", &Self::m_state);
    t.add("Text", &Self::Text, &Self::SetText);
    t.readOnly("TextRef", &Self::TextRef);
    t.readOnly("Negative", &Self::Negative);
}

// A class publishing an ancestor's name again: the name stays the ancestor's.
class TRepublishingSample : public TDeclaredSample {
    PLUVO_CLASS(TRepublishingSample, TDeclaredSample)
public:
    int Other() const { return 3; }
};

PLUVO_DEFINE_CLASS(TRepublishingSample, TDeclaredSample, "test")

void TRepublishingSample::declareProperties(PropertyTable<TRepublishingSample> &t)
{
    t.readOnly("State", &Self::Other);
}

namespace {

const PropInfo &prop(const char *name)
{
    const PropInfo *p = TDeclaredSample::staticClass().property(QString::fromUtf8(name));
    EXPECT_NE(p, nullptr) << name;
    static const PropInfo none;
    return p ? *p : none;
}

} // namespace

TEST(PropertyDeclarations, EnumerationNamesComeFromTheOneDeclaration)
{
    const EnumInfo &state = enumInfoOf(ssDone);
    EXPECT_EQ(state.typeName, "TSampleState");
    EXPECT_EQ(state.names, (QStringList{"ssPlanned", "ssDone", "ssCancelled"}));
    // Published under another name, numbered as model files store kinds.
    const EnumInfo &kinds = enumInfoOf(tkUString);
    EXPECT_EQ(kinds.typeName, "TTypeKind");
    EXPECT_EQ(kinds.names.size(), 22);
    for (TypeKind k : {tkInteger, tkClass, tkInt64, tkUString})
        EXPECT_EQ(kinds.valueOf(kinds.names[k]), int(k));

    // A C++ enumeration brings its names; a whole number gets them by option.
    EXPECT_EQ(prop("State").enumInfo, &state);
    EXPECT_EQ(prop("Code").enumInfo, &state);
    EXPECT_EQ(prop("Code").kind, tkEnumeration);
    TDeclaredSample e;
    for (const char *name : {"State", "Code"}) {
        ASSERT_TRUE(SetPropertyTextByName(&e, name, "SSCANCELLED")) << name;
        EXPECT_EQ(GetPropertyTextByName(&e, name), "ssCancelled") << name;
    }
    EXPECT_EQ(e.State(), ssCancelled);
    EXPECT_EQ(e.Code(), int(ssCancelled));
}

TEST(PropertyDeclarations, NamedOptionsGiveKindAndStoredFlag)
{
    struct Case {
        const char *name;
        TypeKind kind;
        StoredMode stored;
        bool readable;
        bool writable;
    } cases[] = {
        {"State", tkEnumeration, StoredMode::Always, true, true},
        {"Cache", tkInteger, StoredMode::Never, true, true},
        {"Label", tkUString, StoredMode::ByFunction, true, true},
        {"Wide", tkWString, StoredMode::Never, true, true},
        {"Note", tkUString, StoredMode::Always, true, true},
        // Asked to be stored, a read-only or write-only property still is not.
        {"Area", tkInteger, StoredMode::Never, true, false},
        {"NextTree", tkUString, StoredMode::Never, false, true},
        {"Trees", tkClass, StoredMode::Never, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PropInfo &p = prop(c.name);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.storedMode, c.stored);
        EXPECT_EQ(p.hasGetter(), c.readable);
        EXPECT_EQ(p.hasSetter(), c.writable);
        EXPECT_EQ(p.declaringClass, &TDeclaredSample::staticClass());
    }
    // Declaration order after the ancestors' properties.
    const ClassInfo &c = TDeclaredSample::staticClass();
    const int own = c.propertyCount() - int(c.ownProperties.size());
    EXPECT_EQ(c.propertyIndex(u"State"), own);
    EXPECT_EQ(c.propertyIndex(u"Measured"), c.propertyCount() - 1);

    TDeclaredSample e;
    EXPECT_FALSE(prop("Label").storedFor(&e));
    e.SetLabel("Smrk");
    EXPECT_TRUE(prop("Label").storedFor(&e));
    ASSERT_TRUE(SetPropertyTextByName(&e, "Note", "poznámka"));
    EXPECT_EQ(e.m_note, "poznámka");
    ASSERT_TRUE(SetPropertyTextByName(&e, "NextTree", "Buk"));
    EXPECT_EQ(e.m_added, QStringList{"Buk"});
}

// Readers look one text up for element after element; the index found is
// kept for the text, so the text changed in its own memory, another class
// asked with it, or a name published twice must still be answered as the
// index by name answers.
TEST(PropertyDeclarations, NameLookedUpAgainThroughOneTextFollowsTheText)
{
    const ClassInfo &declared = TDeclaredSample::staticClass();
    const ClassInfo &quick = TQuickReadSample::staticClass();
    const ClassInfo &republishing = TRepublishingSample::staticClass();
    const int own = declared.propertyCount() - int(declared.ownProperties.size());
    QString name;
    name.reserve(16);
    const QChar *memory = name.constData();
    struct Case {
        const ClassInfo *c;
        const char16_t *text;
        int index; // -1: none
    };
    const Case cases[] = {
        {&declared, u"State", own},
        {&declared, u"State", own},
        {&declared, u"Label", own + 3},
        {&declared, u"lAbEl", own + 3},
        {&declared, u"Labels", -1},
        {&declared, u"Label", own + 3},
        {&quick, u"Label", -1},
        {&quick, u"State", quick.propertyCount() - 4},
        {&declared, u"State", own},
        {&declared, u"Wide", own + 4},
        {&quick, u"Wide", quick.propertyCount() - 9},
        {&republishing, u"State", own},
        {&republishing, u"State", own},
        {&declared, u"Ščasť", -1},
    };
    for (const Case &c : cases) {
        name.resize(0);
        name.append(QStringView(c.text));
        ASSERT_EQ(name.constData(), memory);
        EXPECT_EQ(c.c->propertyIndex(name), c.index) << c.c->name.toStdString() << " " << name.toStdString();
    }
    EXPECT_EQ(republishing.propertyCount(), declared.propertyCount() + 1);
}

// A class's list of properties is built on first use, also when threads
// ask together: each thread sees the one list, whole, and later asks are
// answered from it (a class described here, so that its first use is in
// this test).
TEST(PropertyDeclarations, PropertyListBuiltOnceWhenThreadsAskTogether)
{
    constexpr int kThreads = 8;
    for (int round = 0; round < 4; ++round) {
        ClassInfo base;
        base.name = QStringLiteral("TZaklad");
        base.ownProperties.resize(3);
        ClassInfo lower;
        lower.name = QStringLiteral("TNizsi");
        lower.SetParent(&base);
        lower.ownProperties.resize(2);
        const char *names[] = {"A", "B", "C", "D", "E"};
        for (int i = 0; i < 3; ++i)
            base.ownProperties[size_t(i)].name = QString::fromLatin1(names[i]);
        for (int i = 0; i < 2; ++i)
            lower.ownProperties[size_t(i)].name = QString::fromLatin1(names[3 + i]);
        std::atomic<int> ready{0};
        std::vector<const std::vector<const PropInfo *> *> seen(kThreads);
        std::vector<int> found(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                while (ready.load() < kThreads) {
                }
                seen[size_t(t)] = &lower.properties();
                found[size_t(t)] = lower.propertyIndex(u"d");
            });
        for (std::thread &t : threads)
            t.join();
        for (int t = 0; t < kThreads; ++t) {
            EXPECT_EQ(seen[size_t(t)], &lower.properties()) << t;
            EXPECT_EQ(found[size_t(t)], 3) << t;
        }
        ASSERT_EQ(lower.propertyCount(), 5);
        EXPECT_EQ(lower.property(0), &base.ownProperties[0]);
        EXPECT_EQ(lower.property(4), &lower.ownProperties[1]);
        EXPECT_EQ(lower.property(u"B"), &base.ownProperties[1]);
    }
}

// A name is looked up by its text wherever its characters lie: one text read
// in two classes that place it differently, characters rewritten in place
// between two reads, and thousands of texts at once (more than the memo of
// names by their address holds apart) each answer as the index by name.
TEST(PropertyDeclarations, NamesAreFoundByTheirTextWhereverTheyLie)
{
    ClassInfo first;
    first.name = QStringLiteral("TPrvni");
    first.ownProperties.resize(3);
    ClassInfo second;
    second.name = QStringLiteral("TDruha");
    second.ownProperties.resize(2);
    const char *firstNames[] = {"Xa", "Yb", "Zc"};
    const char *secondNames[] = {"Zc", "Yb"};
    for (int i = 0; i < 3; ++i)
        first.ownProperties[size_t(i)].name = QString::fromLatin1(firstNames[i]);
    for (int i = 0; i < 2; ++i)
        second.ownProperties[size_t(i)].name = QString::fromLatin1(secondNames[i]);

    const QString z = QStringLiteral("zC");
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(first.propertyIndex(z), 2);
        EXPECT_EQ(second.propertyIndex(z), 0);
    }

    struct Case {
        const char16_t *text;
        int inFirst;
        int inSecond;
    } cases[] = {{u"Xa", 0, -1}, {u"YB", 1, 1}, {u"Qq", -1, -1}, {u"zc", 2, 0}, {u"Xa", 0, -1}};
    char16_t characters[2];
    const QString inPlace = QString::fromRawData(reinterpret_cast<const QChar *>(characters), 2);
    for (const Case &c : cases) {
        std::copy_n(c.text, 2, characters);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(first.propertyIndex(inPlace), c.inFirst) << inPlace.toStdString();
            EXPECT_EQ(second.propertyIndex(inPlace), c.inSecond) << inPlace.toStdString();
        }
    }

    std::vector<QString> many;
    for (int i = 0; i < 6000; ++i)
        many.push_back(QString::fromLatin1(firstNames[i % 3]));
    int wrong = 0;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < int(many.size()); ++i) {
            const int inSecond = i % 3 == 0 ? -1 : (i % 3 == 1 ? 1 : 0);
            wrong += first.propertyIndex(many[size_t(i)]) != i % 3;
            wrong += second.propertyIndex(many[size_t(i)]) != inSecond;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(PropertyDeclarations, QuickReadersAnswerWhatTheWholeGetterAnswers)
{
    // Conditions read whole numbers (Booleans, characters, enumerations)
    // and texts through the quick readers: each must answer exactly what
    // the whole getter puts in ordinal or text, signs and widths included;
    // other types have none and are read through the whole getter.
    struct Case {
        const char *name;
        bool ordinal;
        bool text;
    } cases[] = {
        {"Flag", true, false},      {"Letter", true, false}, {"Wide", true, false},
        {"Byte", true, false},      {"Big", true, false},    {"Real", false, false},
        {"TextField", false, true}, {"State", true, false},  {"Text", false, true},
        {"TextRef", false, true},   {"Negative", true, false},
    };
    TQuickReadSample e;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PropInfo *p = TQuickReadSample::staticClass().property(QString::fromUtf8(c.name));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(bool(p->ordinalGetter), c.ordinal);
        EXPECT_EQ(bool(p->textGetter), c.text);
        if (p->ordinalGetter) {
            EXPECT_EQ(p->ordinalGetter(&e), p->getter(&e).ordinal);
        }
        if (p->textGetter) {
            EXPECT_EQ(p->textGetter(&e), p->getter(&e).text);
        }
    }
}

TEST(PropertyDeclarations, GetterThatCreatesOnDemandIsReadThroughTheTable)
{
    TDeclaredSample e;
    EXPECT_EQ(e.GetCount(), 0);
    const QString first = GetPropertyTextByName(&e, "Trees");
    const QString again = GetPropertyTextByName(&e, "Trees");
    EXPECT_EQ(e.GetCount(), 1);
    EXPECT_EQ(first, again);
    EXPECT_EQ(ElementHandles::elementOf(first.toInt()), e.Trees());
}

TEST(PropertyDeclarations, ActionAfterWriteRunsOnEveryWriteByNameOnly)
{
    TDeclaredSample e;
    ASSERT_TRUE(SetPropertyTextByName(&e, "Height", "25"));
    EXPECT_EQ(e.m_height, 25);
    EXPECT_EQ(e.m_touched, 1);
    // Each write runs it, the same value again too.
    ASSERT_TRUE(SetPropertyTextByName(&e, "Height", "25"));
    EXPECT_EQ(e.m_touched, 2);
    // Reads, other properties and the member itself leave it alone; a
    // read-only property has no write to follow.
    EXPECT_EQ(GetPropertyTextByName(&e, "Height"), "25");
    ASSERT_TRUE(SetPropertyTextByName(&e, "Cache", "3"));
    e.m_height = 7;
    EXPECT_FALSE(prop("Measured").hasSetter());
    EXPECT_EQ(GetPropertyTextByName(&e, "Measured"), "12");
    EXPECT_EQ(e.m_touched, 2);
    EXPECT_EQ(prop("Height").storedMode, StoredMode::Always);
}

} // namespace pluvo::test
