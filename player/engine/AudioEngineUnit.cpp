#include "player/engine/AudioEngineUnit.h"

#include "player/engine/PlayerClockUnit.h"
#include "platform/cdio/CDAudioReader.h"
#include "platform/gst/GstCDTrackSourceUnit.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

constexpr qint64 kBlockFrames = 441;
// A stream deck that has had no data for this long reports itself stalled.
constexpr qint64 kStalledFrames = 5 * kEngineRate;
const char *const kEngineCaps = "audio/x-raw,format=S16LE,rate=44100,channels=2,layout=interleaved";
// A deck takes the channels one after the other as well (as the MP3 decoder makes them) and
// interleaves them while it copies them anyway, in place of a conversion pass in the pipeline.
const char *const kDeckCaps = "audio/x-raw,format=S16LE,rate=44100,channels=2,layout={interleaved,non-interleaved}";

bool InitGst()
{
  static const bool ok = [] {
    GError *error = nullptr;
    const bool done = gst_init_check(nullptr, nullptr, &error);
    if (error)
      g_error_free(error);
    return done;
  }();
  return ok;
}

QString TakeError(GError *Error)
{
  if (!Error)
    return QString();
  QString text = QString::fromUtf8(Error->message);
  g_error_free(Error);
  return text;
}

// The first error message waiting on a bus, or "".
QString BusError(GstElement *Pipeline)
{
  GstBus *bus = gst_element_get_bus(Pipeline);
  QString text;
  while (GstMessage *msg = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
    GError *error = nullptr;
    gst_message_parse_error(msg, &error, nullptr);
    if (text.isEmpty())
      text = TakeError(error);
    else if (error)
      g_error_free(error);
    gst_message_unref(msg);
  }
  gst_object_unref(bus);
  return text;
}

// Nearest integer (ties to even) clamped to 16 bits; clamping first gives the same result and lets
// the conversion instruction do the rounding.
qint16 ClampMix(float Value)
{
  const float clamped = std::min(std::max(Value, -32768.0F), 32767.0F);
#if defined(__SSE__)
  return static_cast<qint16>(_mm_cvtss_si32(_mm_set_ss(clamped)));
#else
  return static_cast<qint16>(std::nearbyint(clamped));
#endif
}

// Mixed audio is handed to the output in pieces of at most this many frames: one buffer (and one
// wake-up of the output's thread) per piece instead of one per block.
constexpr qint64 kOutputPieceFrames = 16384;

} // namespace

// ---- Output

namespace {

// One attempt to bring the output to life, made on a thread of its own: a sound server or a device
// that does not answer (a hung server, a lock nobody holds) holds that thread, never the caller.
struct TOutputOpening
{
  std::mutex Lock;
  std::condition_variable Changed;
  bool Done = false;
  // The output went before the attempt ended: whatever it opens is closed again.
  bool Abandoned = false;
  GstElement *Pipeline = nullptr;
  QString Error;
  QString Trying; // the sink being started
};

void CloseOutputPipeline(GstElement *Pipeline)
{
  if (!Pipeline)
    return;
  gst_element_set_state(Pipeline, GST_STATE_NULL);
  gst_object_unref(Pipeline);
}

// The first sink of Sinks that can be made to play, in a pipeline fed by our appsrc; nullptr with
// the reason of the last one when none can.
GstElement *StartOutputPipeline(const QStringList &Sinks, QString &Error, TOutputOpening &Opening)
{
  for (const QString &sink : Sinks) {
    {
      const std::lock_guard<std::mutex> lock(Opening.Lock);
      Opening.Trying = sink;
    }
    const QString description =
        QStringLiteral("appsrc name=src format=time is-live=false block=false max-bytes=0 caps=%1 "
                       "! audioconvert ! audioresample ! %2")
            .arg(QString::fromLatin1(kEngineCaps), sink);
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (!pipeline || error) {
      Error = TakeError(error);
      if (pipeline)
        gst_object_unref(pipeline);
      continue;
    }
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
      Error = BusError(pipeline);
      if (Error.isEmpty())
        Error = QStringLiteral("%1 could not be started").arg(sink);
      CloseOutputPipeline(pipeline);
      continue;
    }
    return pipeline;
  }
  return nullptr;
}

} // namespace

struct TGstAudioOutput::TImpl
{
  TPlayerClock &Clock;
  QString Sink;
  int BufferMs;
  GstElement *Pipeline = nullptr;
  GstElement *Source = nullptr;
  qint64 Written = 0;
  qint64 StartMs = 0;
  // An attempt that had not answered when the caller stopped waiting.
  std::shared_ptr<TOutputOpening> Opening;
};

