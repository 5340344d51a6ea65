/*
 * Turns the ASF attributes read by a TDurvanelManaged into tag fields and answers property
 * requests from those fields. LoadFromStream picks the source and hands the result to
 * LoadFromAttributes, which empties the tag and rebuilds it: text, numeric and boolean attributes
 * become entries of Fields, while pictures and user texts go to the iterator's own lists. The
 * property getter searches Fields through the iterator it shares with the tag, so its answers
 * reflect the last load.
 */
#include "tags/asf/VXAAudioFileASFTagUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/KeyedPropertyGetter.h"
#include "tags/asf/ASFKeys.h"
#include "tags/asf/DurvanelManagedUnit.h"
#include "tags/asf/WMASupport.h"

#include <algorithm>

namespace {

// Each row of the .def file expands to a key and its conversion. The property name is dropped, so
// a row is tied to its property only by its position.
const TKeyedPropertyTable kWmaProperties = {{
#define LUMORA_ASF_KEY(Property, Key, Conversion) {Key, TKeyConversion::Conversion},
#include "tags/asf/ASFKeys.def"
}};

class TVXAAudioFileWMAPropertyGetter : public TKeyedPropertyGetter
{
public:
  explicit TVXAAudioFileWMAPropertyGetter(TAbstractTagIterator *AIterator)
      : TKeyedPropertyGetter(AIterator, kWmaProperties)
  {}

  QString GetAlbumArtist() override
  {
    // The second key is tried only when the first gives neither text nor a number.
    const QString text = FieldText(QLatin1String(ASFKeys::Key(psAlbumArtist)));
    return text.isEmpty() ? FieldText(QStringLiteral("L2/AlbumArtist")) : text;
  }

  int GetRating() override
  {
    // A missing, unreadable or zero rating falls through to the shared rating; only a value above
    // 0 wins here.
    const int own = TVXAAudioFileHelper::StrToIntDef(FieldText(QLatin1String(ASFKeys::Key(psRating))), -1);
    if (own > 0)
      return own;
    // The five steps become multiples of 51, so 50 gives 153 and 99 gives 255. Other values, and
    // the -1 of a missing attribute, count as unrated.
    switch (NumberOf(QStringLiteral("WM/SharedUserRating"))) {
    case 1: return 51;
    case 25: return 102;
    case 50: return 153;
    case 75: return 204;
    case 99: return 255;
    default: return 0;
    }
  }

  // The release year is saved as "WM/Year"; an "L2/ReleaseYear" attribute comes first.
  TTagDateTime GetReleaseYear() override
  {
    const QString saved = QLatin1String(ASFKeys::Key(psReleaseYear));
    QString text = TextFieldOf(QLatin1String(ASFKeys::OldReleaseYearKey));
    if (text.isEmpty())
      text = TextFieldOf(saved);
    // A year stored as a number is turned into text, 1999 into "1999", so that both forms go
    // through the same date parser.
    if (text.isEmpty()) {
      const int n = NumberOf(saved);
      if (n > 0)
        text = QString::number(n);
    }
    return TVXAAudioFileHelper::TextToDate(text);
  }

protected:
  // Text attributes give their text; number attributes their decimal (number pairs and numbers
  // stored by other programs as such).
  QString FieldText(const QString &Key) const override
  {
    const QString text = TextFieldOf(Key);
    if (!text.isEmpty())
      return text;
    // A stored 0 gives "0", while -1 for a missing attribute gives an empty text.
    const int n = NumberOf(Key);
    return n >= 0 ? QString::number(n) : QString();
  }

private:
  QString TextFieldOf(const QString &Key) const
  {
    // The first text field with the key decides, even when its text is empty.
    for (TVXAAbstractTagField *f : *Iterator->Fields)
      if (auto *t = dynamic_cast<TVXAASFTextField *>(f); t && SameTagKey(f->Key, Key))
        return t->Text;
    return {};
  }

  int NumberOf(const QString &Key) const
  {
    for (TVXAAbstractTagField *f : *Iterator->Fields)
      if (auto *v = dynamic_cast<TVXAASFValueField *>(f); v && SameTagKey(f->Key, Key))
        return v->Value;
    return -1;
  }
};

} // namespace

