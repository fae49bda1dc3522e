#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz entries of the map-sheet template generator: the input is a
// template, or the companion ".MSI" file of a small fixed template.
int FuzzMapSheetTemplate(const std::uint8_t *data, std::size_t size);
int FuzzMapSheetCompanion(const std::uint8_t *data, std::size_t size);
// The classes templates and command files make, registered once (the
// tests use it too).
void RegisterTemplateTestClasses();
// The input is a command file run against a small sheet.
int FuzzMapSheetCommands(const std::uint8_t *data, std::size_t size);
// The input is a data folder's index "MIND.mix", checked and loaded as
// map-sheet production does (every question answered "Ne").
int FuzzDataFolderIndex(const std::uint8_t *data, std::size_t size);
