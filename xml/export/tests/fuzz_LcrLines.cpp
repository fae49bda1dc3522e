// Fuzz entry of the line readers of the state-enterprise insertion and
// repair. Each line of the input is recognised as the tools recognise it:
// the value read must lie within the line, a code with a value must be one
// of the three that carry one, and the repair's state moves only forward.

#include "fuzz_LcrLines.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/port/codepage/CodePage.h"
#include "xml/export/t_InsertLCRToXML.h"

int FuzzLcrLineReaders(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    pluvo::LcrRepairState state = pluvo::LcrRepairState::Searching;
    for (const QByteArray &lineBytes : bytes.split('\n')) {
        const QString line = bde::codepage::decode(lineBytes, bde::codepage::kWindows1250);
        QString value;
        const int code = pluvo::GetElementAndID(line, value);
        pluvo::test::FuzzCheck(code >= pluvo::kLcrOther && code <= pluvo::kLcrVRS, "code out of range");
        pluvo::test::FuzzCheck(value.size() <= line.size(), "value longer than its line");
        pluvo::test::FuzzCheck(value.isEmpty() || (code >= pluvo::kLcrLHC && code <= pluvo::kLcrDIL),
                               "a value without a numbered element");
        const pluvo::LcrRepairState before = state;
        bool writeBlocks = false;
        const bool copied = pluvo::LcrRepairStep(state, code, writeBlocks);
        pluvo::test::FuzzCheck(int(state) >= int(before), "the repair went back");
        pluvo::test::FuzzCheck(!writeBlocks || (copied && state == pluvo::LcrRepairState::Copying),
                               "new blocks without the line that follows them");
        pluvo::test::FuzzCheck(copied || state == pluvo::LcrRepairState::Dropping, "a line lost outside the block");
    }
    return 0;
}
