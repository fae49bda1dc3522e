// Text and structure corrections: free texts of stands and stand groups
// (a text replaced, one labelled piece kept up to date), and one
// sub-compartment per stand made of a compartment's single one. The old
// sub-compartment goes to the deleted set, so that the store deletes its
// row; its stands move to the new sub-compartments.

#include "forest/model/corrections/ProchazeniOddeleni.h"

#include "forest/codelists/ForestTexts.h"

#include <memory>

namespace pluvo {

using forest::ReplaceAllText;
using forest::SplitAtFirst;
using forest::StripBlanks;

namespace {

void nahrazeniTextu(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString what = ctx.argumenty.text(0);
    const QString with = ctx.argumenty.text(1);
    ProjdiPorosty(odd, [&](TPorost &por) {
        ctx.zurnal.pole(por, "POR_TEXT", &TPorost::FPOR_TEXT, ReplaceAllText(por.FPOR_TEXT, what, with));
        for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por.ExistujiciPorostniSkupinaMN()))
            ctx.zurnal.pole(*psk, "PSK_TEXT", &TPorostniSkupina::FPSK_TEXT, ReplaceAllText(psk->FPSK_TEXT, what, with));
    });
}

// The text without the labelled piece: from the label up to and including
// the next ";" (without one, everything after the label).
QString bezKusu(const QString &text, const QString &label)
{
    if (!text.contains(label))
        return text;
    const auto [before, after] = SplitAtFirst(text, label);
    return before + SplitAtFirst(after, QStringLiteral(";")).second;
}

void doplnStareOzn(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString label = QStringLiteral("Pův.ozn:");
    ProjdiSkupiny(odd, [&](TPorost &, TPorostniSkupina &psk) {
        QString text = bezKusu(psk.FPSK_TEXT, label);
        if (!StripBlanks(psk.FStareOzn).isEmpty())
            text = text.trimmed() + QStringLiteral(" ") + label + psk.FStareOzn + QStringLiteral(";");
        ctx.zurnal.pole(psk, "PSK_TEXT", &TPorostniSkupina::FPSK_TEXT, text);
    });
}

void doplnJmenoMajitele(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString label = QStringLiteral("Majitel:");
    ProjdiPorosty(odd, [&](TPorost &por) {
        const QString text = bezKusu(por.FPOR_TEXT, label).trimmed() + QStringLiteral(" ") + label + por.MAJ_NAZ() +
                             QStringLiteral(";");
        ctx.zurnal.pole(por, "POR_TEXT", &TPorost::FPOR_TEXT, text);
    });
}

// Every stand of the sub-compartment gets a new sub-compartment designated
// by the stand, and moves into it; the old one goes to the deleted set.
void rozdelDilec(TOddeleni &odd, TDilec &dil, ZurnalOprav &z)
{
    TDilecMN *dilce = odd.DilecMN();
    TPorostMN *porosty = dil.ExistujiciPorostMN();
    for (TPorost *por : ChildrenOf<TPorost>(porosty)) {
        auto made = std::make_shared<TDilec *>(nullptr);
        const QString designation = por->POR().toUpper();
        z.krok(
            odd,
            [dilce, made, designation] {
                auto *novy = new TDilec;
                novy->SetPuvodni_oznaceni(kNovyPrvek);
                novy->SetDIL(designation);
                dilce->AddElement(novy);
                *made = novy;
            },
            [dilce, made] {
                if (!*made)
                    return;
                dilce->RemoveElement(*made);
                delete *made;
            });
        const int index = porosty->IndexOf(por);
        TDilec *target = *made;
        z.krok(
            *por,
            [porosty, target, por] {
                porosty->RemoveElement(por);
                target->PorostMN()->AddElement(por);
            },
            [porosty, target, por, index] {
                target->PorostMN()->RemoveElement(por);
                porosty->InsertElement(index, por);
            });
        z.zprava(QStringLiteral("%1: přesunut do dílce %2").arg(OznaceniVProtokolu(*por), designation));
    }
    z.doSmazanych(
        odd, *dilce, [&odd]() -> TLesniMnozina * { return odd.SmazanyDilecMN(); }, dil);
}

void vytvorDilceDlePorostu(TOddeleni &odd, KontextOpravy &ctx)
{
    const std::vector<TDilec *> dilce = ChildrenOf<TDilec>(odd.ExistujiciDilecMN());
    if (dilce.size() >= 2) {
        ctx.zurnal.zprava(QStringLiteral("V oddeleni %1 je vice dilcu").arg(odd.ODD()));
        return;
    }
    if (dilce.empty())
        return;
    rozdelDilec(odd, *dilce.front(), ctx.zurnal);
}

void doplnDilceKPorostum(TOddeleni &odd, KontextOpravy &ctx)
{
    if (TDilec *first = ChildAt<TDilec>(odd.ExistujiciDilecMN(), 0))
        rozdelDilec(odd, *first, ctx.zurnal);
}

} // namespace

void PridejTextyAStrukturu(std::vector<OperaceOddeleni> &t)
{
    t.push_back({QStringLiteral("NahrazeniTextu"),
                 {{QStringLiteral("nahrazovany"), TypParametru::Text}, {QStringLiteral("cimNahradit"), TypParametru::Text}},
                 &nahrazeniTextu});
    t.push_back({QStringLiteral("DoplnStareOznDoPSK_text"), {}, &doplnStareOzn});
    t.push_back({QStringLiteral("DoplnJmenoMajiteleDoPOR_text"), {}, &doplnJmenoMajitele});
    t.push_back({QStringLiteral("vytvorDilceDlePorostu"), {}, &vytvorDilceDlePorostu});
    t.push_back({QStringLiteral("doplnDilceKPorostum"), {}, &doplnDilceKPorostum});
    PridejPrazdneRadky(t);
}

} // namespace pluvo
