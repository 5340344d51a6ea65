/*
 * Makes and checks password hashes with libsodium, which ensureSodium starts before either
 * operation uses it.
 */
#include "core/settings/PasswordHashUnit.h"

#include <sodium.h>

#include <stdexcept>

namespace PasswordHash {

namespace {
void ensureSodium()
{
  // sodium_init answers 1 when the library was already started, so only a negative result is a
  // failure; the result is kept, and each later call throws again.
  static const bool ready = sodium_init() >= 0;
  if (!ready)
    throw std::runtime_error("the password hashing library could not start");
}
} // namespace

QString Hash(const QString &Password)
{
  ensureSodium();
  const QByteArray bytes = Password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return QString::fromLatin1(out);
}

bool Verify(const QString &Stored, const QString &Password)
{
  if (!IsHash(Stored))
    return false;
  ensureSodium();
  const QByteArray hash = Stored.toLatin1();
  const QByteArray bytes = Password.toUtf8();
  return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

bool IsHash(const QString &Text)
{
  // Strictly below, because crypto_pwhash_STRBYTES counts the closing null.
  return Text.startsWith(QLatin1String("$argon2")) && Text.size() < int(crypto_pwhash_STRBYTES);
}

} // namespace PasswordHash