TGstAudioOutput::TGstAudioOutput(TPlayerClock &Clock, QString SinkDescription, int BufferMs)
    : F(new TImpl{Clock, std::move(SinkDescription), qMax(20, BufferMs), nullptr, nullptr, 0, 0, nullptr})
{}

TGstAudioOutput::~TGstAudioOutput()
{
  Close();
  if (F->Opening) {
    GstElement *late = nullptr;
    {
      const std::lock_guard<std::mutex> lock(F->Opening->Lock);
      F->Opening->Abandoned = true;
      std::swap(late, F->Opening->Pipeline);
    }
    CloseOutputPipeline(late);
  }
}

QStringList TGstAudioOutput::AutomaticSinks(const std::function<bool(const QString &)> &Exists)
{
  QStringList sinks;
  for (const char *name : {"pulsesink", "pipewiresink", "alsasink"})
    if (Exists(QLatin1String(name)))
      sinks << QLatin1String(name);
  // Like a machine's automatic choice, a machine without a working device still plays, silently.
  sinks << QStringLiteral("fakesink sync=true");
  return sinks;
}

bool TGstAudioOutput::Open(QString *Error)
{
  if (!InitGst()) {
    if (Error)
      *Error = QStringLiteral("GStreamer could not be initialised");
    return false;
  }
  // A new attempt is waited for up to the deadline; one that has not answered before is only
  // looked at again, so a sound server that hangs never holds the caller a second time.
  const bool fresh = !F->Opening;
  if (fresh) {
    QStringList sinks{F->Sink};
    if (F->Sink == QLatin1String(kAutomaticSink))
      sinks = AutomaticSinks([](const QString &Name) {
        GstElementFactory *factory = gst_element_factory_find(Name.toUtf8().constData());
        if (factory)
          gst_object_unref(factory);
        return factory != nullptr;
      });
    auto opening = std::make_shared<TOutputOpening>();
    F->Opening = opening;
    std::thread([opening, sinks] {
      QString error;
      GstElement *pipeline = StartOutputPipeline(sinks, error, *opening);
      std::unique_lock<std::mutex> lock(opening->Lock);
      if (opening->Abandoned) {
        lock.unlock();
        CloseOutputPipeline(pipeline);
        return;
      }
      opening->Pipeline = pipeline;
      opening->Error = error;
      opening->Done = true;
      opening->Changed.notify_all();
    }).detach();
  }
  std::shared_ptr<TOutputOpening> opening = F->Opening;
  GstElement *pipeline = nullptr;
  QString error;
  {
    std::unique_lock<std::mutex> lock(opening->Lock);
    opening->Changed.wait_for(lock, std::chrono::milliseconds(fresh ? kOpenDeadlineMs : 0),
                              [&] { return opening->Done; });
    if (!opening->Done) {
      if (Error)
        *Error = QStringLiteral("The audio output (%1) does not answer; another Device can be chosen in the Options, "
                                "under Internal Player.")
                     .arg(opening->Trying.section(QLatin1Char(' '), 0, 0));
      return false;
    }
    std::swap(pipeline, opening->Pipeline);
    error = opening->Error;
  }
  F->Opening.reset();
  if (!pipeline) {
    if (Error)
      *Error = error;
    return false;
  }
  F->Pipeline = pipeline;
  F->Source = gst_bin_get_by_name(GST_BIN(pipeline), "src");
  F->Written = 0;
  F->StartMs = F->Clock.NowMs();
  return true;
}

bool TGstAudioOutput::Waiting() const { return F->Opening != nullptr; }

qint64 TGstAudioOutput::FramesWanted()
{
  if (!F->Pipeline)
    return 0;
  if (F->Clock.IsVirtual())
    return qMax<qint64>(0, (F->Clock.NowMs() - F->StartMs) * kEngineRate / 1000 - F->Written);
  const qint64 queued =
      static_cast<qint64>(gst_app_src_get_current_level_bytes(GST_APP_SRC(F->Source))) / kEngineBytesPerFrame;
  return qMax<qint64>(0, static_cast<qint64>(F->BufferMs) * kEngineRate / 1000 - queued);
}

qint64 TGstAudioOutput::PieceFrames() const
{
  // Nothing plays a virtual clock's output in real time: the largest pieces. A sound device gets a
  // quarter of its buffer at a time, so at least three quarters stay queued between two pieces.
  if (F->Clock.IsVirtual())
    return kOutputPieceFrames;
  return std::clamp<qint64>(static_cast<qint64>(F->BufferMs) * kEngineRate / 4000, 1, kOutputPieceFrames);
}

