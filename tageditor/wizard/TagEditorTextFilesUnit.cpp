// The biography and the lyrics: loaded from and saved as text files, and the lyrics' time stamps.

#include "tageditor/wizard/TagEditorTextFilesUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "tageditor/wizard/TagEditorFieldValuesUnit.h"

#include "core/journal/LoggerUnit.h"
#include "platform/MessageBoxService.h"
#include "tageditor/fields/VXAMemoUnit.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <utility>
#include <cmath>

using namespace TagEditorDialog;

namespace TagEditorDialog {

// Moves text between the page's memo fields and files, and edits time stamps in the lyrics memo.
// Loading decodes the bytes with readTextFileLines and sets the lines as one text; saving and both
// stamp commands read through memoLines, and the stamp commands write back through setMemoLines.
// InsertTimeStamp and FindTimeStampAtCaret work on a single line and touch no field. Fields are
// looked up by code at each call, so no pointer to a control outlives a rebuild of the page.
const char kTextFileFilter[] = "Text Files (*.txt);;All Files (*)";

QString textFieldName(const QString &Code)
{
  return Code == QLatin1String("TBIO") ? QStringLiteral("Biography") : QStringLiteral("Lyrics");
}

// A text file's lines: UTF-8 when the bytes are valid UTF-8, else Windows-1252; CR LF, LF and CR
// all end a line.
QStringList readTextFileLines(const QByteArray &Bytes)
{
  // Stateless makes a sequence cut off at the end an error too: a file ending in a lone E9 byte is
  // decoded again as a whole, as Windows-1252.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(Bytes);
  if (utf8.hasError()) {
    QStringDecoder ansi("windows-1252");
    text = ansi.isValid() ? ansi.decode(Bytes) : QString::fromLatin1(Bytes);
  }
  if (text.startsWith(QChar(0xfeff)))
    text.remove(0, 1);
  // CR LF has to go first: replacing CR alone would turn "a\r\nb" into three lines with an empty
  // one in the middle.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  // "a\nb\n" splits into "a", "b" and an empty rest, which is dropped here. Just one goes, so
  // blank lines before it stay, and an empty file gives no lines.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

// A memo's lines as a text file has them: a line break after the last line makes no line of its own.
QStringList memoLines(const TVXAMemo *Memo, bool *EndsWithBreak = nullptr)
{
  QStringList lines = Memo->Lines();
  // The lines "a" and "" give "a" with EndsWithBreak true; a single empty line gives an empty list
  // with false, as there is no break to put back.
  const bool ends = lines.size() > 1 && lines.last().isEmpty();
  if (ends || (lines.size() == 1 && lines.first().isEmpty()))
    lines.removeLast();
  if (EndsWithBreak)
    *EndsWithBreak = ends;
  return lines;
}

// Undoes what memoLines took off: the flag it reported must come back here, or the memo would lose
// its final line break with each stamp edit.
void setMemoLines(TVXAMemo *Memo, QStringList Lines, bool EndsWithBreak)
{
  if (EndsWithBreak)
    Lines << QString();
  Memo->SetLines(Lines);
}

} // namespace TagEditorDialog

TTagEditorTextFiles::TTagEditorTextFiles(TTagEditorWizardDialog &Dialog) : FDialog(Dialog) {}

void TTagEditorTextFiles::LoadTextFile(const QString &Code)
{
  auto *field = dynamic_cast<TMemoContainer *>(FDialog.FFields.Find(Code));
  if (!field || !field->Control->isEnabled())
    return;
  const QString filter = QString::fromLatin1(kTextFileFilter);
  const QString chosen = FChooseOpenFile
                             ? FChooseOpenFile(filter)
                             : QFileDialog::getOpenFileName(
                                   &FDialog, QStringLiteral("Load ") + textFieldName(Code),
                                   QFileInfo(FDialog.FFiles.GetFileName(FDialog.FPageIndex)).absolutePath(), filter);
  if (chosen.isEmpty())
    return;
  QFile file(chosen);
  if (!file.open(QIODevice::ReadOnly)) {
    MessageDlg(QStringLiteral("%1 could not be read: %2").arg(chosen, file.errorString()), mtError, mbOK);
    return;
  }
  QString text;
  for (const QString &line : readTextFileLines(file.readAll()))
    text += line + QStringLiteral("\r\n");
  field->Memo()->SetEditText(text);
}

QString TTagEditorTextFiles::GetDefaultTextFileName() const
{
  const TAbstractContainer *artist = FDialog.FFields.Find(QStringLiteral("TMART"));
  const TAbstractContainer *title = FDialog.FFields.Find(QStringLiteral("TITL"));
  // The two-argument arg fills both places in one pass, so a "%2" inside the artist's name stays
  // text. The fallback names stand in for a missing field, not for an empty one.
  return QStringLiteral("%1 - %2").arg(artist ? artist->GetText() : QStringLiteral("Unknown Artist"),
                                       title ? title->GetText() : QStringLiteral("Unknown Title"));
}

void TTagEditorTextFiles::SaveTextFile(const QString &Code)
{
  auto *field = dynamic_cast<TMemoContainer *>(FDialog.FFields.Find(Code));
  // A disabled field can still be saved, unlike loaded, since saving leaves its text alone.
  if (!field)
    return;
  // A name never names a folder.
  const QString name = GetDefaultTextFileName().replace(QLatin1Char('/'), QLatin1Char('_'));
  const QString proposed = QFileInfo(FDialog.FFiles.GetFileName(FDialog.FPageIndex)).absolutePath() + QLatin1Char('/') +
                           name + QStringLiteral(".txt");
  const QString filter = QString::fromLatin1(kTextFileFilter);
  const QString chosen =
      FDialog.FChooseSaveFile
          ? FDialog.FChooseSaveFile(proposed, filter)
          : QFileDialog::getSaveFileName(&FDialog, QStringLiteral("Save ") + textFieldName(Code), proposed, filter);
  if (chosen.isEmpty())
    return;
  QByteArray bytes;
  for (const QString &line : memoLines(field->Memo()))
    bytes += line.toUtf8() + "\r\n";
  QSaveFile file(chosen);
  // QSaveFile writes beside the target and replaces it in commit, so a failed write leaves an
  // existing file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    LogMessage(QStringLiteral("Tag editor: %1 could not be written: %2").arg(chosen, file.errorString()), llError);
    MessageDlg(QStringLiteral("Error saving %1 (wrong filename?)").arg(textFieldName(Code)), mtInformation, mbOK);
  }
}

