// The MPEG, Musepack, Monkey's Audio, WAV and ASF stream readers over any bytes.
#include "FuzzSupport.h"

#include "audiofile/base/VXAAbstractFileUnit.h"
#include "audiofile/monkey/VXAAudioFileMonkeyFileUnit.h"
#include "audiofile/mpc/VXAAudioFileMPCFileUnit.h"
#include "audiofile/mpeg/MPEGFrameHeader.h"
#include "audiofile/mpeg/VXAAudioFileMPEGFileUnit.h"
#include "audiofile/wav/VXAWAVFileUnit.h"
#include "audiofile/wma/VXAAudioFileWMAFileUnit.h"

#include "tags/riff/VXAWavTagUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
  TFuzzStream In(Data, Size);
  // The first byte picks where the audio starts, as a leading ID3v2 tag would move it.
  const qint64 Start = Size > 0 ? Data[0] : 0;
  {
    TVXAAudioFileMPEGFile R;
    R.LoadFromStream(In.Buffer, QString(), Start);
  }
  {
    TVXAAudioFileMPCFile R;
    R.LoadFromStream(In.Buffer, QString(), Start);
    R.UpdateBitrate(Start, 0, 0);
  }
  {
    TVXAAudioFileMonkeyFile R;
    R.LoadFromStream(In.Buffer, QString(), Start);
    R.CalculateBitrate(Start, 0, 0);
  }
  {
    TVXAWAVFile R;
    R.LoadFromStream(In.Buffer, QString(), 0);
    if (R.InfoPosition != 0) {
      TVXAWavTag Tag;
      Tag.SetListSize(R.InfoSize);
      Tag.LoadFromStream(In.Buffer, QString(), R.InfoPosition, TSeekOrigin::Beginning);
    }
  }
  {
    TASFPropertyReader R;
    R.ReadHeader(In.Buffer);
  }
  return 0;
}
