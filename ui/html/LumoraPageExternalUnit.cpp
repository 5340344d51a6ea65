/*
 * Lets a page call the automation object's slots by name, checking arguments before they go on.
 * Most slots hand over to one of three forwarders, for no argument, a text or an id; those whose
 * target slot takes an int check and invoke by themselves. A refused argument, or an automation
 * object that is unset or already destroyed, ends the call silently, so the page gets no error.
 * Calls run directly and have finished when the page's slot returns. Slot names and argument types
 * are matched only at run time, so renaming a target slot still compiles but breaks the call.
 */
#include "ui/html/LumoraPageExternalUnit.h"

#include <QMetaObject>

namespace LumoraPageExternalUnit {

// Longer texts are no name a page shows.
constexpr int kMaxText = 1024;

// The limit counts UTF-16 units: 1024 pass, 1025 do not. Tabs and line breaks lie below 0x20 and
// are refused too. The text is trimmed only for the emptiness test, so outer spaces are passed on.
bool PlainText(const QString &Text)
{
  if (Text.trimmed().isEmpty() || Text.size() > kMaxText)
    return false;
  for (const QChar c : Text)
    if (c.unicode() < 0x20)
      return false;
  return true;
}

} // namespace LumoraPageExternalUnit

using namespace LumoraPageExternalUnit;

// SetCollapsedState compares with this list exactly, case included; a section missing here cannot
// have its state stored.
const QStringList &TLumoraPageExternal::CollapsibleSections()
{
  static const QStringList names = {"taskskey",    "suggkey",  "favkey",    "albkey",      "lyrkey",    "biokeynp",
                                    "smytaskskey", "biokey",   "smylyrkey", "subtrkey",    "phistkey",  "filekey",
                                    "albtaskskey", "trackkey", "revkey",    "arttaskskey", "artbiokey", "artdetkey"};
  return names;
}

bool TLumoraPageExternal::ValidId(const QString &Id, int &Value)
{
  const QString text = Id.trimmed();
  // Nine digits at most give 999999999, which fits an int, so the conversion below cannot
  // overflow.
  if (text.isEmpty() || text.size() > 9)
    return false;
  // Digits only: no sign, no spaces inside, no hexadecimal or exponent forms.
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  bool ok = false;
  Value = text.toInt(&ok);
  // Zero fails here although it is all digits; " 007 " passes as 7.
  return ok && Value > 0;
}

TLumoraPageExternal::TLumoraPageExternal(QObject *Automation, TRowCheck StoredRow, QObject *Parent)
    : QObject(Parent), FAutomation(Automation), FStoredRow(std::move(StoredRow))
{
  setObjectName(QStringLiteral("external"));
}

// The form is checked first, so the row check sees only positive numbers. Without a row check,
// each well-formed id is accepted.
bool TLumoraPageExternal::storedId(const QString &Text, TRowKind Kind, int &Id) const
{
  return ValidId(Text, Id) && (!FStoredRow || FStoredRow(Kind, Id));
}

void TLumoraPageExternal::forward(const char *Method)
{
  if (FAutomation)
    QMetaObject::invokeMethod(FAutomation, Method, Qt::DirectConnection);
}

void TLumoraPageExternal::forwardText(const char *Method, const QString &Text)
{
  if (FAutomation && PlainText(Text))
    QMetaObject::invokeMethod(FAutomation, Method, Qt::DirectConnection, Q_ARG(QString, Text));
}

void TLumoraPageExternal::forwardId(const char *Method, const QString &Id, TRowKind Kind)
{
  int value = 0;
  // Sends the parsed number written anew, not the page's text: " 0042 " arrives as "42".
  if (FAutomation && storedId(Id, Kind, value))
    QMetaObject::invokeMethod(FAutomation, Method, Qt::DirectConnection, Q_ARG(QString, QString::number(value)));
}

void TLumoraPageExternal::ShowArtist(const QString &AArtist) { forwardText("ShowArtist", AArtist); }
void TLumoraPageExternal::ShowAlbumLink(const QString &AAlbumID) { forwardId("ShowAlbumLink", AAlbumID, rkAlbum); }
void TLumoraPageExternal::ShowGenre(const QString &AGenre) { forwardText("ShowGenre", AGenre); }
void TLumoraPageExternal::ShowLabel(const QString &ALabel) { forwardText("ShowLabel", ALabel); }
void TLumoraPageExternal::ShowCountry(const QString &ACountry) { forwardText("ShowCountry", ACountry); }
void TLumoraPageExternal::ShowGenreStyle(const QString &AStyle) { forwardId("ShowGenreStyle", AStyle, rkGenreStyle); }
void TLumoraPageExternal::ShowGenreCategory(const QString &ACategoryID)
{
  forwardId("ShowGenreCategory", ACategoryID, rkGenreCategory);
}
void TLumoraPageExternal::PlayAlbum(const QString &AAlbumID) { forwardId("PlayAlbum", AAlbumID, rkAlbum); }
void TLumoraPageExternal::PlayItem(const QString &ADetailID) { forwardId("PlayItem", ADetailID, rkTrack); }
void TLumoraPageExternal::EnqueueAlbum(const QString &AAlbumID) { forwardId("EnqueueAlbum", AAlbumID, rkAlbum); }
void TLumoraPageExternal::EnqueueAlbumNext(const QString &AAlbumID)
{
  forwardId("EnqueueAlbumNext", AAlbumID, rkAlbum);
}
void TLumoraPageExternal::ShowStatistics() { forward("ShowStatistics"); }
void TLumoraPageExternal::ShowGenreOverview() { forward("ShowGenreOverview"); }
void TLumoraPageExternal::ShowAllCountries() { forward("ShowAllCountries"); }
void TLumoraPageExternal::ShowAllPublishers() { forward("ShowAllPublishers"); }

// A year names no stored row, so only its form is checked; "01999" goes on as "1999".
void TLumoraPageExternal::ShowYear(const QString &AYear)
{
  int year = 0;
  if (ValidId(AYear, year))
    forwardText("ShowYear", QString::number(year));
}

// Cannot use forwardId, which sends a QString, because this target slot takes an int.
void TLumoraPageExternal::ShowTrack(const QString &ATrackID)
{
  int id = 0;
  if (FAutomation && storedId(ATrackID, rkTrack, id))
    QMetaObject::invokeMethod(FAutomation, "ShowTrack", Qt::DirectConnection, Q_ARG(int, id));
}

void TLumoraPageExternal::Search(const QString &ASearchString, int ASearchType)
{
  // The field masks of the search page: 1 to 255.
  if (FAutomation && PlainText(ASearchString) && ASearchType > 0 && ASearchType <= 255)
    QMetaObject::invokeMethod(FAutomation, "Search", Qt::DirectConnection, Q_ARG(QString, ASearchString),
                              Q_ARG(int, ASearchType));
}

void TLumoraPageExternal::SetCollapsedState(const QString &AName, int AState)
{
  // A page names only its own sections, folded or open.
  if (FAutomation && CollapsibleSections().contains(AName) && (AState == 0 || AState == 1))
    QMetaObject::invokeMethod(FAutomation, "SetCollapsedState", Qt::DirectConnection, Q_ARG(QString, AName),
                              Q_ARG(int, AState));
}
