/*
 * Sorts number texts into four land ranges by three bounds held as file-level state. The folder
 * must be set before ReadTertopolLimits, which fills the bounds from the INI file; before that,
 * with all of them 0, every plain number counts as another area.
 */
#include "forest/codelists/TertopolLimits.h"

#include "forest/codelists/ForestTexts.h"
#include "platform/core/text/IniFile.h"

#include <optional>

namespace pluvo::forest {

namespace {

QString g_folder;
int g_bezlesi = 0;
int g_jine = 0;
int g_ostatni = 0;

std::optional<int> plainNumber(const QString &text)
{
    const QString trimmed = TrimText(text);
    // Only a text that its digits alone reproduce goes on; one too long for an int, such as
    // 99999999999, then fails in toInt.
    if (DigitsOrZero(text) != trimmed)
        return std::nullopt;
    bool ok = false;
    const int n = trimmed.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

QString TertopolFolder()
{
    return g_folder;
}

void SetTertopolFolder(const QString &folder)
{
    g_folder = folder;
}

void ReadTertopolLimits()
{
    const IniFile ini(g_folder + QStringLiteral("\\TERTOPOL.INI"));
    const QString section = QStringLiteral("Global");
    g_bezlesi = ini.ReadInteger(section, QStringLiteral("SpodniMezBezlesi"), 100);
    g_jine = ini.ReadInteger(section, QStringLiteral("SpodniMezJine"), 500);
    g_ostatni = ini.ReadInteger(section, QStringLiteral("SpodniMezOstatni"), 900);
}

int SpodniMezBezlesi()
{
    return g_bezlesi;
}

int SpodniMezJine()
{
    return g_jine;
}

int SpodniMezOstatni()
{
    return g_ostatni;
}

bool IsStandNumber(const QString &text)
{
    const std::optional<int> n = plainNumber(text);
    // With the default bounds 99 is a stand, 100 to 499 non-stocked, 500 to 899 other land and 900
    // another area; "12a" is a stand too.
    return !n || *n < g_bezlesi;
}

bool IsNonStockedNumber(const QString &text)
{
    const std::optional<int> n = plainNumber(text);
    return n && *n >= g_bezlesi && *n < g_jine;
}

bool IsOtherLandNumber(const QString &text)
{
    const std::optional<int> n = plainNumber(text);
    return n && *n >= g_jine && *n < g_ostatni;
}

bool IsOtherAreaNumber(const QString &text)
{
    const std::optional<int> n = plainNumber(text);
    return n && *n >= g_ostatni;
}

} // namespace pluvo::forest
