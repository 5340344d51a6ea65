#pragma once

#include "database/management/MultipleArtistsUnit.h"

#include <QMetaObject>
#include <QString>

#include <functional>
#include <vector>

class TAbstractContainer;
class TTagEditorWizardDialog;

// The tag editor's field tools: the auto correction, the sort orders, the locks, the enabling of
// the fields by the formats of the file shown, the beats per minute, the automatic track number and
// the editors of the artists and people lists. They act on the fields of the dialog's page.
class TTagEditorFieldTools
{
public:
  explicit TTagEditorFieldTools(TTagEditorWizardDialog &Dialog);

  // Which tags the file shown can hold, from its name: MPEG or Musepack (ID3v1), ID3v2, Lyrics3v2,
  // Vorbis comments, FLAC, WMA, APEv2, an item of the collection alone (no file, an audio CD
  // track), MP4, WAV. An MPEG file takes APEv2 instead of ID3v2 when UseAPE2.
  struct TFormatFlags
  {
    bool MPEGOrMusepack = false, ID3v2 = false, Lyrics3 = false, VorbisComments = false, FLAC = false, WMA = false,
         APEv2 = false, Database = false, MP4 = false, WAV = false;
  };
  static TFormatFlags FormatFlagsOf(const QString &FileName, bool UseAPE2);
  // A field is edited where one of the file's tags can hold it.
  static bool IsFieldEnabledForFormat(const QString &Code, const TFormatFlags &Flags);
  // Switches the field's controls and buttons; an address field is writable exactly while enabled.
  void SetFieldEnabled(TAbstractContainer *Field, bool Enabled);
  // Switches the fields again by the formats the file shown can hold.
  void RefreshFieldStates();

  // The leave handler of the text fields: with "Capitalizer" on, the auto correction rewrites a
  // non-empty, unlocked combo, edit or genre text; the artist only while it names one artist.
  void DoCapitalize(TAbstractContainer *Field);
  // Runs the leave handler of the combo that has the focus, so that a text typed last is
  // corrected before the page is saved.
  void CommitActiveCombo();
  // The page's text fields: leave handlers; the sort order handlers while they are on.
  void ConnectFieldHandlers();
  // While On, a change of the artist, album, title or album artist sets its sort order field
  // (when there and unlocked) to the sort name of the new text ("The Beatles": "Beatles, The").
  void SetAutoSortOrder(bool On);
  // Sets every sort order field the page has (unlocked, with its base field) from its base field.
  void FillSortOrders();

  // Locks or unlocks every field of the tab shown.
  void SetFieldsLocked(bool Locked);
  // Which of the fields the track information answers fill are locked (a field the page does not
  // have is not locked).
  struct TLockedFields
  {
    bool Comments = false, TrackNumber = false, RecordingDate = false, Title = false, TitleSortOrder = false,
         Language = false, Genre = false, BPM = false, Lyrics = false, Remixer = false, Subtitle = false,
         Artist = false, Album = false, Publisher = false;
  };
  TLockedFields GetLockedFields() const;

  // The detection range of the BPM buttons' menu (the setting "Min BPM"): 0 the tap-along
  // counter, 50 slow (60-120 BPM), 80 medium (70-140), 120 fast (90-180). Choosing one with a
  // file shown calculates at once.
  void SetBPMRange(int Range);
  // Checks the menu item of the range in the settings.
  void CheckBPMRange();
  // "Calculate BPM": the counter or the detection, as the range says; nothing for another value.
  void CalculateBPM();
  // "Manual BPM": the tap-along counter; after OK its tempo goes into the BPM field.
  void CountBPM();
  // The counter behind it (modal result, 1 after OK, and the tempo as text); by default the
  // counter window.
  using TBPMCounter = std::function<int(QString &BPM)>;
  void SetBPMCounter(TBPMCounter Counter) { FBPMCounter = std::move(Counter); }
  // Detects the beats per minute of the file shown (the range of the setting "Min BPM") into
  // the BPM field; when none are found the field stays and a message says so, unless Quiet (the
  // detection on loading a file).
  void DetectBPM(bool Quiet = false);

  // The track number with "Auto increase/decrease track number": one more (the dialog's direction
  // +1) or one less (-1) than the number shown before, the total as shown before; the first file
  // keeps its own (1 when it has none).
  void AutoTrackNumber(int Index, int ShownNumber, int ShownTotal);

  // "Edit Multiple Artists" of the artist field: the artists of the file shown (the field's text
  // as the one artist when the file names one) in their editor; after OK the field shows them and
  // is read-only while there are several.
  void EditMultipleArtists();
  // The editor behind it; by default the multiple-artists window.
  using TArtistsEditor = std::function<bool(TMultipleArtists &Artists)>;
  void SetArtistsEditor(TArtistsEditor Editor) { FArtistsEditor = std::move(Editor); }
  // The editor of a people list field ("TIPL" the involved people, else the musicians).
  void EditPeopleList(const QString &Code);

private:
  TTagEditorWizardDialog &FDialog;
  std::vector<QMetaObject::Connection> FSortOrderHandlers;
  TArtistsEditor FArtistsEditor;
  TBPMCounter FBPMCounter;
};
