// The exports of the CD-info plug-in. Each one catches everything: no exception may reach the
// program that loaded the library.

#include "core/seams/CoreSeams.h"
#include "core/files/PluginResultFileUnit.h"
#include "coregui/KeychainVaultUnit.h"
#include "discquery/DiscqueryPluginFormUnit.h"
#include "plugins/LumoraPluginApi.h"

#include <QApplication>

#define DISCQUERY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const TLumoraGeneralPluginImpl kProperties = {"Discquery Plugin", DISCQUERY_FILE_VERSION, "", 0, 0, 0, 1, 1, 1};

// Widgets need the program's application object; the plug-in never makes one of its own. The
// proxy password is where the program keeps it: the desktop keyring when one answers.
bool HasApplication()
{
  if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
    return false;
  static const bool vault = [] {
    InstallPasswordVault(std::make_shared<TKeychainVault>());
    return true;
  }();
  return vault;
}

template <typename Lookup> int32_t Answer(Lookup &&Run)
{
  if (!HasApplication()) {
    PluginResultFile::WriteEmpty();
    return 2;
  }
  try {
    QString answer;
    {
      TDiscqueryPluginForm form;
      form.ReadProxySettings();
      answer = Run(form);
    }
    if (answer.isEmpty() ? PluginResultFile::WriteEmpty() : PluginResultFile::Write(answer))
      return 0;
  } catch (...) {}
  PluginResultFile::WriteEmpty();
  return 2;
}

} // namespace

DISCQUERY_EXPORT const char *GetPluginFileVersion(void) { return DISCQUERY_FILE_VERSION; }

DISCQUERY_EXPORT const TLumoraGeneralPluginImpl *GetPluginProperties(void) { return &kProperties; }

DISCQUERY_EXPORT int32_t GetTrackInfo(const char *TrackLengths, const char *, const char *, const char *)
{
  const QString lengths = QString::fromUtf8(TrackLengths ? TrackLengths : "");
  return Answer([&](TDiscqueryPluginForm &Form) { return Form.LookupTracks(lengths); });
}

DISCQUERY_EXPORT int32_t GetAudioCDInfo(const char *Drive)
{
  const QString drive = QString::fromUtf8(Drive ? Drive : "");
  return Answer([&](TDiscqueryPluginForm &Form) { return Form.LookupAudioCD(drive); });
}

DISCQUERY_EXPORT void SetJournalSink(TJournalSink Sink) { SetDiscqueryJournalSink(Sink); }

DISCQUERY_EXPORT int32_t ConfigurePlugin(void)
{
  if (!HasApplication())
    return 1;
  try {
    TDiscqueryPluginForm form(QApplication::activeWindow());
    form.ReadProxySettings();
    if (form.exec() != QDialog::Accepted)
      return 1;
    form.StoreSettings();
    return 0;
  } catch (...) {
    return 1;
  }
}
