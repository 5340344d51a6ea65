#include "platform/gst/GstDecoderUnit.h"

#include <QElapsedTimer>
#include <QFile>

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <memory>
#include <mutex>

namespace {

std::once_flag GInitOnce;
bool GInitOk = false;
QString GInitError;

struct TGstObjectUnref
{
  void operator()(gpointer Object) const
  {
    if (Object)
      gst_object_unref(Object);
  }
};
using TGstElementPtr = std::unique_ptr<GstElement, TGstObjectUnref>;
using TGstBusPtr = std::unique_ptr<GstBus, TGstObjectUnref>;

// Shared with the pad-added handler, which runs on a streaming thread.
struct TLinkState
{
  GstElement *Convert = nullptr;
  std::atomic<bool> AudioLinked{false};
  std::atomic<bool> NoMorePads{false};
  // The stream had already ended when decodebin showed its pad (see DecodeFile).
  std::atomic<bool> EndedBeforeLinked{false};
};

void OnPadAdded(GstElement *, GstPad *Pad, gpointer Data)
{
  auto *State = static_cast<TLinkState *>(Data);
  if (State->AudioLinked.load())
    return;
  GstCaps *Caps = gst_pad_get_current_caps(Pad);
  if (!Caps)
    Caps = gst_pad_query_caps(Pad, nullptr);
  bool IsAudio = false;
  if (Caps && gst_caps_get_size(Caps) > 0) {
    const gchar *Name = gst_structure_get_name(gst_caps_get_structure(Caps, 0));
    IsAudio = Name && g_str_has_prefix(Name, "audio/");
  }
  if (Caps)
    gst_caps_unref(Caps);
  if (!IsAudio)
    return;
  GstPad *Sink = gst_element_get_static_pad(State->Convert, "sink");
  if (!gst_pad_is_linked(Sink) && gst_pad_link(Pad, Sink) == GST_PAD_LINK_OK) {
    State->AudioLinked = true;
    // An end that came before the link stays on the pad and never reaches the sink.
    if (GstEvent *Eos = gst_pad_get_sticky_event(Pad, GST_EVENT_EOS, 0)) {
      State->EndedBeforeLinked = true;
      gst_event_unref(Eos);
    }
  }
  gst_object_unref(Sink);
}

void OnNoMorePads(GstElement *, gpointer Data) { static_cast<TLinkState *>(Data)->NoMorePads = true; }

TGstDecodeError MapError(const GError *Error, bool AudioLinked)
{
  if (Error->domain == GST_RESOURCE_ERROR) {
    switch (Error->code) {
    case GST_RESOURCE_ERROR_NOT_FOUND:
    case GST_RESOURCE_ERROR_OPEN_READ:
    case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
    case GST_RESOURCE_ERROR_READ:
    case GST_RESOURCE_ERROR_NOT_AUTHORIZED: return TGstDecodeError::OpenFailed;
    default: return TGstDecodeError::Other;
    }
  }
  if (Error->domain == GST_STREAM_ERROR) {
    switch (Error->code) {
    case GST_STREAM_ERROR_TYPE_NOT_FOUND:
    case GST_STREAM_ERROR_WRONG_TYPE:
    case GST_STREAM_ERROR_DEMUX: return TGstDecodeError::FormatNotRecognised;
    case GST_STREAM_ERROR_CODEC_NOT_FOUND: return TGstDecodeError::CodecMissing;
    case GST_STREAM_ERROR_FORMAT: return TGstDecodeError::SampleFormat;
    default:
      // A stream without any audio ends in "not linked" flow errors.
      return AudioLinked ? TGstDecodeError::Other : TGstDecodeError::FormatNotRecognised;
    }
  }
  if (Error->domain == GST_CORE_ERROR) {
    switch (Error->code) {
    case GST_CORE_ERROR_MISSING_PLUGIN: return TGstDecodeError::CodecMissing;
    case GST_CORE_ERROR_NEGOTIATION: return TGstDecodeError::SampleFormat;
    default: return TGstDecodeError::Other;
    }
  }
  return TGstDecodeError::Other;
}

QString ErrorMessageText(GstMessage *Message, GError **ErrorOut)
{
  GError *Error = nullptr;
  gchar *Debug = nullptr;
  gst_message_parse_error(Message, &Error, &Debug);
  QString Text = QString::fromUtf8(Error ? Error->message : "unknown error");
  if (Debug && *Debug)
    Text += QStringLiteral(" (") + QString::fromUtf8(Debug) + QLatin1Char(')');
  g_free(Debug);
  *ErrorOut = Error;
  return Text;
}

} // namespace

