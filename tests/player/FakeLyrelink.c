/* A stand-in of the lyrics bridge for the tests: every FindLyrics call is appended as
   "artist|title" to the file that LUMORA_FAKE_LYRICS_LOG names. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#define FAKE_EXPORT __attribute__((visibility("default")))

static int fakeObject;

FAKE_EXPORT const char *GetPluginFileVersion(void) { return "2007.0.0.1"; }
FAKE_EXPORT void *ELAutoObjectCreate(void) { return &fakeObject; }
FAKE_EXPORT void ELAutoObjectFree(void *Object) { (void)Object; }

FAKE_EXPORT int32_t FindLyrics(void *Object, const char *Artist, const char *Title)
{
  const char *name = getenv("LUMORA_FAKE_LYRICS_LOG");
  FILE *log = name ? fopen(name, "a") : NULL;
  (void)Object;
  if (log) {
    fprintf(log, "%s|%s\n", Artist ? Artist : "", Title ? Title : "");
    fclose(log);
  }
  return 0;
}
