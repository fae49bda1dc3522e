#pragma once

// The fuzz entry point of TopoL block files. The first byte of the input
// names the file (its value modulo 9 in the order TN.CRD, TN.LIN, TN.ARE,
// TN.PNT, TN.TBX, TN.TTX, INFO.TXT, an attribute table's index "P0001.IND",
// a transfer script "PRENOS.TDS"); the rest is the file's content. Every
// record is decoded and encoded again, the strings split into lines and the
// settings parsed; the line, point and text readers then read every record
// of the file, beside the seed block's other files.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace pluvo::topol::test {
// A fuzz input for a file of the block.
QByteArray TopolFuzzInput(const char *fileName, const QByteArray &content);
// The files of the block the readers use beside the fuzzed one.
QByteArray FuzzBlockFile(const char *fileName);
} // namespace pluvo::topol::test
