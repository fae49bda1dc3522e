/*
 * Fixtures for the model file tests: class registration, whole-file reading and writing, a sample
 * tree and a comparison of two trees. RichTree builds elements with shared, backward, forward and
 * outside links; compareTrees walks an expected and an actual tree in step, through properties and
 * children, and answers the first difference as text.
 */
#include "platform/core/testing/ModelFileFixtures.h"

#include "platform/core/elements/PropertyText.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/tools/t_Recursor.h"
#include "platform/core/elements/StoredValues.h"

#include <QFile>

namespace pluvo::test {

// SetUp calls this before each test of the fixture, so the registrations must bear repeating.
void registerModelFileClasses()
{
    registerTestClasses();
    RegisterToolClasses();
    RegisterRecursorClasses();
    RegisterModelFileClasses();
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened and an empty file both answer an empty array.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
    // failure itself.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void ModelFileTest::SetUp()
{
    registerModelFileClasses();
    ASSERT_TRUE(m_dir.isValid());
}

RichTree::RichTree()
{
    root = new TOwnerEntity;
    root->SetName(QStringLiteral("root"));

    auto *a = new TTestElement;
    a->SetName(QStringLiteral("a"));
    // The numbers pass width limits: 200 is too large for a signed byte, -129 one below its range,
    // 40000 too large for signed 16 bits, and b's label of 300 characters is longer than a length
    // byte can say.
    a->SetCount(200);
    a->SetFlag(true);
    a->SetRatio(0.1);
    a->SetLabel(QStringLiteral("Žluťoučký kůň"));
    a->SetTint(clBlue);
    a->SetLetter(QChar(u'ř'));
    a->SetOptional(QStringLiteral("volitelné"));

    auto *sub = new TOwnerEntity;
    sub->SetName(QStringLiteral("sub"));
    auto *other = new TOwnerEntity;
    other->SetName(QStringLiteral("other"));
    auto *shared = new TTestElement;
    shared->SetName(QStringLiteral("shared"));
    shared->SetCount(-129);
    shared->SetLink(a); // backward: a is written first
    sub->AddElement(shared);
    // The same object under a second parent: a copy of the tree must hold one element here too,
    // not two equal ones.
    other->AddElement(shared);

    auto *b = new TTestChild;
    b->SetName(QStringLiteral("b"));
    b->SetExtra(40000);
    b->SetRatio(-2.5e300);
    b->SetLabel(QString(300, QLatin1Char('x')));
    b->SetLetter(QLatin1Char('Q'));
    // Never added to a parent, reached only through b's link; hence the member that the destructor
    // deletes separately from the root.
    outside = new TTestElement;
    outside->SetName(QStringLiteral("outside"));
    outside->SetCount(7);
    b->SetLink(outside);

    auto *c = new TTestElement;
    c->SetName(QStringLiteral("c"));
    c->SetLink(root); // forward: the root is written last

    a->SetLink(b); // forward to a later sibling

    root->AddElement(a);
    root->AddElement(sub);
    root->AddElement(other);
    root->AddElement(b);
    root->AddElement(c);
}

RichTree::~RichTree()
{
    delete root;
    delete outside;
}

namespace {

// Tells which property kinds are compared by their stored text. Of the others, compare follows
// tkClass and passes over the rest without a word.
bool carriedKind(TypeKind k)
{
    switch (k) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkFloat:
    case tkString:
    case tkSet:
    case tkWChar:
    case tkLString:
    case tkUString:
        return true;
    default:
        return false; // 8, 11, 12, 16 and the rest have no value form
    }
}

// Walks both trees together; seen maps each expected element already met to its actual partner.
struct Comparer {
    QHash<const TElement *, const TElement *> seen;
    QString difference;

    bool compare(const TElement *e, const TElement *a, const QString &where)
    {
        // Two missing elements are equal; one missing is a difference.
        if (!e || !a) {
            if (e != a)
                difference = where + QStringLiteral(": one side is none");
            return e == a;
        }
        // A second meeting must lead to the same partner: shared, met under sub and again under
        // other, fails if the actual tree has a separate copy there.
        if (seen.contains(e)) {
            if (seen.value(e) != a) {
                difference = where + QStringLiteral(": sharing not kept");
                return false;
            }
            return true;
        }
        // Entered before going deeper, because c links back to the root and the walk would
        // otherwise never end.
        seen.insert(e, a);
        if (e->ClassName() != a->ClassName()) {
            difference =
                where + QStringLiteral(": class ") + e->ClassName() + QStringLiteral(" vs ") + a->ClassName();
            return false;
        }
        // The path grows by name, as in /root/sub/shared, so the message shows where the trees
        // part.
        const QString here = where + QLatin1Char('/') + e->GetName();
        for (const PropInfo *p : e->classInfo().properties()) {
            // The expected element decides what counts: only properties it can read, write and has
            // stored.
            if (!p->hasGetter() || !p->hasSetter() || !p->storedFor(e))
                continue;
            if (carriedKind(p->kind)) {
                if (GetStoredPropertyText(e, *p) != GetStoredPropertyText(a, *p)) {
                    difference = here + QStringLiteral(".") + p->name + QStringLiteral(": ") +
                                 GetStoredPropertyText(e, *p) + QStringLiteral(" vs ") + GetStoredPropertyText(a, *p);
                    return false;
                }
            } else if (p->kind == tkClass) {
                if (!compare(p->getter(e).object, p->getter(a).object, here + QStringLiteral(".") + p->name))
                    return false;
            }
        }
        auto *ee = dynamic_cast<const TEntity *>(e);
        auto *ae = dynamic_cast<const TEntity *>(a);
        if (ee && ae) {
            if (ee->GetCount() != ae->GetCount()) {
                difference = here + QStringLiteral(": child count");
                return false;
            }
            // Children are paired by position, so their order matters; the equal counts make the
            // index valid on both sides.
            for (int i = 0; i < ee->GetCount(); ++i)
                if (!compare(ee->Children()[size_t(i)], ae->Children()[size_t(i)], here))
                    return false;
        }
        return true;
    }
};

} // namespace

QString compareTrees(const TElement *expected, const TElement *actual)
{
    Comparer c;
    // The answer can be dropped, since each false result has set the difference; an empty text
    // means the trees match.
    c.compare(expected, actual, QString());
    return c.difference;
}

} // namespace pluvo::test
