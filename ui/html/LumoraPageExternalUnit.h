#pragma once

// window.external of the information pages and the detail pane: only the calls a page needs of
// the automation object (show a page, search, store a section's state, play or enqueue by id),
// each argument checked before the call goes on to the automation object's slot of the same name.
// Nothing that takes a path or opens something is offered.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class TLumoraPageExternal : public QObject
{
  Q_OBJECT

public:
  // What a numeric id names; the check asks whether a stored row has it.
  enum TRowKind { rkAlbum, rkTrack, rkGenreStyle, rkGenreCategory };
  using TRowCheck = std::function<bool(TRowKind Kind, int Id)>;

  // The section names whose collapsed state ("state_" + name in Preferences) pages store.
  static const QStringList &CollapsibleSections();
  // A whole number above 0 written with digits only.
  static bool ValidId(const QString &Id, int &Value);

  explicit TLumoraPageExternal(QObject *Automation, TRowCheck StoredRow = {}, QObject *Parent = nullptr);
  void SetAutomation(QObject *Automation) { FAutomation = Automation; }
  void SetRowCheck(TRowCheck StoredRow) { FStoredRow = std::move(StoredRow); }

public slots:
  void ShowArtist(const QString &AArtist);
  void ShowAlbumLink(const QString &AAlbumID);
  void ShowGenre(const QString &AGenre);
  void ShowYear(const QString &AYear);
  void ShowLabel(const QString &ALabel);
  void ShowCountry(const QString &ACountry);
  void ShowGenreStyle(const QString &AStyle);
  void ShowGenreCategory(const QString &ACategoryID);
  void ShowTrack(const QString &ATrackID);
  void ShowStatistics();
  void ShowGenreOverview();
  void ShowAllCountries();
  void ShowAllPublishers();
  void Search(const QString &ASearchString, int ASearchType);
  void SetCollapsedState(const QString &AName, int AState);
  void PlayAlbum(const QString &AAlbumID);
  void PlayItem(const QString &ADetailID);
  void EnqueueAlbum(const QString &AAlbumID);
  void EnqueueAlbumNext(const QString &AAlbumID);

private:
  bool storedId(const QString &Text, TRowKind Kind, int &Id) const;
  void forwardText(const char *Method, const QString &Text);
  void forwardId(const char *Method, const QString &Id, TRowKind Kind);
  void forward(const char *Method);

  QPointer<QObject> FAutomation;
  TRowCheck FStoredRow;
};
