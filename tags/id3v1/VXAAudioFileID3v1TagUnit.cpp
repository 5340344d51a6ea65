/*
 * Converts between the 128-byte block at the end of a file and the tag's seven fields. The fields
 * are members of the tag, and Fields holds only their addresses, filled in once LoadFromStream has
 * recognised a tag. Until then the setters reach the members by name, which lets a new tag be
 * filled and written through ToBytes.
 */
#include "tags/id3v1/VXAAudioFileID3v1TagUnit.h"

#include "platform/AnsiCodec.h"
#include "tags/GenreObjectUnit.h"

void TVXAID3v1GenreField::SetText(const QString &AText)
{
  Text = AText;
  // Text and byte change together, because ToBytes writes only the byte.
  GenreByte = TGenreObject::IndexOf(AText);
}

void TVXAID3v1GenreField::SetGenreByte(quint8 AByte)
{
  GenreByte = AByte;
  Text = TGenreObject::GetName(AByte);
}

TVXAID3v1Tag::TVXAID3v1Tag() : TVXAAbstractTagClass(false)
{
  Iterator = std::make_unique<TAbstractTagIterator>(&Fields);
}

// The list points at members that are destroyed before the base class, so it is emptied while they
// still exist.
TVXAID3v1Tag::~TVXAID3v1Tag() { Fields.clear(); }

QString TVXAID3v1Tag::GetVersionText() const { return QStringLiteral("%1.%2").arg(MajorVersion).arg(MinorVersion); }

namespace {

QString FieldText(const char *P, int Max)
{
  // A text filling its whole width has no closing zero, so the width ends it as well.
  int N = 0;
  while (N < Max && P[N] != 0)
    ++N;
  return AnsiCodec::ToUnicode(P, N);
}

void PutText(char *P, int Max, const QString &Text)
{
  // The cut is made after conversion because the limit counts bytes. Shorter texts rely on the
  // zeros already in the buffer.
  const QByteArray B = AnsiCodec::FromUnicode(Text).left(Max);
  memcpy(P, B.constData(), size_t(B.size()));
}

} // namespace

void TVXAID3v1Tag::LoadFromStream(QIODevice &Stream, const QString &, qint64, TSeekOrigin)
{
  Fields.clear();
  TagOffset = -1;
  Present = false;
  // A shorter stream cannot hold the tag and is left as not present.
  if (Stream.size() < 128 || !Stream.seek(Stream.size() - 128))
    return;
  const QByteArray B = Stream.read(128);
  if (B.size() != 128 || !B.startsWith("TAG"))
    return;
  const char *P = B.constData();
  TagOffset = Stream.size() - 128;
  Title.SetText(FieldText(P + 3, 30));
  Artist.SetText(FieldText(P + 33, 30));
  Album.SetText(FieldText(P + 63, 30));
  Year.SetValueFromText(QString::fromLatin1(P + 93, 4));
  // A zero at byte 125 marks version 1.1: the comment then has 28 bytes and byte 126 is the track.
  // Otherwise the comment fills all 30 bytes and there is no track.
  if (P[125] != 0) {
    Comment.SetText(FieldText(P + 97, 30));
    MinorVersion = 0;
    Track.SetValue(-1);
  } else {
    Comment.SetText(FieldText(P + 97, 28));
    MinorVersion = 1;
    const quint8 T = quint8(P[126]);
    // 255 stands for no track, which the field expresses as -1.
    Track.SetValue(T == 255 ? -1 : T);
  }
  Genre.SetGenreByte(quint8(P[127]));
  Fields << &Title << &Artist << &Album << &Year << &Comment << &Track << &Genre;
  Present = true;
}

QByteArray TVXAID3v1Tag::ToBytes() const
{
  // The zero fill pads short texts and leaves absent fields empty.
  QByteArray B(128, '\0');
  char *P = B.data();
  memcpy(P, "TAG", 3);
  if (Title.Exists())
    PutText(P + 3, 30, Title.Text);
  if (Artist.Exists())
    PutText(P + 33, 30, Artist.Text);
  if (Album.Exists())
    PutText(P + 63, 30, Album.Text);
  if (Year.Exists())
    PutText(P + 93, 4, QString::number(Year.Value));
  // With a track the comment stops at 28 bytes, so byte 125 stays zero and LoadFromStream
  // recognises version 1.1 again.
  if (Track.Exists()) {
    PutText(P + 97, 28, Comment.Text);
    P[126] = char(Track.Value & 0xFF);
  } else {
    PutText(P + 97, 30, Comment.Text);
  }
  P[127] = char(Genre.GenreByte);
  return B;
}

void TVXAID3v1Tag::SaveToStream(QIODevice &Stream) { Stream.write(ToBytes()); }

QString TVXAID3v1Tag::GetFieldText(const QString &Key) const
{
  TVXAAbstractTagField *F = FindField(Key);
  if (auto *T = dynamic_cast<TVXAAbstractTextField *>(F))
    return T->Text;
  if (auto *V = dynamic_cast<TVXAAbstractValueField *>(F))
    return QString::number(V->Value);
  return {};
}

int TVXAID3v1Tag::GetFieldValue(const QString &Key) const
{
  if (auto *V = dynamic_cast<TVXAAbstractValueField *>(FindField(Key)))
    return V->Value;
  return -1;
}

void TVXAID3v1Tag::SetFieldText(const QString &Key, const QString &Text)
{
  // Fields is empty before a successful load, so the member is then chosen by name. An unknown key
  // leaves a null pointer, the cast fails and nothing is set.
  TVXAAbstractTagField *F = FindField(Key);
  if (!F) {
    if (Key == QLatin1String("Title"))
      F = &Title;
    else if (Key == QLatin1String("Artist"))
      F = &Artist;
    else if (Key == QLatin1String("Album"))
      F = &Album;
    else if (Key == QLatin1String("Comment"))
      F = &Comment;
    else if (Key == QLatin1String("Genre"))
      F = &Genre;
  }
  if (auto *T = dynamic_cast<TVXAAbstractTextField *>(F))
    T->SetText(Text);
}

void TVXAID3v1Tag::SetFieldValue(const QString &Key, int Value)
{
  TVXAAbstractTagField *F = FindField(Key);
  if (!F) {
    if (Key == QLatin1String("Year"))
      F = &Year;
    else if (Key == QLatin1String("Track"))
      F = &Track;
  }
  // A key that names a text field is ignored here, as the cast accepts number fields only.
  if (auto *V = dynamic_cast<TVXAAbstractValueField *>(F))
    V->SetValue(Value);
}

void TVXAID3v1Tag::ClearFields()
{
  // Only the values are reset; Fields and Present stay as they are.
  for (TVXAID3v1TextField *T : {&Title, &Artist, &Album, &Comment})
    T->SetText(QString());
  Genre.SetText(QString());
  Year.SetValue(-1);
  Track.SetValue(-1);
}
