#pragma once

// The fixed mutations the fuzz-replay tests run each seed through: the
// seed itself, bytes with one bit flipped, bytes set to the delimiters of
// the format, and the seed cut short. The mutations are the same on every
// run (a fixed generator seeded by the seed's size), so a failure repeats.

#include <QByteArray>

#include <functional>

namespace pluvo::test {

struct MutationPlan {
    QByteArray delimiters;  // bytes that mean something to the format
    int flips = 60;         // bit flips, then as many delimiter settings
    int truncationStep = 7; // lengths 1, 1 + step, ... below the seed's
    int keptPrefix = 0;     // leading bytes never changed (a selector byte)
};

inline void RunSeedAndMutations(const QByteArray &seed, const MutationPlan &plan,
                                const std::function<void(const QByteArray &)> &run)
{
    run(seed);
    const int mutable_ = int(seed.size()) - plan.keptPrefix;
    if (mutable_ <= 0)
        return;
    quint32 state = 0x9E3779B9u ^ quint32(seed.size());
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    auto position = [&] { return plan.keptPrefix + int(next() % quint32(mutable_)); };
    for (int i = 0; i < plan.flips; ++i) {
        QByteArray m = seed;
        const int pos = position();
        m[pos] = char(m[pos] ^ (1 << (next() % 8)));
        run(m);
    }
    for (int i = 0; i < plan.flips && !plan.delimiters.isEmpty(); ++i) {
        QByteArray m = seed;
        m[position()] = plan.delimiters[int(next() % quint32(plan.delimiters.size()))];
        run(m);
    }
    for (int len = 1; len < seed.size(); len += plan.truncationStep)
        run(seed.left(len));
}

} // namespace pluvo::test
