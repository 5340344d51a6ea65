/* A scriptable information plug-in for the host's tests. Its behaviour comes from the environment,
 * keyed by the library's own file name (copies of one build act as different plug-ins):
 *   TESTPLUGIN_RESULT        the result file to write
 *   TESTPLUGIN_LOG           a file each call appends "<name> <export> <arguments>" to
 *   TESTPLUGIN_<name>_CODE   the result code (default 0)
 *   TESTPLUGIN_<name>_ANSWER the text written as the answer (default: the empty answer) */
#define _GNU_SOURCE
#include "plugins/LumoraPluginApi.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef TEST_PLUGIN_VERSION
#define TEST_PLUGIN_VERSION "2007.0.0.1"
#endif

#define EXPORT __attribute__((visibility("default")))

static const TLumoraGeneralPluginImpl kProperties = {"Scripted Plugin", "1.2", "a helper text", 1, 1, 1, 1, 1, 1};

static void own_name(char *name, size_t size)
{
  Dl_info info;
  const char *file = "unknown";
  if (dladdr((void *)&kProperties, &info) && info.dli_fname) {
    const char *slash = strrchr(info.dli_fname, '/');
    file = slash ? slash + 1 : info.dli_fname;
  }
  snprintf(name, size, "%s", file);
  char *dot = strstr(name, ".so");
  if (dot)
    *dot = 0;
}

static const char *setting(const char *name, const char *what)
{
  char key[256];
  snprintf(key, sizeof key, "TESTPLUGIN_%s_%s", name, what);
  return getenv(key);
}

static int32_t answer(const char *call, const char *a, const char *b)
{
  char name[128];
  own_name(name, sizeof name);
  const char *log = getenv("TESTPLUGIN_LOG");
  if (log) {
    FILE *f = fopen(log, "a");
    if (f) {
      fprintf(f, "%s %s %s|%s\n", name, call, a ? a : "", b ? b : "");
      fclose(f);
    }
  }
  const char *result = getenv("TESTPLUGIN_RESULT");
  const char *text = setting(name, "ANSWER");
  if (result) {
    FILE *f = fopen(result, "wb");
    if (f) {
      fputs(text ? text : "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<xmldata>\r\n</xmldata>\r\n", f);
      fclose(f);
    }
  }
  const char *code = setting(name, "CODE");
  return code ? atoi(code) : 0;
}

EXPORT const char *GetPluginFileVersion(void) { return TEST_PLUGIN_VERSION; }

#ifndef TEST_PLUGIN_NO_PROPERTIES
EXPORT const TLumoraGeneralPluginImpl *GetPluginProperties(void) { return &kProperties; }
#endif

EXPORT int32_t GetAlbumInfo(const char *PicturePath, const char *Artist, const char *Album)
{
  (void)PicturePath;
  return answer("GetAlbumInfo", Artist, Album);
}

EXPORT int32_t GetArtistInfo(const char *PicturePath, const char *Artist) { return answer("GetArtistInfo", PicturePath, Artist); }

EXPORT int32_t GetLyrics(const char *Artist, const char *Title) { return answer("GetLyrics", Artist, Title); }

EXPORT int32_t GetTrackInfo(const char *TrackLengths, const char *FileNames, const char *Artist, const char *Album)
{
  (void)Artist;
  (void)Album;
  return answer("GetTrackInfo", TrackLengths, FileNames);
}

EXPORT int32_t GetAudioCDInfo(const char *Drive) { return answer("GetAudioCDInfo", Drive, ""); }

EXPORT int32_t ConfigurePlugin(void) { return answer("ConfigurePlugin", "", ""); }
