/*
 * Checks the number, text and file helpers of the forest code lists against fixed results:
 * rounding, powers, formatting, the bounds that sort stand numbers into kinds, Paradox lock files
 * and ini values. Several helpers read program-wide settings (decimal separator, Tertopol folder,
 * program folder), so a test that changes one resets it before it ends. Calls to the user
 * interface land in a ScriptedHost, whose record is then compared.
 */
#include "forest/codelists/ForestFiles.h"
#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/TertopolLimits.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using namespace pluvo;
using namespace pluvo::forest;

TEST(ForestNumbers, RoundingsIncludingTheirHalves)
{
    struct Power {
        qint8 exponent;
        double x, expected;
    };
    // The exponent names the decimal place kept: 2 rounds to hundreds, so 150 gives 200 but
    // 149.99999 gives 100. Halves go away from zero on both sides, as 2.5 to 3 and -2.5 to -3.
    const Power powers[] = {
        {2, 149.99999, 100}, {2, 150, 200}, {-1, -0.25, -0.3}, {-2, 0.125, 0.13},   {-2, -0.125, -0.13},
        {0, 2.5, 3},         {0, -2.5, -3}, {0, 0.4999999, 0}, {-2, 1.004999, 1.0}, {1, 0, 0},
    };
    for (const Power &p : powers)
        EXPECT_NEAR(RoundToPowerOf10(p.exponent, p.x), p.expected, 1e-12) << int(p.exponent) << " " << p.x;
    // The two offsets differ: 0.50000001 above zero, 0.500000001 below.
    EXPECT_EQ(RoundToPowerOf10(0, 0.499999995), 1);
    // -0.499999995 - 0.500000001 is -0.999999996, which truncates to 0; the positive twin reaches
    // 1.000000005 and becomes 1. A symmetric rounding would break this pair.
    EXPECT_EQ(RoundToPowerOf10(0, -0.499999995), 0);

    EXPECT_TRUE(SameToDecimals(2, 0.125, 0.12));          // 12.5 rounds to 12, to the even neighbour
    EXPECT_FALSE(SameToDecimals(2, 0.135, 0.13));         // 13.5 rounds to 14
    EXPECT_TRUE(SameToDecimals(9, 1.0000001, 1.0000002)); // more than 6 decimals count as 6
    EXPECT_FALSE(SameToDecimals(6, 1.000001, 1.000002));
    EXPECT_TRUE(SameToDecimals(-3, 1.4, 0.6));               // none count as 0
    EXPECT_DOUBLE_EQ(RoundTo6Decimals(0.0000005), 0.0);      // half to even
    EXPECT_DOUBLE_EQ(RoundTo6Decimals(0.0000025), 0.000002); // half to even
    EXPECT_DOUBLE_EQ(RoundTo6Decimals(1.23456789), 1.234568);
}

TEST(ForestNumbers, Powers)
{
    // The exponent comes first and the base second: PowerOf(2, -3) is -3 squared, 9, and
    // PowerOf(5, -2) is -32.
    EXPECT_EQ(PowerOf(0.5, 0), 0);
    EXPECT_EQ(PowerOf(2, -3), 9);
    EXPECT_EQ(PowerOf(0, 7), 1);
    EXPECT_EQ(PowerOf(5, -2), -32);
    EXPECT_DOUBLE_EQ(PowerOf(0.5, 16), 4);
    EXPECT_DOUBLE_EQ(PowerOf(-1, 0.5), 2);
    EXPECT_EQ(PowerOf(1.5, 1), 1);
    EXPECT_EQ(PowerOf(200, 0.5), 0);     // beyond e^80: 0
    EXPECT_EQ(PowerOf(-200, 0.5), 1e30); // below e^-75: 1e30
    EXPECT_THROW(PowerOf(0.5, -4), EPluvoError);

    // One third is recognised by its exact long double value, and only then does -8 have the cube
    // root -2. Even the neighbouring long double is refused below, so the constant must be divided
    // in long double.
    const long double third = 1.0L / 3.0L;
    EXPECT_NEAR(double(PowerOfSigned(third, -8)), -2.0, 1e-15);
    EXPECT_NEAR(double(PowerOfSigned(third, 27)), 3.0, 1e-15);
    EXPECT_EQ(PowerOfSigned(5, 0), 0);               // base 0 first, before the exponents
    EXPECT_THROW(PowerOfSigned(5, -2), EPluvoError); // no product for 5: the logarithm fails
    EXPECT_THROW(PowerOfSigned(std::nextafter(third, 1.0L), -8), EPluvoError);
    EXPECT_THROW(PowerOfSigned((long double)(1.0 / 3.0), -8), EPluvoError);
    EXPECT_NEAR(Log10(1000), 3, 1e-12);
}

