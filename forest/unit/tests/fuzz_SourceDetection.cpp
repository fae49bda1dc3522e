/*
 * Turns one fuzz input into a temporary folder of plan files, runs the source detection of a fresh
 * unit over it and checks the kind reported. A standard exception ends the run without a check.
 */
#include "fuzz_SourceDetection.h"

#include "forest/unit/e_LesniCelek.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The explicit length keeps zero bytes, which the separator itself contains.
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    auto put = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    };
    const char *names[] = {"JP.FST", "KATALOG.FST", "LHC.DB", "ETAZ.DB"};
    qsizetype from = 0;
    for (const char *name : names) {
        // True only once an earlier part had no separator after it: input "A" fills JP.FST, sets
        // from to 2, and the other three files stay missing. A trailing separator leaves from
        // equal to the size, so the next file exists but is empty.
        if (from > input.size())
            break;
        const qsizetype cut = input.indexOf(kDetectionSeparator, from);
        // Length -1 takes everything left; bytes after a fourth separator are dropped.
        put(name, input.mid(from, cut < 0 ? -1 : cut - from));
        from = cut < 0 ? input.size() + 1 : cut + kDetectionSeparator.size();
    }
    put("PP.FST", {});
    put("OST_POZ.DB", {});

    port::ScriptedHost host;
    pluvo::TLesniCelek unit;
    unit.SetProgramovyAdresar(dir.path());
    try {
        unit.NajdiTypDatLHP(false, dir.path(), true, true, false, true);
    } catch (const std::exception &) {
        // A damaged table or an unreadable catalogue file reaches the caller.
        return 0;
    }
    const pluvo::TTypDatLHP kind = unit.GetTypDatLHP();
    pluvo::test::FuzzCheck(kind == pluvo::qob97 || kind == pluvo::qob98 || kind == pluvo::IsHul98 ||
                               kind == pluvo::IsHul99a || kind == pluvo::isHul2000 || kind == pluvo::NeniLHP,
                           "the kind is one the tests of these files give");
    return 0;
}
