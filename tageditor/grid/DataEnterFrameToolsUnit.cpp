// The grid's cell tools: single cells through the clipboard, clearing, the extract actions that
// split a cell's text into other columns, and filename-to-tag.

#include "tageditor/grid/DataEnterFrameToolsUnit.h"

#include "tageditor/grid/DataEnterFrameUnit.h"

#include "database/management/MultipleArtistsUnit.h"

#include "tageditor/grid/SubtrackWizardDialogUnit.h"
#include "audiofile/mp3tools/BPMDetectUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "tagtools/filename/FilenameToTagUnit.h"
#include "ui/dialogs/FormSettingsUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/trees/VXATreeHelperUnit.h"
#include "ui/trees/VirtualButtonTree.h"

#include <QFileInfo>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QLabel>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>

namespace DataEnterFrameTools {

using H = TVXAClassHelper;

// The cell a kind is cleared to.
QVariant emptyCell(quint8 Kind)
{
  // CopyCell turns a null number cell into the same -1, so a cleared number and one that was not
  // set give the same text when copied. The default branch covers ratings and the remaining kinds.
  switch (Kind) {
  case ckText: return QString();
  case ckNumber: return -1;
  default: return 0;
  }
}

// Where filename-to-tag puts the value of each field code: a text, or a number (decimal, 0 when it
// is none). The original file name has no column.
struct TFN2TCell
{
  // An empty string, not a null pointer, marks a field without a code; the filter for kFN2TCells
  // reads the first character and so needs a valid pointer.
  const char *Code;
  const char *FieldId;
  // Decides in FilenameToTag whether the value goes through SetCellInteger or SetCellText.
  bool Number;
};

// The table include passes the Kind argument as a stringized token, so the test is on its
// spelling: only a field declared with exactly Number counts, and other kinds are handled as text.
constexpr bool isNumberKind(std::string_view Kind) { return Kind == "Number"; }

// Every field of the track-field table, with or without a code; the cells are those with one.
constexpr TFN2TCell kFieldCodes[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, ...) {Code, Id, false},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, ...)                      \
  {Code, Id, isNumberKind(#Kind)},
#include "core/TrackFieldTable.def"
};

// Built at compile time. The array size comes from counting the rows with a code, and the loop
// then copies the rows that pass the same test. The two tests must stay equal: with codes "a", ""
// and "b" both give 2. A looser loop would write past the end, a stricter one would leave entries
// with a null Code.
constexpr auto kFN2TCells = [] {
  std::array<TFN2TCell, size_t(std::count_if(std::begin(kFieldCodes), std::end(kFieldCodes),
                                             [](const TFN2TCell &Row) { return *Row.Code != 0; }))>
      cells{};
  size_t at = 0;
  for (const TFN2TCell &row : kFieldCodes)
    if (*row.Code)
      cells[at++] = row;
  return cells;
}();

} // namespace DataEnterFrameTools

using namespace DataEnterFrameTools;

