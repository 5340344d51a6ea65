#pragma once

class QString;
class TActionDataModule;
struct TInfoStruct;

// "Search for Artist" and its siblings: every track of the collection that shares one value with
// the first selected track, shown by the search view.
class TFindSameActions
{
public:
  explicit TFindSameActions(TActionDataModule &Module);

  void Connect();
  // The request of that kind for the first selected track; nothing without a selection or, for
  // the text kinds that need one, without a value.
  void FindSame(int Kind);
  // Whether Action is one of the searches; HasWork then says whether Track gives it something to
  // search for (the text kinds need a value, the years and the title search even an empty one).
  static bool HasValueFor(const QString &Action, const TInfoStruct &Track, bool &HasWork);

private:
  TActionDataModule &FModule;
};
