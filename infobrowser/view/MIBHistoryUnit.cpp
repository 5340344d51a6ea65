/*
 * Keeps the visited pages as a list with a current position and makes their captions. A new page
 * cuts off the entries after the position, while stepping back or forward moves only the index.
 * Captions lead from the page kind through a table to a translated text, with names looked up when
 * the caption is made.
 */
#include "infobrowser/view/MIBHistoryUnit.h"

#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"

namespace MIBHistoryUnit {

// The "MIB" text of each page kind that has a caption, and whether the caption names its value.
struct TKindCaption
{
  quint8 Kind;
  int Text;
  bool WithValue;
};
// Text is not always the kind: from kind 9 on it is one less. A kind without a row has an empty
// KindText, and GetCaption leaves its argument untouched.
constexpr TKindCaption kCaptions[] = {
    {1, 1, true},  {2, 2, true},   {3, 3, true},   {4, 4, true},   {5, 5, true},    {6, 6, true},    {7, 7, false},
    {9, 8, false}, {10, 9, false}, {11, 10, true}, {12, 11, true}, {13, 12, false}, {14, 13, false},
};

const TKindCaption *FindCaption(quint8 Kind)
{
  for (const TKindCaption &caption : kCaptions)
    if (caption.Kind == Kind)
      return &caption;
  return nullptr;
}

QString MIBHistoryText(int Index) { return L2TranslationEngine().GetCategoryString(QStringLiteral("MIB"), Index); }

} // namespace MIBHistoryUnit

using namespace MIBHistoryUnit;

QString TMIBHistoryItem::KindText(quint8 Kind)
{
  const TKindCaption *caption = FindCaption(Kind);
  return caption ? MIBHistoryText(caption->Text) : QString();
}

void TMIBHistoryItem::GetCaption(QString &Caption, TMIBDataModule *Module) const
{
  const TKindCaption *caption = FindCaption(FPageKind);
  if (!caption)
    return;
  if (!caption->WithValue) {
    Caption = MIBHistoryText(caption->Text);
    return;
  }
  QString value = FValue;
  TMIBDataModule *information = Module ? Module : (L2Global() ? L2Global()->GetMIBDataModule() : nullptr);
  try {
    if (FPageKind == 1 && information) {
      value = information->ResolveArtistReference(FValue);
    } else if (FPageKind == 2) {
      bool number = false;
      // An album's value is its id; a value that is no number is looked up as 0.
      const int album = FValue.toInt(&number);
      QString artist;
      value.clear();
      if (information)
        information->GetAlbumArtistAndName(number ? album : 0, artist, value);
    }
  } catch (const std::exception &) {
    // A name that cannot be read leaves the caption with the value as it is.
  }
  Caption = Format(MIBHistoryText(caption->Text) + QStringLiteral(": %s"), {value});
}

void TMIBHistory::Add(quint8 Kind, const QString &Value, qint32 Second)
{
  if (!FReplaying) {
    // With five entries and FIndex 2, entries 3 and 4 go and the new one becomes index 3.
    FItems.erase(FItems.begin() + (FIndex + 1), FItems.end());
    FItems.push_back(std::make_unique<TMIBHistoryItem>(Kind, Value, Second));
    FIndex = Count() - 1;
  }
  // The flag covers one Add, so the page after a replay is recorded again.
  FReplaying = false;
}

void TMIBHistory::Clear()
{
  FItems.clear();
  // With -1, the next Add erases from the very start of the list.
  FIndex = -1;
}

void TMIBHistory::Back()
{
  if (CanGoBack())
    --FIndex;
}

void TMIBHistory::Forward()
{
  if (CanGoForward())
    ++FIndex;
}