void PushEngineSamples(void *AppSrc, const qint16 *Samples, qint64 Frames, qint64 &Written)
{
  if (!AppSrc || Frames <= 0)
    return;
  const gsize size = static_cast<gsize>(Frames) * kEngineBytesPerFrame;
  GstBuffer *buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
  gst_buffer_fill(buffer, 0, Samples, size);
  GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(static_cast<guint64>(Written), GST_SECOND, kEngineRate);
  GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(static_cast<guint64>(Frames), GST_SECOND, kEngineRate);
  gst_app_src_push_buffer(GST_APP_SRC(AppSrc), buffer);
  Written += Frames;
}

void TGstAudioOutput::Write(const qint16 *Samples, qint64 Frames)
{
  PushEngineSamples(F->Source, Samples, Frames, F->Written);
}

void TGstAudioOutput::Close()
{
  if (!F->Pipeline)
    return;
  gst_app_src_end_of_stream(GST_APP_SRC(F->Source));
  GstBus *bus = gst_element_get_bus(F->Pipeline);
  if (GstMessage *msg = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND,
                                                   static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)))
    gst_message_unref(msg);
  gst_object_unref(bus);
  gst_element_set_state(F->Pipeline, GST_STATE_NULL);
  gst_object_unref(F->Source);
  gst_object_unref(F->Pipeline);
  F->Source = nullptr;
  F->Pipeline = nullptr;
}

QStringList TGstAudioOutput::SinkDeviceNames()
{
  QStringList names;
  if (!InitGst())
    return names;
  GstDeviceMonitor *monitor = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
  GList *devices = gst_device_monitor_get_devices(monitor);
  for (GList *item = devices; item; item = item->next) {
    gchar *name = gst_device_get_display_name(static_cast<GstDevice *>(item->data));
    names << QString::fromUtf8(name);
    g_free(name);
  }
  g_list_free_full(devices, gst_object_unref);
  gst_object_unref(monitor);
  return names;
}

QString TGstAudioOutput::SinkForDevice(int Device)
{
  if (Device == kJackDevice)
    return QStringLiteral("jackaudiosink");
  if (Device == kPipeWireDevice)
    return QStringLiteral("pipewiresink");
  if (Device < 0 || !InitGst())
    return QLatin1String(kAutomaticSink);
  QString sink = QLatin1String(kAutomaticSink);
  GstDeviceMonitor *monitor = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
  GList *devices = gst_device_monitor_get_devices(monitor);
  if (GstDevice *device = static_cast<GstDevice *>(g_list_nth_data(devices, static_cast<guint>(Device)))) {
    // ALSA devices name their card; others fall back to the default sink.
    if (GstStructure *props = gst_device_get_properties(device)) {
      if (const gchar *path = gst_structure_get_string(props, "api.alsa.path"))
        sink = QStringLiteral("alsasink device=\"%1\"").arg(QString::fromUtf8(path));
      gst_structure_free(props);
    }
  }
  g_list_free_full(devices, gst_object_unref);
  gst_object_unref(monitor);
  return sink;
}

// ---- Decks

namespace {

// A deck's streaming thread stops decoding when this much waits for the mixer; the mixer takes
// all of it at once, so the two threads meet about once per piece instead of once per buffer.
constexpr qint64 kInboxFullFrames = 16384;
// The mixer, waiting for a file's audio, lets the decoder make this much before it looks again.
constexpr qint64 kInboxWakeFrames = 4096;

// Decoded audio on its way from a deck's streaming thread to the mixer on the main thread.
struct TDeckInbox
{
  std::mutex Lock;
  std::condition_variable Changed;
  std::vector<qint16> Samples; // interleaved
  // Frames before this stream time are dropped (the rest of a block before an accurate seek).
  qint64 SkipUntilNs = -1;
  // The position of the seek under way: what follows its flush starts there.
  qint64 SeekNs = -1;
  bool Eos = false;
  // Between the two halves of a seek's flush, or at the end of the deck: what arrives is dropped
  // and nothing waits.
  bool Flushing = false;
  bool Closing = false;
  bool Dropping() const { return Flushing || Closing; }
  bool DecoderWaiting = false;
  // Frames the mixer waits for; 0 when it does not wait.
  qint64 MixerWants = 0;

  qint64 Frames() const { return static_cast<qint64>(Samples.size()) / kEngineChannels; }

