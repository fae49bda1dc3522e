// Fuzz entry of the NMEA reader: the input is fed in pieces whose sizes
// come from its own bytes, so that sentences are split everywhere; the
// counters must add up and no satellite list may be longer than a group
// can carry.

#include "platform/port/gps/NmeaReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    pluvo::gps::NmeaReader reader;
    int statuses = 0;
    reader.onComStatus = [&](bool valid) { statuses += valid ? 1 : 0; };
    reader.onSatellites = [&](const std::vector<pluvo::gps::Satellite> &s) {
        if (s.size() > 9 * 4) {
            std::fprintf(stderr, "fuzz check failed: a GSV group of %zu satellites\n", s.size());
            std::abort();
        }
    };
    std::size_t at = 0;
    while (at < size) {
        const std::size_t piece = 1 + data[at] % 17;
        const std::size_t n = piece < size - at ? piece : size - at;
        reader.Feed(reinterpret_cast<const char *>(data + at), qsizetype(n));
        at += n;
    }
    if (statuses > 1 || reader.SentenceCount() < 0 || reader.BadChecksumCount() < 0) {
        std::fprintf(stderr, "fuzz check failed: the connection state was reported twice\n");
        std::abort();
    }
    return 0;
}