// The frame is the context object of the connections, so they end with it. Most lambdas also
// capture this, so the tools must exist for as long as those actions can fire. The two
// filename-to-tag actions go to the frame's own slots instead of to a method here.
TDataEnterFrameTools::TDataEnterFrameTools(TDataEnterFrame &Frame) : FFrame(Frame)
{
  FFrame.FN2TAction = FFrame.makeAction("FN2TAction", QStringLiteral("Filename to Tag (Non Verbose)"));
  FFrame.FN2TVerboseAction = FFrame.makeAction("FN2TVerboseAction", QStringLiteral("Filename to Tag (Verbose)"));
  QObject::connect(FFrame.FN2TAction, &QAction::triggered, &FFrame, &TDataEnterFrame::FN2TActionExecute);
  QObject::connect(FFrame.FN2TVerboseAction, &QAction::triggered, &FFrame, &TDataEnterFrame::FN2TVerboseActionExecute);
  FFrame.CopyAction = FFrame.makeAction("CopyAction", QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
  FFrame.PasteAction = FFrame.makeAction("PasteAction", QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
  FFrame.CutAction = FFrame.makeAction("CutAction", QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
  QObject::connect(FFrame.CopyAction, &QAction::triggered, &FFrame, [this] { CopyCell(); });
  QObject::connect(FFrame.PasteAction, &QAction::triggered, &FFrame, [this] { PasteCell(); });
  QObject::connect(FFrame.CutAction, &QAction::triggered, &FFrame, [this] { CutCell(); });
  FFrame.UseCapitalizerAction =
      FFrame.makeAction("UseCapitalizerAction", QStringLiteral("Use Capitalizer/Word Replacer"));
  FFrame.UseCapitalizerAction->setCheckable(true);
  // The stored setting is applied before toggled is connected, so setting up the action does not
  // write the value straight back.
  FFrame.UseCapitalizerAction->setChecked(FormSettings().GetUseCapitalizer());
  QObject::connect(FFrame.UseCapitalizerAction, &QAction::toggled, &FFrame,
                   [](bool On) { FormSettings().SetUseCapitalizer(On); });
  FFrame.ExtractRemixAction = FFrame.makeAction("ExtractRemixAction", QStringLiteral("Extract Title (Remix)"));
  FFrame.ExtractSubtitleAction = FFrame.makeAction("ExtractSubtitleAction", QStringLiteral("Extract Title (Subtitle)"));
  FFrame.ExtractArtistTitleAction =
      FFrame.makeAction("ExtractArtistTitleAction", QStringLiteral("Extract Artist-Title"));
  FFrame.ExtractArtistTitleSlashAction =
      FFrame.makeAction("ExtractArtistTitleSlashAction", QStringLiteral("Extract Artist/Title"));
  FFrame.ExtractTitleArtistAction =
      FFrame.makeAction("ExtractTitleArtistAction", QStringLiteral("Extract Title-Artist"));
  FFrame.ExtractTitleArtistSlashAction =
      FFrame.makeAction("ExtractTitleArtistSlashAction", QStringLiteral("Extract Title/Artist"));
  FFrame.ExtractArtistsAction = FFrame.makeAction("ExtractArtistsAction", QStringLiteral("Extract Multiple Artists"));
  QObject::connect(FFrame.ExtractArtistsAction, &QAction::triggered, &FFrame, [this] { ExtractMultipleArtists(); });
  FFrame.ExtractRemixAction->setEnabled(false);
  QObject::connect(FFrame.ExtractRemixAction, &QAction::triggered, &FFrame,
                   [this] { ExtractBracketedPart(QStringLiteral("cn_remix")); });
  QObject::connect(FFrame.ExtractSubtitleAction, &QAction::triggered, &FFrame,
                   [this] { ExtractBracketedPart(QStringLiteral("cn_subtitle")); });
  QObject::connect(FFrame.ExtractArtistTitleAction, &QAction::triggered, &FFrame,
                   [this] { ExtractArtistTitle(QStringLiteral("-"), false); });
  QObject::connect(FFrame.ExtractArtistTitleSlashAction, &QAction::triggered, &FFrame,
                   [this] { ExtractArtistTitle(QStringLiteral("/"), false); });
  QObject::connect(FFrame.ExtractTitleArtistAction, &QAction::triggered, &FFrame,
                   [this] { ExtractArtistTitle(QStringLiteral("-"), true); });
  QObject::connect(FFrame.ExtractTitleArtistSlashAction, &QAction::triggered, &FFrame,
                   [this] { ExtractArtistTitle(QStringLiteral("/"), true); });
  // The subtracks it saves wait as a subtrack job that the next apply writes with the file's tags.
  FFrame.SubtrackEditorAction = FFrame.makeAction("SubtrackEditorAction", QStringLiteral("Edit Subtracks"));
  // Until a row whose file is there is focused.
  FFrame.SubtrackEditorAction->setEnabled(false);
  QObject::connect(FFrame.SubtrackEditorAction, &QAction::triggered, &FFrame, [this] {
    // The file is checked again when the action fires, because it may have disappeared since the
    // action was enabled.
    if (const QString file = FFrame.GetFocusedFileName(); !file.isEmpty() && QFileInfo::exists(file))
      TSubtrackWizardDialog::Execute(file, &FFrame);
  });
}

QString TDataEnterFrameTools::CorrectedText(const QString &Text) const
{
  // Without the global object there is no autocorrect to call, so the text passes through
  // unchanged, just as with the option off.
  if (!FFrame.UseCapitalizerAction->isChecked() || !L2Global())
    return Text;
  // The result starts as the input, so it still holds the text if the autocorrect writes nothing
  // to it.
  QString result = Text;
  L2Global()->ApplyAutoCorrect(true, Text, result, FFN2TRunning);
  return result;
}

// The kind decides the text: text cells go out as they are, ratings are converted from the stored
// byte to a rating value, and other values become decimal numbers. A ckOther cell yields an empty
// text, which still replaces the clipboard's content.
void TDataEnterFrameTools::CopyCell()
{
  const int row = FFrame.focusedRow(), column = FFrame.focusedColumn();
  if (row < 0 || column < 0)
    return;
  const QVariant cell = FFrame.FModel->Cell(row, column);
  const quint8 kind = FFrame.FModel->ColumnKind(column);
  QString text;
  if (kind == ckText)
    text = cell.toString();
  else if (kind == ckRating)
    text = QString::number(H::ByteToRatingValue(static_cast<quint8>(cell.toInt())));
  else if (kind != ckOther)
    text = QString::number(cell.isNull() ? (kind == ckNumber ? -1 : 0) : cell.toInt());
  QApplication::clipboard()->setText(text);
}

void TDataEnterFrameTools::CutCell()
{
  // A ckOther column is refused before anything happens, so neither the snapshot nor the clipboard
  // is touched for it.
  const int row = FFrame.focusedRow(), column = FFrame.focusedColumn();
  if (row < 0 || column < 0 || FFrame.FModel->ColumnKind(column) == ckOther)
    return;
  // The order matters: the snapshot needs the cell's old value, and the copy must come before the
  // clearing or the clipboard would receive the emptied cell.
  FFrame.TakeSnapshot();
  CopyCell();
  FFrame.FModel->SetCell(row, column, emptyCell(FFrame.FModel->ColumnKind(column)));
}

void TDataEnterFrameTools::PasteCell()
{
  const int column = FFrame.focusedColumn();
  if (column < 0)
    return;
  // A clipboard that is empty or holds only white space ends the paste here, so pasting cannot be
  // used to empty cells.
  const QString text = QApplication::clipboard()->text().trimmed();
  if (text.isEmpty())
    return;
  // With no row selected, the focused row alone is the target; ClearSelectedCells,
  // ExtractBracketedPart and CalculateBPM choose their rows in the same way.
  QList<int> rows = FFrame.selectedRows();
  if (rows.isEmpty() && FFrame.focusedRow() >= 0)
    rows << FFrame.focusedRow();
  for (const int row : std::as_const(rows)) {
    // The table paste's rules by kind: a quality of 0 to 5 only, a level of the scale.
    FFrame.pasteValue(row, column, text);
    FFrame.setSortOrderOf(row, column, text);
  }
}

void TDataEnterFrameTools::ClearSelectedCells()
{
  const int column = FFrame.focusedColumn();
  if (column < 0 || FFrame.FModel->ColumnKind(column) == ckOther)
    return;
  QList<int> rows = FFrame.selectedRows();
  if (rows.isEmpty() && FFrame.focusedRow() >= 0)
    rows << FFrame.focusedRow();
  // The empty value depends on the column's kind, and setSortOrderOf gets an empty text where
  // PasteCell hands it the pasted one.
  for (const int row : std::as_const(rows)) {
    FFrame.FModel->SetCell(row, column, emptyCell(FFrame.FModel->ColumnKind(column)));
    FFrame.setSortOrderOf(row, column, QString());
  }
}

void TDataEnterFrameTools::ExtractArtistTitle(const QString &Separator, bool TitleFirst)
{
  // Ends a running cell edit first, so that no editor is open on a cell that is read or replaced
  // below.
  FFrame.EndCellEdit();
  const int column = FFrame.focusedColumn();
  if (column < 0)
    return;
  FFrame.TakeSnapshot();
  // Works on the selected rows only, without falling back to the focused one. The text is a copy
  // taken before any write, so the focused column may itself be the artist or title column.
  for (const int row : FFrame.selectedRows()) {
    const QString text = FFrame.FModel->Cell(row, column).toString();
    // Only the first separator splits: "A/B/C" with "/" gives at = 1, left "A" and right "B/C". A
    // row without the separator keeps its cells.
    const qsizetype at = text.indexOf(Separator);
    if (at < 0)
      continue;
    const QString left = CorrectedText(text.left(at));
    const QString right = CorrectedText(text.mid(at + Separator.size()));
    FFrame.SetCellText(TitleFirst ? QStringLiteral("cn_title") : QStringLiteral("cn_artist"), left, false, row);
    FFrame.SetCellText(TitleFirst ? QStringLiteral("cn_artist") : QStringLiteral("cn_title"), right, false, row);
  }
}

void TDataEnterFrameTools::ExtractMultipleArtists()
{
  FFrame.EndCellEdit();
  const int column = FFrame.focusedColumn();
  if (column < 0 || FFrame.FModel->ColumnKind(column) != ckText)
    return;
  FFrame.TakeSnapshot();
  for (const int row : FFrame.selectedRows()) {
    // The splitter returns artists and joiners as parallel lists. The joiners are read with
    // value(i), which gives an empty string if that list is the shorter one.
    const TExtractArtistsClass split(FFrame.FModel->Cell(row, column).toString());
    TMultipleArtists artists;
    if (split.HasSeveralArtists())
      for (qsizetype i = 0; i < split.Artists().size(); ++i)
        artists.AddArtist(split.Joiners().value(i).trimmed(), split.Artists().at(i).trimmed());
    // The collected list decides, not the splitter. For a single artist the list stays empty, so
    // the flag and the stored list are both reset and an earlier artist list cannot outlast the
    // new result, while the visible text stays as it was.
    const bool several = artists.IsMultiple();
    FFrame.FModel->SetCell(row, kMultipleArtistsCell, several);
    FFrame.FModel->SetCell(row, kArtistsCell, several ? artists.GetStoredText() : QString());
    if (several)
      FFrame.FModel->SetCell(row, column, artists.GetDisplayText());
  }
  // The model is told once after the loop, since the hidden artist cells were changed along with
  // the visible column.
  FFrame.FModel->AllCellsChanged();
}

void TDataEnterFrameTools::ExtractBracketedPart(const QString &TargetId)
{
  FFrame.EndCellEdit();
  const int column = FFrame.focusedColumn();
  if (column < 0 || FFrame.FModel->ColumnKind(column) != ckText)
    return;
  FFrame.TakeSnapshot();
  QList<int> rows = FFrame.selectedRows();
  if (rows.isEmpty() && FFrame.focusedRow() >= 0)
    rows << FFrame.focusedRow();
  // Round brackets are tried before square ones, wherever they stand. For "Song (Live) [Mix]" a is
  // 5 and b is 10, so the part is "Live" and the cell keeps "Song " joined to " [Mix]".
  for (const int row : std::as_const(rows)) {
    const QString text = FFrame.FModel->Cell(row, column).toString();
    // The first complete pair, its opening before its closing bracket; the rest stays for a
    // second run, so that no text is lost.
    for (const auto &[open, close] :
         {std::pair{QLatin1Char('('), QLatin1Char(')')}, std::pair{QLatin1Char('['), QLatin1Char(']')}}) {
      const qsizetype a = text.indexOf(open);
      // The search for the closing bracket starts after the opening one, so a stray ")" earlier in
      // the text is not taken as its partner.
      const qsizetype b = a < 0 ? -1 : text.indexOf(close, a + 1);
      if (b < 0)
        continue;
      const QString part = text.mid(a + 1, b - a - 1);
      // A blank pair such as "()" stays in the text, and the loop moves on to the square brackets.
      if (part.trimmed().isEmpty())
        continue;
      FFrame.FModel->SetCell(row, column, text.left(a) + text.mid(b + 1));
      FFrame.SetCellText(TargetId, CorrectedText(part), false, row);
      break;
    }
  }
}

QString TDataEnterFrameTools::bpmFileOf(int Row) const
{
  // In this mode the row number is also the index into the file list. A missing list or a row
  // beyond its end gives an empty name, which CalculateBPM skips.
  if (FFrame.FMode == demFiles)
    return FFrame.FFileList && Row < FFrame.FFileList->GetCount() ? FFrame.FFileList->GetFileName(Row) : QString();
  const QString path = FFrame.GetCellText(QStringLiteral("cn_path"), Row);
  const QString name = FFrame.GetCellText(QStringLiteral("cn_filename"), Row);
  if (name.isEmpty())
    return QString();
  // Adds a slash only where one is needed: "/music" and "/music/" with "a.mp3" both give
  // "/music/a.mp3", and an empty path gives the bare name.
  return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path + name : path + QLatin1Char('/') + name;
}

void TDataEnterFrameTools::CalculateBPM()
{
  FFrame.EndCellEdit();
  // Without a BPM column there is no cell for the result, so no file is decoded.
  if (FFrame.IndexOfColumn(QStringLiteral("cn_bpm")) < 0)
    return;
  QList<int> rows = FFrame.selectedRows();
  if (rows.isEmpty() && FFrame.focusedRow() >= 0)
    rows << FFrame.focusedRow();
  if (rows.isEmpty())
    return;
  const int range = FormSettings().GetMinBPM();
  // Each file is decoded whole, which takes a while: the detection runs beside the window, which
  // shows how far it got and stops at Cancel.
  TSmallProgressForm progress(FFrame.window());
  progress.setWindowTitle(QStringLiteral("Calculate BPM"));
  // The event loop below keeps handling user input, so the modal form is what keeps the user from
  // changing the grid while the collected row numbers are in use.
  progress.setModal(true);
  progress.ShowFilenameLabel();
  progress.show();
  // Restores the cursor on every way out of the method, including the break after Cancel; override
  // cursors stack, so each set needs its own restore.
  struct TWaitCursor
  {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  } cursor;
  const int count = static_cast<int>(rows.size());
  for (int i = 0; i < count && !progress.CancelRequested(); ++i) {
    const int row = rows.at(i);
    const QString file = bpmFileOf(row);
    // The bar counts finished files while the text names the current one: for the second of three
    // files it gets 1 of 3 and says "2 of 3".
    progress.SetProgress(i, count, QStringLiteral("Calculating BPM (%1 of %2)").arg(i + 1).arg(count));
    progress.FilenameLabel()->setText(file);
    if (file.isEmpty())
      continue;
    double tempo = 0;
    // The thread writes to the local tempo through a reference and polls the form's cancel flag
    // through a pointer. Both must outlive it, which the wait() below ensures; the file name and
    // range are copied.
    std::unique_ptr<QThread> worker(QThread::create(
        [&tempo, file, range, cancel = &progress.CancelRequested()] { tempo = DetectBPM(file, range, cancel); }));
    QEventLoop wait;
    // Connected before the start so that the signal cannot be missed. It comes from the worker
    // thread and is queued to this one, so a detection that ends before exec() begins still ends
    // the loop.
    QObject::connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit);
    worker->start();
    wait.exec();
    // The finished signal is emitted just before the thread really ends, and destroying a QThread
    // that still runs aborts the program, so this waits for the actual end.
    worker->wait();
    // Checked before the write, because a cancelled detection has no usable tempo; the row keeps
    // its cell.
    if (progress.CancelRequested())
      break;
    // Rounds to the nearest whole number, with halves going up: 127.5 becomes 128.
    FFrame.SetCellInteger(QStringLiteral("cn_bpm"), static_cast<int>(std::lround(tempo)), false, row);
  }
  FFrame.FGrid->viewport()->update();
}

void TDataEnterFrameTools::FilenameToTag(bool Verbose)
{
  FFrame.EndCellEdit();
  // Sets the flag that CorrectedText passes to the autocorrect and resets it on every exit, even
  // through an exception, so that later extract actions do not run with the filename rule.
  struct TRunning
  {
    bool &Flag;
    explicit TRunning(bool &F) : Flag(F) { Flag = true; }
    ~TRunning() { Flag = false; }
  } running(FFN2TRunning);
  FFrame.TakeSnapshot();
  // The settings file holds the user's templates and word lists; the template choices of the
  // selection dialog last as long as this run.
  TFilenameToTag parser(FFrame.window(), false, L2Global() ? L2Global()->GetFilenameToTagTemplateFolder() : QString());
  // With nothing selected this takes every row, unlike the other tools, which fall back to the
  // focused row or do nothing.
  QList<int> rows = FFrame.selectedRows();
  if (rows.isEmpty())
    for (int row = 0; row < FFrame.RowCount(); ++row)
      rows << row;
  for (const int row : std::as_const(rows)) {
    // The names come from the file list, not from the cells, so a row without an entry there is
    // skipped.
    if (!FFrame.FFileList || row >= FFrame.FFileList->GetCount())
      continue;
    // Only the last path component is parsed; folder names do not reach the templates.
    parser.SetFileName(QFileInfo(FFrame.FFileList->GetFileName(row)).fileName());
    const QString found = parser.FindTemplate(Verbose);
    // Match must succeed before Value is read below, since the values come from matching this name
    // against the found template.
    if (found.isEmpty() || found == TFilenameToTag::kAbort || !parser.Match(found))
      continue;
    for (const TFN2TCell &cell : kFN2TCells) {
      const QString value = parser.Value(QString::fromLatin1(cell.Code));
      const QString field = QLatin1String(cell.FieldId);
      if (cell.Number) {
        // "07" gives 7, while an empty or non-numeric value gives 0, which is handed on to
        // SetCellInteger.
        FFrame.SetCellInteger(field, value.trimmed().toInt(), false, row);
      } else if (!value.isEmpty() && FFrame.SetCellText(field, CorrectedText(value), false, row) &&
                 field == QLatin1String("cn_artist")) {
        // The name's artist replaces the row's artists: several stored ones would win over it when
        // the row is written.
        FFrame.FModel->SetCell(row, kMultipleArtistsCell, false);
        FFrame.FModel->SetCell(row, kArtistsCell, QString());
      }
    }
  }
  FFrame.FGrid->viewport()->update();
}
