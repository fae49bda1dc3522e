// Writes a generated cadastral exchange file for the tests that run vorem
// on it: write_exchange_file <file> [columns rows areas].

#include "gis/models/cadastre/tests/ExchangeFileGenerator.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: write_exchange_file <file> [columns rows areas]\n");
        return 2;
    }
    pluvo::cadastretest::ExchangeFileOptions options;
    if (argc == 5) {
        options.columns = std::atoi(argv[2]);
        options.rows = std::atoi(argv[3]);
        options.areas = std::atoi(argv[4]);
    }
    const auto made = pluvo::cadastretest::WriteExchangeFile(QString::fromLocal8Bit(argv[1]), options);
    if (made.parcels.empty()) {
        std::fprintf(stderr, "write_exchange_file: %s not written\n", argv[1]);
        return 1;
    }
    std::printf("%zu parcels, %d deeds, %d persons\n", made.parcels.size(), made.deeds, made.persons);
    return 0;
}
