// Designation and text repairs of a compartment: leading zeros and
// placeholder designations, lower-case stand letters, stray characters and
// hexadecimal letter codes in texts, old species codes; and stand texts,
// stand-group texts and species tending values filled from an outside
// table keyed by the designations. Designations go through their setters
// (which normalise them and rename the element); texts are written into
// their stored fields. Removed elements go to the deleted sets.

#include "forest/model/corrections/ProchazeniOddeleni.h"

#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "platform/port/bde/Table.h"

namespace pluvo {

using forest::DecodeHexLetters;
using forest::NormalizeCodeDropZero;
using forest::NormalizedSpeciesCode;
using forest::NormalizedStoreyCode;
using forest::NormalizeDesignation;
using forest::RemoveChar;
using forest::StripBlanks;

namespace {

// A designation through its setter, which stores `stored` (the value as the
// setter normalises it) and renames the element; undone by putting the
// stored designation and the name back as they were.
template <typename E>
void zmenOznaceni(ZurnalOprav &z, E &e, const char *property, QString E::*field, void (E::*setter)(const QString &),
                  const QString &value, const QString &stored)
{
    if (e.*field == stored)
        return;
    E *p = &e;
    z.setterem(
        e, property, [p, setter, value] { (p->*setter)(value); },
        [p, field, old = e.*field, name = e.GetName()] {
            p->*field = old;
            p->SetName(name);
        });
}

void oznaceniPorostu(ZurnalOprav &z, TPorost &por, const QString &value)
{
    // An empty designation is refused by the setter and keeps the old one.
    if (!forest::TrimText(value).isEmpty())
        zmenOznaceni(z, por, "POR", &TPorost::FPOR, &TPorost::SetPOR, value, value);
}

// A stand group keeps its designation when another group of its stand has
// the new one already (the setter refuses it with the same message); the
// group's own old designation, though, is no conflict, so a designation
// brought to its normal form is written even where the setter would find
// the group itself under it.
void oznaceniSkupiny(ZurnalOprav &z, TPorostniSkupina &psk, const QString &value)
{
    const QString stored = NormalizeDesignation(value);
    if (psk.FPSK == stored)
        return;
    if (TLesniMnozina *set = DirectSet(&psk))
        for (TPorostniSkupina *other : ChildrenOf<TPorostniSkupina>(set))
            if (other != &psk && NormalizeDesignation(other->FPSK) == stored) {
                z.zprava(QStringLiteral("Porostní skupina \"") + stored +
                         QStringLiteral("\" už existuje. Stávající skupina nebude přejmenována."));
                return;
            }
    TPorostniSkupina *p = &psk;
    z.setterem(
        psk, "PSK",
        [p, stored] {
            p->FPSK = stored;
            NameByDesignation(p, stored, QStringLiteral("SKUP"));
        },
        [p, old = psk.FPSK, name = psk.GetName()] {
            p->FPSK = old;
            p->SetName(name);
        });
}

void oznaceniEtaze(ZurnalOprav &z, TEtaz &etaz, const QString &value)
{
    zmenOznaceni(z, etaz, "ETAZ", &TEtaz::FETAZ, &TEtaz::SetETAZ, value, NormalizedStoreyCode(value));
}

void kodDreviny(ZurnalOprav &z, TDrevina &row, const QString &code)
{
    zmenOznaceni(z, row, "DR_ZKR", &TDrevina::FDR_ZKR, &TDrevina::SetDR_ZKR, code, NormalizedSpeciesCode(code));
}

void kodZalesneni(ZurnalOprav &z, TZalesneni &row, const QString &code)
{
    zmenOznaceni(z, row, "ZAL_DR", &TZalesneni::FZAL_DR, &TZalesneni::SetZAL_DR, code, NormalizedSpeciesCode(code));
}

// Every stand's designation in lower case.
void porostyMalymi(TOddeleni &odd, ZurnalOprav &z)
{
    ProjdiPorosty(odd, [&](TPorost &por) { oznaceniPorostu(z, por, por.FPOR.toLower()); });
}

void uberNulyVPSK(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiSkupiny(odd, [&](TPorost &, TPorostniSkupina &psk) {
        QString designation = psk.FPSK;
        if (designation.startsWith(QLatin1Char('0')))
            designation[0] = QLatin1Char(' ');
        oznaceniSkupiny(ctx.zurnal, psk, NormalizeDesignation(designation));
        for (TEtaz *etaz : EtazeSkupiny(psk))
            oznaceniEtaze(ctx.zurnal, *etaz, NormalizeCodeDropZero(etaz->FETAZ));
    });
}

void uber0vOznPSK(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiSkupiny(odd, [&](TPorost &, TPorostniSkupina &psk) {
        for (TEtaz *etaz : EtazeSkupiny(psk))
            oznaceniEtaze(ctx.zurnal, *etaz, NormalizeCodeDropZero(etaz->FETAZ));
        oznaceniSkupiny(ctx.zurnal, psk, psk.PSKzEtazi3());
    });
}

bool jeSkupinaXXXneboVV(const TPorostniSkupina &psk)
{
    const QString upper = psk.FPSK.toUpper();
    return upper == QLatin1String("XXX") || StripBlanks(upper) == QLatin1String("VV");
}

bool jeEtazXXX(const TEtaz &etaz)
{
    const QString upper = etaz.FETAZ.toUpper();
    return upper == QLatin1String("XXX") || upper == QLatin1String("XX");
}

void smazXXXvv(TOddeleni &odd, KontextOpravy &ctx)
{
    ZurnalOprav &z = ctx.zurnal;
    ProjdiPorosty(odd, [&](TPorost &por) {
        TPorostniSkupinaMN *skupiny = por.ExistujiciPorostniSkupinaMN();
        for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(skupiny))
            if (jeSkupinaXXXneboVV(*psk))
                z.doSmazanych(
                    por, *skupiny, [&por]() -> TLesniMnozina * { return por.SmazanyPorostniSkupinaMN(); }, *psk);
        for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(skupiny)) {
            TEtazMN *etaze = psk->ExistujiciEtazMN();
            for (TEtaz *etaz : EtazeSkupiny(*psk))
                if (jeEtazXXX(*etaz))
                    z.doSmazanych(
                        *psk, *etaze, [psk]() -> TLesniMnozina * { return psk->SmazanyEtazMN(); }, *etaz);
        }
    });
}

