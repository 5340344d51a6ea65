/*
 * Gathers file names in one process-wide object and hands them to the album regrouping as a single
 * batch when flushed.
 */
#include "tageditor/quick/QuickTagEditorCacheUnit.h"

#include "core/journal/LoggerUnit.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"

#include <memory>

namespace {
std::unique_ptr<TQuickTagEditorCache> GCache;
}

TQuickTagEditorCache &GetQuickTagEditorCache()
{
  if (!GCache)
    GCache = std::make_unique<TQuickTagEditorCache>();
  return *GCache;
}

// Drops names not yet flushed. References obtained earlier dangle afterwards, and the next
// GetQuickTagEditorCache call makes an empty cache that needs SetManagement again.
void FreeQuickTagEditorCache() { GCache.reset(); }

void TQuickTagEditorCache::Add(const QString &FileName)
{
  if (!FFiles.contains(FileName, Qt::CaseSensitive))
    FFiles.append(FileName);
}

bool TQuickTagEditorCache::Flush(QString *ErrorText)
{
  bool ok = true;
  if (!FFiles.isEmpty() && FManagement) {
    TAlbumDetailUpdateDataModule regroup(*FManagement);
    QString error;
    regroup.RegroupAlbums(FFiles, true, &error);
    if (!error.isEmpty()) {
      LogMessage(error, llError);
      ok = false;
      if (ErrorText)
        *ErrorText = error;
    }
  }
  FFiles.clear();
  return ok;
}
