/*
 * Gives its callers one static front to the plug-in result file and to the user's choice of album
 * and artist details. The file functions pass straight on to PluginResultFile. The choices are
 * read from the settings on each call and split into flags, which the text functions turn into a
 * list for display. No state is kept here, so a changed setting shows at the next call.
 */
#include "plugins/PluginTypesHelperUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/files/PluginResultFileUnit.h"
#include "core/settings/RegLumoraUnit.h"

#include <QStringList>

QString TPluginTypesHelper::GetResultFileName() { return PluginResultFile::FileName(); }

QString TPluginTypesHelper::ReadResultFile() { return PluginResultFile::Read(); }

void TPluginTypesHelper::DeleteResultFile() { PluginResultFile::Remove(); }

bool TPluginTypesHelper::IsResultEmpty() { return PluginResultFile::IsEmpty(); }

TAlbumDetails TPluginTypesHelper::GetAlbumDetails()
{
  TAlbumDetails details;
  if (TL2Global *global = L2Global()) {
    const QStringList items = global->Settings().GetPluginsAlbumDetails().split(QLatin1Char(';'));
    // Whole items are compared: "1;2" sets both flags, while "12" sets none. An empty setting
    // splits into one empty item and so matches nothing.
    details.Picture = items.contains(QStringLiteral("1"));
    details.Review = items.contains(QStringLiteral("2"));
  }
  return details;
}

TArtistDetails TPluginTypesHelper::GetArtistDetails()
{
  TArtistDetails details;
  if (TL2Global *global = L2Global()) {
    const QStringList items = global->Settings().GetPluginsArtistDetails().split(QLatin1Char(';'));
    details.Picture = items.contains(QStringLiteral("1"));
    details.Information = items.contains(QStringLiteral("2"));
    details.Relations = items.contains(QStringLiteral("3"));
    details.Discography = items.contains(QStringLiteral("4"));
  }
  return details;
}

namespace {

// Each chosen label brings its own line break, and trimmed() takes off the last one, so picture
// and review give "-Album Picture\r\n-Album Review". With nothing chosen the placeholder is
// returned, never an empty text.
QString DetailsText(const std::initializer_list<std::pair<bool, const char *>> &Items)
{
  QString text;
  for (const auto &[chosen, label] : Items)
    if (chosen)
      text += QLatin1String(label) + QStringLiteral("\r\n");
  text = text.trimmed();
  return text.isEmpty() ? QStringLiteral("<No selected data>") : text;
}

} // namespace

QString TPluginTypesHelper::AlbumDetailsText(const TAlbumDetails &Details)
{
  return DetailsText({{Details.Picture, "-Album Picture"}, {Details.Review, "-Album Review"}});
}

QString TPluginTypesHelper::ArtistDetailsText(const TArtistDetails &Details)
{
  return DetailsText({{Details.Picture, "-Artist Picture"},
                      {Details.Information, "-Artist Information"},
                      {Details.Relations, "-Artist Relations"},
                      {Details.Discography, "-Discography"}});
}
