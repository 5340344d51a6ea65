#include "core/text/Base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c)
{
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return 61;
}

} // namespace

QByteArray StrToBase64(const QByteArray &Text)
{
  QByteArray out;
  out.reserve((Text.size() + 2) / 3 * 4);
  for (qsizetype i = 0; i < Text.size(); i += 3) {
    const qsizetype n = qMin<qsizetype>(3, Text.size() - i);
    quint32 group = quint32(quint8(Text[i])) << 16;
    if (n > 1)
      group |= quint32(quint8(Text[i + 1])) << 8;
    if (n > 2)
      group |= quint8(Text[i + 2]);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[group & 63] : '=';
  }
  return out;
}

QByteArray Base64ToStr(const QByteArray &Text)
{
  if (Text.size() < 4 || Text.size() % 4 != 0)
    throw EBase64Error("Base64ToStr: illegal input length!");
  qsizetype padding = 0;
  while (padding < Text.size() && Text[Text.size() - 1 - padding] == '=')
    ++padding;
  QByteArray out;
  out.reserve(Text.size() / 4 * 3);
  for (qsizetype i = 0; i < Text.size(); i += 4) {
    const quint32 group = quint32(valueOf(Text[i])) << 18 | quint32(valueOf(Text[i + 1])) << 12 |
                          quint32(valueOf(Text[i + 2])) << 6 | quint32(valueOf(Text[i + 3]));
    out += char(group >> 16);
    out += char(group >> 8);
    out += char(group);
  }
  out.chop(qMin(padding, out.size()));
  return out;
}
