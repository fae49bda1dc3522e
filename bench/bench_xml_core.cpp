// Reading a large exchange document with the XML reader alone (no
// receivers: every element offered to the base's empty hook), beside
// xmllint --stream --noout reading the same file in the same run; the
// ratio of the two is printed. Goal: at most 1.5 times xmllint, under 1 s.
//
// The document is generated: 130 compartments of 6 sub-compartments with
// 5 stands, each stand with 3 stand groups of 40 attributes, a storey,
// 4 species and an area picture of 60 vertices, about 42 MB in all.

#include "xml/core/t_XMLLoader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace pluvo;

namespace {

// Owns the folder the generated file lies in: when dir is destroyed, the file goes with it, so
// path is good only as long as this object lives.
struct BenchDocument {
    QTemporaryDir dir;
    QString path;
};

// Each attribute starts with its own space, so a run can follow the tag name or another attribute
// directly. The value is seed * 7 + i with ".25" behind it: prefix "D", count 12, seed 3 gives
// D0="21.25" up to D11="32.25".
void appendAttributes(QByteArray &out, const char *prefix, int count, int seed)
{
    for (int i = 0; i < count; ++i)
        out += ' ' + QByteArray(prefix) + QByteArray::number(i) + "=\"" + QByteArray::number(seed * 7 + i) + ".25\"";
}

void writeBenchDocument(BenchDocument &d)
{
    {
        d.path = d.dir.filePath(QStringLiteral("plan.xml"));
        QFile file(d.path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        // The bytes are Windows-1250, as the declaration says. The plain letters after \xF8 are
        // written as \x61\x64 because a hex escape takes in every hex digit that follows it, and a
        // bare "ad" would become part of the escape.
        QByteArray out = "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r\n<?ISLH 4.0 LHP $ ?>\r\n"
                         "<!-- KYR xml ver.x -->\r\n<DATAISLH>\r\n<LHC LHC_KOD=\"901001\" LHC_NAZ=\"Lesn\xED "
                         "\xFA\xF8\x61\x64 &amp; spol.\">\r\n";
        // The nested loops give 130 * 6 * 5 * 3 = 11,700 PSK elements, and with them 46,800 DRV
        // elements and 702,000 vertices. Changing one bound scales everything inside it.
        for (int odd = 1; odd <= 130; ++odd) {
            out += "<ODD ODD=\"" + QByteArray::number(odd) + "\">\r\n";
            for (int dil = 0; dil < 6; ++dil) {
                out += "<DIL DIL=\"" + QByteArray(1, char('A' + dil)) + "\">\r\n";
                for (int por = 1; por <= 5; ++por) {
                    out += "<POR POR=\"" + QByteArray::number(por) + "\">\r\n";
                    for (int psk = 0; psk < 3; ++psk) {
                        out += "<PSK PSK=\"" + QByteArray::number(por) + char('a' + psk) + "\"";
                        appendAttributes(out, "A", 40, odd + dil + por + psk);
                        out += ">\r\n<PSK_OBRAZ>\r\n<MP>\r\n<P>\r\n<L>\r\n";
                        // Format 'f' with 6 decimals is needed because the default of
                        // QByteArray::number keeps six significant digits, too few for coordinates
                        // of this size. In compartment 1, group 0, the first vertex is
                        // 1100001.250000$700000.500000.
                        for (int v = 0; v < 60; ++v)
                            out += "<B S=\"" + QByteArray::number(1100000.25 + v * 3.5 + odd, 'f', 6) + '$' +
                                   QByteArray::number(700000.5 + psk * 11.0 + v, 'f', 6) + "\"/>\r\n";
                        out += "</L>\r\n</P>\r\n</MP>\r\n</PSK_OBRAZ>\r\n<ETZ ETAZ=\"1\">\r\n";
                        for (int drv = 0; drv < 4; ++drv) {
                            out += "<DRV DR_ZKR=\"SM\"";
                            appendAttributes(out, "D", 12, drv);
                            out += "/>\r\n";
                        }
                        out += "</ETZ>\r\n<POZN>Pozn\xE1mka &lt;text&gt;</POZN>\r\n</PSK>\r\n";
                    }
                    out += "</POR>\r\n";
                }
                out += "</DIL>\r\n";
            }
            out += "</ODD>\r\n";
            // The buffer is written out once it has passed 4 MiB, tested only between whole
            // compartments; what is left after the last one goes out with the closing tags.
            if (out.size() > (1 << 22)) {
                file.write(out);
                out.clear();
            }
        }
        out += "</LHC>\r\n</DATAISLH>\r\n";
        file.write(out);
    }
}

const BenchDocument &benchDocument()
{
    // Both statics are set up once, on the first call, in this order: the document must exist
    // before the initializer of written fills it. Later calls return the same file.
    static BenchDocument doc;
    static const bool written = (writeBenchDocument(doc), true);
    (void)written;
    return doc;
}

// The clock covers the loader's construction and setup as well as the reading, but not its
// destruction, since the result is worked out before the loader goes out of scope.
double readWithLoader(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    TXMLLoader loader;
    loader.SetNoProgress(true);
    loader.SetFileName(path);
    loader.DoIt();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Starting the process is part of the measured time. The wait has no time limit, so a slow run is
// measured to its end.
double readWithXmllint(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), path});
    process.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_XmlReaderWithoutReceivers(benchmark::State &state)
{
    // Asking for the path here makes the document, if need be, before the first measured reading.
    const QString path = benchDocument().path;
    for (auto _ : state)
        state.SetIterationTime(readWithLoader(path));
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(path).size());
}

void BM_XmllintStream(benchmark::State &state)
{
    const QString path = benchDocument().path;
    for (auto _ : state)
        state.SetIterationTime(readWithXmllint(path));
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(path).size());
}

// Both readers in turn on each iteration; the ratio of their totals.
void BM_XmlReaderVersusXmllint(benchmark::State &state)
{
    const QString path = benchDocument().path;
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const double a = readWithLoader(path);
        const double b = readWithXmllint(path);
        // Summing first weights long runs more than averaging the ratios would: 0.3 s and 0.6 s
        // against 0.2 s and 0.6 s give 0.9 / 0.8 = 1.125, not 1.25.
        ours += a;
        theirs += b;
        // Only the reader's time is reported as the iteration's; xmllint's shows up in the
        // counters and the printed line.
        state.SetIterationTime(a);
    }
    const double ratio = theirs > 0 ? ours / theirs : 0;
    state.counters["reader_s"] = ours / double(state.iterations());
    state.counters["xmllint_s"] = theirs / double(state.iterations());
    state.counters["ratio"] = ratio;
    std::printf("xml reader: %.3f s, xmllint --stream: %.3f s, ratio %.2f (goal <= 1.5), file %.1f MB\n",
                ours / double(state.iterations()), theirs / double(state.iterations()), ratio,
                double(QFileInfo(path).size()) / 1e6);
}

} // namespace

// UseManualTime goes with the SetIterationTime calls in the bodies; without it the library would
// report its own timing of the loop.
BENCHMARK(BM_XmlReaderWithoutReceivers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XmllintStream)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XmlReaderVersusXmllint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
