#pragma once

// The scrambling of password-protected Paradox tables.
//
// A protected table stores a 32-bit key derived from its master password in
// the header. Every data block of the .DB and .PX files is scrambled in
// chunks of 256 bytes, with the key's two low bytes, the chunk's number and
// the block's number as parameters; the .MB blob file is scrambled in chunks
// of 256 bytes that depend on the key alone. The header stays readable.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace bde::paradox::crypt {

// The key a password gives (0 for an empty password).
quint32 passwordKey(const QByteArray &password);

// Scrambles/unscrambles one data block in place (size: a multiple of 256).
void encryptBlock(char *data, int size, quint32 key, int blockNumber);
void decryptBlock(char *data, int size, quint32 key, int blockNumber);

// The same for a run of the blob file starting at a multiple of 256.
void encryptBlob(char *data, int size, quint32 key);
void decryptBlob(char *data, int size, quint32 key);

} // namespace bde::paradox::crypt
