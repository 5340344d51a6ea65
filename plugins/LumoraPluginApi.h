/* The interface between the program and its information plug-ins: shared libraries in the
 * program's "plugins" folder that answer album, artist, lyrics, track and audio-CD lookups.
 *
 * Every text argument is UTF-8 and zero-terminated. A lookup export never returns data: it writes
 * the result file "lmm-pluginresult.xml" in the user's private temporary folder (the answer, or
 * the empty answer) before it returns, and its result is 0 (success or no answer), 1 (no answer)
 * or 2 (error). No exception may leave an export; a plug-in answers 2 (or 1) instead.
 *
 * A library is only listed when GetPluginFileVersion answers a version whose first number is
 * 2007 ("2007.0.0.1"). */
#ifndef LUMORA_PLUGIN_API_H
#define LUMORA_PLUGIN_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LUMORA_PLUGIN_MAJOR_VERSION 2007

/* Owned by the plug-in (static storage); valid for as long as the library stays loaded. */
typedef struct TLumoraGeneralPluginImpl
{
  const char *Name;
  const char *Version;
  const char *Helper; /* free text, journalled only */
  uint8_t AlbumInfo;
  uint8_t ArtistInfo;
  uint8_t Lyrics;
  uint8_t TrackInfo;
  uint8_t Configure;
  uint8_t AudioCD;
} TLumoraGeneralPluginImpl;

typedef const char *(*TGetPluginFileVersion)(void);
typedef const TLumoraGeneralPluginImpl *(*TGetPluginProperties)(void);
typedef int32_t (*TGetAlbumInfo)(const char *PicturePath, const char *Artist, const char *Album);
typedef int32_t (*TGetArtistInfo)(const char *PicturePath, const char *Artist);
typedef int32_t (*TGetLyrics)(const char *Artist, const char *Title);
/* TrackLengths: whole seconds joined with "|"; FileNames: the files joined with "|". */
typedef int32_t (*TGetTrackInfo)(const char *TrackLengths, const char *FileNames, const char *Artist,
                                 const char *Album);
/* Drive: a drive as the drive lists show it, or empty for the plug-in's own choice. */
typedef int32_t (*TGetAudioCDInfo)(const char *Drive);
/* 0 when the user confirmed the settings dialog. */
typedef int32_t (*TConfigurePlugin)(void);

/* Optional: the program hands a plug-in that exports SetJournalSink, right after loading it, the
 * function that writes a line (UTF-8, with the journal's level, and only in verbose logging when
 * VerboseOnly is not 0) into the program's journal, so that what a plug-in says of a lookup (a
 * server that failed, and why) is where the program's own lines are. */
typedef void (*TJournalSink)(const char *Text, uint8_t Level, uint8_t VerboseOnly);
typedef void (*TSetJournalSink)(TJournalSink Sink);

#ifdef __cplusplus
}
#endif

#endif
