/*
 * Finds the kind of a tree column from its id. A constant table pairs ids with kinds, and the
 * first call of GetColumnKind turns it into a hash that later calls only read. Both sides are
 * lower-cased, so the case of an id does not matter.
 */
#include "ui/VXATreeHelperUnit.h"

#include <QHash>

namespace {

struct TColumnKindRow
{
  const char *Id;
  quint8 Kind;
};

// The order of the rows has no effect, but ids must differ in more than case, because a later row
// would replace an earlier one in the hash. A new column needs a row here, or it is reported as
// ckOther.
constexpr TColumnKindRow kColumnKinds[] = {
  {"cn_path", ckText}, {"cn_filename", ckText}, {"cn_artist", ckText}, {"cn_album", ckText},
  {"cn_title", ckText}, {"cn_genre", ckText}, {"cn_comment", ckText}, {"cn_bandorch", ckText},
  {"cn_composer", ckText}, {"cn_conductor", ckText}, {"cn_copyright", ckText}, {"cn_encodedby", ckText},
  {"cn_encoder", ckText}, {"cn_language", ckText}, {"cn_lyricist", ckText}, {"cn_media", ckText},
  {"cn_mood", ckText}, {"cn_orgartist", ckText}, {"cn_orglyricist", ckText}, {"cn_orgtitle", ckText},
  {"cn_preference", ckText}, {"cn_produced", ckText}, {"cn_publisher", ckText}, {"cn_remix", ckText},
  {"cn_albumsubtitle", ckText}, {"cn_situation", ckText}, {"cn_softwaresettings", ckText},
  {"cn_tempo", ckText}, {"cn_subtitle", ckText}, {"cn_studio", ckText}, {"cn_Grouping", ckText},
  {"cn_CatalogID", ckText}, {"cn_ISRC", ckText}, {"cn_artistsortorder", ckText},
  {"cn_albumsortorder", ckText}, {"cn_titlesortorder", ckText}, {"cn_partofseries", ckText},
  {"cn_file_owner", ckText}, {"cn_albumartistsortorder", ckText}, {"cn_albumartist", ckText},
  {"cn_recyear", ckNumber}, {"cn_bpm", ckNumber}, {"cn_orgyear", ckNumber}, {"cn_currenttrack", ckNumber},
  {"cn_totaltracks", ckNumber}, {"cn_currentcd", ckNumber}, {"cn_totalcds", ckNumber},
  {"cn_playlist_id", ckNumber}, {"cn_order_id", ckNumber}, {"cn_playcounter", ckNumber},
  {"cn_LastPlayed", ckNumber}, {"cn_track", ckNumber}, {"cn_bitrate", ckNumber}, {"cn_cd", ckNumber},
  {"cn_channels", ckNumber}, {"cn_frequency", ckNumber}, {"cn_size", ckNumber}, {"cn_tagtime", ckNumber},
  {"cn_relyear", ckNumber},
  {"cn_rating", ckRating}, {"cn_quality", ckQuality}, {"cn_releasetype", ckReleaseType},
  {"cn_length", ckLength}, {"cn_obscure", ckObscure},
};

} // namespace

quint8 TVXATreeHelper::GetColumnKind(const QString &ColumnId)
{
  // Initialised once, even if several threads make the first call together. "cn_ISRC" is stored as
  // "cn_isrc" and so is found under either spelling.
  static const QHash<QString, quint8> kinds = [] {
    QHash<QString, quint8> map;
    for (const TColumnKindRow &row : kColumnKinds)
      map.insert(QString::fromLatin1(row.Id).toLower(), row.Kind);
    return map;
  }();
  return kinds.value(ColumnId.toLower(), ckOther);
}
