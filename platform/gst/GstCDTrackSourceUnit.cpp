/*
 * Feeds the PCM audio of one CD track into a GStreamer appsrc. Description gives the text for the
 * element, and Attach, called once the pipeline has been built from it, opens the track and
 * installs the callbacks. From then on NeedData reads and pushes a buffer at each request, and
 * SeekData moves the same reader. Both share a TFeed, which the appsrc owns after Attach and
 * releases through FreeFeed.
 */
#include "platform/gst/GstCDTrackSourceUnit.h"

#include "platform/cdio/CDAudioReader.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <memory>
#include <mutex>

namespace GstCDTrackSourceUnit_cpp {

// About a tenth of a second a buffer: small enough that a seek answers at once.
constexpr std::int64_t kBufferFrames = 4096;

struct TFeed
{
  // The streaming thread reads while a seek (from the thread that asked for it) moves the reader.
  std::mutex Lock;
  CDDriveAccess::TCDTrackReader Reader;
};

// Rounds down to whole nanoseconds; the scaling function keeps the product from overflowing 64
// bits.
guint64 FramesToNs(std::int64_t Frames)
{
  return gst_util_uint64_scale(static_cast<guint64>(Frames), GST_SECOND, CDDriveAccess::kCDSampleRate);
}

void NeedData(GstAppSrc *Source, guint, gpointer Data)
{
  auto *feed = static_cast<TFeed *>(Data);
  const std::lock_guard<std::mutex> lock(feed->Lock);
  // Taken before the read, so that the time stamp belongs to the first frame of the buffer.
  const std::int64_t from = feed->Reader.Position();
  QByteArray pcm;
  QString error;
  const std::int64_t frames = feed->Reader.Read(pcm, kBufferFrames, &error);
  // A negative count is a failed read, posted as an element error; zero is the end of the track.
  // Neither pushes a buffer.
  if (frames < 0) {
    GST_ELEMENT_ERROR(Source, RESOURCE, READ, ("%s", error.toUtf8().constData()), (nullptr));
    return;
  }
  if (frames == 0) {
    gst_app_src_end_of_stream(Source);
    return;
  }
  GstBuffer *buffer = gst_buffer_new_allocate(nullptr, static_cast<gsize>(pcm.size()), nullptr);
  gst_buffer_fill(buffer, 0, pcm.constData(), static_cast<gsize>(pcm.size()));
  GST_BUFFER_PTS(buffer) = FramesToNs(from);
  // The difference of two stamps makes each buffer end exactly where the next begins. At 44100 Hz,
  // frame 1 lasts from 22675 to 45351 ns, which is 22676, while converting one frame alone gives
  // 22675.
  GST_BUFFER_DURATION(buffer) = FramesToNs(from + frames) - FramesToNs(from);
  GST_BUFFER_OFFSET(buffer) = static_cast<guint64>(from);
  GST_BUFFER_OFFSET_END(buffer) = static_cast<guint64>(from + frames);
  // The push takes over the buffer, so it is not released here. With block=false it does not wait
  // for room in the queue while the lock is held.
  gst_app_src_push_buffer(Source, buffer);
}

// Offset is in nanoseconds because the element has format=time. At 44100 Hz, frame 1 is stamped
// 22675 ns, which scales back to 0.99997: rounding gives 1, truncation would give 0.
gboolean SeekData(GstAppSrc *, guint64 Offset, gpointer Data)
{
  auto *feed = static_cast<TFeed *>(Data);
  const std::lock_guard<std::mutex> lock(feed->Lock);
  // The nearest frame: a time made from a frame number by rounding up comes back to that frame.
  return feed->Reader.Seek(
      static_cast<std::int64_t>(gst_util_uint64_scale_round(Offset, CDDriveAccess::kCDSampleRate, GST_SECOND)));
}

void FreeFeed(gpointer Data) { delete static_cast<TFeed *>(Data); }

} // namespace GstCDTrackSourceUnit_cpp

using namespace GstCDTrackSourceUnit_cpp;

QString TGstCDTrackSource::Description(const QString &Name)
{
  return QStringLiteral("appsrc name=%1 format=time stream-type=seekable is-live=false block=false "
                        "caps=audio/x-raw,format=S16LE,rate=%2,channels=%3,layout=interleaved")
      .arg(Name)
      .arg(CDDriveAccess::kCDSampleRate)
      .arg(CDDriveAccess::kCDChannels);
}

bool TGstCDTrackSource::Attach(void *AppSrc, const QString &Device, int Track, QString *Error)
{
  if (!AppSrc || !GST_IS_APP_SRC(AppSrc)) {
    if (Error)
      *Error = QStringLiteral("No CD track source to read %1 into").arg(Device);
    return false;
  }
  auto feed = std::make_unique<TFeed>();
  // On failure the feed is freed on return and the appsrc has not been changed.
  if (!feed->Reader.Open(Device, Track, CDDriveAccess::TCDTrackReader::TCheck::Align, Error))
    return false;
  GstAppSrc *source = GST_APP_SRC(AppSrc);
  gst_app_src_set_duration(source, FramesToNs(feed->Reader.Frames()));
  GstAppSrcCallbacks callbacks{};
  callbacks.need_data = NeedData;
  callbacks.seek_data = SeekData;
  // The element copies the callback table, so a local one will do. Ownership of the feed passes
  // here, which is why the duration is read from it beforehand.
  gst_app_src_set_callbacks(source, &callbacks, feed.release(), FreeFeed);
  return true;
}
