#pragma once

// The editing dialogs' tests: a world whose object model holds a kinds
// catalogue read from a small "znacky.dbf" in a temporary folder.

#include "platform/core/testing/WorldFixture.h"
#include "platform/editing/dialogs/e_TopolDruhy.h"

#include <QTemporaryDir>

namespace pluvo {
class TTextStyles;
}

namespace pluvo::test {

// The small table of the tests: two line kinds of code 12 ("Cesta", a
// second "Cesta bis" with the same code after it), a line kind 14, point
// kinds 30 and 31, an area kind 50, a kind of the unknown letter "X" and
// one without a letter.
QList<TopolDruhRecord> SmallKindsTable();

// Two text styles, 3 "Popis" and 7 "Název", in a list added to `owner`.
TTextStyles *AddTwoTextStyles(TEntity *owner);

class DialogsWorldTest : public WorldTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the records as "znacky.dbf" into the folder (made when
    // missing) and answers the folder.
    QString writeKinds(const QString &subFolder, const QList<TopolDruhRecord> &records);
    // A catalogue in the object model, loaded from the small table.
    TTopolDruhy *loadCatalogue();

    QTemporaryDir temp;
};

} // namespace pluvo::test
