#include "tags/asf/VXAAudioFileASFTagUnit.h"

#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/KeyedPropertyGetter.h"
#include "tags/asf/DurvanelManagedUnit.h"
#include "tags/asf/WMASupport.h"

#include <algorithm>

namespace {

using C = TKeyConversion;
const TKeyedPropertyTable kWmaProperties = {{
    {"Author", C::Text},
    {"Title", C::Text},
    {"WM/ISRC", C::Text},
    {"WM/AlbumTitle", C::Text},
    {"Description", C::Text},
    {"WM/Genre", C::Text},
    {"WM/Lyrics", C::Text},
    {"L2/FeaturedArtist", C::Text},
    {"WM/SubTitle", C::Text},
    {"WM/AlbumArtist", C::Text},
    {"WM/ModifiedBy", C::Text},
    {"WM/ArtistSortOrder", C::Text},
    {"WM/AlbumSortOrder", C::Text},
    {"WM/TitleSortOrder", C::Text},
    {"L2/BandOrchestra", C::Text},
    {"L2/Biography", C::Text},
    {"WM/BeatsPerMinute", C::BPM},
    {"WM/Composer", C::Text},
    {"WM/Conductor", C::Text},
    {"Copyright", C::Text},
    {"WM/EncodedBy", C::Text},
    {"WM/Writer", C::Text},
    {"WM/Mood", C::Text},
    {"WM/OriginalFilename", C::Text},
    {"L2/Preference", C::Text},
    {"WM/Publisher", C::Text},
    {"L2/Situation", C::Text},
    {"L2/Studio", C::Text},
    {"L2/Tempo", C::Text},
    {"WM/OriginalAlbumTitle", C::Text},
    {"WM/OriginalArtist", C::Text},
    {"WM/AuthorURL", C::Text},
    {"WM/AudioFileURL", C::Text},
    {"WM/OriginalLyricist", C::Text},
    {"WM/Language", C::Text},
    {"L2/PartOfSeries", C::Text},
    {"L2/Subtracks", C::Text},
    {"WM/TrackNumber", C::PairNumber},
    {"WM/TrackNumber", C::PairCount},
    {"WM/PartOfSet", C::PairNumber},
    {"WM/PartOfSet", C::PairCount},
    {"L2/Rating", C::Decimal},
    {"L2/Obscure", C::DecimalOr0},
    {"L2/ReleaseType", C::Byte},
    {"L2/Quality", C::Byte},
    {"WM/SetSubTitle", C::Text},
    {"L2/AlbumGUID", C::Text},
    {"WM/Media", C::Text},
    {"WM/EncodingSettings", C::Text},
    {"L2/AlbumArtistSo", C::Text},
    {"L2/Custom1", C::Text},
    {"L2/Custom2", C::Text},
    {"L2/Custom3", C::Text},
    {"L2/Custom4", C::Text},
    {"L2/Custom5", C::Text},
    {"WM/ContentGroupDescription", C::Text},
    {"CopyrightURL", C::Text},
    {"L2/RadioStationURL", C::Text},
    {"L2/PublisherURL", C::Text},
    {"L2/IPL", C::Lines},
    {"L2/MCL", C::Lines},
    {"L2/FileOwner", C::Text},
    {"L2/ProducedNotice", C::Text},
    {"L2/Catalog", C::Text},
    {"L2/MultipleArtists", C::Text},
    {"WM/OriginalReleaseYear", C::Date},
    {"L2/RecordingYear", C::Date},
    {"L2/TaggingTime", C::Date},
    {"L2/ReleaseYear", C::Date},
}};

class TVXAAudioFileWMAPropertyGetter : public TKeyedPropertyGetter
{
public:
  explicit TVXAAudioFileWMAPropertyGetter(TAbstractTagIterator *AIterator)
      : TKeyedPropertyGetter(AIterator, kWmaProperties)
  {}

  QString GetAlbumArtist() override
  {
    const QString text = FieldText(QStringLiteral("WM/AlbumArtist"));
    return text.isEmpty() ? FieldText(QStringLiteral("L2/AlbumArtist")) : text;
  }

  int GetRating() override
  {
    const int own = TVXAAudioFileHelper::StrToIntDef(FieldText(QStringLiteral("L2/Rating")), -1);
    if (own > 0)
      return own;
    switch (NumberOf(QStringLiteral("WM/SharedUserRating"))) {
    case 1: return 51;
    case 25: return 102;
    case 50: return 153;
    case 75: return 204;
    case 99: return 255;
    default: return 0;
    }
  }

  TTagDateTime GetReleaseYear() override
  {
    QString text = TextFieldOf(QStringLiteral("L2/ReleaseYear"));
    if (text.isEmpty())
      text = TextFieldOf(QStringLiteral("WM/Year"));
    if (text.isEmpty()) {
      const int n = NumberOf(QStringLiteral("WM/Year"));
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
    const int n = NumberOf(Key);
    return n >= 0 ? QString::number(n) : QString();
  }

private:
  QString TextFieldOf(const QString &Key) const
  {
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
  for (size_t i = 0; i < Pictures.size(); ++i)
    if (Pictures[i]->PictureType == PictureType)
      return int(i);
  return -1;
}

TVXAAudioFileASFTag::TVXAAudioFileASFTag()
{
  Iterator = std::make_unique<TWMATagIterator>(&Fields);
  PropertyGetter = std::make_unique<TVXAAudioFileWMAPropertyGetter>(Iterator.get());
}

void TVXAAudioFileASFTag::LoadFromStream(QIODevice &Stream, const QString &FileName, qint64, TSeekOrigin)
{
  TDurvanelManaged attributes;
  if (Stream.isOpen() && Stream.isReadable() && !Stream.isSequential() && WMASupport::Enabled())
    attributes.LoadFromStream(Stream, FileName);
  else
    attributes.LoadFromFile(FileName);
  LoadFromAttributes(attributes);
}

void TVXAAudioFileASFTag::LoadFromAttributes(const TDurvanelManaged &attributes)
{
  FProtected = false;
  WMAIterator()->ClearLists();
  ClearFieldList();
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
      f->Value = int(std::clamp<qint64>(a.LargeValue, 0, 0x7FFFFFFF));
      Fields.append(f);
      break;
    }
    default: break;
    }
  }
}
