#pragma once

#include <QByteArray>

#include <stdexcept>

// Standard Base64 (RFC 4648 alphabet, "=" padding) of 8-bit texts.

class EBase64Error : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

QByteArray StrToBase64(const QByteArray &Text);

// Raises EBase64Error "Base64ToStr: illegal input length!" unless the length is a positive
// multiple of 4. A character outside the alphabet counts as the value 61.
QByteArray Base64ToStr(const QByteArray &Text);
