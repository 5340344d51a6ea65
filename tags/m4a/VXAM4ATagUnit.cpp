#include "tags/m4a/VXAM4ATagUnit.h"

#include "tags/m4a/M4AHelperUnit.h"
#include "tags/m4a/M4AKeys.h"
#include "tags/m4a/VXAM4APropertyGetterUnit.h"

#include <QSet>

#include <algorithm>
#include <initializer_list>
#include <limits>

TM4ATag::TM4ATag()
{
  Iterator = std::make_unique<TM4ATagIterator>(&Fields);
  PropertyGetter = std::make_unique<TVXAAudioFileM4APropertyGetter>(Iterator.get());
}

namespace {

std::unique_ptr<TVXAAbstractTagField> MakeItem(const QString &Name, qint64 AtomSize)
{
  auto make = [&](auto Field) {
    Field->SetAtomSize(AtomSize);
    return std::unique_ptr<TVXAAbstractTagField>(std::move(Field));
  };
  if (TM4AHelper::IsTextAtom(Name))
    return make(std::make_unique<TVXAM4ATextField>(Name));
  if (TM4AHelper::IsInt16Atom(Name))
    return make(std::make_unique<TVXAM4AInt16Field>(Name));
  if (TM4AHelper::IsTrackNumberAtom(Name))
    return make(std::make_unique<TVXAM4ATrackNumberField>(Name));
  if (TM4AHelper::IsBooleanAtom(Name))
    return make(std::make_unique<TVXAM4ABooleanField>(Name));
  if (TM4AHelper::IsPictureAtom(Name))
    return make(std::make_unique<TVXAM4APictureContainerAtom>(Name));
  return make(std::make_unique<TVXAM4AUnkownField>(Name));
}

} // namespace

namespace {

// An atom header at the stream's position: the 32-bit size, the name and, when the size is 1, the
// 64-bit size that follows (files written by muxers that expect them to grow past 4 GB use it for
// any atom). HeaderSize is 8 or 16; a size of 0 is given as it is.
struct TAtomHeader
{
  qint64 Size = 0;
  QString Name;
  int HeaderSize = 8;
};

TAtomHeader ReadAtomHeader(QIODevice &Stream)
{
  TAtomHeader h;
  h.Size = qint64(TM4AHelper::ReadBigEndian(Stream, 4));
  h.Name = TM4AHelper::ReadString(Stream, 4);
  if (h.Size == 1) {
    const QByteArray large = Stream.read(8);
    quint64 size = 0;
    for (char c : large)
      size = (size << 8) | uchar(c);
    h.HeaderSize = 16;
    h.Size = large.size() == 8 && size <= quint64(std::numeric_limits<qint64>::max()) ? qint64(size) : 0;
  }
  return h;
}

// The names of a "keys" atom's body (version and flags, count, then size, namespace and name
// each), in order: item n of the list is the n-th.
QStringList ReadKeys(QIODevice &Stream, qint64 Size)
{
  const QByteArray body = Stream.read(qMax<qint64>(0, qMin<qint64>(Size, TVXAAudioFileHelper::Remaining(Stream))));
  QStringList keys;
  qint64 at = 8;
  while (body.size() - at >= 8) {
    const qint64 size = TVXAAudioFileHelper::BigEndianToInt(reinterpret_cast<const uchar *>(body.constData() + at));
    if (size < 8 || size > body.size() - at)
      break;
    keys << QString::fromUtf8(body.mid(at + 8, size - 8));
    at += size;
  }
  return keys;
}

// A numbered item as the iTunes item of the same meaning; none for keys without one.
std::unique_ptr<TVXAAbstractTagField> NumberedItem(QIODevice &Stream, const QString &Name, const QStringList &Keys,
                                                   qint64 AtomSize)
{
  const QByteArray number = TM4AHelper::NameBytes(Name);
  const int index = int(TVXAAudioFileHelper::BigEndianToInt(reinterpret_cast<const uchar *>(number.constData())));
  QString key = Keys.value(index - 1).toLower();
  key.remove(QLatin1String("com.apple.quicktime."));
  static const struct
  {
    const char *Key;
    TPropertySlot Slot;
  } names[] = {{"title", psTitle},
               {"artist", psArtist},
               {"album", psAlbum},
               {"album_artist", psAlbumArtist},
               {"albumartist", psAlbumArtist},
               {"genre", psGenre},
               {"comment", psComment},
               {"description", psComment},
               {"date", psRecordingYear},
               {"year", psRecordingYear},
               {"creationdate", psRecordingYear},
               {"composer", psComposer},
               {"copyright", psCopyright},
               {"lyrics", psLyrics},
               {"grouping", psContentGroup},
               {"track", psTrackNumber},
               {"disc", psDiscNumber}};
  const auto it =
      std::find_if(std::begin(names), std::end(names), [&](const auto &n) { return key == QLatin1String(n.Key); });
  if (it == std::end(names))
    return nullptr;
  TVXAM4ATextField value(Name);
  value.SetAtomSize(AtomSize);
  value.LoadFromStream(Stream);
  const QString &atom = M4AKeys::AtomName(it->Slot);
  if (TM4AHelper::IsTrackNumberAtom(atom)) {
    const TTagNumberPair pair = TVXAAudioFileHelper::SplitNumberPair(value.Text);
    auto field = std::make_unique<TVXAM4ATrackNumberField>(atom);
    field->Number = qint16(qBound(0, pair.Number, 0x7FFF));
    field->Count = qint16(qBound(0, pair.Count, 0x7FFF));
    return field;
  }
  auto field = std::make_unique<TVXAM4ATextField>(atom);
  field->Text = field->LoadedText = value.Text;
  return field;
}

} // namespace

