#pragma once

// The values of the tag editor's page as it keeps them between files: what a file's tag holds for
// a field code, what a field shows, how a kept value is shown and how it goes back into the tag.
// A value is one string per field code, so that a page left for another file keeps it unsaved.

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QString>

#include <optional>

class TAbstractContainer;
class TArtistComboBoxContainer;
class TFieldList;
class TMultipleArtists;
class TPictureContainer;
class TStaticContainer;
class TVXAAudioFile;

namespace TagEditorDialog {

// Whether the page has an editor for the field code.
bool isEditableCode(const QString &Code);
bool isCommentCode(const QString &Code);
bool isPictureCode(const QString &Code);
bool isUserTextCode(const QString &Code);
bool isFileInfoCode(const QString &Code);
// The rating, popularity, quality and release type: a choice among pictures.
bool isCodedCode(const QString &Code);
// The pictures of a coded field's items.
const QList<QPixmap> *codedImages(const QString &Code);

// A number and its total as the page keeps them: "current/total", -1 for an empty part.
QString numberPair(int Current, int Total);

struct TPictureRow
{
  quint8 Type = 0;
  QString Description, FileName;
};
QString pictureRows(const QList<TPictureRow> &Rows);
// The formats whose tags keep pictures.
bool keepsPictures(const QString &FileName);
void showPictures(TPictureContainer *Field, const QString &Stored, const std::optional<QString> &Pending);

// Where the page keeps the stored list of several artists beside the artist field's value.
extern const QString kArtistsCode;

// The file's value of a field as the page keeps it.
QString storedValue(const TVXAAudioFile &Audio, const QString &Code);
// What the field shows, as the page keeps it.
QString fieldValue(const TAbstractContainer *Field);
// Writes a kept value into the file's tag.
void applyValue(TVXAAudioFile &Audio, const QString &Code, const QString &Value);
// The file's value, as the reference the field measures changes against.
void showStored(TAbstractContainer *Field, const QString &Stored);
// A value saved for the file earlier; it shows as changed against the file.
void showPending(TAbstractContainer *Field, const QString &Value);
// Several artists show as one text that only their editor changes.
void showArtists(TArtistComboBoxContainer *Artist, const TVXAAudioFile *Audio, TMultipleArtists &artists);
// A sort order the page has no field for follows its base field when that was changed.
void deriveMissingSortOrders(TVXAAudioFile &Audio, const TFieldList &Fields, const QMap<QString, QString> &Values);
// The tags a file of the format keeps, as the header names them for what the collection knows.
QString tagKindsText(quint8 FormatCode);
// The tags the loaded file holds, as the header names them.
QString tagKindsText(const TVXAAudioFile &Audio);
// The rows of the file information panel.
void showFileInfo(TStaticContainer *Info, const QString &FileName, const TVXAAudioFile *Audio, const QString &NextFile);

// The tag editor's translated texts.
QString text(int Index);

} // namespace TagEditorDialog