void opravLidarmu(TOddeleni &odd, KontextOpravy &ctx)
{
    ZurnalOprav &z = ctx.zurnal;
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN()))
        zmenOznaceni(z, *dil, "DIL", &TDilec::FDIL, &TDilec::SetDIL, QStringLiteral("A"), QStringLiteral("A"));
    porostyMalymi(odd, z);
    const QString bor = QStringLiteral("BOR");
    const QString bo = QStringLiteral("BO ");
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        if (TDrevinaMN *rows = etaz.ExistujiciDrevinaMN()) {
            for (TDrevina *row : ChildrenOf<TDrevina>(rows))
                if (row->FDR_ZKR == bor)
                    kodDreviny(z, *row, bo);
            for (TDrevina *row : ChildrenOf<TDrevina>(rows))
                if (row->FDR_ZKR == QLatin1String("000") || row->FDR_ZKR == QLatin1String("???"))
                    z.doSmazanych(
                        etaz, *rows, [&etaz]() -> TLesniMnozina * { return etaz.SmazanyDrevinaMN(); }, *row);
        }
        if (TZalesneniMN *rows = etaz.ExistujiciZalesneniMN()) {
            for (TZalesneni *row : ChildrenOf<TZalesneni>(rows))
                if (row->FZAL_DR == bor)
                    kodZalesneni(z, *row, bo);
            for (TZalesneni *row : ChildrenOf<TZalesneni>(rows))
                if (!(row->FZAL_P >= 0.001))
                    z.doSmazanych(
                        etaz, *rows, [&etaz]() -> TLesniMnozina * { return etaz.SmazanyZalesneniMN(); }, *row);
        }
    });
}