TEST(ForestNumbers, TextsAndFlags)
{
    EXPECT_EQ(forest::TextToFloat(" 1 234,5 "), 1234.5);
    EXPECT_EQ(forest::TextToFloat("2.75"), 2.75);
    EXPECT_EQ(forest::TextToFloat(""), 0);
    EXPECT_EQ(forest::TextToFloat("abc"), 0);
    EXPECT_EQ(FloatToTextWithDot(FloatFormat::Fixed, 15, 2, 1234.5), "1234.50");
    EXPECT_EQ(FloatToTextWithDot(FloatFormat::Fixed, 4, 2, 123.456), "123.50"); // four digits of precision
    // Two digits of precision cannot hold the four places before the point, so Fixed falls back to
    // the exponent form.
    EXPECT_EQ(FloatToTextWithDot(FloatFormat::Fixed, 2, 1, 1234.5), "1.2E+03");
    EXPECT_EQ(FloatToTextWithDot(FloatFormat::General, 15, 0, 0.25), "0.25");
    EXPECT_EQ(FloatToTextWithDot(FloatFormat::Exponent, 3, 2, 1234.5), "1.23E+03");
    // The separator holds for the whole program: output must still carry a dot while input may use
    // a comma. Without the reset below, later tests would run with the comma.
    SetProgramDecimalSeparator(',');
    EXPECT_EQ(FloatToTextWithDot(FloatFormat::Fixed, 15, 1, 0.5), "0.5");
    EXPECT_EQ(FloatToTextWithDot(FloatFormat::Number, 15, 1, 1234.5), QString::fromUtf8("1\u00A0234.5"));
    EXPECT_EQ(forest::TextToFloat("1,5"), 1.5);
    SetProgramDecimalSeparator('.');

    EXPECT_EQ(BoolToAnoNe(true), "ANO");
    EXPECT_EQ(BoolToAnoNe(false), "NE");
    for (const char *yes : {"ANO", "A", "TRUE", "Tak"})
        EXPECT_TRUE(IsAnoText(yes)) << yes;
    for (const char *no : {"ano", "NE", "", " ANO", "FALSE"})
        EXPECT_FALSE(IsAnoText(no)) << no;
    EXPECT_EQ(IntMax(3, -4), 3);
    EXPECT_EQ(IntMin(3, -4), -4);
}

