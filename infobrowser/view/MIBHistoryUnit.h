#pragma once

// The information browser's back-and-forward history: the pages it has shown, named by page kind
// and keys, so that going back renders the page again from the database. One history per process,
// made at start and handed to the application object; used on the main thread only.

#include "core/events/LumoraBaseEventManagerClassUnit.h"

#include <QString>

#include <memory>
#include <vector>

class TMIBDataModule;

class TMIBHistoryItem
{
public:
  TMIBHistoryItem() = default;
  TMIBHistoryItem(quint8 PageKind, const QString &Value, qint32 Second)
      : FPageKind(PageKind), FValue(Value), FSecond(Second)
  {}

  quint8 PageKind() const { return FPageKind; }
  const QString &Value() const { return FValue; }
  qint32 Second() const { return FSecond; }
  void SetPageKind(quint8 Kind) { FPageKind = Kind; }
  void SetValue(const QString &Value) { FValue = Value; }
  void SetSecond(qint32 Second) { FSecond = Second; }

  // The page's caption by its kind: a text of the "MIB" category, with the artist's name, the
  // album's name or the value where it names one. Kinds without a caption (the charts) leave
  // Caption as it is. Names are read from Module, or from the application object's.
  void GetCaption(QString &Caption, TMIBDataModule *Module = nullptr) const;
  // The "MIB" text of a page kind without its value (the page title uses it too); empty for kinds
  // that have none.
  static QString KindText(quint8 Kind);

private:
  quint8 FPageKind = 0;
  QString FValue;
  qint32 FSecond = -1;
};

class TMIBHistory
{
public:
  TMIBHistory() = default;
  TMIBHistory(const TMIBHistory &) = delete;
  TMIBHistory &operator=(const TMIBHistory &) = delete;

  bool CanGoBack() const { return FIndex > 0; }
  bool CanGoForward() const { return FIndex < Count() - 1; }
  // nullptr while the history is empty.
  const TMIBHistoryItem *Current() const { return FIndex < 0 ? nullptr : FItems[std::size_t(FIndex)].get(); }
  const TMIBHistoryItem &Items(int I) const { return *FItems.at(std::size_t(I)); }
  int Count() const { return int(FItems.size()); }
  int Index() const { return FIndex; }

  // Appends a page after the current one, dropping those after it; while Replaying is set nothing
  // is added. Replaying is cleared either way.
  void Add(quint8 Kind, const QString &Value, qint32 Second);
  void Clear();
  void Back();
  void Forward();
  bool Replaying() const { return FReplaying; }
  void SetReplaying(bool Value) { FReplaying = Value; }

private:
  std::vector<std::unique_ptr<TMIBHistoryItem>> FItems;
  int FIndex = -1;
  bool FReplaying = false;
};

// The request object of a chart page (browser event 176): a chart kind 15 to 38 and the whole day
// number of the chart's date.
class TMIBRenderHelper : public TLumoraEventObject
{
public:
  TMIBRenderHelper(quint8 PageKind, qint32 Date) : PageKind(PageKind), Date(Date) {}
  quint8 PageKind;
  qint32 Date;
};
