// The published properties of every forest class: the lists equal what the
// data model lists (less the derived values still to come, named below),
// every stored value round-trips by name, and every name of one stored value
// reads and writes that value.

#include "forest/model/testing/ForestTestSupport.h"

#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/StoredValues.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <functional>
#include <map>
#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

#include "PropertyLists.inc"
#include "SameValueNames.inc"

// The concrete levels of the hierarchy.
const std::vector<const ClassInfo *> &levelClasses()
{
    static const std::vector<const ClassInfo *> levels = {&TLHC::staticClass(),
                                                          &TMajitel::staticClass(),
                                                          &TOddeleni::staticClass(),
                                                          &TDilec::staticClass(),
                                                          &TPorost::staticClass(),
                                                          &TPorostniSkupina::staticClass(),
                                                          &TEtaz::staticClass(),
                                                          &TDrevina::staticClass(),
                                                          &TPoskozeni::staticClass(),
                                                          &TZalesneni::staticClass(),
                                                          &TBezlesi::staticClass(),
                                                          &TJinyPozemek::staticClass(),
                                                          &TOstatni::staticClass(),
                                                          &TCastParcely::staticClass(),
                                                          &TKategorie1::staticClass(),
                                                          &TZvlSt::staticClass(),
                                                          &TOrg_Uroven::staticClass(),
                                                          &TNasobny_Vlastnik::staticClass(),
                                                          &TNasobny_LongInt::staticClass()};
    return levels;
}

// Every class the lists name: the levels, their bases and their sets.
const QHash<QString, const ClassInfo *> &classesByName()
{
    static const QHash<QString, const ClassInfo *> map = [] {
        QHash<QString, const ClassInfo *> m;
        for (const ClassInfo *c : levelClasses())
            for (const ClassInfo *k = c; k; k = k->parent)
                m.insert(k->name, k);
        for (const ClassInfo *c :
             {&TOddeleniMN::staticClass(), &TMajitelMN::staticClass(), &TDilecMN::staticClass(),
              &TPorostMN::staticClass(), &TPorostniSkupinaMN::staticClass(), &TEtazMN::staticClass(),
              &TDrevinaMN::staticClass(), &TPoskozeniMN::staticClass(), &TZalesneniMN::staticClass(),
              &TBezlesiMN::staticClass(), &TJinyPozemekMN::staticClass(), &TOstatniMN::staticClass(),
              &TKategorie1MN::staticClass(), &TZvlStMN::staticClass(), &TOrg_UrovenMN::staticClass(),
              &TCastParcelyMN::staticClass()})
            for (const ClassInfo *k = c; k; k = k->parent)
                m.insert(k->name, k);
        return m;
    }();
    return map;
}

// The base and the typed set publish these, in this order.
const std::vector<ListedClass> &baseClasses()
{
    static const std::vector<ListedClass> classes = {
        {"TObecnyLesniPrvek",
         {{"Puvodni_oznaceni", "rw", nullptr},
          {"RId", "rw", nullptr},
          {"Vazba", "rw", nullptr},
          {"BylEditovan", "rw", nullptr},
          {"FFBylEditovan", "rw", nullptr},
          {"Ciselnik", "ro", nullptr},
          {"ciselPluvoOwnEnt", "ro", nullptr},
          {"BylNoveVytvoren", "ro", nullptr},
          {"BylEditovanNeboNoveVytvorenRekurz", "ro", nullptr},
          {"MaSmazany", "ro", nullptr},
          {"MaSmazanyRekurz", "ro", nullptr},
          {"LHCOwnEnt", "ro", nullptr},
          {"LHC_KODOwnEnt", "ro", nullptr},
          {"Selekt", "code", nullptr},
          {"TypDatLHP", "code", nullptr},
          {"VlastnostiMN", "code", nullptr},
          {"jmenoLite", "code", nullptr}}},
        {"TLesniMnozina",
         {{"AktualniPrvek", "rw", nullptr},
          {"AdresaZuku", "rw", nullptr},
          {"KontrolovatSdileni", "rw", nullptr},
          {"PouzeCteni", "rw", nullptr},
          {"PredponaName", "rw", nullptr},
          {"JmenoStarehoPrvku", "rw", nullptr},
          // Single-element mode is set by the level that makes the set.
          {"NechavatJenJedenPrvek", "ro", nullptr},
          {"PoradiAktualnihoPrvku", "ro", nullptr},
          {"JmenoAktualnihoPrvku", "rw", nullptr},
          {"AktualniPrvekVzdy", "ro", nullptr},
          {"AktualniPrvekVzdyN", "ro", nullptr},
          {"AktualniPrvekKdyzJe", "ro", nullptr},
          {"PocetPrvku", "ro", nullptr},
          {"NovyPrvek", "wo", nullptr},
          {"NovyPrvekVzdy", "wo", nullptr},
          {"NovyNeboAktualniPrvek", "wo", nullptr}}},
    };
    return classes;
}

