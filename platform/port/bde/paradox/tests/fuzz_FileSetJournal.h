#pragma once

// The fuzz entry of the file-set journal's recovery: the input is the
// journal a killed save left in a folder beside old files and staged ones;
// recovery finishes or undoes the save and never touches a file outside the
// folder.

#include <cstddef>
#include <cstdint>

int FuzzFileSetJournalRecovery(const uint8_t *data, size_t size);
