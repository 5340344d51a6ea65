#include "ui/translation/TranslationClassUnit.h"

namespace {

struct TCaptionRow
{
  const char *Caption;
  const char *Lower; // nullptr: the caption in lower case
  const char *Key;
};

constexpr TCaptionRow kCaptionRows[] = {
    {"Path", nullptr, "path"},
    {"Filename", nullptr, "filename"},
    {"Artist", nullptr, "artist"},
    {"Album", nullptr, "album"},
    {"Title", nullptr, "title"},
    {"Genre", nullptr, "genre"},
    {"Rec. Year", nullptr, "recyear"},
    {"Track", nullptr, "track"},
    {"Comment", nullptr, "comment"},
    {"Band/Orchestra", nullptr, "band_orch"},
    {"Bitrate", nullptr, "bitrate"},
    {"BPM", nullptr, "bpm"},
    {"CD", nullptr, "cd"},
    {"Channels", nullptr, ""},
    {"Composer", nullptr, "composer"},
    {"Conductor", nullptr, "conductor"},
    {"Copyright", nullptr, "copyright"},
    {"Enc. Type", nullptr, "vbr_cbr"},
    {"Encoded By", nullptr, "encoded_by"},
    {"Encoder", nullptr, ""},
    {"Featured Artist", nullptr, "featured_artist"},
    {"File Date", nullptr, ""},
    {"Format", nullptr, ""},
    {"Frequency", nullptr, "frequency"},
    {"Language", nullptr, "lang"},
    {"Songlength", nullptr, "songlength"},
    {"Lyricist", nullptr, "lyricist"},
    {"Media", nullptr, "media"},
    {"Mixed CD", nullptr, ""},
    {"Mood", nullptr, "mood"},
    {"Org. Artist", nullptr, "org_artist"},
    {"Org. Lyricist", nullptr, "org_lyricist"},
    {"Org. Title", nullptr, "org_title"},
    {"Org. Year", nullptr, "orgyear"},
    {"Pics", "number of pics.", "pics"},
    {"Preference", nullptr, "preference"},
    {"Produced", nullptr, "produced"},
    {"Publisher", nullptr, "publisher"},
    {"Rating", nullptr, "rating"},
    {"Rel. Year", nullptr, "relyear"},
    {"Remix", nullptr, "remix"},
    {"Situation", nullptr, "situation"},
    {"Size", "filesize", "filesize"},
    {"Software Settings", nullptr, "software_settings"},
    {"Subtitle", nullptr, "subtitle"},
    {"Tags", nullptr, "tags"},
    {"Tempo", nullptr, "tempo"},
    {"Artist Sort Order", nullptr, "artistsortorder"},
    {"Album Sort Order", nullptr, "albumsortorder"},
    {"Title Sort Order", nullptr, "titlesortorder"},
    {"Produced Note", nullptr, ""},
    {"Lyrics", nullptr, ""},
    {"Volume", nullptr, ""},
    {"Library", nullptr, ""},
    {"Studio", nullptr, ""},
    {"Org. Filename", nullptr, ""},
    {"File Owner", nullptr, ""},
    {"Encoding Date", nullptr, ""},
};

static_assert(std::size(kCaptionRows) == 58);

} // namespace

TTranslationClass::TTranslationClass()
{
  for (const TCaptionRow &row : kCaptionRows) {
    const QString caption = QString::fromLatin1(row.Caption);
    Captions.append(caption);
    LowerCaptions.append(row.Lower ? QString::fromLatin1(row.Lower) : caption.toLower());
    Keys.append(QString::fromLatin1(row.Key));
  }
  YearKeys = {QStringLiteral("recyear"), QStringLiteral("relyear")};
}
