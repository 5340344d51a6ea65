/*
 * Makes the audio files for the player tests, measures samples, and provides a GStreamer sink that
 * blocks. Each file maker describes a source and hands it to MakeOnce, which runs gst-launch-1.0
 * and keeps the result under the build folder for later runs. ReadWavLeft turns a WAV file into
 * the samples that ToneLevel and PeakLevel measure. The sink's hold is a process-wide flag under a
 * lock: a state change waits for it, ReleaseHangingSink sets it for good, and HangingSinkHeld
 * tells whether a sink is waiting.
 */
#include "PlayerTestSupport.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <gst/gst.h>

#include <cmath>
#include <condition_variable>
#include <mutex>

namespace player_test {

namespace {

QString FixtureFolder()
{
  const QString folder = lumora::test::BinaryDir() + "/player-fixtures";
  QDir().mkpath(folder);
  return folder;
}

// Builds the file under a temporary name and renames it, so parallel tests never read half a file.
QString MakeOnce(const QString &Name, const QString &Format, const QStringList &Sources, const QStringList &Tags,
                 const QStringList &Branches = {})
{
  const bool bare = Format == "bare-mp3";
  const QString target = FixtureFolder() + "/" + Name + "." + (bare ? QStringLiteral("mp3") : Format);
  // Only name and extension identify a fixture. A different tone, length or tag set needs a new
  // Name, or the old file is returned; "mp3" and "bare-mp3" share an extension, so they need
  // different names too.
  if (QFileInfo::exists(target))
    return target;
  const QString temp = target + ".part" + QString::number(QCoreApplication::applicationPid());
  QStringList args{"-q"};
  args << Sources;
  if (Format == "flac")
    args << "!"
         << "flacenc";
  else if (Format == "wav")
    args << "!"
         << "wavenc";
  else if (bare)
    args << "!"
         << "lamemp3enc"
         << "target=bitrate"
         << "bitrate=192"
         << "cbr=true";
  else
    args << "!"
         << "lamemp3enc"
         << "target=bitrate"
         << "bitrate=192"
         << "cbr=true"
         << "!"
         << "id3v2mux";
  args << "!"
       << "filesink" << ("location=" + temp);
  args << Branches;
  QByteArray err;
  const int made = lumora::test::RunProgram("gst-launch-1.0", args, nullptr, &err, 120000);
  EXPECT_EQ(made, 0) << err.constData();
  int tagged = 0;
  if (made == 0 && !Tags.isEmpty()) {
    QStringList metaflac;
    for (const QString &tag : Tags)
      metaflac << ("--set-tag=" + tag);
    metaflac << temp;
    tagged = lumora::test::RunProgram("metaflac", metaflac);
    EXPECT_EQ(tagged, 0);
  }
  // A file that failed (a full disk, a missing plug-in) is not kept for the later runs.
  if (made == 0 && tagged == 0)
    QFile::rename(temp, target);
  // QFile::rename doesn't overwrite, so when another process finished the same fixture first, its
  // file stays and this copy is dropped here.
  QFile::remove(temp);
  return target;
}

QStringList ToneSource(double Frequency, double Amplitude, double Seconds)
{
  // 441 samples at 44100 Hz are 10 ms, so 2.5 s is 250 buffers. Rounding matters: 0.29 * 100 falls
  // just below 29 in floating point and would be cut to 28.
  const long buffers = std::lround(Seconds * 100);
  return {"audiotestsrc",
          "wave=sine",
          "freq=" + QString::number(Frequency),
          "volume=" + QString::number(Amplitude),
          "samplesperbuffer=441",
          "num-buffers=" + QString::number(buffers),
          "!",
          "audio/x-raw,format=S16LE,rate=44100,channels=2",
          "!",
          "audioconvert"};
}

} // namespace

QString ToneFile(const QString &Name, double Frequency, double Amplitude, double Seconds, const QString &Format,
                 const QStringList &Tags)
{
  return MakeOnce(Name, Format, ToneSource(Frequency, Amplitude, Seconds), Tags);
}

QString BareNoiseMp3File(const QString &Name, double Seconds)
{
  const QStringList source{"audiotestsrc",
                           "wave=pink-noise",
                           "volume=0.3",
                           "samplesperbuffer=441",
                           "num-buffers=" + QString::number(std::lround(Seconds * 100)),
                           "!",
                           "audio/x-raw,format=S16LE,rate=44100,channels=2",
                           "!",
                           "audioconvert"};
  return MakeOnce(Name, "bare-mp3", source, {});
}

// The first tone leads into the mixer named mix, and the others join it as branches through
// "mix.". Amplitudes add up, so Amplitude times the number of tones should stay within 1: four
// tones at 0.2 peak at 0.8 at most.
QString MultiToneFile(const QString &Name, const std::vector<double> &Frequencies, double Amplitude, double Seconds)
{
  QStringList head;
  QStringList branches;
  for (std::size_t i = 0; i < Frequencies.size(); ++i) {
    const QStringList tone = ToneSource(Frequencies[i], Amplitude, Seconds);
    if (i == 0)
      head << tone << "!"
           << "audiomixer"
           << "name=mix"
           << "!"
           << "audioconvert";
    else
      branches << tone << "!"
               << "mix.";
  }
  return MakeOnce(Name, "wav", head, {}, branches);
}

std::vector<short> ReadWavLeft(const QString &FileName)
{
  const QByteArray data = lumora::test::ReadFile(FileName);
  std::vector<short> left;
  // Skips the 12-byte RIFF header; chunks follow, each with a 4-byte id and a 4-byte size.
  int pos = 12;
  while (pos + 8 <= data.size()) {
    const QByteArray id = data.mid(pos, 4);
    quint32 size = 0;
    memcpy(&size, data.constData() + pos + 4, 4);
    if (id == "data") {
      const int start = pos + 8;
      // A data size larger than the file is cut to the bytes present, and the loop takes only
      // whole 4-byte frames, the left sample first.
      const int bytes = static_cast<int>(qMin<qint64>(size, data.size() - start));
      for (int i = start; i + 3 < start + bytes; i += 4) {
        short s = 0;
        memcpy(&s, data.constData() + i, 2);
        left.push_back(s);
      }
      break;
    }
    // Chunks are padded to even length: a size of 5 takes 6 bytes after the 8-byte header.
    pos += 8 + static_cast<int>(size) + (size & 1);
  }
  return left;
}

// Goertzel filter: one frequency bin without a full transform. A sine of amplitude A over n
// samples gives a magnitude of about A * n / 2, hence the factor 2 / n at the end. It is most
// exact over whole periods, such as 441 samples of 1000 Hz, which hold 10. From must not be
// negative.
double ToneLevel(const std::vector<short> &Samples, long From, long Count, double Frequency)
{
  const double w = 2 * M_PI * Frequency / 44100.0;
  const double coeff = 2 * std::cos(w);
  double s1 = 0;
  double s2 = 0;
  long n = 0;
  for (long i = From; i < From + Count && i < static_cast<long>(Samples.size()); ++i, ++n) {
    const double s = Samples[static_cast<std::size_t>(i)] + coeff * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  if (n == 0)
    return 0;
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  // Rounding can push a power near zero below it, and the square root would then be NaN. n counts
  // the samples really read, so a range running past the end is still scaled correctly.
  return 2 * std::sqrt(qMax(0.0, power)) / n;
}

int PeakLevel(const std::vector<short> &Samples, long From, long Count)
{
  int peak = 0;
  for (long i = From; i < From + Count && i < static_cast<long>(Samples.size()); ++i)
    peak = qMax(peak, std::abs(static_cast<int>(Samples[static_cast<std::size_t>(i)])));
  return peak;
}

namespace {

struct THangingSink
{
  GstElement Parent;
};
struct THangingSinkClass
{
  GstElementClass ParentClass;
};

std::mutex GHangLock;
std::condition_variable GHangChanged;
bool GHangReleased = false;
bool GHangHeld = false;

GType HangingSinkType();

GstStateChangeReturn HangingSinkChangeState(GstElement *Element, GstStateChange Transition)
{
  if (Transition == GST_STATE_CHANGE_NULL_TO_READY) {
    std::unique_lock<std::mutex> lock(GHangLock);
    // Set under the lock before waiting; the wait gives the lock up, so another thread can see the
    // hold and release it. After a release the wait returns at once.
    GHangHeld = !GHangReleased;
    GHangChanged.wait(lock, [] { return GHangReleased; });
    GHangHeld = false;
  }
  auto *parent = GST_ELEMENT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(Element)));
  // The base class does the real state change, so it must be called, and only after the lock is
  // gone.
  return parent->change_state(Element, Transition);
}

void HangingSinkClassInit(gpointer Class, gpointer)
{
  auto *element = GST_ELEMENT_CLASS(Class);
  static GstStaticPadTemplate sink = GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);
  gst_element_class_add_static_pad_template(element, &sink);
  gst_element_class_set_static_metadata(element, "Hanging sink", "Sink/Audio", "Never answers", "tests");
  element->change_state = HangingSinkChangeState;
}

