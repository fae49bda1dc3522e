/*
 * Turns a text data file of the exchange standard into elements of a set, one per row, by matching
 * header columns to property names. Both public functions run the same template and differ in the
 * reader class and in the suffix added to the column name before the lookup.
 */
#include "forest/unit/sources/CiselnikZeStandardu.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/unit/sources/PrenasecZeStandardu.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

namespace {

// One element per data row, named by the row's number; every column whose
// name followed by `suffix` is a published property fills it.
template <typename Reader> void rowsIntoSet(const QString &path, TLesniMnozina &set, const QString &suffix)
{
    Reader reader(path);
    // A header without columns counts as an unreadable file; leaving here keeps the set as it was.
    if (reader.FPocetHodnotHlavicky <= 0) {
        port::showError(QStringLiteral("Soubor ") + path + QStringLiteral(" nelze přečíst."));
        return;
    }
    TStringListElement *columns = reader.NosicHlavicka();
    for (;;) {
        reader.NactiRadek();
        // Tested between the read and the adding, so that the read which meets the end makes no
        // element.
        if (reader.Konec())
            break;
        set.SetNovyPrvekVzdy(QString::number(reader.FCisloNactenehoRadku));
        TElement *element = set.AktualniPrvek();
        if (!element)
            continue;
        for (int i = 0; i < columns->GetCount(); ++i) {
            const QString name = columns->GetNameAtIndex(i) + suffix;
            if (element->HasPropertyByName(name))
                element->SetPropertyStringByName(name, forest::ConvertFromCp852(columns->GetString(i)));
        }
    }
}

} // namespace

void NactiCiselnikZeStandarduDoMnoziny(const QString &path, TLesniMnozina &set)
{
    rowsIntoSet<TPrenasecZeStandarduCiselnik>(path, set, QString());
}

void NactiMajetkyZeStandardu(const QString &path, TLesniMnozina &owners)
{
    rowsIntoSet<TPrenasecZeStandarduData>(path, owners, QStringLiteral("_C"));
}

} // namespace pluvo
