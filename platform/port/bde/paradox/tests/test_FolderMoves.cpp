// A swap of a store's working copy killed at each of its steps: the next
// opening finds the marker in the working folder and the store's own
// folders stand in place again, old data beside old PHS, or the swap was
// whole and stays.

#include "platform/port/bde/paradox/FolderMoves.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

#include <sys/stat.h>

namespace {

// Paths only, nothing is created here. The copies and the places for the old folders all lie
// inside the staging folder, whose name has to match the pattern the test hands to
// finishHalfSwaps.
struct Layout {
    QString data, phs, staging, dataCopy, phsCopy, dataAside, phsAside;
    explicit Layout(const QString &root)
        : data(root + QStringLiteral("/zdroj")), phs(root + QStringLiteral("/PHS")),
          staging(root + QStringLiteral("/.zdroj-prenos-abc")), dataCopy(staging + QStringLiteral("/zdroj")),
          phsCopy(staging + QStringLiteral("/PHS")), dataAside(staging + QStringLiteral("/puvodni-data")),
          phsAside(staging + QStringLiteral("/puvodni-phs"))
    {
    }
};

// The file inside labels the folder and travels with it, so after any moves the label tells which
// folder stands at a path.
void makeFolder(const QString &path, const QByteArray &who)
{
    QDir().mkpath(path);
    QFile f(path + QStringLiteral("/who"));
    f.open(QIODevice::WriteOnly);
    f.write(who);
}

// A folder that is gone answers "missing", which equals no expected label, so the comparison
// fails.
QByteArray who(const QString &path)
{
    QFile f(path + QStringLiteral("/who"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

// A rename or an exchange keeps a folder's inode, so the number still identifies the folder once
// its path has changed.
QByteArray inode(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return QByteArray::number(quint64(st.st_ino));
}

struct KillCase {
    const char *name;
    std::function<void(const Layout &)> stepsMade;
    const char *dataAfter, *phsAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const KillCase &c, std::ostream *os)
{
    *os << c.name;
}

class HalfSwap : public ::testing::TestWithParam<KillCase> {};

TEST_P(HalfSwap, TheNextOpeningLeavesTheStoreAsBeforeOrAsAfter)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const Layout l(root.path());
    makeFolder(l.data, "old data");
    makeFolder(l.phs, "old phs");
    makeFolder(l.dataCopy, "new data");
    makeFolder(l.phsCopy, "new phs");
    // The marker as the swap writes it before its first move: each copy's
    // folder by its inode.
    QFile marker(l.staging + QStringLiteral("/.vymena"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    // Data first, then PHS. The inodes must be read before stepsMade runs: after an exchange, for
    // instance, the dataCopy path holds the old data.
    marker.write(inode(l.dataCopy) + ' ' + inode(l.phsCopy));
    marker.close();

    GetParam().stepsMade(l);
    bde::finishHalfSwaps(l.data, l.phs, QStringLiteral(".zdroj-prenos-*"));

    EXPECT_EQ(who(l.data), GetParam().dataAfter);
    EXPECT_EQ(who(l.phs), GetParam().phsAfter);
    EXPECT_FALSE(QFile::exists(marker.fileName()));
}

// ASSERT_TRUE needs a function returning void, and its failure leaves only the lambda; the test
// body goes on.
const auto exchange = [](const QString &a, const QString &b) { ASSERT_TRUE(bde::exchangeFolders(a, b)); };
const auto rename = [](const QString &a, const QString &b) { ASSERT_TRUE(QDir().rename(a, b)); };

// The new pair is expected only where both folders have been exchanged. After DataExchanged alone,
// new data would stand beside old PHS, so the data has to go back.
INSTANTIATE_TEST_SUITE_P(
    KilledSwap, HalfSwap,
    ::testing::Values(
        KillCase{"NothingMoved", [](const Layout &) {}, "old data", "old phs"},
        KillCase{"DataExchanged", [](const Layout &l) { exchange(l.dataCopy, l.data); }, "old data", "old phs"},
        KillCase{"BothExchanged",
                 [](const Layout &l) {
                     exchange(l.dataCopy, l.data);
                     exchange(l.phsCopy, l.phs);
                 },
                 "new data", "new phs"},
        KillCase{"DataMovedAside", [](const Layout &l) { rename(l.data, l.dataAside); }, "old data", "old phs"},
        KillCase{"DataMovedAsideAndCopyIn",
                 [](const Layout &l) {
                     rename(l.data, l.dataAside);
                     rename(l.dataCopy, l.data);
                 },
                 "old data", "old phs"},
        KillCase{"DataInAndPhsMovedAside",
                 [](const Layout &l) {
                     // Here nothing stands at the PHS path and both old folders are inside
                     // staging, so recovery has to bring back the two of them.
                     rename(l.data, l.dataAside);
                     rename(l.dataCopy, l.data);
                     rename(l.phs, l.phsAside);
                 },
                 "old data", "old phs"}),
    [](const ::testing::TestParamInfo<KillCase> &info) { return std::string(info.param.name); });

} // namespace
