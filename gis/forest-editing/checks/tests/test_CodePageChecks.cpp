// The code-page checks of texts: which code pages a text fits, the failure
// texts, the code page followed from the texts' own declarations, and the
// property variant.

#include "gis/forest-editing/checks/t_CodePageChecks.h"
#include "gis/forest-editing/checks/tests/ChecksTestSupport.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/port/codepage/CzechLetters.h"

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

class CodePageChecks : public CheckTest {
protected:
    // A TopoL text of the wording (as the system code page reads its bytes)
    // with the code-page byte.
    TTopolTextElement *text(const QString &wording, int codePageByte)
    {
        auto *geometry = new TTextElement;
        geometry->SetText(wording);
        auto *element = new TTopolTextElement;
        element->SetGeometry(geometry);
        element->SetCodePage(TCodePage(codePageByte));
        layer.AddElement(element);
        return element;
    }
    TGeometryElementCollection layer;
};

// Texts are held as 1250 reads their bytes: a text of code page 852 holds
// the characters whose 1250 codes are its 852 bytes.
const QString kCzech = QStringLiteral("Příliš žluťoučký kůň");
const QString kCzech852 = Convert1250To852(kCzech);

TEST_F(CodePageChecks, ATextFitsTheCodePagesWhoseLettersHoldEveryAccentedByte)
{
    struct Case {
        const char *what;
        QString text;
        bool ibm, kamenicky, cp852, cp1250;
    } cases[] = {
        {"no accented letters", QStringLiteral("Hajenka 12"), true, true, true, true},
        {"Windows-1250", kCzech, false, false, false, true},
        {"852", kCzech852, false, false, true, false},
        {"a byte of no letter", QStringLiteral("12 °"), false, false, false, false},
        {"letters of 1250 and Kamenický", QStringLiteral("Šťž"), false, true, false, true},
        {"a letter of all three", QStringLiteral("Ž"), false, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TCheckTextCodePage::TextFitsCodePage(c.text, 0), c.ibm);
        EXPECT_EQ(TCheckTextCodePage::TextFitsCodePage(c.text, 1), c.kamenicky);
        EXPECT_EQ(TCheckTextCodePage::TextFitsCodePage(c.text, 852), c.cp852);
        EXPECT_EQ(TCheckTextCodePage::TextFitsCodePage(c.text, 1250), c.cp1250);
        EXPECT_TRUE(TCheckTextCodePage::TextFitsCodePage(c.text, -1));
    }
}

TEST_F(CodePageChecks, AWindowsTextExpectedIn852FailsNamingWhatItFits)
{
    TCheckTextCodePage check;
    check.SetName(QStringLiteral("CP"));
    check.SetErrorCode(125);
    check.SetCreateErrorElements(true);
    check.SetCodePage(852);
    // The code-page bytes 1 (852) and 3 (1250).
    struct Case {
        QString wording;
        int codePageByte;
        int error;
        const char *failure;
    } cases[] = {
        {QStringLiteral("Hajenka"), 3, 0, ""},
        {kCzech852, 1, 0, ""},
        // The declared code page plays no part without AutoCodePage.
        {kCzech852, 3, 0, ""},
        {kCzech, 1, 125, "Má být [852] je [1250]"},
        // Their 1250 codes are letters of Kamenický too.
        {QStringLiteral("Šťž"), 3, 125, "Má být [852] je [1250][Kam]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failure);
        check.SetInput(text(c.wording, c.codePageByte));
        check.DoIt();
        EXPECT_EQ(check.Error(), c.error);
        if (c.error) {
            EXPECT_EQ(check.GetErrorMsg(), QString::fromUtf8(c.failure));
        }
    }
    EXPECT_EQ(errorNames(check.Errors()),
              (QStringList{QStringLiteral("Má být [852] je [1250]"), QStringLiteral("Má být [852] je [1250][Kam]")}));
    check.SetRealCPOnly(true);
    check.SetInput(text(kCzech, 3));
    check.DoIt();
    EXPECT_EQ(check.GetErrorMsg(), QStringLiteral("cp [1250]"));
}

TEST_F(CodePageChecks, TheDeclaredCodePageIsFollowedOrNotedAsAnother)
{
    TCheckTextCodePage check;
    check.SetAutoCodePage(true);
    EXPECT_EQ(check.CodePage(), -1);
    check.SetInput(text(kCzech852, 1));
    check.DoIt();
    EXPECT_EQ(check.Error(), 0);
    EXPECT_EQ(check.CodePage(), 852);
    EXPECT_FALSE(check.MultiCp()) << "the first text only sets the code page";
    check.SetInput(text(kCzech, 3));
    check.DoIt();
    EXPECT_EQ(check.Error(), 0) << "a 1250 text declared as 1250";
    EXPECT_EQ(check.CodePage(), 1250);
    EXPECT_TRUE(check.MultiCp());
    // A code-page byte of no code page leaves the code page undetermined:
    // any text passes.
    check.SetInput(text(QStringLiteral("Šťž €"), 7));
    check.DoIt();
    EXPECT_EQ(check.CodePage(), -1);
    EXPECT_EQ(check.Error(), 0);
    check.SetAutoCodePage(true);
    EXPECT_FALSE(check.MultiCp());

    TCheckTextCodePage fixed;
    fixed.SetCodePage(852);
    fixed.SetInput(text(QStringLiteral("Hajenka"), 3));
    fixed.DoIt();
    EXPECT_TRUE(fixed.MultiCp());
    EXPECT_EQ(fixed.ErrCodePage(), 1250);
    // Anything but a TopoL text with a text geometry passes.
    fixed.SetInput(addLine(layer, {{0, 0}, {1, 1}}));
    fixed.DoIt();
    EXPECT_EQ(fixed.Error(), 0);
    auto *bare = new TTopolTextElement;
    layer.AddElement(bare);
    fixed.SetIgnoreGeometry(true);
    fixed.SetInput(bare);
    fixed.DoIt();
    EXPECT_EQ(fixed.Error(), 0);
}

TEST_F(CodePageChecks, ThePropertyVariantNamesOnlyTheFirstCodePageTheTextFits)
{
    TCheckGeometryElementCodePage check;
    check.SetErrorCode(126);
    check.SetCodePage(852);
    check.SetPropertyName(QStringLiteral("Name"));
    TGeometryElement *object = addLine(layer, {{0, 0}, {1, 1}}, kCzech);
    check.SetInput(object);
    check.DoIt();
    EXPECT_EQ(check.Error(), 126);
    EXPECT_EQ(check.GetErrorMsg(), QStringLiteral("Má být [852] je [1250]: ") + kCzech);
    EXPECT_EQ(check.ErrCodePage(), 1250);
    check.SetRealCPOnly(true);
    object->SetName(QStringLiteral("Šťž"));
    check.DoIt();
    EXPECT_EQ(check.GetErrorMsg(), QStringLiteral("cp [1250]: Šťž")) << "one code page only";

    // An empty property, no property name, or an object without geometry
    // (unless IgnoreGeometry) pass.
    object->SetName(QString());
    check.DoIt();
    EXPECT_EQ(check.Error(), 0);
    auto *bare = new TGeometryElement;
    bare->SetName(kCzech);
    layer.AddElement(bare);
    check.SetInput(bare);
    check.DoIt();
    EXPECT_EQ(check.Error(), 0);
    check.SetIgnoreGeometry(true);
    check.DoIt();
    EXPECT_EQ(check.Error(), 126);
    check.SetPropertyName(QString());
    check.DoIt();
    EXPECT_EQ(check.Error(), 0);
}

} // namespace
} // namespace pluvo::test
