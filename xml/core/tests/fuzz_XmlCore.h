#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz entries of the XML core: the input is an XML file for the reader, a
// DTD for the line parser, an XSD for the schema walk.
int FuzzXmlReader(const std::uint8_t *data, std::size_t size);
int FuzzDtdParser(const std::uint8_t *data, std::size_t size);
int FuzzXsdWalk(const std::uint8_t *data, std::size_t size);
// A value pattern on the first line, values on the others: the compiled
// pattern answers as the regular expression does.
int FuzzXmlPattern(const std::uint8_t *data, std::size_t size);