TEST(TertopolLimits, NumberKindsByTheBounds)
{
    // Before the bounds are read every plain number is another area.
    EXPECT_TRUE(IsOtherAreaNumber("5"));
    // These checks must run before any ReadTertopolLimits in the process: under the default lower
    // bound of 100, "5" would be a stand number.
    EXPECT_FALSE(IsStandNumber("5"));
    EXPECT_TRUE(IsStandNumber("5a"));

    QTemporaryDir dir;
    SetTertopolFolder(dir.path());
    ReadTertopolLimits(); // no file: the defaults
    struct Case {
        const char *text;
        bool stand, nonStocked, otherLand, otherArea;
    };
    // With the default bounds 100, 500 and 900, a bound belongs to the kind above it: 499 is
    // non-stocked, 500 other land. Outer blanks are dropped, but a text that is no whole number is
    // a stand, and so is 99999999999, which does not fit in 32 bits.
    const Case cases[] = {
        {"99", true, false, false, false},
        {"100", false, true, false, false},
        {"499", false, true, false, false},
        {" 150 ", false, true, false, false},
        {"500", false, false, true, false},
        {"899", false, false, true, false},
        {"900", false, false, false, true},
        {"12000", false, false, false, true},
        {"150a", true, false, false, false},
        {"A", true, false, false, false},
        {"", true, false, false, false},
        {"1 50", true, false, false, false},
        {"99999999999", true, false, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsStandNumber(c.text), c.stand) << c.text;
        EXPECT_EQ(IsNonStockedNumber(c.text), c.nonStocked) << c.text;
        EXPECT_EQ(IsOtherLandNumber(c.text), c.otherLand) << c.text;
        EXPECT_EQ(IsOtherAreaNumber(c.text), c.otherArea) << c.text;
    }

    QFile f(dir.filePath("tertopol.ini")); // the name in another letter case
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only the middle bound is given, so the other two keep their defaults; 550, other land under
    // 500, becomes non-stocked under 600.
    f.write("[Global]\r\nSpodniMezJine=600\r\n");
    f.close();
    ReadTertopolLimits();
    EXPECT_EQ(SpodniMezBezlesi(), 100);
    EXPECT_EQ(SpodniMezJine(), 600);
    EXPECT_EQ(SpodniMezOstatni(), 900);
    EXPECT_TRUE(IsNonStockedNumber("550"));
    SetTertopolFolder(QString());
}

TEST(ForestFiles, LockFilesWriteProbeAndReadOnlyFolders)
{
    QTemporaryDir dir;
    QDir root(dir.path());
    for (const char *folder : {"LHC/data", "LHC/PHS", "program/ciselnik"})
        ASSERT_TRUE(root.mkpath(folder));
    const QStringList locks = {"LHC/data/PDOXUSRS.LCK", "LHC/PHS/Paradox.lck", "program/ciselnik/paradox.lck",
                               "LHC/data/POROST.DB"};
    for (const QString &name : locks) {
        QFile f(root.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    SetProgramFolder(root.filePath("program") + "/");
    // Only the data folder is passed. The locks in the PHS folder beside it and in ciselnik under
    // the program folder must go too, so SetProgramFolder has to come first.
    DeleteParadoxLockFiles(root.filePath("LHC/data"));
    SetProgramFolder(QString());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(QFile::exists(root.filePath(locks[i]))) << locks[i].toStdString();
    EXPECT_TRUE(QFile::exists(root.filePath("LHC/data/POROST.DB")));

    EXPECT_TRUE(CanWriteDirectory(root.filePath("LHC/data")));
    EXPECT_FALSE(QFile::exists(root.filePath("LHC/data/testZapi.pok")));
    EXPECT_FALSE(CanWriteDirectory(root.filePath("neni")));
    EXPECT_FALSE(OpenParadoxDatabaseReadOnly(root.filePath("LHC/data")));
    EXPECT_THROW(OpenParadoxDatabaseReadOnly(root.filePath("neni")), EPluvoError);

    WriteIniString(root.filePath("PHS.ini"), "ObecneParametry", "CelOddZahrn", "ANO");
    // The file name and the section differ in letter case from what was written, and the value
    // must still be found.
    EXPECT_EQ(ReadIniString(root.filePath("phs.ini"), "obecneparametry", "CelOddZahrn", "NE"), "ANO");
    EXPECT_EQ(ReadIniString(root.filePath("phs.ini"), "ObecneParametry", "Chybi", "NE"), "NE");
    EXPECT_FALSE(GetComputerNameText().isEmpty());
}

TEST(ForestFiles, ProgressAndBeeps)
{
    port::ScriptedHost host;
    ShowProgressText("Načítám oddělení 12");
    BeepAndShowMessage("Hotovo");
    // One progress text and one message leave 32 calls for the beeps. The ASSERT ends the test on
    // another count, before the indexed reads below.
    ASSERT_EQ(host.calls.size(), 34u);
    EXPECT_EQ(host.calls[0].kind, "progress");
    EXPECT_EQ(host.calls[0].text, "Načítám oddělení 12");
    EXPECT_EQ(host.calls[32].kind, "beep");
    EXPECT_EQ(host.messages(), QStringList{"Hotovo"});
}
