#pragma once

#include <QString>

// What the program asks of the last.fm submission: the cache of played tracks and the submission
// of what it holds. Until a controller is installed there is none, and nothing is submitted.
class ILastFMController
{
public:
  virtual ~ILastFMController() = default;
  // The user switched the submission on.
  virtual bool Enabled() const = 0;
  virtual void CacheTrack(const QString &Artist, const QString &Title, const QString &Album, int LengthSeconds) = 0;
  virtual void Submit() = 0;
};

// The installed controller (not owned); nullptr when there is none.
ILastFMController *GetLastFMController();
void SetLastFMController(ILastFMController *Controller);