// Once it answers it takes what it is given, and ends when its stream does.
GstFlowReturn HangingSinkChain(GstPad *, GstObject *, GstBuffer *Buffer)
{
  // The chain function owns the buffer it receives.
  gst_buffer_unref(Buffer);
  return GST_FLOW_OK;
}

gboolean HangingSinkEvent(GstPad *Pad, GstObject *Parent, GstEvent *Event)
{
  if (GST_EVENT_TYPE(Event) == GST_EVENT_EOS)
    gst_element_post_message(GST_ELEMENT(Parent), gst_message_new_eos(Parent));
  return gst_pad_event_default(Pad, Parent, Event);
}

void HangingSinkInit(GTypeInstance *Instance, gpointer Class)
{
  GstPadTemplate *templ = gst_element_class_get_pad_template(GST_ELEMENT_CLASS(Class), "sink");
  GstPad *pad = gst_pad_new_from_template(templ, "sink");
  gst_pad_set_chain_function(pad, HangingSinkChain);
  gst_pad_set_event_function(pad, HangingSinkEvent);
  gst_element_add_pad(GST_ELEMENT(Instance), pad);
  // Makes the enclosing bin count this element among the sinks whose end of stream it waits for.
  GST_OBJECT_FLAG_SET(Instance, GST_ELEMENT_FLAG_SINK);
}

GType HangingSinkType()
{
  static const GType type =
      g_type_register_static_simple(GST_TYPE_ELEMENT, "LumoraHangingSink", sizeof(THangingSinkClass),
                                    HangingSinkClassInit, sizeof(THangingSink), HangingSinkInit, GTypeFlags(0));
  return type;
}

} // namespace

void RegisterHangingSink()
{
  static const bool registered = [] {
    gst_init(nullptr, nullptr);
    // With no rank, automatic sink selection passes it over; a test has to ask for it by name.
    return gst_element_register(nullptr, "lumorahangingsink", GST_RANK_NONE, HangingSinkType());
  }();
  ASSERT_TRUE(registered);
}

void ReleaseHangingSink()
{
  const std::lock_guard<std::mutex> lock(GHangLock);
  // Never reset, so a test that needs the hold must run before any release in the same process.
  GHangReleased = true;
  GHangChanged.notify_all();
}

bool HangingSinkHeld()
{
  const std::lock_guard<std::mutex> lock(GHangLock);
  return GHangHeld;
}

} // namespace player_test
