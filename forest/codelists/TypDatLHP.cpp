/*
 * Keeps the program-wide kind of data source, read and set through two plain functions, and the
 * names of its values.
 */
#include "forest/codelists/TypDatLHP.h"

namespace pluvo {

namespace {
TTypDatLHP g_typDatLHP = NeniLHP;
} // namespace

const EnumInfo &TypDatLHPEnum()
{
    // The names stand in the order of the enum's values, 0 to 10, so a new value needs its name at
    // the same position.
    static const EnumInfo info{QStringLiteral("TTypDatLHP"),
                               {QStringLiteral("LHP160"), QStringLiteral("qob97"), QStringLiteral("qob98"),
                                QStringLiteral("IsHul98"), QStringLiteral("IsHul99a"),
                                QStringLiteral("OraIDC"), QStringLiteral("qob99"), QStringLiteral("NeniLHP"),
                                QStringLiteral("isHul2000"), QStringLiteral("OraLCR"),
                                QStringLiteral("DBlite")}};
    return info;
}

TTypDatLHP GlobalTypDatLHP()
{
    return g_typDatLHP;
}

void SetGlobalTypDatLHP(TTypDatLHP value)
{
    g_typDatLHP = value;
}

} // namespace pluvo