  // Appends one decoded buffer (interleaved or one channel after the other).
  void Add(GstBuffer *Buffer)
  {
    GstMapInfo map;
    if (!gst_buffer_map(Buffer, &map, GST_MAP_READ))
      return;
    const auto *samples = reinterpret_cast<const qint16 *>(map.data);
    qint64 frames = static_cast<qint64>(map.size) / kEngineBytesPerFrame;
    // Channels one after the other: the audio meta says where each starts.
    const GstAudioMeta *planes = gst_buffer_get_audio_meta(Buffer);
    if (planes && planes->info.layout != GST_AUDIO_LAYOUT_NON_INTERLEAVED)
      planes = nullptr;
    if (planes) {
      frames = static_cast<qint64>(planes->samples);
      if (planes->info.channels != kEngineChannels ||
          static_cast<qint64>(planes->offsets[1]) + frames * 2 > static_cast<qint64>(map.size) ||
          static_cast<qint64>(planes->offsets[0]) + frames * 2 > static_cast<qint64>(map.size))
        frames = 0;
    }
    std::unique_lock<std::mutex> lock(Lock);
    while (!Dropping() && Frames() >= kInboxFullFrames) {
      DecoderWaiting = true;
      Changed.wait(lock);
    }
    DecoderWaiting = false;
    if (!Dropping()) {
      qint64 skip = 0;
      if (SkipUntilNs >= 0) {
        if (GST_BUFFER_PTS_IS_VALID(Buffer) && static_cast<qint64>(GST_BUFFER_PTS(Buffer)) < SkipUntilNs)
          skip =
              qMin(frames, static_cast<qint64>(gst_util_uint64_scale_round(
                               static_cast<guint64>(SkipUntilNs) - GST_BUFFER_PTS(Buffer), kEngineRate, GST_SECOND)));
        if (skip < frames)
          SkipUntilNs = -1;
      }
      if (!planes) {
        Samples.insert(Samples.end(), samples + skip * kEngineChannels, samples + frames * kEngineChannels);
      } else if (frames > skip) {
        const auto *left = reinterpret_cast<const qint16 *>(map.data + planes->offsets[0]) + skip;
        const auto *right = reinterpret_cast<const qint16 *>(map.data + planes->offsets[1]) + skip;
        const std::size_t at = Samples.size();
        const auto count = static_cast<std::size_t>(frames - skip);
        Samples.resize(at + count * kEngineChannels);
        qint16 *out = Samples.data() + at;
        for (std::size_t i = 0; i < count; ++i) {
          out[2 * i] = left[i];
          out[2 * i + 1] = right[i];
        }
      }
      if (MixerWants > 0 && Frames() >= MixerWants)
        Changed.notify_all();
    }
    lock.unlock();
    gst_buffer_unmap(Buffer, &map);
  }

  void SetEos()
  {
    const std::lock_guard<std::mutex> lock(Lock);
    Eos = true;
    Changed.notify_all();
  }

  void Close()
  {
    const std::lock_guard<std::mutex> lock(Lock);
    Closing = true;
    Changed.notify_all();
  }

  // The flush of a seek passes the deck's sink: what came before it is the old position.
  void Flush(bool Start)
  {
    const std::lock_guard<std::mutex> lock(Lock);
    Flushing = Start;
    if (!Start) {
      Samples.clear();
      Eos = false;
      SkipUntilNs = SeekNs;
      SeekNs = -1;
    }
    Changed.notify_all();
  }
};

GstPadProbeReturn InboxFlushProbe(GstPad *, GstPadProbeInfo *Info, gpointer Inbox)
{
  if (GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info)) {
    if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_START)
      static_cast<TDeckInbox *>(Inbox)->Flush(true);
    else if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP)
      static_cast<TDeckInbox *>(Inbox)->Flush(false);
  }
  return GST_PAD_PROBE_OK;
}

GstFlowReturn InboxNewSample(GstAppSink *Sink, gpointer Inbox)
{
  if (GstSample *sample = gst_app_sink_pull_sample(Sink)) {
    if (GstBuffer *buffer = gst_sample_get_buffer(sample))
      static_cast<TDeckInbox *>(Inbox)->Add(buffer);
    gst_sample_unref(sample);
  }
  return GST_FLOW_OK;
}

GstFlowReturn InboxNewPreroll(GstAppSink *, gpointer) { return GST_FLOW_OK; }

void InboxEos(GstAppSink *, gpointer Inbox) { static_cast<TDeckInbox *>(Inbox)->SetEos(); }

} // namespace

struct TAudioEngine::TDeck
{
  GstElement *Pipeline = nullptr;
  GstElement *Sink = nullptr;
  bool IsURL = false;
  TDeckInbox Inbox;
  // What the mixer has taken from the inbox; Read frames of it are played.
  std::vector<qint16> Fifo;
  std::size_t Read = 0;
  bool Eos = false;
  TDeckActivity State = TDeckActivity::Stopped;
  bool AtEnd = false;
  qint64 Pos = 0;
  qint64 Len = -1;
  qint64 Starved = 0;
  double Vol = 255;
  bool Sliding = false;
  double SlideFrom = 0, SlideTo = 0;
  qint64 SlideTotal = 0, SlideDone = 0;
  bool StopAfterSlide = false;
  bool EndArmed = false, SlideArmed = false, TitleArmed = false;
  QString Title;
  TDeckProcessing Proc;