bool TGstDecoder::Initialise(QString *Error)
{
  std::call_once(GInitOnce, [] {
    GError *Err = nullptr;
    GInitOk = gst_init_check(nullptr, nullptr, &Err);
    if (!GInitOk)
      GInitError = QString::fromUtf8(Err ? Err->message : "gst_init_check failed");
    if (Err)
      g_error_free(Err);
  });
  if (!GInitOk && Error)
    *Error = GInitError;
  return GInitOk;
}

QString TGstDecoder::ErrorText(TGstDecodeError Code)
{
  switch (Code) {
  case TGstDecodeError::None: return QStringLiteral("No error.");
  case TGstDecodeError::InitFailed: return QStringLiteral("GStreamer could not be initialised.");
  case TGstDecodeError::OutOfMemory: return QStringLiteral("There is insufficient memory.");
  case TGstDecodeError::OpenFailed: return QStringLiteral("The file could not be opened.");
  case TGstDecodeError::FormatNotRecognised: return QStringLiteral("The file's format is not recognised/supported.");
  case TGstDecodeError::CodecMissing: return QStringLiteral("The file uses a codec that's not available/supported.");
  case TGstDecodeError::SampleFormat: return QStringLiteral("The sample format is not supported.");
  case TGstDecodeError::Aborted: return QStringLiteral("Decoding was aborted.");
  case TGstDecodeError::Other: break;
  }
  return QStringLiteral("The file could not be decoded.");
}