void TM4ATag::LoadFromStream(QIODevice &Stream, const QString &, qint64 Offset, TSeekOrigin)
{
  ClearFieldList();
  M4AIterator()->ClearPictures();
  Present = false;
  MetaSize = 0;
  const qint64 size = Stream.size();
  if (Offset < 8 || Offset > size || !Stream.seek(Offset - 8))
    return;
  // Offset is the atom's position + 8: a 64-bit size follows there when the size field is 1.
  const TAtomHeader meta = ReadAtomHeader(Stream);
  MetaSize = meta.Size;
  const qint64 metaStart = Offset - 8;
  const qint64 metaEnd = qMin(size, metaStart + qMax<qint64>(MetaSize, meta.HeaderSize));
  Stream.seek(qMin(metaStart + meta.HeaderSize + 4, size));
  // The handler atom.
  qint64 position = Stream.pos();
  const TAtomHeader handler = ReadAtomHeader(Stream);
  if (handler.Size < handler.HeaderSize || position + handler.Size > metaEnd) {
    // A metadata atom of zero bytes (filler an earlier removal left) holds no fields.
    Present = handler.Size == 0;
    return;
  }
  // QuickTime's list numbers its items by the names of a "keys" atom: its values of the common
  // properties are taken as the iTunes items of the same meaning, so that a save writing an
  // iTunes list in its place keeps them; the others mean nothing here and are not carried over.
  Stream.seek(position + handler.HeaderSize + 8);
  const bool numbered = TM4AHelper::ReadString(Stream, 4) == QLatin1String("mdta");
  position += handler.Size;
  if (!Stream.seek(position))
    return;
  TAtomHeader list = ReadAtomHeader(Stream);
  // Filler (or another atom) may stand between the handler and the item list.
  QStringList keys;
  while (list.Name != QLatin1String("ilst")) {
    if (list.Name == QLatin1String("keys"))
      keys = ReadKeys(Stream, list.Size - list.HeaderSize);
    if (list.Size < list.HeaderSize || position + list.Size + 8 > metaEnd || !Stream.seek(position + list.Size))
      return;
    position += list.Size;
    list = ReadAtomHeader(Stream);
  }
  const qint64 listEnd = qMin(metaEnd, position + qMax<qint64>(list.Size, list.HeaderSize));
  position += list.HeaderSize;
  while (listEnd - position >= 8) {
    Stream.seek(position);
    const TAtomHeader item = ReadAtomHeader(Stream);
    if (item.Size < item.HeaderSize || item.Size > listEnd - position)
      break;
    if (numbered) {
      if (auto field = NumberedItem(Stream, item.Name, keys, item.Size - (item.HeaderSize - 8)))
        Fields.append(field.release());
      position += item.Size;
      continue;
    }
    // The fields read a body of their atom size less 8 from behind the header.
    auto field = MakeItem(item.Name, item.Size - (item.HeaderSize - 8));
    field->LoadFromStream(Stream);
    if (auto *value = dynamic_cast<TVXAM4AInt16Field *>(field.get());
        value && item.Name == M4AKeys::AtomName(psRating) && value->Value >= 1 && value->Value <= 5)
      value->Value = TVXAAudioFileHelper::RatingToByte(value->Value);
    Fields.append(field.release());
    position += item.Size;
  }
  Present = true;
  for (TVXAAbstractTagField *field : Fields)
    if (auto *container = dynamic_cast<TVXAM4APictureContainerAtom *>(field)) {
      for (const auto &picture : container->PictureAtoms)
        M4AIterator()->AddPicture(picture.get());
      break;
    }
}

void TM4ATag::SaveToStream(QIODevice &Stream)
{
  TM4AHelper::WriteAtomHeader(Stream, QStringLiteral("meta"), quint32(GetMetaSize()));
  TM4AHelper::WriteInt32BE(Stream, 0);
  TM4AHelper::WriteAtomHeader(Stream, QStringLiteral("hdlr"), 33);
  TM4AHelper::WriteInt32BE(Stream, 0);
  TM4AHelper::WriteInt32BE(Stream, 0);
  Stream.write("mdirappl", 8);
  TM4AHelper::WriteInt32BE(Stream, 0);
  TM4AHelper::WriteInt32BE(Stream, 0);
  TM4AHelper::WriteByte(Stream, 0);
  TM4AHelper::WriteAtomHeader(Stream, QStringLiteral("ilst"), quint32(GetItemListSize()));
  for (TVXAAbstractTagField *field : Fields)
    if (field->Exists())
      field->SaveToStream(Stream);
  TM4AHelper::WriteAtomHeader(Stream, QStringLiteral("free"), quint32(FreeSpace));
  Stream.write(QByteArray(FreeSpace - 8, '\0'));
}

