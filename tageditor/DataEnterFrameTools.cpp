// The grid's cell tools: single cells through the clipboard, clearing, the extract actions that
// split a cell's text into other columns, and filename-to-tag.

#include "tageditor/DataEnterFrameUnit.h"

#include "database/management/MultipleArtistsUnit.h"

#include "tageditor/SubtrackWizardDialogUnit.h"
#include "audiofile/mp3tools/BPMDetectUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "tagtools/FilenameToTagUnit.h"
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
  switch (Kind) {
  case ckText: return QString();
  // A number that is not set is -1, which is also what CopyCell writes for a null number cell.
  case ckNumber: return -1;
  default: return 0;
  }
}

// Where filename-to-tag puts the value of each field code: a text, or a number (decimal, 0 when it
// is none). The original file name has no column.
struct TFN2TCell
{
  const char *Code;
  const char *FieldId;
  // Decides how FilenameToTag writes the cell: through SetCellInteger when true, else as corrected
  // text.
  bool Number;
};

// The table macro passes the kind as the text of its token, so it is compared as a string while
// compiling.
constexpr bool isNumberKind(std::string_view Kind) { return Kind == "Number"; }

// Every field of the track-field table, with or without a code; the cells are those with one.
constexpr TFN2TCell kFieldCodes[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, ...) {Code, Id, false},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, ...)                      \
  {Code, Id, isNumberKind(#Kind)},
#include "core/TrackFieldTable.def"
};

// Works at compile time in two passes: the count of rows with a code sets the array's size, then
// those rows are copied in table order. A field that gets a code in the table is thus filled by
// FilenameToTag without a change here.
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

void TDataEnterFrame::createToolActions()
{
  FN2TAction = makeAction("FN2TAction", QStringLiteral("Filename to Tag (Non Verbose)"));
  FN2TVerboseAction = makeAction("FN2TVerboseAction", QStringLiteral("Filename to Tag (Verbose)"));
  connect(FN2TAction, &QAction::triggered, this, &TDataEnterFrame::FN2TActionExecute);
  connect(FN2TVerboseAction, &QAction::triggered, this, &TDataEnterFrame::FN2TVerboseActionExecute);
  CopyAction = makeAction("CopyAction", QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
  PasteAction = makeAction("PasteAction", QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
  CutAction = makeAction("CutAction", QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
  connect(CopyAction, &QAction::triggered, this, [this] { CopyCell(); });
  connect(PasteAction, &QAction::triggered, this, [this] { PasteCell(); });
  connect(CutAction, &QAction::triggered, this, [this] { CutCell(); });
  UseCapitalizerAction = makeAction("UseCapitalizerAction", QStringLiteral("Use Capitalizer/Word Replacer"));
  UseCapitalizerAction->setCheckable(true);
  UseCapitalizerAction->setChecked(FormSettings().GetUseCapitalizer());
  // Connected after the check mark is set, so that loading the setting does not write it back.
  connect(UseCapitalizerAction, &QAction::toggled, this, [](bool On) { FormSettings().SetUseCapitalizer(On); });
  ExtractRemixAction = makeAction("ExtractRemixAction", QStringLiteral("Extract Title (Remix)"));
  ExtractSubtitleAction = makeAction("ExtractSubtitleAction", QStringLiteral("Extract Title (Subtitle)"));
  ExtractArtistTitleAction = makeAction("ExtractArtistTitleAction", QStringLiteral("Extract Artist-Title"));
  ExtractArtistTitleSlashAction = makeAction("ExtractArtistTitleSlashAction", QStringLiteral("Extract Artist/Title"));
  ExtractTitleArtistAction = makeAction("ExtractTitleArtistAction", QStringLiteral("Extract Title-Artist"));
  ExtractTitleArtistSlashAction = makeAction("ExtractTitleArtistSlashAction", QStringLiteral("Extract Title/Artist"));
  ExtractArtistsAction = makeAction("ExtractArtistsAction", QStringLiteral("Extract Multiple Artists"));
  connect(ExtractArtistsAction, &QAction::triggered, this, [this] { ExtractMultipleArtists(); });
  ExtractRemixAction->setEnabled(false);
  connect(ExtractRemixAction, &QAction::triggered, this, [this] { ExtractBracketedPart(QStringLiteral("cn_remix")); });
  connect(ExtractSubtitleAction, &QAction::triggered, this,
          [this] { ExtractBracketedPart(QStringLiteral("cn_subtitle")); });
  // The four artist and title actions differ only in the separator and in which half is the title.
  connect(ExtractArtistTitleAction, &QAction::triggered, this,
          [this] { ExtractArtistTitle(QStringLiteral("-"), false); });
  connect(ExtractArtistTitleSlashAction, &QAction::triggered, this,
          [this] { ExtractArtistTitle(QStringLiteral("/"), false); });
  connect(ExtractTitleArtistAction, &QAction::triggered, this,
          [this] { ExtractArtistTitle(QStringLiteral("-"), true); });
  connect(ExtractTitleArtistSlashAction, &QAction::triggered, this,
          [this] { ExtractArtistTitle(QStringLiteral("/"), true); });
  // The subtracks it saves wait as a subtrack job that the next apply writes with the file's tags.
  SubtrackEditorAction = makeAction("SubtrackEditorAction", QStringLiteral("Edit Subtracks"));
  // Until a row whose file is there is focused.
  SubtrackEditorAction->setEnabled(false);
  connect(SubtrackEditorAction, &QAction::triggered, this, [this] {
    // The file is looked up and tested when the action runs, since it may have gone after the
    // action was enabled.
    if (const QString file = GetFocusedFileName(); !file.isEmpty() && QFileInfo::exists(file))
      TSubtrackWizardDialog::Execute(file, this);
  });
}

void TDataEnterFrame::FN2TActionExecute() { FilenameToTag(false); }
void TDataEnterFrame::FN2TVerboseActionExecute() { FilenameToTag(true); }

// Gives the text back unchanged when the action is unchecked or there is no global object.
// FFN2TRunning tells the correction whether FilenameToTag is at work. The action must exist by
// then, so createToolActions has to run first.
QString TDataEnterFrame::CorrectedText(const QString &Text) const
{
  if (!UseCapitalizerAction->isChecked() || !L2Global())
    return Text;
  QString result = Text;
  L2Global()->ApplyAutoCorrect(true, Text, result, FFN2TRunning);
  return result;
}

void TDataEnterFrame::CopyCell()
{
  const int row = focusedRow(), column = focusedColumn();
  if (row < 0 || column < 0)
    return;
  const QVariant cell = FModel->Cell(row, column);
  const quint8 kind = FModel->ColumnKind(column);
  QString text;
  // What is copied depends on the column's kind: a rating goes out as its scale value and not as
  // the stored byte, a null number as -1 and another null cell as 0.
  if (kind == ckText)
    text = cell.toString();
  else if (kind == ckRating)
    text = QString::number(H::ByteToRatingValue(static_cast<quint8>(cell.toInt())));
  else if (kind != ckOther)
    text = QString::number(cell.isNull() ? (kind == ckNumber ? -1 : 0) : cell.toInt());
  // A ckOther cell leaves the text empty, and that still replaces what the clipboard held.
  QApplication::clipboard()->setText(text);
}

void TDataEnterFrame::CutCell()
{
  const int row = focusedRow(), column = focusedColumn();
  if (row < 0 || column < 0 || FModel->ColumnKind(column) == ckOther)
    return;
  // The snapshot has to come before the change. Only the focused cell is cut, even when several
  // rows are selected, because CopyCell takes just that one.
  TakeSnapshot();
  CopyCell();
  FModel->SetCell(row, column, emptyCell(FModel->ColumnKind(column)));
}

void TDataEnterFrame::PasteCell()
{
  const int column = focusedColumn();
  if (column < 0)
    return;
  const QString text = QApplication::clipboard()->text().trimmed();
  // An empty or blank clipboard changes nothing, so pasting cannot clear a cell.
  if (text.isEmpty())
    return;
  // The one text goes into the focused column of every selected row, or of the focused row when
  // none is selected.
  QList<int> rows = selectedRows();
  if (rows.isEmpty() && focusedRow() >= 0)
    rows << focusedRow();
  for (const int row : std::as_const(rows)) {
    // The table paste's rules by kind: a quality of 0 to 5 only, a level of the scale.
    pasteValue(row, column, text);
    setSortOrderOf(row, column, text);
  }
}

void TDataEnterFrame::ClearSelectedCells()
{
  const int column = focusedColumn();
  if (column < 0 || FModel->ColumnKind(column) == ckOther)
    return;
  QList<int> rows = selectedRows();
  if (rows.isEmpty() && focusedRow() >= 0)
    rows << focusedRow();
  for (const int row : std::as_const(rows)) {
    FModel->SetCell(row, column, emptyCell(FModel->ColumnKind(column)));
    setSortOrderOf(row, column, QString());
  }
}

void TDataEnterFrame::ExtractArtistTitle(const QString &Separator, bool TitleFirst)
{
  EndCellEdit();
  const int column = focusedColumn();
  if (column < 0)
    return;
  // One snapshot before the loop covers the changes to all the rows.
  TakeSnapshot();
  for (const int row : selectedRows()) {
    const QString text = FModel->Cell(row, column).toString();
    // Only the first separator splits: with "-" the text "A - B - C" gives "A " and " B - C",
    // spaces included. A row without the separator stays as it is.
    const qsizetype at = text.indexOf(Separator);
    if (at < 0)
      continue;
    const QString left = CorrectedText(text.left(at));
    const QString right = CorrectedText(text.mid(at + Separator.size()));
    // The text is a copy and both halves are taken by now, so it does no harm when the focused
    // column is itself the artist or the title.
    SetCellText(TitleFirst ? QStringLiteral("cn_title") : QStringLiteral("cn_artist"), left, false, row);
    SetCellText(TitleFirst ? QStringLiteral("cn_artist") : QStringLiteral("cn_title"), right, false, row);
  }
}

void TDataEnterFrame::ExtractMultipleArtists()
{
  EndCellEdit();
  const int column = focusedColumn();
  if (column < 0 || FModel->ColumnKind(column) != ckText)
    return;
  TakeSnapshot();
  for (const int row : selectedRows()) {
    // A text with a single artist leaves the list below empty.
    const TExtractArtistsClass split(FModel->Cell(row, column).toString());
    TMultipleArtists artists;
    if (split.HasSeveralArtists())
      for (qsizetype i = 0; i < split.Artists().size(); ++i)
        artists.AddArtist(split.Joiners().value(i).trimmed(), split.Artists().at(i).trimmed());
    // When the list is not multiple, the flag is cleared and the stored artists are emptied, so
    // the result of an earlier split goes away while the cell's text stays.
    const bool several = artists.IsMultiple();
    FModel->SetCell(row, kMultipleArtistsCell, several);
    FModel->SetCell(row, kArtistsCell, several ? artists.GetStoredText() : QString());
    if (several)
      FModel->SetCell(row, column, artists.GetDisplayText());
  }
  FModel->AllCellsChanged();
}

void TDataEnterFrame::ExtractBracketedPart(const QString &TargetId)
{
  EndCellEdit();
  const int column = focusedColumn();
  if (column < 0 || FModel->ColumnKind(column) != ckText)
    return;
  TakeSnapshot();
  QList<int> rows = selectedRows();
  if (rows.isEmpty() && focusedRow() >= 0)
    rows << focusedRow();
  for (const int row : std::as_const(rows)) {
    const QString text = FModel->Cell(row, column).toString();
    // The first complete pair, its opening before its closing bracket; the rest stays for a
    // second run, so that no text is lost.
    for (const auto &[open, close] :
         {std::pair{QLatin1Char('('), QLatin1Char(')')}, std::pair{QLatin1Char('['), QLatin1Char(']')}}) {
      // For "Song (Live) [Mix]" the opening is at 5 and the closing at 10: "Live" goes to the
      // target column and the cell keeps "Song  [Mix]" with both spaces. Round brackets are tried
      // before square ones, wherever they stand.
      const qsizetype a = text.indexOf(open);
      // The search starts after the opening bracket, so a closing one that stands before it is
      // passed over.
      const qsizetype b = a < 0 ? -1 : text.indexOf(close, a + 1);
      if (b < 0)
        continue;
      const QString part = text.mid(a + 1, b - a - 1);
      // A blank pair such as "( )" stays in the text, and the square brackets get their turn.
      if (part.trimmed().isEmpty())
        continue;
      FModel->SetCell(row, column, text.left(a) + text.mid(b + 1));
      SetCellText(TargetId, CorrectedText(part), false, row);
      break;
    }
  }
}

// With demFiles the row is an index into the file list; otherwise the name is put together from
// the row's cells: "/music" and "a.mp3" give "/music/a.mp3", and a path that ends in a slash gets
// no second one. An empty result means that no file is known, and CalculateBPM skips the row.
QString TDataEnterFrame::bpmFileOf(int Row) const
{
  if (FMode == demFiles)
    return FFileList && Row < FFileList->GetCount() ? FFileList->GetFileName(Row) : QString();
  const QString path = GetCellText(QStringLiteral("cn_path"), Row);
  const QString name = GetCellText(QStringLiteral("cn_filename"), Row);
  if (name.isEmpty())
    return QString();
  return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path + name : path + QLatin1Char('/') + name;
}

void TDataEnterFrame::CalculateBPM()
{
  EndCellEdit();
  // Without the column there is no place for the results, so no file is decoded.
  if (IndexOfColumn(QStringLiteral("cn_bpm")) < 0)
    return;
  QList<int> rows = selectedRows();
  if (rows.isEmpty() && focusedRow() >= 0)
    rows << focusedRow();
  if (rows.isEmpty())
    return;
  const int range = FormSettings().GetMinBPM();
  // Each file is decoded whole, which takes a while: the detection runs beside the window, which
  // shows how far it got and stops at Cancel.
  TSmallProgressForm progress(window());
  progress.setWindowTitle(QStringLiteral("Calculate BPM"));
  progress.setModal(true);
  progress.ShowFilenameLabel();
  progress.show();
  // Qt keeps override cursors on a stack, so each set needs its restore; the destructor does it on
  // every way out of the method.
  struct TWaitCursor
  {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  } cursor;
  const int count = static_cast<int>(rows.size());
  for (int i = 0; i < count && !progress.CancelRequested(); ++i) {
    const int row = rows.at(i);
    const QString file = bpmFileOf(row);
    progress.SetProgress(i, count, QStringLiteral("Calculating BPM (%1 of %2)").arg(i + 1).arg(count));
    progress.FilenameLabel()->setText(file);
    if (file.isEmpty())
      continue;
    double tempo = 0;
    // The thread writes to tempo and reads the cancel flag through addresses of locals, so neither
    // may go out of scope before the thread has ended.
    std::unique_ptr<QThread> worker(QThread::create(
        [&tempo, file, range, cancel = &progress.CancelRequested()] { tempo = DetectBPM(file, range, cancel); }));
    // A local event loop keeps the progress window painting and its Cancel working while this
    // method waits for the thread.
    QEventLoop wait;
    // Connected before start(), because a thread that ended sooner would leave the loop below
    // without its quit.
    connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit);
    worker->start();
    wait.exec();
    // finished is emitted shortly before the thread has really ended. Waiting for the end makes
    // tempo final and lets the thread object be deleted.
    worker->wait();
    // The interrupted file's tempo is not written; results of earlier rows stay.
    if (progress.CancelRequested())
      break;
    // Rounded to the nearest whole number: 127.6 is stored as 128.
    SetCellInteger(QStringLiteral("cn_bpm"), static_cast<int>(std::lround(tempo)), false, row);
  }
  FGrid->viewport()->update();
}

void TDataEnterFrame::FilenameToTag(bool Verbose)
{
  EndCellEdit();
  // Holds the flag up for the whole run and lowers it on every way out, exceptions included.
  // CorrectedText reads it.
  struct TRunning
  {
    bool &Flag;
    explicit TRunning(bool &F) : Flag(F) { Flag = true; }
    ~TRunning() { Flag = false; }
  } running(FFN2TRunning);
  TakeSnapshot();
  // The settings file holds the user's templates and word lists; the template choices of the
  // selection dialog last as long as this run.
  TFilenameToTag parser(window(), false, L2Global() ? L2Global()->GetFilenameToTagTemplateFolder() : QString());
  QList<int> rows = selectedRows();
  // No selection means all rows here, whereas the cell tools above fall back to the focused row at
  // most.
  if (rows.isEmpty())
    for (int row = 0; row < RowCount(); ++row)
      rows << row;
  for (const int row : std::as_const(rows)) {
    // Rows are indexes into the file list, so a row beyond its end has no name to split.
    if (!FFileList || row >= FFileList->GetCount())
      continue;
    parser.SetFileName(QFileInfo(FFileList->GetFileName(row)).fileName());
    const QString found = parser.FindTemplate(Verbose);
    // No template, kAbort and a name that does not match have the same effect: this row stays as
    // it is and the loop goes on with the next.
    if (found.isEmpty() || found == TFilenameToTag::kAbort || !parser.Match(found))
      continue;
    for (const TFN2TCell &cell : kFN2TCells) {
      const QString value = parser.Value(QString::fromLatin1(cell.Code));
      const QString field = QLatin1String(cell.FieldId);
      if (cell.Number) {
        // Written even when the name gave no number: "07" becomes 7, an empty or non-decimal value
        // becomes 0. Texts differ: an empty one leaves its cell alone.
        SetCellInteger(field, value.trimmed().toInt(), false, row);
      } else if (!value.isEmpty() && SetCellText(field, CorrectedText(value), false, row) &&
                 field == QLatin1String("cn_artist")) {
        // The name's artist replaces the row's artists: several stored ones would win over it when
        // the row is written.
        FModel->SetCell(row, kMultipleArtistsCell, false);
        FModel->SetCell(row, kArtistsCell, QString());
      }
    }
  }
  // One repaint after the loop takes in all the rows.
  FGrid->viewport()->update();
}
