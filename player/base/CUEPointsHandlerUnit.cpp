/*
 * Keeps a cue sheet both as XML text and as a parsed tree, and answers questions about its entries
 * from the tree. Entries are numbered from 0 and carry only lengths, so start and end times come
 * from adding up the lengths before them. Reads go through value and changes through setValue,
 * which writes the text anew from the tree so that the two stay in step. Without a loaded sheet
 * the getters return empty or neutral values, and changes do nothing.
 */
#include "player/base/CUEPointsHandlerUnit.h"

#include "core/files/VXAClassHelperUnit.h"
#include "ui/translation/SimpleXMLUnit.h"

#include <cmath>

namespace {

int ToInt(const QString &Text, int Fallback)
{
  // Missing, empty or non-numeric text all end in Fallback, so callers need no check of their own.
  bool ok = false;
  const int value = Text.trimmed().toInt(&ok, 10);
  return ok ? value : Fallback;
}

void WriteNode(const TxmlNode &Node, QString &Out)
{
  Out += QLatin1Char('<') + Node.Name;
  Out += QLatin1Char('>');
  // Text is written only for a node without children, and encoded so that characters such as "<"
  // or "&" do not break the markup.
  if (Node.ChildCount() == 0)
    Out += TVXAClassHelper::XMLEncode(Node.Text);
  for (int i = 1; i <= Node.ChildCount(); ++i)
    WriteNode(*Node.Child(i), Out);
  Out += QStringLiteral("</") + Node.Name + QLatin1Char('>');
}

} // namespace

TCUEPointsHandler::TCUEPointsHandler() = default;
TCUEPointsHandler::~TCUEPointsHandler() = default;

void TCUEPointsHandler::LoadFromText(const QString &Xml)
{
  // Text that cannot be parsed is dropped again below, so a non-empty FText means that there is a
  // tree.
  FText = Xml;
  FRoot.reset();
  if (Xml.isEmpty())
    return;
  TxmlParserMS parser;
  FRoot = parser.Parse(Xml);
  if (!FRoot)
    FText.clear();
}

TxmlNode *TCUEPointsHandler::entry(int Index) const
{
  if (!FRoot || Index < 0)
    return nullptr;
  // The tree numbers children from 1, the callers from 0.
  return FRoot->Child(Index + 1);
}

QString TCUEPointsHandler::value(int Index, const QString &Name) const
{
  TxmlNode *node = entry(Index);
  if (!node)
    return QString();
  TxmlNode *child = node->ChildByName(Name);
  return child ? child->Text : QString();
}

void TCUEPointsHandler::setValue(int Index, const QString &Name, const QString &Value)
{
  TxmlNode *node = entry(Index);
  if (!node)
    return;
  TxmlNode *child = node->ChildByName(Name);
  // An entry that lacks the element gets it, so a rating or genre can be set for the first time.
  if (!child)
    child = node->AddChild(Name);
  child->Text = Value;
  FText.clear();
  WriteNode(*FRoot, FText);
}

// -1 means that no sheet is loaded, 0 that the sheet has no entries; loops up to the count run
// zero times for both.
int TCUEPointsHandler::GetCount() const { return FRoot ? FRoot->ChildCount() : -1; }

int TCUEPointsHandler::GetEnd(int Index) const
{
  if (!FRoot)
    return -1;
  // Lengths of 100 and 150 give ends of 100 and 250. An index past the last entry gives the total
  // length.
  int sum = 0;
  for (int i = 0; i <= Index && i < GetCount(); ++i)
    sum += GetLength(i);
  return sum;
}

int TCUEPointsHandler::GetLength(int Index) const
{
  if (!FRoot || Index < 0)
    return 0;
  return ToInt(value(Index, QStringLiteral("SongLength")), 0);
}

int TCUEPointsHandler::GetTotalLength() const { return FRoot ? GetEnd(GetCount() - 1) : 0; }

QString TCUEPointsHandler::GetLengthText(int Index) const
{
  return TVXAClassHelper::FormatDuration(GetLength(Index) >= 3600, GetLength(Index));
}
QString TCUEPointsHandler::GetArtist(int Index) const { return value(Index, QStringLiteral("Artist")); }
QString TCUEPointsHandler::GetTitle(int Index) const { return value(Index, QStringLiteral("Title")); }
QString TCUEPointsHandler::GetRemix(int Index) const { return value(Index, QStringLiteral("Remix")); }
QString TCUEPointsHandler::GetSubtitle(int Index) const { return value(Index, QStringLiteral("Subtitle")); }
QString TCUEPointsHandler::GetGenre(int Index) const { return value(Index, QStringLiteral("Genre")); }

quint8 TCUEPointsHandler::GetRating(int Index) const
{
  // Bounded before the cast, since 256 would otherwise wrap round to 0.
  return static_cast<quint8>(qBound(0, ToInt(value(Index, QStringLiteral("Rating")), 0), 255));
}

int TCUEPointsHandler::GetReleaseYear(int Index) const
{
  if (!entry(Index))
    return -1;
  return ToInt(value(Index, QStringLiteral("ReleaseYear")), -1);
}

QString TCUEPointsHandler::GetDisplayTitle(int Index) const
{
  if (!FRoot)
    return QString();
  QString artist = GetArtist(Index);
  QString title = GetTitle(Index);
  if (artist.isEmpty())
    artist = QStringLiteral("Unknown artist");
  if (title.isEmpty())
    title = QStringLiteral("Unknown title");
  // Artist and title are filled in by one call, so a "%2" inside an artist's name is not taken for
  // a placeholder.
  QString text = QStringLiteral("%1. %2 - %3").arg(Index + 1).arg(artist, title);
  const QString remix = GetRemix(Index);
  if (!remix.isEmpty())
    text += QStringLiteral(" (") + remix + QLatin1Char(')');
  return text;
}

void TCUEPointsHandler::SetRating(int Index, quint8 Rating)
{
  setValue(Index, QStringLiteral("Rating"), QString::number(Rating));
}

void TCUEPointsHandler::SetGenre(int Index, const QString &Genre) { setValue(Index, QStringLiteral("Genre"), Genre); }

bool TCUEPointsHandler::HasTimedEntries() const
{
  if (!FRoot || FText.isEmpty())
    return false;
  // One entry with a length is enough; if all are 0, no position can be matched to an entry.
  for (int i = 0; i < GetCount(); ++i)
    if (GetLength(i) != 0)
      return true;
  return false;
}

quint8 TCUEPointsHandler::GetAverageRating() const
{
  if (!FRoot)
    return 0;
  int sum = 0;
  int count = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const int rating = GetRating(i);
    sum += rating;
    // Unrated entries are left out of the average instead of pulling it down.
    if (rating != 0)
      ++count;
  }
  if (count == 0)
    return 0;
  // One star is 51, so 255 is five. Ratings of 255, 0 and 102 give 357 / 2 / 51 = 3.5 stars,
  // returned as 178 because the cast cuts 178.5.
  const double stars = static_cast<double>(sum) / count / 51.0;
  double whole = std::floor(stars);
  const double fraction = stars - whole;
  // Rounds to the nearest half star: 3.2 becomes 3, 3.3 becomes 3.5 and 3.8 becomes 4.
  if (fraction >= 0.75)
    whole += 1.0;
  else if (fraction >= 0.25)
    whole += 0.5;
  whole = qMin(whole, 5.0);
  return static_cast<quint8>(whole * 51.0);
}