  qint64 Avail() const { return static_cast<qint64>(Fifo.size() - Read) / kEngineChannels; }

  ~TDeck()
  {
    if (Pipeline) {
      // A streaming thread waiting for room goes on (and drops what it has), so it can stop.
      Inbox.Close();
      gst_element_set_state(Pipeline, GST_STATE_NULL);
      gst_object_unref(Sink);
      gst_object_unref(Pipeline);
    }
  }
};

TAudioEngine::TAudioEngine(TPlayerClock &Clock, std::unique_ptr<TAudioOutput> Output)
    : FClock(Clock), FOutput(std::move(Output))
{}

TAudioEngine::~TAudioEngine()
{
  if (FPumpId)
    FClock.RemoveAudioPump(FPumpId);
  FDecks.clear();
  if (FOutput && FInitialized) {
    flushOutput();
    FOutput->Close();
  }
}

bool TAudioEngine::GStreamerAvailable() { return InitGst(); }

bool TAudioEngine::Initialise(QString *Error)
{
  if (FInitialized)
    return true;
  if (!InitGst() || !FOutput) {
    if (Error)
      *Error = QStringLiteral("GStreamer could not be initialised");
    return false;
  }
  if (!FOutput->Open(Error))
    return false;
  FInitialized = true;
  // Rendered often enough that the output never runs dry between two pieces: every eighth of its
  // buffer, at most 50 ms apart (the end of a deck and what follows it are sample-exact however
  // far apart the render steps are).
  const auto pumpMs = static_cast<int>(std::clamp<qint64>(FOutput->PieceFrames() * 1000 / kEngineRate / 2, 5, 50));
  FPumpId = FClock.AddAudioPump([this] { Pump(); }, pumpMs);
  return true;
}

TAudioEngine::TDeck *TAudioEngine::deck(int Deck) const
{
  auto it = FDecks.find(Deck);
  return it == FDecks.end() ? nullptr : it->second.get();
}

int TAudioEngine::Open(const QString &FileOrURL, bool IsURL, QString *Error)
{
  if (!FInitialized)
    return 0;
  // A track of an audio CD ("<drive>/TrackNN.cda") is read from the drive by our own source.
  QString cdDevice;
  int cdTrack = 0;
  const bool cd = !IsURL && CDDriveAccess::ParseTrackLocator(FileOrURL, &cdDevice, &cdTrack);
  QString uri = FileOrURL;
  if (!IsURL && !cd) {
    gchar *u = gst_filename_to_uri(QFileInfo(FileOrURL).absoluteFilePath().toUtf8().constData(), nullptr);
    if (!u)
      return 0;
    uri = QString::fromUtf8(u);
    g_free(u);
  }
  const QString description =
      QStringLiteral("%1 ! audioconvert ! audioresample ! %2 ! "
                     "appsink name=sink sync=false max-buffers=16 drop=false")
          .arg(cd ? TGstCDTrackSource::Description(QStringLiteral("dec")) : QStringLiteral("uridecodebin name=dec"),
               QString::fromLatin1(kDeckCaps));
  GError *error = nullptr;
  GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
  if (!pipeline || error) {
    const QString text = TakeError(error);
    if (Error)
      *Error = text;
    if (pipeline)
      gst_object_unref(pipeline);
    return 0;
  }
  auto d = std::make_unique<TDeck>();
  d->Pipeline = pipeline;
  d->Sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
  d->IsURL = IsURL;
  GstAppSinkCallbacks callbacks{};
  callbacks.eos = InboxEos;
  callbacks.new_preroll = InboxNewPreroll;
  callbacks.new_sample = InboxNewSample;
  gst_app_sink_set_callbacks(GST_APP_SINK(d->Sink), &callbacks, &d->Inbox, nullptr);
  if (GstPad *pad = gst_element_get_static_pad(d->Sink, "sink")) {
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_FLUSH, InboxFlushProbe, &d->Inbox, nullptr);
    gst_object_unref(pad);
  }
  GstElement *dec = gst_bin_get_by_name(GST_BIN(pipeline), "dec");
  QString cdError;
  const bool attached = cd ? TGstCDTrackSource::Attach(dec, cdDevice, cdTrack, &cdError) : true;
  if (!cd)
    g_object_set(dec, "uri", uri.toUtf8().constData(), nullptr);
  gst_object_unref(dec);
  if (!attached) {
    if (Error)
      *Error = cdError;
    return 0;
  }

  gst_element_set_state(pipeline, GST_STATE_PAUSED);
  const GstStateChangeReturn ret = gst_element_get_state(pipeline, nullptr, nullptr, (IsURL ? 15 : 10) * GST_SECOND);
  if (ret != GST_STATE_CHANGE_SUCCESS && ret != GST_STATE_CHANGE_NO_PREROLL) {
    const QString text = BusError(pipeline);
    if (Error)
      *Error = text.isEmpty() ? QStringLiteral("the file could not be opened in time") : text;
    return 0;
  }
  if (!IsURL)
    QueryLength(*d);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  const int id = FNextDeck++;
  FDecks[id] = std::move(d);
  return id;
}

