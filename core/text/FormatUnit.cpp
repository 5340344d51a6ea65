#include "core/text/FormatUnit.h"

#include <QVariant>

#include <cmath>
#include <optional>

namespace {

struct TPlaceholder
{
  int Index = -1;
  bool LeftAlign = false;
  int Width = -1;
  int Precision = -1;
  QChar Type;
};

// Parses a placeholder that starts at From (just after "%"); returns the position after it.
std::optional<qsizetype> parsePlaceholder(const QString &Fmt, qsizetype From, TPlaceholder &Placeholder)
{
  qsizetype i = From;
  auto readNumber = [&](int &Number) {
    const qsizetype start = i;
    qint64 n = 0;
    while (i < Fmt.size() && Fmt.at(i).isDigit() && n < 100000)
      n = n * 10 + Fmt.at(i++).digitValue();
    if (i == start)
      return false;
    Number = int(n);
    return true;
  };
  int number = -1;
  if (readNumber(number)) {
    if (i < Fmt.size() && Fmt.at(i) == ':') {
      Placeholder.Index = number;
      ++i;
    } else {
      Placeholder.Width = number;
    }
  }
  if (Placeholder.Width < 0) {
    if (i < Fmt.size() && Fmt.at(i) == '-') {
      Placeholder.LeftAlign = true;
      ++i;
    }
    readNumber(Placeholder.Width);
  }
  if (i < Fmt.size() && Fmt.at(i) == '.') {
    ++i;
    if (!readNumber(Placeholder.Precision))
      return std::nullopt;
  }
  if (i >= Fmt.size())
    return std::nullopt;
  Placeholder.Type = Fmt.at(i).toLower();
  static const QString types = QStringLiteral("sduxfgen");
  if (!types.contains(Placeholder.Type))
    return std::nullopt;
  return i + 1;
}

std::optional<qint64> integerOf(const QVariant &V)
{
  bool ok = false;
  if (V.metaType().id() == QMetaType::Double || V.metaType().id() == QMetaType::Float)
    return std::nullopt;
  const qint64 n = V.toLongLong(&ok);
  return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> floatOf(const QVariant &V)
{
  bool ok = false;
  const double d = V.toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

QString withMinimumDigits(QString Digits, int Precision)
{
  const bool negative = Digits.startsWith('-');
  if (negative)
    Digits.remove(0, 1);
  if (Precision > Digits.size())
    Digits = QString(Precision - Digits.size(), '0') + Digits;
  return negative ? '-' + Digits : Digits;
}

QString stripZeros(QString Text)
{
  if (Text.contains('.')) {
    while (Text.endsWith('0'))
      Text.chop(1);
    if (Text.endsWith('.'))
      Text.chop(1);
  }
  return Text;
}

QString general(double Value, int Precision)
{
  if (Value == 0 || !std::isfinite(Value))
    return Value == 0 ? QStringLiteral("0") : QString::number(Value);
  if (Precision <= 0)
    Precision = 15;
  const QString scientific = QString::number(Value, 'e', Precision - 1);
  const qsizetype e = scientific.indexOf('e');
  const int exponent = scientific.mid(e + 1).toInt();
  if (std::fabs(Value) >= 0.00001 && exponent < Precision)
    return stripZeros(QString::number(Value, 'f', qMax(0, Precision - 1 - exponent)));
  return stripZeros(scientific.left(e)) + 'E' + QString::number(exponent);
}

QString scientificText(double Value, int Precision)
{
  if (Precision <= 0)
    Precision = 15;
  const QString text = QString::number(Value, 'e', Precision - 1);
  const qsizetype e = text.indexOf('e');
  const int exponent = text.mid(e + 1).toInt();
  return text.left(e) + 'E' + (exponent < 0 ? '-' : '+') + QString::number(std::abs(exponent)).rightJustified(3, '0');
}

QString grouped(double Value, int Precision)
{
  QString fixed = QString::number(Value, 'f', Precision < 0 ? 2 : Precision);
  const bool negative = fixed.startsWith('-');
  if (negative)
    fixed.remove(0, 1);
  qsizetype point = fixed.indexOf('.');
  if (point < 0)
    point = fixed.size();
  for (qsizetype i = point - 3; i > 0; i -= 3)
    fixed.insert(i, ',');
  return negative ? '-' + fixed : fixed;
}

std::optional<QString> render(const TPlaceholder &Placeholder, const QVariant &Arg)
{
  switch (Placeholder.Type.unicode()) {
  case 's': {
    if (!Arg.canConvert<QString>())
      return std::nullopt;
    const QString text = Arg.toString();
    return Placeholder.Precision >= 0 ? text.left(Placeholder.Precision) : text;
  }
  case 'd': {
    const auto n = integerOf(Arg);
    if (!n)
      return std::nullopt;
    return withMinimumDigits(QString::number(*n), Placeholder.Precision);
  }
  case 'u': {
    const auto n = integerOf(Arg);
    if (!n)
      return std::nullopt;
    return withMinimumDigits(QString::number(*n < 0 ? quint64(quint32(*n)) : quint64(*n)), Placeholder.Precision);
  }
  case 'x': {
    const auto n = integerOf(Arg);
    if (!n)
      return std::nullopt;
    const quint64 bits = (*n < 0 && *n >= INT32_MIN) ? quint64(quint32(qint32(*n))) : quint64(*n);
    return withMinimumDigits(QString::number(bits, 16).toUpper(), Placeholder.Precision);
  }
  case 'f': {
    const auto d = floatOf(Arg);
    if (!d)
      return std::nullopt;
    return QString::number(*d, 'f', Placeholder.Precision < 0 ? 2 : Placeholder.Precision);
  }
  case 'g': {
    const auto d = floatOf(Arg);
    if (!d)
      return std::nullopt;
    return general(*d, Placeholder.Precision < 0 ? 15 : Placeholder.Precision);
  }
  case 'e': {
    const auto d = floatOf(Arg);
    if (!d)
      return std::nullopt;
    return scientificText(*d, Placeholder.Precision);
  }
  case 'n': {
    const auto d = floatOf(Arg);
    if (!d)
      return std::nullopt;
    return grouped(*d, Placeholder.Precision);
  }
  default: return std::nullopt;
  }
}

} // namespace

QString Format(const QString &Fmt, const QVariantList &Arguments)
{
  QString out;
  out.reserve(Fmt.size() + 16);
  qsizetype i = 0;
  qsizetype next = 0;
  while (i < Fmt.size()) {
    const QChar c = Fmt.at(i);
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < Fmt.size() && Fmt.at(i + 1) == '%') {
      out += '%';
      i += 2;
      continue;
    }
    TPlaceholder placeholder;
    const auto end = parsePlaceholder(Fmt, i + 1, placeholder);
    if (!end) {
      out += c;
      ++i;
      continue;
    }
    if (placeholder.Index >= 0)
      next = placeholder.Index;
    const qsizetype argument = next++;
    std::optional<QString> text;
    if (argument < Arguments.size())
      text = render(placeholder, Arguments.at(argument));
    if (!text) {
      out += Fmt.mid(i, *end - i);
    } else {
      QString piece = *text;
      if (placeholder.Width > piece.size())
        piece =
            placeholder.LeftAlign ? piece.leftJustified(placeholder.Width) : piece.rightJustified(placeholder.Width);
      out += piece;
    }
    i = *end;
  }
  return out;
}