void TM4ATag::AddText(const QString &Name, const QString &Value)
{
  auto *field = new TVXAM4ATextField(Name);
  field->Text = Value;
  if (const auto kept = FRemovedValues.constFind(Name); kept != FRemovedValues.constEnd() && kept->first == Value) {
    field->LoadedText = Value;
    field->MoreValues = kept->second;
  }
  Fields.append(field);
}

void TM4ATag::AddInt16(const QString &Name, int Value)
{
  auto *field = new TVXAM4AInt16Field(Name);
  field->Value = Value;
  Fields.append(field);
}

void TM4ATag::AddBoolean(const QString &Name, bool Value)
{
  auto *field = new TVXAM4ABooleanField(Name);
  field->Value = Value;
  Fields.append(field);
}

void TM4ATag::AddTrackNumber(const QString &Name, const TTagNumberPair &Pair)
{
  auto *field = new TVXAM4ATrackNumberField(Name);
  field->Number = qint16(Pair.Number);
  field->Count = qint16(Pair.Count);
  Fields.append(field);
}

void TM4ATag::AddPicture(const QString &Name, const QString &MimeType, const QByteArray &Data)
{
  // Every picture goes into one container: readers take a second "covr" atom for the whole list.
  TVXAM4APictureContainerAtom *container = nullptr;
  if (const int index = IndexOfAtom(Name); index >= 0)
    container = dynamic_cast<TVXAM4APictureContainerAtom *>(Fields[index]);
  if (!container) {
    container = new TVXAM4APictureContainerAtom(Name);
    Fields.append(container);
  }
  auto picture = std::make_unique<TPictureDataAtom>();
  picture->DataClass = MimeType == QLatin1String("image/jpeg") || MimeType == QLatin1String("image/jpg") ? 13
                       : MimeType == QLatin1String("image/png")                                          ? 14
                       : MimeType == QLatin1String("image/bmp")                                          ? 27
                                                                                                         : 0;
  picture->PictureData = Data;
  container->PictureAtoms.push_back(std::move(picture));
}

int TM4ATag::IndexOfAtom(const QString &Name) const
{
  for (int i = 0; i < Fields.size(); ++i)
    if (Fields[i]->Key == Name)
      return i;
  return -1;
}

void TM4ATag::DeleteAtomAt(int Index)
{
  if (auto *container = dynamic_cast<TVXAM4APictureContainerAtom *>(Fields[Index]))
    for (const auto &picture : container->PictureAtoms)
      M4AIterator()->Pictures.removeAll(picture.get());
  DeleteField(Index);
}

void TM4ATag::RemoveAtom(const QString &Name)
{
  for (int index = IndexOfAtom(Name); index >= 0; index = IndexOfAtom(Name))
    DeleteAtomAt(index);
}

void TM4ATag::RemoveSubtracks() { RemoveAtom(M4AKeys::AtomName(psSubtracks)); }

void TM4ATag::RemoveKnownAtoms()
{
  // Every property's atom but the subtrack list's (kept where a save writes none), and atoms the
  // program reads or other programs write beside them: the cover list, the compilation flag, the
  // genre number, "alba" and URLs.
  static const QSet<QString> known = [] {
    QSet<QString> made;
    for (const M4AKeys::TRow &row : M4AKeys::Rows)
      if (row.Atom && row.Slot != psSubtracks)
        made.insert(QString::fromUtf16(row.Atom));
    for (const char16_t *name : {u"covr", u"cpil", u"gnre", u"alba", u"furl", u"burl", u"rnam"})
      made.insert(QString::fromUtf16(name));
    return made;
  }();
  for (TVXAAbstractTagField *field : Fields)
    if (auto *text = dynamic_cast<TVXAM4ATextField *>(field); text && !text->MoreValues.isEmpty())
      FRemovedValues.insert(text->Key, {text->Text, text->MoreValues});
  // One walk removes every atom of those names, as RemoveAtom does for each.
  for (int index = 0; index < Fields.size();)
    if (known.contains(Fields[index]->Key))
      DeleteAtomAt(index);
    else
      ++index;
}

qint64 TM4ATag::GetItemListSize() const
{
  qint64 size = 8;
  for (TVXAAbstractTagField *field : Fields)
    if (field->Exists())
      size += field->GetSize();
  return size;
}

qint64 TM4ATag::GetMetaSize() const { return 53 + GetItemListSize() - 8 + FreeSpace; }