void TAudioEngine::QueryLength(TDeck &D)
{
  gint64 duration = -1;
  if (gst_element_query_duration(D.Pipeline, GST_FORMAT_TIME, &duration) && duration >= 0)
    D.Len = static_cast<qint64>(gst_util_uint64_scale_round(static_cast<guint64>(duration), kEngineRate, GST_SECOND));
}

void TAudioEngine::Free(int Deck) { FDecks.erase(Deck); }
bool TAudioEngine::Exists(int Deck) const { return deck(Deck) != nullptr; }

bool TAudioEngine::Play(int Deck, bool Restart)
{
  TDeck *d = deck(Deck);
  if (!d)
    return false;
  if (Restart && (d->Pos != 0 || d->AtEnd) && !d->IsURL)
    SetPosition(Deck, 0);
  else if (d->AtEnd)
    return false;
  d->State = TDeckActivity::Playing;
  return true;
}

void TAudioEngine::Pause(int Deck)
{
  if (TDeck *d = deck(Deck); d && d->State == TDeckActivity::Playing)
    d->State = TDeckActivity::Paused;
}

void TAudioEngine::Stop(int Deck)
{
  if (TDeck *d = deck(Deck))
    d->State = TDeckActivity::Stopped;
}

TDeckActivity TAudioEngine::Activity(int Deck) const
{
  TDeck *d = deck(Deck);
  if (!d)
    return TDeckActivity::Stopped;
  if (d->State == TDeckActivity::Playing && d->Starved >= kStalledFrames)
    return TDeckActivity::Stalled;
  return d->State;
}

qint64 TAudioEngine::Length(int Deck) const
{
  TDeck *d = deck(Deck);
  if (!d)
    return -1;
  // Some files (an MP3 without a header that gives its frame count) know their length only once
  // the parser has seen a few frames: ask again until it is known.
  if (d->Len < 0 && !d->IsURL)
    QueryLength(*d);
  return d->Len;
}

qint64 TAudioEngine::Position(int Deck) const
{
  TDeck *d = deck(Deck);
  return d ? d->Pos : 0;
}

bool TAudioEngine::SetPosition(int Deck, qint64 Frame)
{
  TDeck *d = deck(Deck);
  if (!d || d->IsURL || Frame < 0)
    return false;
  // Rounded up: decoders that cut their first block at the new segment's start turn the time back
  // into frames rounding down, and a time rounded down would start the deck a frame early.
  const auto ns = static_cast<gint64>(gst_util_uint64_scale_ceil(static_cast<guint64>(Frame), GST_SECOND, kEngineRate));
  // The seek's flush empties the inbox (InboxFlushProbe): the audio of the old position that
  // reaches it until then is dropped, and what follows starts at Frame.
  {
    const std::lock_guard<std::mutex> lock(d->Inbox.Lock);
    d->Inbox.SeekNs = ns;
  }
  if (!gst_element_seek_simple(d->Pipeline, GST_FORMAT_TIME,
                               static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), ns))
    return false;
  d->Fifo.clear();
  d->Read = 0;
  d->Eos = false;
  d->AtEnd = false;
  d->Pos = Frame;
  return true;
}

void TAudioEngine::SetVolume(int Deck, double Volume)
{
  if (TDeck *d = deck(Deck)) {
    d->Vol = std::clamp(Volume, 0.0, 255.0);
    d->Sliding = false;
  }
}

double TAudioEngine::Volume(int Deck) const
{
  TDeck *d = deck(Deck);
  return d ? d->Vol : 0;
}

void TAudioEngine::SlideVolume(int Deck, double Target, int Milliseconds)
{
  TDeck *d = deck(Deck);
  if (!d)
    return;
  d->StopAfterSlide = Target == -2;
  d->SlideFrom = d->Vol;
  d->SlideTo = d->StopAfterSlide ? 0 : std::clamp(Target, 0.0, 255.0);
  d->SlideTotal = qMax<qint64>(1, static_cast<qint64>(Milliseconds) * kEngineRate / 1000);
  d->SlideDone = 0;
  d->Sliding = true;
}

