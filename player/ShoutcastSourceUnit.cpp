/*
 * Feeds the engine's output into a GStreamer pipeline that encodes it as MP3 and sends it to the
 * server named in the settings. Start builds the pipeline and installs a tap; from then on the
 * engine's calls into write carry the samples. A set FPipeline marks the source as running, so
 * Start and Stop can be repeated without harm. An error on the pipeline's bus ends the feeding,
 * but the pipeline itself stays until Stop.
 */
#include "player/ShoutcastSourceUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "player/engine/AudioEngineUnit.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

TShoutcastSource::TShoutcastSource(TAudioEngine &Engine) : FEngine(Engine) {}

TShoutcastSource::~TShoutcastSource() { Stop(); }

bool TShoutcastSource::Start()
{
  // Already running counts as success and keeps the present pipeline; without the global object
  // there are no settings, and the result is false.
  if (FPipeline || !L2Global())
    return FPipeline != nullptr;
  TRegLumora &settings = L2Global()->Settings();
  const QString password = settings.GetSHOUTcastPassword();
  GstElement *pipeline = gst_parse_launch(
      "appsrc name=src format=time is-live=true block=false max-bytes=2000000 "
      "caps=audio/x-raw,format=S16LE,rate=44100,channels=2,layout=interleaved "
      "! audioconvert ! lamemp3enc target=bitrate bitrate=128 cbr=true ! shout2send name=shout sync=false",
      nullptr);
  if (!pipeline)
    return false;
  GstElement *shout = gst_bin_get_by_name(GST_BIN(pipeline), "shout");
  g_object_set(shout, "ip", settings.GetSHOUTcastServer().toUtf8().constData(), "port", settings.GetSHOUTcastPort(),
               "mount", settings.GetSHOUTcastMount().toUtf8().constData(), "password", password.toUtf8().constData(),
               "protocol", 3 /* http (Icecast 2) */, nullptr);
  // The lookup by name returned a reference of its own. This one is dropped at once, while the one
  // in FSource is held until Stop.
  gst_object_unref(shout);
  FPipeline = pipeline;
  FSource = gst_bin_get_by_name(GST_BIN(pipeline), "src");
  FWritten = 0;
  FFailed = false;
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  FEngine.SetTap([this](const qint16 *Samples, qint64 Frames) { write(Samples, Frames); });
  return true;
}

void TShoutcastSource::Stop()
{
  if (!FPipeline)
    return;
  // The tap goes first because write uses FPipeline and FSource, which are released below.
  FEngine.SetTap(nullptr);
  // GStreamer requires an element to be in the NULL state before its last reference goes.
  gst_element_set_state(FPipeline, GST_STATE_NULL);
  gst_object_unref(FSource);
  gst_object_unref(FPipeline);
  FSource = nullptr;
  FPipeline = nullptr;
}

void TShoutcastSource::write(const qint16 *Samples, qint64 Frames)
{
  if (FFailed)
    return;
  // The bus is polled with each block of samples and without waiting; messages other than errors
  // are discarded on the way.
  GstBus *bus = gst_element_get_bus(FPipeline);
  if (GstMessage *msg = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
    GError *error = nullptr;
    gst_message_parse_error(msg, &error, nullptr);
    LogMessage(QStringLiteral("The stream source stopped: ") + (error ? QString::fromUtf8(error->message) : QString()),
               llInfo);
    if (error)
      g_error_free(error);
    gst_message_unref(msg);
    // Playback goes on; only the source is given up.
    FFailed = true;
  }
  gst_object_unref(bus);
  if (FFailed)
    return;
  PushEngineSamples(FSource, Samples, Frames, FWritten);
}

void TShoutcastSource::SetSongTitle(const QString &Title)
{
  if (!FSource)
    return;
  // The server shows "artist - title": a title of that form is handed over in its two parts.
  const int dash = Title.indexOf(QStringLiteral(" - "));
  // "Foo - Bar" has its dash at 3, giving "Foo" and, from 6 on, "Bar". Only the first separator
  // splits, and a title beginning with it is sent whole.
  GstTagList *tags = dash > 0 ? gst_tag_list_new(GST_TAG_ARTIST, Title.left(dash).toUtf8().constData(), GST_TAG_TITLE,
                                                 Title.mid(dash + 3).toUtf8().constData(), nullptr)
                              : gst_tag_list_new(GST_TAG_TITLE, Title.toUtf8().constData(), nullptr);
  // The event takes over the tag list and the send takes over the event, so neither is released
  // here.
  gst_element_send_event(FSource, gst_event_new_tag(tags));
}