// The texts of stands and stand groups rewritten by one function.
template <typename Uprav> void upravTexty(TOddeleni &odd, ZurnalOprav &z, Uprav &&uprav)
{
    ProjdiPorosty(odd, [&](TPorost &por) {
        z.pole(por, "POR_TEXT", &TPorost::FPOR_TEXT, uprav(por.FPOR_TEXT));
        for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por.ExistujiciPorostniSkupinaMN()))
            z.pole(*psk, "PSK_TEXT", &TPorostniSkupina::FPSK_TEXT, uprav(psk->FPSK_TEXT));
    });
}

void opravDorvanel1(TOddeleni &odd, KontextOpravy &ctx)
{
    porostyMalymi(odd, ctx.zurnal);
    upravTexty(odd, ctx.zurnal, [](const QString &text) { return DecodeHexLetters(text); });
}

void opravTusekov(TOddeleni &odd, KontextOpravy &ctx)
{
    ZurnalOprav &z = ctx.zurnal;
    const QChar eq(u'=');
    porostyMalymi(odd, z);
    upravTexty(odd, z, [eq](const QString &text) { return RemoveChar(text, eq); });
    ProjdiSkupiny(odd, [&](TPorost &, TPorostniSkupina &psk) {
        oznaceniSkupiny(z, psk, RemoveChar(psk.FPSK, eq));
        for (TEtaz *etaz : EtazeSkupiny(psk))
            oznaceniEtaze(z, *etaz, RemoveChar(etaz->FETAZ, eq));
    });
}

void porostyDleDilcu(TOddeleni &odd, KontextOpravy &ctx)
{
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN()))
            oznaceniPorostu(ctx.zurnal, *por, dil->FDIL.toLower());
}

// ---- fill-ins from the keyed table

// One lookup in the keyed table: the key fields are set to the element's
// values and the cursor moves to the nearest record at or after them. The
// record matches when its ODD is the compartment's, its DIL equals exactly
// and the other key fields equal once blanks are removed on both sides.
struct KlicKvil {
    bde::Table &table;
    QStringList fields; // ODD, DIL, then the designations compared without blanks
    QStringList values;

    // The element's values as they are first; when that reaches no match,
    // the designations without blanks, as a table written from trimmed
    // texts holds them.
    bool najdi(int odd) { return najdi(odd, false) || najdi(odd, true); }

    bool najdi(int odd, bool withoutBlanks)
    {
        bde::Row key{odd, values.at(1)};
        for (int i = 2; i < values.size(); ++i)
            key << (withoutBlanks ? StripBlanks(values.at(i)) : values.at(i));
        table.findNearest(key);
        if (table.eof())
            return false;
        if (table.value(fields.at(0)).toInt() != odd || table.value(fields.at(1)).toString() != values.at(1))
            return false;
        for (int i = 2; i < fields.size(); ++i)
            if (StripBlanks(table.value(fields.at(i)).toString()) != StripBlanks(values.at(i)))
                return false;
        return true;
    }

    // "nenašel jsem <what> <element>" and the key fields of the record the
    // lookup reached, each after a double quote, closed by one.
    QString chybi(const QString &what, const QString &element)
    {
        QString text = QStringLiteral("nenašel jsem ") + what + QLatin1Char(' ') + element;
        for (const QString &field : fields)
            text += QLatin1Char('"') + (table.eof() ? QString() : table.value(field).toString());
        return text + QLatin1Char('"');
    }
};

