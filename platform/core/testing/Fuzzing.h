#pragma once

// What the object model's fuzz targets share. Each reader has an entry
// function taking one input; a libFuzzer executable calls it (FuzzMain.cpp,
// built with clang and -DVOREM_FUZZ=ON), and the folder's tests replay its
// seed files and fixed mutations of them through it in every build, so the
// sanitizers see the readers on damaged input on every test run.
//
// Header only: the text library's tests use it without the object model.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace pluvo::test {

using FuzzEntry = int (*)(const std::uint8_t *data, std::size_t size);

// A property the reader must keep on every input; a broken one ends the run
// so that the fuzzer keeps the input.
inline void FuzzCheck(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// Puts an input into a file, for readers that read files; false when the
// file cannot be written.
inline bool WriteFuzzInput(const QString &path, const std::uint8_t *data, std::size_t size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}

inline void RunFuzzInput(FuzzEntry entry, const QByteArray &input)
{
    entry(reinterpret_cast<const std::uint8_t *>(input.constData()), std::size_t(input.size()));
}

// Runs fixed mutations of a seed through `run`: truncations, single bit
// flips, bytes set to their extremes, and short runs of bytes copied from
// elsewhere in the seed. Nothing for an empty seed.
template <typename Run> void ReplayFuzzMutations(const QByteArray &seed, Run &&run)
{
    const qsizetype n = seed.size();
    if (n == 0)
        return;
    quint32 state = 0x9E3779B9u ^ quint32(n);
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const qsizetype step = std::max<qsizetype>(1, n / 48);
    for (qsizetype cut = 0; cut < n; cut += step)
        run(seed.left(cut));
    for (int i = 0; i < 96; ++i) {
        QByteArray m = seed;
        const qsizetype at = qsizetype(next() % quint32(n));
        m[at] = char(m[at] ^ (1 << (next() % 8)));
        run(m);
    }
    for (int i = 0; i < 48; ++i) {
        QByteArray m = seed;
        const qsizetype at = qsizetype(next() % quint32(n));
        static const char extremes[] = {'\0', '\x7f', '\x80', '\xff', '\'', '(', '\n', '='};
        m[at] = extremes[next() % sizeof extremes];
        run(m);
    }
    for (int i = 0; i < 24; ++i) {
        QByteArray m = seed;
        const qsizetype from = qsizetype(next() % quint32(n));
        const qsizetype to = qsizetype(next() % quint32(n));
        const qsizetype len = std::min<qsizetype>({qsizetype(1 + next() % 8), n - from, n - to});
        m.replace(to, len, seed.mid(from, len));
        run(m);
    }
}

// Runs every file of the folder through the entry, then the fixed mutations
// of each. Answers the number of files (0 when the folder holds none); the
// number of inputs run goes to `runs` when given.
inline int ReplayFuzzCorpus(const QString &folder, FuzzEntry entry, int *runs = nullptr)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    int count = 0;
    auto run = [&](const QByteArray &input) {
        RunFuzzInput(entry, input);
        ++count;
    };
    for (const QString &name : names) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray seed = f.readAll();
        run(seed);
        ReplayFuzzMutations(seed, run);
    }
    if (runs)
        *runs = count;
    return int(names.size());
}

} // namespace pluvo::test