bool TAudioEngine::IsSliding(int Deck) const
{
  TDeck *d = deck(Deck);
  return d && d->Sliding;
}

void TAudioEngine::SetEndNotice(int Deck, bool On)
{
  if (TDeck *d = deck(Deck))
    d->EndArmed = On;
}

void TAudioEngine::SetSlideNotice(int Deck, bool On)
{
  if (TDeck *d = deck(Deck))
    d->SlideArmed = On;
}

void TAudioEngine::SetTitleNotice(int Deck, bool On)
{
  if (TDeck *d = deck(Deck))
    d->TitleArmed = On;
}

QString TAudioEngine::CurrentTitle(int Deck) const
{
  TDeck *d = deck(Deck);
  return d ? d->Title : QString();
}

TDeckProcessing *TAudioEngine::Processing(int Deck)
{
  TDeck *d = deck(Deck);
  return d ? &d->Proc : nullptr;
}

void TAudioEngine::pollBus(TDeck &D)
{
  GstBus *bus = gst_element_get_bus(D.Pipeline);
  while (GstMessage *msg = gst_bus_pop(bus)) {
    if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_TAG && D.IsURL) {
      GstTagList *tags = nullptr;
      gst_message_parse_tag(msg, &tags);
      gchar *title = nullptr;
      if (tags && gst_tag_list_get_string(tags, GST_TAG_TITLE, &title) && title) {
        const QString text = QString::fromUtf8(title);
        if (text != D.Title) {
          D.Title = text;
          if (D.TitleArmed) {
            const int id = [&] {
              for (auto &[key, value] : FDecks)
                if (value.get() == &D)
                  return key;
              return 0;
            }();
            FPending.push_back([this, id, text] {
              if (FNotices.OnTitle && Exists(id))
                FNotices.OnTitle(id, text);
            });
          }
        }
      }
      g_free(title);
      if (tags)
        gst_tag_list_unref(tags);
    } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
      // A broken file or a lost connection ends the deck where it is.
      D.Eos = true;
    }
    gst_message_unref(msg);
  }
  gst_object_unref(bus);
}

bool TAudioEngine::fill(TDeck &D, qint64 Frames)
{
  if (D.Avail() >= Frames || D.Eos)
    return D.Avail() >= Frames;
  if (D.Read > (1U << 16)) {
    D.Fifo.erase(D.Fifo.begin(), D.Fifo.begin() + static_cast<std::ptrdiff_t>(D.Read));
    D.Read = 0;
  }
  TDeckInbox &inbox = D.Inbox;
  std::unique_lock<std::mutex> lock(inbox.Lock);
  // A file's decoder is asked for a good piece at once; a stream gives what has arrived.
  const qint64 needed = Frames - D.Avail();
  const qint64 wanted = D.IsURL ? 0 : qMax(needed, kInboxWakeFrames);
  int waited = 0;
  while (!D.IsURL && inbox.Frames() < wanted && !inbox.Eos) {
    inbox.MixerWants = wanted;
    if (inbox.Changed.wait_for(lock, std::chrono::milliseconds(50)) == std::cv_status::timeout) {
      if (inbox.Frames() >= needed)
        break;
      lock.unlock();
      pollBus(D);
      lock.lock();
      // A file decoder that produces nothing for ten seconds is taken as ended.
      if (D.Eos || ++waited > 200) {
        D.Eos = true;
        break;
      }
    }
  }
  inbox.MixerWants = 0;
  D.Fifo.insert(D.Fifo.end(), inbox.Samples.begin(), inbox.Samples.end());
  inbox.Samples.clear();
  if (inbox.Eos)
    D.Eos = true;
  if (inbox.DecoderWaiting)
    inbox.Changed.notify_all();
  return D.Avail() >= Frames;
}

