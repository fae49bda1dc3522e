#pragma once

// Shared pieces of the model-file tests: a temporary folder, file bytes,
// a tree with every property kind, and a structural comparison of trees.

#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/testing/TestClasses.h"

#include <QByteArray>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Readable QStrings in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << list.join(u'|').toStdString();
}
QT_END_NAMESPACE

namespace pluvo::test {

// Registers the core, test and model-file classes once.
void registerModelFileClasses();

QByteArray readBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);

// A test base with a fresh temporary folder.
class ModelFileTest : public pluvo::test::ObjectModelTest {
protected:
    void SetUp() override;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// A tree that exercises the writer: every property kind, a child shared by
// two entities, a reference backward, one forward to a later sibling, one
// forward to the root itself, and one to an element outside the tree
// (`outside`, owned by the caller).
struct RichTree {
    TOwnerEntity *root = nullptr;
    TTestElement *outside = nullptr;
    RichTree();
    ~RichTree();
    RichTree(const RichTree &) = delete;
    RichTree &operator=(const RichTree &) = delete;
};

// Compares two trees element by element: classes, names, the stored values
// of every kind that model files carry, child lists, and references (which
// must map to the corresponding element, with sharing kept). Reports the
// first difference; empty when equal.
QString compareTrees(const TElement *expected, const TElement *actual);

} // namespace pluvo::test