bool isReachedInCodeOnly(const QString &className, const QString &name)
{
    for (const ClassInfo *c = classesByName().value(className); c; c = c->parent)
        for (const ListedClass &listed : listedClasses())
            if (c->name == QString::fromLatin1(listed.name))
                for (const ListedProperty &p : listed.properties)
                    if (name == QString::fromLatin1(p.name) &&
                        QString::fromLatin1(p.kind) == QStringLiteral("code"))
                        return true;
    return false;
}

// The property the class itself declares under the name (letter case
// ignored); one its base declares does not count.
const PropInfo *declaredBy(const ClassInfo &c, const QString &name)
{
    for (const PropInfo &own : c.ownProperties)
        if (own.name.compare(name, Qt::CaseInsensitive) == 0)
            return &own;
    return nullptr;
}

// What is wrong with the class's published list against the listed one:
// a listed name the class itself does not declare (published under another
// class, or not at all), a name it declares twice or does not list, a read
// or write kind that differs. `listedByBase` answers the names a base's list
// holds as well (the base's declaration serves both).
QStringList faultsOfClassList(const ListedClass &listed, const ClassInfo &c,
                              const std::function<bool(const QString &)> &listedByBase)
{
    QStringList faults;
    const QString where = QString::fromLatin1(listed.name) + QLatin1Char('.');
    QSet<QString> listedNames;
    for (const ListedProperty &p : listed.properties) {
        const QString name = QString::fromLatin1(p.name);
        const QString kind = QString::fromLatin1(p.kind);
        listedNames.insert(asciiUpper(name));
        if (kind == QStringLiteral("code")) {
            if (c.property(name))
                faults << where + name + QStringLiteral(" is reached in code only");
            continue;
        }
        const PropInfo *prop = declaredBy(c, name);
        if (!prop && listedByBase(name))
            prop = c.property(name);
        if (!prop) {
            faults << where + name +
                          (c.property(name) ? QStringLiteral(" is published under another class")
                                            : QStringLiteral(" is not published"));
            continue;
        }
        bool right = prop->hasGetter() && prop->hasSetter();
        if (kind == QStringLiteral("ro"))
            right = prop->hasGetter() && !prop->hasSetter();
        else if (kind == QStringLiteral("wo"))
            right = !prop->hasGetter() && prop->hasSetter();
        if (!right)
            faults << where + name + QStringLiteral(" is not ") + kind;
    }
    // Nothing published beyond the list, nothing twice.
    QSet<QString> seen;
    for (const PropInfo &own : c.ownProperties) {
        const QString key = asciiUpper(own.name);
        if (!listedNames.contains(key))
            faults << where + own.name + QStringLiteral(" is not listed");
        if (seen.contains(key))
            faults << where + own.name + QStringLiteral(" is published twice");
        seen.insert(key);
    }
    return faults;
}

