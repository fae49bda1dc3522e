/*
 * Finds a correction by name, turns the texts given for it into typed arguments and runs it on one
 * compartment so that it either succeeds as a whole or is taken back. TabulkaOperaci gathers the
 * operations of all themes once, and NajdiOperaci searches that table. OtevreneArgumenty checks
 * and converts the texts and owns the tables it opens, so it must live until SpustOperaci has
 * returned. SpustOperaci gives the operation a fresh journal, then either reverts it and reports
 * the error or completes it and returns the protocol.
 */
#include "forest/model/corrections/OperaceOddeleni.h"

#include "forest/model/corrections/ProchazeniOddeleni.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"

#include <QFileInfo>

namespace pluvo {

// Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. The result has to fit an int.
int ZaokrouhliOpravu(double value)
{
    return int(RoundHalfEven(value));
}

const std::vector<OperaceOddeleni> &TabulkaOperaci()
{
    // Built on the first call and constant afterwards, so the pointers that NajdiOperaci returns
    // stay valid for the rest of the program.
    static const std::vector<OperaceOddeleni> table = [] {
        std::vector<OperaceOddeleni> t;
        PridejStarnuti(t);
        PridejImisniZony(t);
        PridejPrepoctyZasob(t);
        PridejPrepoctyEtazi(t);
        PridejVladNarizeni(t);
        PridejFiltryOchrany(t);
        PridejCisteniTezeb(t);
        PridejTezbyAZasoby(t);
        PridejTextyAStrukturu(t);
        PridejHospodarskeSoubory(t);
        PridejDoplneni(t);
        PridejFiltry(t);
        PridejOpravyOznaceni(t);
        PridejBezlesiAExport(t);
        return t;
    }();
    return table;
}

// Surrounding spaces and case are ignored, the first match is returned, and null means that no
// operation has the name.
const OperaceOddeleni *NajdiOperaci(const QString &jmeno)
{
    const QString wanted = jmeno.trimmed();
    for (const OperaceOddeleni &op : TabulkaOperaci())
        if (op.jmeno.compare(wanted, Qt::CaseInsensitive) == 0)
            return &op;
    return nullptr;
}

bde::Table &ArgumentyOperace::tabulka(int i) const
{
    // The index counts from 0 and the message from 1. An index out of range throws from at(), and
    // a parameter that is not a table has a null pointer here.
    bde::Table *t = hodnoty.at(size_t(i)).tabulka;
    if (!t)
        throw EPluvoError(QStringLiteral("Tabulka %1. parametru není otevřena").arg(i + 1));
    return *t;
}

namespace {

// `value` is written only when the text is recognised: " ano " sets true, while "yes" returns
// false and leaves it untouched.
bool logickaZTextu(const QString &text, bool &value)
{
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("TRUE") || t == QLatin1String("ANO") || t == QLatin1String("1")) {
        value = true;
        return true;
    }
    if (t == QLatin1String("FALSE") || t == QLatin1String("NE") || t == QLatin1String("0")) {
        value = false;
        return true;
    }
    return false;
}

// The table engine reads names as paths when the database has no folder.
const bde::Database &databazeCest()
{
    // Static because each opened table is given its address and may be used long after this call.
    static const bde::Database paths{QString()};
    return paths;
}

} // namespace

