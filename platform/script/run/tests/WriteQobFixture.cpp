// Writes the Paradox tables of the tool-library case into a folder with our
// table engine: write_qob_fixture <folder>.

#include "platform/script/testing/QobFixture.h"

#include "platform/port/bde/TableBackend.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_qob_fixture <folder>\n");
        return 2;
    }
    try {
        pluvo::test::WriteQobFixture(QString::fromLocal8Bit(argv[1]));
    } catch (const bde::BdeError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
