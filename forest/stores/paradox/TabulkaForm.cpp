/*
 * Holds one program-wide window callback, replaced by SetTabulkaForm. ZobrazTabulkuKVyplneni
 * passes it the required field names, or shows just the label while none is installed.
 */
#include "forest/stores/paradox/TabulkaForm.h"

#include "platform/port/bde/TableBackend.h"
#include "platform/port/ui/Host.h"

#include <utility>

namespace pluvo {

namespace {

TabulkaFormWindow &tabulkaFormWindow()
{
    // Created on first use, so installing a window does not depend on static initialisation order.
    static TabulkaFormWindow window;
    return window;
}

} // namespace

void SetTabulkaForm(TabulkaFormWindow window)
{
    tabulkaFormWindow() = std::move(window);
}

void ZobrazTabulkuKVyplneni(const QString &label, bde::Table &table, const bde::TableSchema &declared)
{
    if (const TabulkaFormWindow &window = tabulkaFormWindow()) {
        QStringList required;
        for (const bde::FieldDef &field : declared.fields)
            if (field.required)
                required << field.name;
        window(label, table, required);
    } else
        port::showMessage(label);
}

} // namespace pluvo