void checkClassList(const ListedClass &listed)
{
    const QString className = QString::fromLatin1(listed.name);
    const ClassInfo *c = classesByName().value(className);
    ASSERT_NE(c, nullptr) << listed.name;
    auto listedByBase = [&](const QString &name) {
        for (const ClassInfo *k = c->parent; k; k = k->parent)
            for (const ListedClass &other : listedClasses())
                if (k->name == QString::fromLatin1(other.name))
                    for (const ListedProperty &p : other.properties)
                        if (name == QString::fromLatin1(p.name) && QString::fromLatin1(p.kind) != QStringLiteral("code"))
                            return true;
        return false;
    };
    const QStringList faults = faultsOfClassList(listed, *c, listedByBase);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// A value that every setter keeps as written: digits survive the normal
// forms of designations and codes, areas stay above their lower limits.
QString valueFor(const PropInfo &p, int i, const TElement *element)
{
    switch (p.kind) {
    case tkInteger:
        return QString::number(1000 + i);
    case tkFloat:
        return QString::number(1.25 + i);
    case tkEnumeration:
        if (p.enumInfo == &booleanEnum())
            return GetPropertyText(element, p) == QStringLiteral("True") ? QStringLiteral("False")
                                                                         : QStringLiteral("True");
        return p.enumInfo ? p.enumInfo->names.value(1) : QString();
    default:
        return QString::number(100 + i);
    }
}

// Names that share one stored value, as the data model lists them, and the
// few that share it through their setters' rules.
std::vector<QStringList> sameValueGroupsOf(const ClassInfo &c)
{
    std::vector<QStringList> groups;
    for (const SameValueNames &g : sameValueNames())
        if (c.name == QString::fromLatin1(g.className)) {
            QStringList names;
            for (const char *n : g.names)
                names << QString::fromLatin1(n);
            groups.push_back(names);
        }
    auto add = [&](const ClassInfo &owner, QStringList names) {
        if (c.inheritsFrom(owner))
            groups.push_back(names);
    };
    // A designation written under its exchange name; the area of a stand
    // group; a forest-office code below 200000.
    add(TPorostniSkupina::staticClass(),
        {QStringLiteral("PSK"), QStringLiteral("PSK_XML"), QStringLiteral("PSKnatvrdo")});
    add(TPorostniSkupina::staticClass(), {QStringLiteral("Plocha"), QStringLiteral("PSK_P")});
    add(TLesniPlosnyPrvek::staticClass(), {QStringLiteral("LES_URAD"), QStringLiteral("LLES_URAD")});
    add(TObecnyLesniPrvek::staticClass(), {QStringLiteral("BylEditovan"), QStringLiteral("FFBylEditovan")});
    // Merge groups that name a member twice.
    for (size_t i = 0; i < groups.size(); ++i)
        for (size_t j = i + 1; j < groups.size();) {
            bool shared = false;
            for (const QString &n : groups[j])
                shared = shared || groups[i].contains(n);
            if (shared) {
                for (const QString &n : groups[j])
                    if (!groups[i].contains(n))
                        groups[i] << n;
                groups.erase(groups.begin() + qsizetype(j));
                j = i + 1;
            } else {
                ++j;
            }
        }
    return groups;
}

class Katalog : public ::testing::Test {
protected:
    void SetUp() override { EnsureForestClasses(); }
    port::ScriptedHost host;
};

} // namespace

TEST_F(Katalog, PublishedListsEqualTheDataModel)
{
    for (const ListedClass &listed : baseClasses())
        checkClassList(listed);
    for (const ListedClass &listed : listedClasses())
        checkClassList(listed);
}

namespace {

// A small class pair for the checks themselves: a base publishing A, a
// class below it publishing what each case gives.
PropInfo fakeProperty(const char *name, bool readOnly)
{
    PropInfo p;
    p.name = QString::fromLatin1(name);
    p.kind = tkInteger;
    p.getter = [](const TElement *) { return PropValue{}; };
    if (!readOnly)
        p.setter = [](TElement *, const PropValue &) {};
    return p;
}

} // namespace

TEST_F(Katalog, ANameTwiceOrUnderAWrongClassIsAFault)
{
    struct Case {
        const char *what;
        std::vector<const char *> declared; // by the lower class, read only
        std::vector<ListedProperty> listed; // for the lower class
        QString fault; // empty: none
        QStringList baseLists = {}; // names the base's list holds too
    };
    const std::vector<Case> cases = {
        {"as listed", {"B"}, {{"B", "ro", nullptr}}, {}},
        {"twice in one class", {"B", "B"}, {{"B", "ro", nullptr}}, QStringLiteral("T2.B is published twice")},
        {"listed below, published by the base", {}, {{"A", "rw", nullptr}},
         QStringLiteral("T2.A is published under another class")},
        {"listed by both, published by the base", {}, {{"A", "rw", nullptr}}, {}, {QStringLiteral("A")}},
        {"published and not listed", {"B", "C"}, {{"B", "ro", nullptr}}, QStringLiteral("T2.C is not listed")},
        {"listed, not published", {}, {{"B", "ro", nullptr}}, QStringLiteral("T2.B is not published")},
        {"read only listed as read and written", {"B"}, {{"B", "rw", nullptr}}, QStringLiteral("T2.B is not rw")},
        {"code only, published", {"B"}, {{"B", "code", nullptr}}, QStringLiteral("T2.B is reached in code only")},
    };
    for (const Case &k : cases) {
        ClassInfo base;
        base.name = QStringLiteral("T1");
        base.ownProperties.push_back(fakeProperty("A", false));
        ClassInfo lower;
        lower.name = QStringLiteral("T2");
        lower.SetParent(&base);
        for (const char *name : k.declared)
            lower.ownProperties.push_back(fakeProperty(name, true));
        const ListedClass listed{"T2", k.listed};
        const QStringList faults =
            faultsOfClassList(listed, lower, [&](const QString &name) { return k.baseLists.contains(name); });
        if (k.fault.isEmpty())
            EXPECT_TRUE(faults.isEmpty()) << k.what << ": " << faults.join(QLatin1Char(';')).toStdString();
        else
            EXPECT_TRUE(faults.contains(k.fault)) << k.what << ": " << faults.join(QLatin1Char(';')).toStdString();
    }
}

