/*
 * Tests whether the accented letters of map texts belong to an expected code page and reports
 * those that do not. The expected page is kept between runs: set from outside, or in automatic
 * mode taken anew from the code-page byte of the TopoL text at hand. A text that fails is tried
 * against the pages of kCpcNamed, and the message built from them goes through fail(). The derived
 * check shares the state and the message head but reads a named property and no declared byte.
 */
#include "gis/forest-editing/checks/t_CodePageChecks.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/port/codepage/CzechLetters.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TCheckTextCodePage, TCheckTool, "t_CodePageChecks")

void TCheckTextCodePage::declareProperties(PropertyTable<TCheckTextCodePage> &t)
{
    t.add("CodePage", &Self::CodePage, &Self::SetCodePage);
    t.add("AutoCodePage", &Self::AutoCodePage, &Self::SetAutoCodePage);
    t.add("RealCPOnly", &Self::RealCPOnly, &Self::SetRealCPOnly);
    t.add("MultiCp", &Self::MultiCp, &Self::SetMultiCp);
    t.add("ErrCodePage", &Self::ErrCodePage, &Self::SetErrCodePage);
    t.add("IgnoreGeometry", &Self::IgnoreGeometry, &Self::SetIgnoreGeometry);
}

PLUVO_DEFINE_CLASS(TCheckGeometryElementCodePage, TCheckTextCodePage, "t_CodePageChecks")

void TCheckGeometryElementCodePage::declareProperties(PropertyTable<TCheckGeometryElementCodePage> &t)
{
    t.add("PropertyName", &Self::PropertyName, &Self::SetPropertyName);
}

namespace {

enum : int { cpcUndetermined = -1, cpcIBM = 0, cpcKamenicky = 1, cpc852 = 852, cpc1250 = 1250 };

// The code pages a failure text names, in the order it names them.
constexpr int kCpcNamed[] = {cpc1250, cpc852, cpcKamenicky};

} // namespace

// Call this before SetCodePage, not after it: the expected page becomes undetermined even when the
// mode is switched off, and every text then fits until a page is set again.
void TCheckTextCodePage::SetAutoCodePage(bool on)
{
    m_autoCodePage = on;
    m_codePage = cpcUndetermined;
    m_multiCp = false;
}

bool TCheckTextCodePage::TextFitsCodePage(const QString &text, int codePage)
{
    const QByteArray bytes = ToAnsi(text);
    switch (codePage) {
    case cpcIBM: return IsPlainText(bytes);
    case cpcKamenicky: return IsKamenickyText(bytes);
    case cpc852: return IsCodePage852Text(bytes);
    case cpc1250: return IsCodePage1250Text(bytes);
    default: return true;
    }
}

// The byte is numbered differently from CodePage: byte 1 means 852, while code page 1 is
// Kamenický, so a byte has to be converted here before the two are compared.
int TCheckTextCodePage::DeclaredCodePage(int codePageByte)
{
    switch (codePageByte) {
    case 0: return cpcIBM;
    case 1: return cpc852;
    case 2: return cpcKamenicky;
    case 3: return cpc1250;
    default: return cpcUndetermined;
    }
}

QString TCheckTextCodePage::CodePageLabel(int codePage)
{
    switch (codePage) {
    case cpcIBM: return QStringLiteral("[IBM]");
    case cpcKamenicky: return QStringLiteral("[Kam]");
    case cpc852: return QStringLiteral("[852]");
    case cpc1250: return QStringLiteral("[1250]");
    default: return QString();
    }
}

QString TCheckTextCodePage::failureHead() const
{
    if (m_realCPOnly)
        return QStringLiteral("cp ");
    return QStringLiteral("Má být ") + CodePageLabel(m_codePage) + QStringLiteral(" je ");
}

void TCheckTextCodePage::fail(const QString &text)
{
    m_errorText = text;
    AddErrorElement();
}

bool TCheckTextCodePage::RunCheck()
{
    auto *element = ElementAs<TTopolTextElement>(Input());
    auto *geometry = element ? ElementAs<TTextElement>(element->Geometry()) : nullptr;
    // Without a text geometry there is no text to test.
    if (!geometry)
        return true;
    const int declared = DeclaredCodePage(int(element->CodePage()));
    if (m_autoCodePage) {
        // An undetermined page, as before the first text, gives nothing to compare with. Bytes 3,
        // 3, 1 make the expected page 1250, 1250, 852; the third text sets MultiCp, and later
        // texts do not clear it.
        if (m_codePage >= 0 && m_codePage != declared)
            m_multiCp = true;
        m_codePage = declared;
    } else if (declared != m_codePage) {
        // A differing declaration is only noted; the letters decide the result. With 1250
        // expected, byte 1 and letters that fit 1250, ErrCodePage becomes 852 and the check still
        // passes.
        m_multiCp = true;
        m_errCodePage = declared;
    }
    const QString text = geometry->Text();
    if (TextFitsCodePage(text, m_codePage))
        return true;
    QString failure = failureHead();
    // With 852 expected and letters that fit only 1250 the message is "Má být [852] je [1250]";
    // when no page fits, the head stands alone.
    for (int codePage : kCpcNamed)
        if (TextFitsCodePage(text, codePage))
            failure += CodePageLabel(codePage);
    fail(failure);
    return false;
}

bool TCheckGeometryElementCodePage::RunCheck()
{
    auto *element = ElementAs<TGeometryElement>(Input());
    if (!element)
        return true;
    if (!m_ignoreGeometry && element->NoGeometry())
        return true;
    if (m_propertyName.isEmpty())
        return true;
    const QString text = element->GetPropertyStringByName(m_propertyName);
    if (text.isEmpty() || TextFitsCodePage(text, m_codePage))
        return true;
    QString failure = failureHead();
    // Unlike the base check this stops at the first fit, so the order of kCpcNamed decides: a text
    // that fits both 1250 and 852 is reported as 1250.
    for (int codePage : kCpcNamed)
        if (TextFitsCodePage(text, codePage)) {
            failure += CodePageLabel(codePage);
            m_errCodePage = codePage;
            break;
        }
    fail(failure + QStringLiteral(": ") + text);
    return false;
}

} // namespace pluvo