TGstDecodeResult TGstDecoder::DecodeFile(const QString &FileName, const TGstBlockCallback &OnBlock,
                                         const std::atomic<bool> *Abort, const TGstAudioFormat *Target)
{
  TGstDecodeResult Result;
  auto Fail = [&Result](TGstDecodeError Code, const QString &Text) {
    Result.Code = Code;
    Result.Text = Text.isEmpty() ? ErrorText(Code) : Text;
    return Result;
  };

  QString InitError;
  if (!Initialise(&InitError))
    return Fail(TGstDecodeError::InitFailed, InitError);
  // GStreamer makes a missing file a URI error on some versions; answer it the same everywhere.
  if (FileName.isEmpty() || !QFile::exists(FileName))
    return Fail(TGstDecodeError::OpenFailed, QString());

  GError *UriError = nullptr;
  gchar *Uri = gst_filename_to_uri(QFile::encodeName(FileName).constData(), &UriError);
  if (!Uri) {
    const QString Text = QString::fromUtf8(UriError ? UriError->message : "");
    if (UriError)
      g_error_free(UriError);
    return Fail(TGstDecodeError::OpenFailed, Text);
  }

  TGstElementPtr Pipeline(gst_pipeline_new(nullptr));
  GstElement *Source = gst_element_factory_make("uridecodebin", nullptr);
  GstElement *Convert = gst_element_factory_make("audioconvert", nullptr);
  GstElement *Sink = gst_element_factory_make("appsink", nullptr);
  const bool Reshape = Target && Target->SampleRate > 0 && Target->Channels > 0;
  GstElement *Resample = Reshape ? gst_element_factory_make("audioresample", nullptr) : nullptr;
  if (!Pipeline || !Source || !Convert || !Sink || (Reshape && !Resample)) {
    g_free(Uri);
    for (GstElement *Element : {Source, Convert, Sink, Resample})
      if (Element)
        gst_object_unref(Element);
    const bool NoPlugin = Pipeline != nullptr;
    return Fail(NoPlugin ? TGstDecodeError::CodecMissing : TGstDecodeError::OutOfMemory,
                NoPlugin ? QStringLiteral("The GStreamer elements uridecodebin, audioconvert and "
                                          "appsink are not all installed.")
                         : QString());
  }
  g_object_set(Source, "uri", Uri, nullptr);
  g_free(Uri);

  GstCaps *Caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, GST_AUDIO_NE(F32), "layout",
                                      G_TYPE_STRING, "interleaved", nullptr);
  if (Reshape)
    gst_caps_set_simple(Caps, "rate", G_TYPE_INT, Target->SampleRate, "channels", G_TYPE_INT, Target->Channels,
                        nullptr);
  // A bounded queue: a slow consumer (an encoder behind a pipe) holds the decoder back instead
  // of letting the whole file pile up in memory.
  g_object_set(Sink, "caps", Caps, "sync", FALSE, "max-buffers", 16u, "drop", FALSE, nullptr);
  gst_caps_unref(Caps);

  gst_bin_add_many(GST_BIN(Pipeline.get()), Source, Convert, Sink, nullptr);
  if (Reshape)
    gst_bin_add(GST_BIN(Pipeline.get()), Resample);
  if (Reshape ? !gst_element_link_many(Convert, Resample, Sink, nullptr) : !gst_element_link(Convert, Sink))
    return Fail(TGstDecodeError::SampleFormat, QString());

  TLinkState Link;
  Link.Convert = Convert;
  g_signal_connect(Source, "pad-added", G_CALLBACK(OnPadAdded), &Link);
  g_signal_connect(Source, "no-more-pads", G_CALLBACK(OnNoMorePads), &Link);

  TGstBusPtr Bus(gst_element_get_bus(Pipeline.get()));
  gst_element_set_state(Pipeline.get(), GST_STATE_PLAYING);

  bool HaveFormat = false;
  unsigned BlockCount = 0;
  // The parsers that read a file in pull mode (AIFF, WAV) start their own streaming thread as soon
  // as decodebin activates them, and decodebin links their output only afterwards. Now and then,
  // mostly under load, their first block goes to the still unlinked pad: decodebin filters the
  // error away and shows the pad with the stream already ended and nothing delivered. Nothing has
  // been handed on yet, so the pipeline is started once more, at once. A stall of another kind
  // before the first block gets a few restarts too; a stall after it is reported as an error.
  QElapsedTimer SinceProgress;
  SinceProgress.start();
  int Restarts = 0;
  bool Empty = false;
  bool Warned = false; // this start of the pipeline
  constexpr qint64 kFirstBlockWaitMs = 5000;
  constexpr qint64 kStallMs = 60000;
  constexpr int kMaxRestarts = 8;
  constexpr int kMaxStallRestarts = 3;
  for (;;) {
    if (Abort && Abort->load()) {
      Fail(TGstDecodeError::Aborted, QString());
      break;
    }
    bool Failed = false;
    while (GstMessage *Message = gst_bus_pop(Bus.get())) {
      if (GST_MESSAGE_TYPE(Message) == GST_MESSAGE_ERROR && !Failed && !Empty) {
        GError *Error = nullptr;
        const QString Text = ErrorMessageText(Message, &Error);
        // An audio decoder that was handed the stream's headers and then its end, without a
        // frame between them, says it decoded no valid frame: a stream without samples, as when
        // it ends before its pad is linked (which of the two happens depends on timing). Frames
        // it could not decode would have been reported as warnings first.
        if (!HaveFormat && !Warned && Error && g_error_matches(Error, GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE) &&
            GST_IS_AUDIO_DECODER(GST_MESSAGE_SRC(Message)))
          Empty = true;
        else
          Fail(Error ? MapError(Error, Link.AudioLinked.load()) : TGstDecodeError::Other, Text);
        if (Error)
          g_error_free(Error);
        Failed = !Empty;
      }
      if (GST_MESSAGE_TYPE(Message) == GST_MESSAGE_WARNING)
        Warned = true;
      gst_message_unref(Message);
    }
    if (Failed || Empty)
      break;
    if (Link.NoMorePads.load() && !Link.AudioLinked.load()) {
      Fail(TGstDecodeError::FormatNotRecognised, QStringLiteral("The file holds no audio stream."));
      break;
    }

    GstSample *Sample = gst_app_sink_try_pull_sample(GST_APP_SINK(Sink), 100 * GST_MSECOND);
    if (!Sample) {
      if (gst_app_sink_is_eos(GST_APP_SINK(Sink)))
        break;
      const bool EndedUnseen = !HaveFormat && Link.EndedBeforeLinked.load();
      const bool Stalled = !HaveFormat && SinceProgress.elapsed() > kFirstBlockWaitMs;
      if ((EndedUnseen && Restarts < kMaxRestarts) || (Stalled && Restarts < kMaxStallRestarts)) {
        ++Restarts;
        gst_element_set_state(Pipeline.get(), GST_STATE_NULL);
        Link.AudioLinked = false;
        Link.NoMorePads = false;
        Link.EndedBeforeLinked = false;
        Warned = false;
        gst_element_set_state(Pipeline.get(), GST_STATE_PLAYING);
        SinceProgress.restart();
      } else if (EndedUnseen) {
        // Ended before its first block at every start: a stream without samples.
        break;
      } else if (SinceProgress.elapsed() > (HaveFormat ? kStallMs : kFirstBlockWaitMs)) {
        Fail(TGstDecodeError::Other, QStringLiteral("The decoder stopped delivering audio."));
        break;
      }
      continue;
    }
    SinceProgress.restart();
    if (!HaveFormat) {
      GstAudioInfo Info;
      if (!gst_audio_info_from_caps(&Info, gst_sample_get_caps(Sample)) || Info.channels <= 0 || Info.rate <= 0) {
        gst_sample_unref(Sample);
        Fail(TGstDecodeError::SampleFormat, QString());
        break;
      }
      Result.Format.SampleRate = Info.rate;
      Result.Format.Channels = Info.channels;
      HaveFormat = true;
    }
    // Demuxers refine an estimated length (MP3 without a frame index) while they read on.
    if (BlockCount++ % 64 == 0) {
      gint64 Duration = -1;
      if (gst_element_query_duration(Pipeline.get(), GST_FORMAT_TIME, &Duration) && Duration > 0)
        Result.Format.DurationNs = Duration;
    }

    bool Continue = true;
    GstBuffer *Buffer = gst_sample_get_buffer(Sample);
    GstMapInfo Map;
    if (Buffer && gst_buffer_map(Buffer, &Map, GST_MAP_READ)) {
      const std::int64_t Frames = static_cast<std::int64_t>(Map.size / (sizeof(float) * Result.Format.Channels));
      if (Frames > 0) {
        Continue = !OnBlock || OnBlock(Result.Format, reinterpret_cast<const float *>(Map.data), Frames);
        Result.FramesDecoded += Frames;
      }
      gst_buffer_unmap(Buffer, &Map);
    }
    gst_sample_unref(Sample);
    if (!Continue) {
      Fail(TGstDecodeError::Aborted, QString());
      break;
    }
  }

  gst_element_set_state(Pipeline.get(), GST_STATE_NULL);
  if (Result.Ok() && !HaveFormat && !Link.AudioLinked.load())
    Fail(TGstDecodeError::FormatNotRecognised, QStringLiteral("The file holds no audio stream."));
  // Decoded to the end: the samples themselves are the true length.
  if (Result.Ok() && HaveFormat)
    Result.Format.DurationNs = Result.FramesDecoded * 1000000000LL / Result.Format.SampleRate;
  return Result;
}