void doplnTVdleKvil(TOddeleni &odd, KontextOpravy &ctx)
{
    ZurnalOprav &z = ctx.zurnal;
    bde::Table &table = ctx.argumenty.tabulka(0);
    const QStringList fields{QStringLiteral("ODD"), QStringLiteral("DIL"), QStringLiteral("PSK"), QStringLiteral("ETAZ"),
                             QStringLiteral("DR_ZKR")};
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN()))
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN()))
                for (TEtaz *etaz : EtazeSkupiny(*psk)) {
                    if (etaz->ODVOZ_TEZ() != QLatin1String("I"))
                        continue;
                    for (TDrevina *row : DrevinyEtaze(*etaz)) {
                        KlicKvil key{table, fields,
                                     {QString::number(odd.ODD()), dil->FDIL, psk->FPSK, etaz->FETAZ, row->FDR_ZKR}};
                        if (!key.najdi(odd.ODD())) {
                            z.zprava(key.chybi(QStringLiteral("drevinu"), row->CeleOznaceni()));
                            continue;
                        }
                        z.pole(*row, "N_ProcentoTV", &TDrevina::FN_ProcentoTV,
                               table.value(QStringLiteral("N_ProcentoTV")).toInt());
                        z.objem(*row, "N_ObjemHaTV", &TDrevina::FN_ObjemHaTV2,
                                table.value(QStringLiteral("N_ObjemHaTV")).toInt());
                        z.objem(*row, "DR_TV", &TDrevina::FDR_TV2, table.value(QStringLiteral("DR_TV")).toInt());
                    }
                }
}

void doplnTextyPORiPSK(TOddeleni &odd, KontextOpravy &ctx)
{
    bde::Table &table = ctx.argumenty.tabulka(0);
    const QStringList fields{QStringLiteral("ODD"), QStringLiteral("DIL"), QStringLiteral("POR"), QStringLiteral("PSK")};
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN()))
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN())) {
                KlicKvil key{table, fields, {QString::number(odd.ODD()), dil->FDIL, por->FPOR, psk->FPSK}};
                if (!key.najdi(odd.ODD())) {
                    ctx.zurnal.zprava(key.chybi(QStringLiteral("skupinu"), psk->CeleOznaceni()));
                    continue;
                }
                ctx.zurnal.pole(*psk, "PSK_TEXT", &TPorostniSkupina::FPSK_TEXT,
                                table.value(QStringLiteral("PSK_TEXT")).toString());
            }
}

void doplnTextyPOR(TOddeleni &odd, KontextOpravy &ctx)
{
    bde::Table &table = ctx.argumenty.tabulka(0);
    const QStringList fields{QStringLiteral("ODD"), QStringLiteral("DIL"), QStringLiteral("POR")};
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN())) {
            KlicKvil key{table, fields, {QString::number(odd.ODD()), dil->FDIL, por->FPOR}};
            if (!key.najdi(odd.ODD())) {
                ctx.zurnal.zprava(key.chybi(QStringLiteral("skupinu"), por->CeleOznaceni()));
                continue;
            }
            ctx.zurnal.pole(*por, "POR_TEXT", &TPorost::FPOR_TEXT,
                            table.value(QStringLiteral("POR_TEXT_string")).toString());
        }
}

} // namespace

void PridejOpravyOznaceni(std::vector<OperaceOddeleni> &t)
{
    t.push_back({QStringLiteral("UberNulyVPSK"), {}, &uberNulyVPSK});
    t.push_back({QStringLiteral("Uber0vOznPSK"), {}, &uber0vOznPSK});
    t.push_back({QStringLiteral("SmazXXXvv"), {}, &smazXXXvv});
    t.push_back({QStringLiteral("OpravLidarmu"), {}, &opravLidarmu});
    t.push_back({QStringLiteral("OpravDorvanel1"), {}, &opravDorvanel1});
    t.push_back({QStringLiteral("OpravTusekov"), {}, &opravTusekov});
    t.push_back({QStringLiteral("PorostyDleDilcu"), {}, &porostyDleDilcu});
    const std::vector<ParametrOperace> keyed{{QStringLiteral("tbKvil"), TypParametru::Tabulka}};
    t.push_back({QStringLiteral("DoplnTVdleKvil"), keyed, &doplnTVdleKvil});
    t.push_back({QStringLiteral("DoplnTextyPORiPSK"), keyed, &doplnTextyPORiPSK});
    t.push_back({QStringLiteral("DoplnTextyPOR"), keyed, &doplnTextyPOR});
}

} // namespace pluvo