QString TTagEditorTextFiles::InsertTimeStamp(const QString &Line, const QString &Stamp)
{
  QString prefix, rest = Line;
  // Each pass moves the text up to the next "]" into prefix, so the stamp lands behind the last
  // bracket pair: "[00:10][00:20]La" with "[00:30]" gives "[00:10][00:20][00:30]La". The rest gets
  // shorter every time, which ends the loop.
  while (rest.contains(QLatin1Char('[')) && rest.contains(QLatin1Char(']'))) {
    const qsizetype close = rest.indexOf(QLatin1Char(']'));
    prefix += rest.left(close + 1);
    rest.remove(0, close + 1);
  }
  return prefix + Stamp + rest;
}

bool TTagEditorTextFiles::FindTimeStampAtCaret(const QString &Line, int X, int &Start, int &End)
{
  if (Line.isEmpty())
    return false;
  // 1-based positions: the "[" at X + 1 down to X - 5, the "]" at X up to X + 6.
  Start = End = -1;
  // Scans leftwards, so the nearest "[" wins. In "[01:23]La" with X 3, positions 4 down to 1 find
  // it at 1 (Start 0), then 3 up to 9 find "]" at 7 (End 6). Columns 1 to 6 match this stamp, 0
  // and 7 do not.
  for (int position = X + 1; position >= std::max(1, X - 5); --position)
    if (position <= Line.size() && Line.at(position - 1) == QLatin1Char('[')) {
      Start = position - 1;
      break;
    }
  if (Start < 0)
    return false;
  for (int position = std::max(1, X); position <= std::min(int(Line.size()), X + 6); ++position)
    if (Line.at(position - 1) == QLatin1Char(']')) {
      End = position - 1;
      break;
    }
  // End is still -1 when no "]" was found, and lies before Start when the "]" precedes the "[";
  // both give false.
  return End >= Start;
}

void TTagEditorTextFiles::AddTimeStamp()
{
  auto *field = dynamic_cast<TMemoContainer *>(FDialog.FFields.Find(QStringLiteral("TLYRI")));
  const QString stamp = FTimeStamp ? FTimeStamp() : QString();
  if (!field || !field->Control->isEnabled() || stamp.isEmpty())
    return;
  bool endsWithBreak = false;
  QStringList lines = memoLines(field->Memo(), &endsWithBreak);
  const int y = field->Memo()->GetCaretPos().y();
  // The caret may stand on the empty last line that memoLines dropped: for "a" and a final break,
  // y is 1 with one line left. It then counts as an empty line, and the stamp is appended.
  const QString line = y >= 0 && y < lines.size() ? lines.at(y) : QString();
  if (line.isEmpty())
    lines.append(stamp);
  else if (line.contains(QLatin1Char('[')) && line.contains(QLatin1Char(']')))
    lines[y] = InsertTimeStamp(line, stamp);
  else
    lines[y] = stamp + line;
  setMemoLines(field->Memo(), lines, endsWithBreak);
}

void TTagEditorTextFiles::DeleteTimeStamp()
{
  auto *field = dynamic_cast<TMemoContainer *>(FDialog.FFields.Find(QStringLiteral("TLYRI")));
  if (!field || !field->Control->isEnabled())
    return;
  bool endsWithBreak = false;
  QStringList lines = memoLines(field->Memo(), &endsWithBreak);
  const QPoint caret = field->Memo()->GetCaretPos();
  if (caret.y() < 0 || caret.y() >= lines.size())
    return;
  int start = 0, end = 0;
  if (!FindTimeStampAtCaret(lines.at(caret.y()), caret.x(), start, end))
    return;
  // Both ends are inclusive, hence the + 1: 0 to 6 removes seven characters and leaves "La" of
  // "[01:23]La".
  lines[caret.y()].remove(start, end - start + 1);
  setMemoLines(field->Memo(), lines, endsWithBreak);
}