int TWMATagIterator::IndexOfPictureType(int PictureType) const
{
  // With several pictures of one type, the first one added is found.
  for (size_t i = 0; i < Pictures.size(); ++i)
    if (Pictures[i]->PictureType == PictureType)
      return int(i);
  return -1;
}

TVXAAudioFileASFTag::TVXAAudioFileASFTag()
{
  // The getter keeps a plain pointer to the iterator, so the iterator is created first. It has to
  // be a TWMATagIterator, because WMAIterator() casts without a check.
  Iterator = std::make_unique<TWMATagIterator>(&Fields);
  PropertyGetter = std::make_unique<TVXAAudioFileWMAPropertyGetter>(Iterator.get());
}

void TVXAAudioFileASFTag::LoadFromStream(QIODevice &Stream, const QString &FileName, qint64, TSeekOrigin)
{
  TDurvanelManaged attributes;
  // Reading attributes needs random access, so a sequential stream is left alone and the file is
  // opened by name instead.
  if (Stream.isOpen() && Stream.isReadable() && !Stream.isSequential() && WMASupport::Enabled())
    attributes.LoadFromStream(Stream, FileName);
  else
    attributes.LoadFromFile(FileName);
  LoadFromAttributes(attributes);
}

void TVXAAudioFileASFTag::LoadFromAttributes(const TDurvanelManaged &attributes)
{
  // Everything from an earlier load goes first; otherwise old pictures or the protection flag
  // would survive into this file.
  FProtected = false;
  WMAIterator()->ClearLists();
  ClearFieldList();
  // Attributes are counted, not fields: a file holding just a picture is present although Fields
  // stays empty.
  Present = attributes.AttributeCount() > 0;
  for (int i = 0; i < attributes.AttributeCount(); ++i) {
    const TWMAAttributeInternal &a = *attributes.GetAttribute(i);
    switch (a.DataType) {
    case wdtText: {
      auto *f = new TVXAASFTextField(a.Name);
      f->Text = a.ValueText;
      Fields.append(f);
      break;
    }
    case wdtBinary:
      if (a.Name == QLatin1String("WM/Picture") && a.Picture) {
        // The picture is copied because the attribute list belongs to the caller and may be gone
        // after this call.
        auto copy = std::make_unique<TVXAID3v2AttachedPictureField>(QStringLiteral("APIC"));
        copy->Assign(*a.Picture);
        WMAIterator()->AddPicture(std::move(copy));
      } else if (a.Name == QLatin1String("WM/Text") && a.UserText) {
        auto text = std::make_unique<TVXAID3v2TXXXWXXXField>(QStringLiteral("TXXX"));
        text->Description = a.UserText->Description;
        text->Content = a.UserText->Content;
        WMAIterator()->AddUserText(std::move(text));
      }
      break;
    case wdtBoolean: {
      auto *f = new TVXAASFValueField(a.Name);
      f->Value = a.BoolValue ? 1 : 0;
      // The flag is remembered for IsProtected() and also stays in the list as an ordinary 0 or 1
      // field.
      if (a.Name.compare(QLatin1String("Is_Protected"), Qt::CaseInsensitive) == 0)
        FProtected = a.BoolValue;
      Fields.append(f);
      break;
    }
    case wdtNumber:
    case wdtWord: {
      auto *f = new TVXAASFValueField(a.Name);
      f->Value = a.NumberValue;
      Fields.append(f);
      break;
    }
    case wdtLarge: {
      // The value fields hold 32 bits; larger numbers are held at the largest value rather
      // than wrapped into a wrong (or negative) one.
      auto *f = new TVXAASFValueField(a.Name);
      // 5000000000 becomes 2147483647, and -5 becomes 0, since a negative value would make the
      // field count as missing.
      f->Value = int(std::clamp<qint64>(a.LargeValue, 0, 0x7FFFFFFF));
      Fields.append(f);
      break;
    }
    default: break;
    }
  }
}
