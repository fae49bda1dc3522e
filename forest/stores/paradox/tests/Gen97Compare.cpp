#include "forest/stores/paradox/tests/Gen97Compare.h"

#include "forest/stores/paradox/tests/Gen98Fixture.h"

#include <QRegularExpression>

namespace pluvo::gen97::testing {

QString dumpAsStoredBy98(const TObecnyLesniPrvek &e)
{
    QString text = gen98::testing::dump(e);
    static const QRegularExpression office(QStringLiteral("LLES_URAD=(\\d+)"));
    for (auto it = office.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const qint64 code = match.captured(1).toLongLong();
        if (code < 200000)
            text.replace(match.captured(0), QStringLiteral("LLES_URAD=") + QString::number(code + 200000));
    }
    // A year of stock determination that was never given (0) reads back
    // from the store's two digits as 2000.
    text.replace(QStringLiteral(" Rok_zjisteni_zasoby=0 "), QStringLiteral(" Rok_zjisteni_zasoby=2000 "));
    return text;
}

} // namespace pluvo::gen97::testing