TEST_F(Katalog, SomeChildSetsArePublishedOthersReachedInCodeOnly)
{
    TPorost stand;
    EXPECT_FALSE(stand.HasPropertyByName(QStringLiteral("PorostniSkupinaMN")));
    TDrevina species;
    EXPECT_TRUE(species.HasPropertyByName(QStringLiteral("PoskozeniMN")));
    EXPECT_EQ(GetObjectPropertyByName(&species, QStringLiteral("PoskozeniMN")), species.PoskozeniMN());
}

TEST_F(Katalog, EveryStoredValueRoundTripsByName)
{
    for (const ClassInfo *c : levelClasses()) {
        std::unique_ptr<TElement> element(c->create());
        const auto &props = c->properties();
        const auto groups = sameValueGroupsOf(*c);
        auto groupOf = [&](const QString &name) -> int {
            for (size_t g = 0; g < groups.size(); ++g)
                for (const QString &n : groups[g])
                    if (n.compare(name, Qt::CaseInsensitive) == 0)
                        return int(g);
            return -1;
        };
        // Write every value, then read them all: a value that some other
        // property overwrote shows a binding that is not listed.
        QHash<QString, QString> expected; // by property, or by group for shared values
        auto keyOf = [&](const QString &name) {
            const int g = groupOf(name);
            return g >= 0 ? QStringLiteral("#%1").arg(g) : name;
        };
        // Derived forms that are never stored (the exchange texts of the
        // areas) are not stored values; the switch that makes the area read
        // the measured area stays off here (the area tests cover it).
        auto roundTrips = [](const PropInfo &p) {
            return p.hasGetter() && p.hasSetter() && p.kind != tkClass && p.storedDeclared() &&
                   p.name != QStringLiteral("PouzivatPlochuJakoVymeru") &&
                   p.name != QStringLiteral("LHO") && // a yes/no flag: its write keeps "A" or "N"
                   p.name != QStringLiteral("EtVedle"); // the side-storey mark takes only "A" or blank
        };
        for (int i = FirstDataPropertyIndex(*c); i < int(props.size()); ++i) {
            const PropInfo &p = *props[size_t(i)];
            if (!roundTrips(p))
                continue;
            const QString value = valueFor(p, i, element.get());
            SetPropertyText(element.get(), p, value);
            // A property whose read derives a value (a class computed while
            // none is entered) keeps the value written as its stored form.
            EXPECT_EQ(GetStoredPropertyText(element.get(), p), value)
                << c->name.toStdString() << "." << p.name.toStdString();
            expected.insert(keyOf(p.name), value);
        }
        for (int i = FirstDataPropertyIndex(*c); i < int(props.size()); ++i) {
            const PropInfo &p = *props[size_t(i)];
            const QString key = keyOf(p.name);
            if (!p.hasGetter() || !p.storedDeclared() || !expected.contains(key))
                continue;
            EXPECT_EQ(GetStoredPropertyText(element.get(), p), expected.value(key))
                << c->name.toStdString() << "." << p.name.toStdString() << " lost its value";
        }
        EXPECT_TRUE(host.messages().isEmpty()) << c->name.toStdString();
    }
}

TEST_F(Katalog, EveryNameOfAStoredValueReadsAndWritesIt)
{
    for (const ClassInfo *c : levelClasses()) {
        std::unique_ptr<TElement> element(c->create());
        int n = 0;
        for (const QStringList &group : sameValueGroupsOf(*c)) {
            std::vector<const PropInfo *> members;
            for (const QString &name : group) {
                const PropInfo *p = c->property(name);
                if (p)
                    members.push_back(p);
                else
                    EXPECT_TRUE(isReachedInCodeOnly(c->name, name))
                        << c->name.toStdString() << "." << name.toStdString();
            }
            for (const PropInfo *writer : members) {
                if (!writer->hasSetter())
                    continue;
                QString value = valueFor(*writer, ++n, element.get());
                SetPropertyText(element.get(), *writer, value);
                // A derived text (never stored) reads back in its own form;
                // its other names read that same form.
                if (!writer->storedDeclared())
                    value = GetPropertyText(element.get(), *writer);
                for (const PropInfo *reader : members)
                    EXPECT_EQ(GetPropertyText(element.get(), *reader), value)
                        << c->name.toStdString() << ": written as " << writer->name.toStdString()
                        << ", read as " << reader->name.toStdString();
            }
        }
    }
}
