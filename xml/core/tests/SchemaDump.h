#pragma once

// Test helper: a schema model as text lines, one per declaration of the
// model's list in order: its name, "EMPTY" or its children, and its
// attributes; the root first.

#include "xml/core/e_DTDModel.h"

namespace xmltest {

inline QString DumpSchema(pluvo::TDTDModel &model)
{
    QString out = QStringLiteral("root ") + (model.RootElement() ? model.RootElement()->GetName() : QStringLiteral("-")) +
                  QLatin1Char('\n');
    pluvo::TDTDElements *list = model.DTDElements();
    for (int i = 0; i < list->GetCount(); ++i) {
        pluvo::TDTDModelElement *d = list->Declaration(i);
        if (!d || d->Is<pluvo::Txs_Type>())
            continue;
        out += d->GetName() + QLatin1Char(':');
        if (d->Empty()) {
            out += QStringLiteral(" EMPTY");
        } else {
            pluvo::TDTDElements *children = d->DTDElements();
            for (int k = 0; k < children->GetCount(); ++k)
                out += QLatin1Char(' ') + children->Get(k)->GetName();
        }
        if (!d->NoAttributes()) {
            out += QStringLiteral(" @");
            pluvo::Txs_Attributes *attributes = d->Attributes();
            for (int k = 0; k < attributes->GetCount(); ++k)
                out += QLatin1Char(' ') + attributes->Get(k)->GetName();
        }
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace xmltest
