/*
 * Analyses a list of MP3 files in the background with two threads. The outer thread starts the
 * worker and blocks until it ends; the worker checks one file after another and appends to two
 * lists owned by the caller. Those lists have no lock, so they must outlive the run. Stopping is a
 * flag that the worker looks at between files, so a file already begun is still finished.
 */
#include "audiofile/mp3tools/MP3AnalyzeThreadUnit.h"

#include "core/journal/LoggerUnit.h"

#include <exception>

TMP3AnalyzeThread::TMP3AnalyzeThread(const QStringList &Files, QList<TMPEGAnalyzeItem> *Items,
                                     QList<TBitrateItem> *Distributions, QObject *Parent)
    : QThread(Parent), FFiles(Files), FItems(Items), FDistributions(Distributions)
{}

void TMP3AnalyzeThread::FillItem(const TMPEGCheckerObject &Checker, const TBitrateItem &Distribution,
                                 int DistributionIndex, TMPEGAnalyzeItem &Item)
{
  Item.Quality = quint8(Checker.QualityCode());
  Item.AnalysisXML = Checker.GetXML();
  Item.BadLeadingData = Checker.BadLeadingData;
  // A wrong VBR state is passed on from four different bit rates upwards; a file with just 128 and
  // 160 kbit/s frames is not marked.
  Item.BadVBR = (Checker.BadVBR || Checker.BadVBRHeader) && Distribution.Items.size() > 3;
  Item.SyncErrors = Checker.SyncErrors;
  Item.Incomplete = !Checker.CompleteFile();
  Item.BitrateDistributionIndex = DistributionIndex;
  Item.BadPicture = false;
  Item.AudioStart = int(Checker.AudioStart);
  Item.CalculatedBitrate = Checker.CalculatedBitrate;
  Item.NullFile = Checker.NullFile;
  Item.DamagedAPEv2 = Checker.DamagedAPEv2;
  Item.AudioSize = int(Checker.AudioSize());
  Item.BrokenXing = Checker.BrokenXing;
  Item.VBR = Checker.VBR;
}

void TMP3AnalyzeThread::run()
{
  try {
    for (int i = 0; i < FFiles.size() && !FTerminated; ++i) {
      const QString &file = FFiles.at(i);
      if (FCallback)
        FCallback(i, file);
      TMPEGCheckerObject checker;
      TBitrateItem distribution;
      QString quality;
      checker.Analyze(file, &distribution, quality, false);
      TMPEGAnalyzeItem item;
      // The size is taken before the append below, so it is the index the distribution is about to
      // get.
      FillItem(checker, distribution, int(FDistributions->size()), item);
      FDistributions->append(distribution);
      FItems->append(item);
    }
  } catch (const std::exception &e) {
    // The remaining files stay unanalysed; the window shows them without a result.
    LogMessage(QStringLiteral("MP3 analysis stopped: ") + QString::fromUtf8(e.what()));
  }
}

TMP3AnalyzeWaitThread::TMP3AnalyzeWaitThread(const QStringList &Files, QList<TMPEGAnalyzeItem> *Items,
                                             QList<TBitrateItem> *Distributions, QObject *Parent)
    : QThread(Parent), FFileCount(int(Files.size())),
      FWorker(std::make_unique<TMP3AnalyzeThread>(Files, Items, Distributions))
{
  // The callback runs on the worker thread and uses this object, which must therefore outlive the
  // worker.
  FWorker->SetProgressCallback(
      [this](int Index, const QString &FileName) { emit Progress(Index + 1, FFileCount, FileName); });
}

TMP3AnalyzeWaitThread::~TMP3AnalyzeWaitThread()
{
  // The flag has to be set before waiting, or destruction would last until the whole list is
  // analysed.
  Stop();
  wait();
}

void TMP3AnalyzeWaitThread::Stop() { FWorker->Terminate(); }

void TMP3AnalyzeWaitThread::run()
{
  FWorker->start();
  FWorker->wait();
}
