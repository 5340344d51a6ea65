#pragma once

#include <QString>

// Salted slow hashes of passwords that are only ever compared (libsodium's password hashing with
// its interactive limits); the hash text names its own algorithm, salt and costs.
namespace PasswordHash {
// Throws std::runtime_error when the hash cannot be made (out of memory).
QString Hash(const QString &Password);
// Compares in constant time; false for a text that is not such a hash.
bool Verify(const QString &Stored, const QString &Password);
// The text has the form of a hash made by Hash.
bool IsHash(const QString &Text);
} // namespace PasswordHash