OtevreneArgumenty::OtevreneArgumenty(const OperaceOddeleni &operace, const QStringList &texty)
{
    // Output parameters take no text: an operation with a whole number, an output and a text
    // expects two texts, not three.
    int given = 0;
    for (const ParametrOperace &p : operace.parametry)
        if (!JeVystup(p.typ))
            ++given;
    if (texty.size() != given)
        throw EPluvoError(QStringLiteral("Operace %1 má %2 parametrů, zadáno %3")
                              .arg(operace.jmeno)
                              .arg(given)
                              .arg(texty.size()));
    int next = 0;
    for (const ParametrOperace &p : operace.parametry) {
        ArgumentyOperace::Hodnota h;
        if (JeVystup(p.typ)) {
            // An output still gets an entry, so that values and parameters share one index;
            // SpustOperaci depends on this when it prints the outputs.
            m_argumenty.hodnoty.push_back(h);
            continue;
        }
        const QString text = texty.at(next++);
        switch (p.typ) {
        case TypParametru::Cele: {
            bool ok = false;
            h.cele = text.trimmed().toLongLong(&ok);
            if (!ok)
                throw EPluvoError(QStringLiteral("Parametr %1 operace %2 musí být celé číslo, zadáno \"%3\"")
                                      .arg(p.jmeno, operace.jmeno, text));
            break;
        }
        case TypParametru::Logicka:
            if (!logickaZTextu(text, h.logicka))
                throw EPluvoError(QStringLiteral("Parametr %1 operace %2 musí být ANO nebo NE, zadáno \"%3\"")
                                      .arg(p.jmeno, operace.jmeno, text));
            break;
        case TypParametru::Text:
            h.text = text;
            break;
        case TypParametru::KodPlochaMN:
            // Empty pieces are dropped, so "10, 20,,30" gives the codes 10, 20 and 30.
            for (const QString &code : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
                h.kody << code.trimmed();
            h.text = text;
            break;
        case TypParametru::Tabulka:
        case TypParametru::Dotaz: {
            h.text = text;
            auto table = std::make_unique<bde::Table>(&databazeCest());
            table->setTableName(text.trimmed());
            table->setReadOnly(true);
            try {
                if (!table->exists())
                    throw EPluvoError(QStringLiteral("Tabulka \"%1\" nebyla nalezena").arg(text));
                table->open();
            } catch (const EPluvoError &) {
                // Passed on unchanged, so that the message about a table not found is not wrapped
                // in the one about opening.
                throw;
            } catch (const std::exception &e) {
                throw EPluvoError(QStringLiteral("Tabulku \"%1\" nelze otevřít: %2")
                                      .arg(text, QString::fromStdString(e.what())));
            }
            // The argument only borrows the table. Ownership goes to m_tabulky, which also
            // releases the tables already opened if a later parameter throws.
            h.tabulka = table.get();
            m_tabulky.push_back(std::move(table));
            break;
        }
        case TypParametru::LogickaVystup:
        case TypParametru::CeleVystup:
            break;
        }
        m_argumenty.hodnoty.push_back(std::move(h));
    }
}

OtevreneArgumenty::~OtevreneArgumenty() = default;

VysledekOperace SpustOperaci(TOddeleni &odd, const OperaceOddeleni &operace, ArgumentyOperace &argumenty,
                             const std::function<void(TObecnyLesniPrvek &)> &predZapisem)
{
    VysledekOperace out;
    ZurnalOprav zurnal;
    // Set before the operation starts, so that the callback is in place for its first write.
    zurnal.predZapisem = predZapisem;
    KontextOpravy ctx{zurnal, argumenty};
    QString failure;
    try {
        operace.funkce(odd, ctx);
    } catch (const ChybaZapisu &e) {
        failure = e.message();
    } catch (const EPluvoError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromStdString(e.what());
    }
    // A null text means that nothing was thrown. On failure the journal is reverted before the
    // message is built, and neither a protocol nor a count is returned.
    if (!failure.isNull()) {
        zurnal.vratZpet();
        out.chyba = QStringLiteral("Operace %1 v oddělení %2 se nezdařila, oddělení zůstává beze změny: %3")
                        .arg(operace.jmeno)
                        .arg(odd.ODD())
                        .arg(failure);
        return out;
    }
    out.uspech = true;
    out.filtrovano = ctx.filtrovano;
    out.pocetZmen = zurnal.pocetZmen();
    zurnal.dokonci();
    out.protokol = zurnal.protokol();
    // The outputs of the run close its protocol, "name = value".
    for (size_t i = 0; i < operace.parametry.size() && i < argumenty.hodnoty.size(); ++i) {
        const ParametrOperace &p = operace.parametry[i];
        if (p.typ == TypParametru::CeleVystup)
            out.protokol << QStringLiteral("%1 = %2").arg(p.jmeno).arg(argumenty.hodnoty[i].cele);
        else if (p.typ == TypParametru::LogickaVystup)
            out.protokol << QStringLiteral("%1 = %2").arg(p.jmeno, argumenty.hodnoty[i].logicka ? QStringLiteral("ANO")
                                                                                               : QStringLiteral("NE"));
    }
    return out;
}

} // namespace pluvo
