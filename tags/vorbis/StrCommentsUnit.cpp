/*
 * Turns libvorbis's comment array into name/value records: CreateFrom walks the entries in order
 * and Split cuts each at its first "=".
 */
#include "tags/vorbis/StrCommentsUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"

#include <vorbis/codec.h>

TStrComment TStrComments::Split(const QByteArray &Raw, quint8 Mode)
{
  TStrComment c;
  QByteArray value = Raw;
  const qsizetype eq = Raw.indexOf('=');
  if (eq == 0) {
    value = Raw.mid(1);
  } else if (eq > 0) {
    bool nameOk = true;
    // One byte outside 0x20 to 0x7D leaves the name empty and the whole entry, "=" included, as
    // the value.
    for (qsizetype i = 0; i < eq && nameOk; ++i) {
      const quint8 b = quint8(Raw[i]);
      nameOk = b >= 0x20 && b <= 0x7D && b != 0x3D;
    }
    if (nameOk) {
      c.Name = QString::fromLatin1(Raw.left(eq));
      value = Raw.mid(eq + 1);
    }
  }
  if (Mode == 0) {
    for (char &ch : value)
      if (quint8(ch) >= 0x80)
        ch = '?';
    c.Value = QString::fromLatin1(value);
  } else {
    c.Value = TVXAAudioFileHelper::UTF8ToWide(value);
  }
  c.Text = c.Name.isEmpty() ? c.Value : c.Name + QLatin1Char('=') + c.Value;
  return c;
}

TStrComments TStrComments::CreateFrom(const vorbis_comment &RawComments, quint8 Mode)
{
  TStrComments list;
  for (int i = 0; i < RawComments.comments; ++i) {
    // QByteArray takes a negative size as "measure up to the null byte", so the length is held at
    // 0 or above.
    const int length = RawComments.comment_lengths ? RawComments.comment_lengths[i] : 0;
    list.append(Split(QByteArray(RawComments.user_comments[i], qMax(0, length)), Mode));
  }
  return list;
}