void TAudioEngine::render(qint64 Frames)
{
  const auto samples = static_cast<std::size_t>(Frames * kEngineChannels);
  FMix.assign(samples, 0.0F);
  for (auto &[id, owned] : FDecks) {
    TDeck &d = *owned;
    if (d.State != TDeckActivity::Playing)
      continue;
    const qint64 take = qMin(Frames, d.Avail());
    d.Starved = take < Frames ? d.Starved + (Frames - take) : 0;
    FScratch.assign(d.Fifo.begin() + static_cast<std::ptrdiff_t>(d.Read),
                    d.Fifo.begin() +
                        static_cast<std::ptrdiff_t>(d.Read + static_cast<std::size_t>(take * kEngineChannels)));
    FScratch.resize(samples, 0);
    d.Read += static_cast<std::size_t>(take * kEngineChannels);
    d.Pos += take;
    if (d.Proc.GainStageOn)
      ApplyGainStage(FScratch.data(), static_cast<std::size_t>(take * kEngineChannels), d.Proc.GainFactor.load());
    if (d.Proc.EqualizerOn)
      d.Proc.Equalizer.Process(FScratch.data(), static_cast<std::size_t>(take));
    qint64 i = 0;
    while (i < Frames && d.Sliding) {
      ++d.SlideDone;
      const double volume = d.SlideFrom + (d.SlideTo - d.SlideFrom) * static_cast<double>(d.SlideDone) /
                                              static_cast<double>(d.SlideTotal);
      d.Vol = volume;
      if (d.SlideDone >= d.SlideTotal) {
        d.Sliding = false;
        d.Vol = d.SlideTo;
        if (d.StopAfterSlide)
          d.State = TDeckActivity::Stopped;
        if (d.SlideArmed) {
          const int deckId = id;
          FPending.push_back([this, deckId] {
            if (FNotices.OnSlideDone && Exists(deckId))
              FNotices.OnSlideDone(deckId);
          });
        }
      }
      const float factor = static_cast<float>(volume / 255.0);
      const auto at = static_cast<std::size_t>(i * kEngineChannels);
      FMix[at] += FScratch[at] * factor;
      FMix[at + 1] += FScratch[at + 1] * factor;
      ++i;
    }
    // The rest of the block at the deck's steady volume.
    const float factor = static_cast<float>(d.Vol / 255.0);
    for (auto at = static_cast<std::size_t>(i * kEngineChannels); at < samples; ++at)
      FMix[at] += FScratch[at] * factor;
  }
  const float global = static_cast<float>(FGlobalVolume / 255.0);
  const std::size_t done = FOut.size();
  FOut.resize(done + samples);
  qint16 *out = FOut.data() + done;
  std::size_t i = 0;
#if defined(__SSE2__)
  // ClampMix eight samples at a time: the conversion rounds as the scalar one does.
  const __m128 scale = _mm_set1_ps(global);
  const __m128 low = _mm_set1_ps(-32768.0F);
  const __m128 high = _mm_set1_ps(32767.0F);
  auto round = [&](std::size_t At) {
    return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(FMix.data() + At), scale), low), high));
  };
  for (; i + 8 <= samples; i += 8)
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packs_epi32(round(i), round(i + 4)));
#endif
  for (; i < samples; ++i)
    out[i] = ClampMix(FMix[i] * global);
  if (FTap)
    FTap(out, Frames);
  if (static_cast<qint64>(FOut.size()) >= FOutput->PieceFrames() * kEngineChannels)
    flushOutput();
}

void TAudioEngine::flushOutput()
{
  if (FOut.empty())
    return;
  FOutput->Write(FOut.data(), static_cast<qint64>(FOut.size()) / kEngineChannels);
  FOut.clear();
}

void TAudioEngine::Pump()
{
  if (!FInitialized || FPumping)
    return;
  FPumping = true;
  auto dispatch = [this] {
    while (!FPending.empty()) {
      auto pending = std::move(FPending);
      FPending.clear();
      for (auto &notice : pending)
        notice();
    }
  };
  for (auto &[id, d] : FDecks)
    pollBus(*d);
  dispatch();
  // What is kept back for the next piece counts as handed over.
  qint64 wanted = FOutput->FramesWanted() - static_cast<qint64>(FOut.size()) / kEngineChannels;
  while (wanted > 0) {
    const qint64 block = qMin(wanted, kBlockFrames);
    // A deck that has run out ends exactly here, so what its end notice starts follows at once.
    FDeckIds.clear();
    for (auto &[id, d] : FDecks)
      FDeckIds.push_back(id);
    for (int id : FDeckIds) {
      TDeck *d = deck(id);
      if (!d || d->State != TDeckActivity::Playing)
        continue;
      fill(*d, block);
      if (d->Eos && d->Avail() == 0) {
        d->State = TDeckActivity::Stopped;
        d->AtEnd = true;
        if (d->EndArmed) {
          d->EndArmed = false;
          FPending.push_back([this, id] {
            if (FNotices.OnEnd && Exists(id))
              FNotices.OnEnd(id);
          });
        }
      }
    }
    if (!FPending.empty()) {
      dispatch();
      continue;
    }
    qint64 frames = block;
    for (auto &[id, d] : FDecks)
      if (d->State == TDeckActivity::Playing && d->Eos)
        frames = qMin(frames, d->Avail());
    render(frames);
    wanted -= frames;
    dispatch();
  }
  FPumping = false;
}
