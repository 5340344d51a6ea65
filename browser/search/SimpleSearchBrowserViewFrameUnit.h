#pragma once

#include "core/seams/HookSetUnit.h"
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "database/DatabaseSqlHelpers.h"

#include <QString>

#include <array>
#include <functional>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TLumoraDataModule;

// The search form of the navigation pane: a word, the field it is looked for in, size and length
// ranges and two switches. It shows no results itself: it hands the condition it builds to the
// track list through browser events (160 tracks, 161 sub-tracks, 162 a saved query, 79 clear).
class TSimpleSearchBrowserViewFrame : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  // The field buttons, in the form's order.
  enum TField {
    sfAllFields,
    sfAlbum,
    sfArtist,
    sfTitle,
    sfGenre,
    sfFolder,
    sfRecordingYear,
    sfReleaseYear,
    sfPublisher,
    sfSimilarArtists,
    sfFieldCount
  };
  enum TRange { rgIgnore, rgSmall, rgMedium, rgLarge, rgRangeCount };

  struct TServices
  {
    TLumoraDataModule *Collection = nullptr;
    // A command of the action list by name (the query editor's commands).
    std::function<QAction *(const QString &Name)> ListAction;
    // True when the user cancelled the track list's last filling; unset: never.
    std::function<bool()> LastFillCancelled;
    // The folder of the saved searches; unset: the templates folder of the settings.
    TOptionalHook<QString()> TemplateFolder;
    LUMORA_HOOKS(TServices, Collection, ListAction, LastFillCancelled, TemplateFolder)
  };

  explicit TSimpleSearchBrowserViewFrame(TServices Services);
  ~TSimpleSearchBrowserViewFrame() override;

  void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;
  QString GetViewCaption() const override;
  void Activate() override;
  void Deactivate() override;
  void UpdateSettings() override;

  bool IsSearchWordEmpty() const;
  QString MakeSearchPattern() const;
  // The track condition of the form; empty (after telling the user) when the word is empty, and
  // empty without a word when a similar-artists search names no artist of the collection.
  TSqlCondition BuildSearchClause();
  TSqlCondition BuildSubtrackSearchClause() const;
  // Every text column of the tracks compared with the pattern, which is bound as it is.
  static TSqlCondition BuildAllFieldsClause(const QString &Pattern);
  // A LIKE pattern as the session's engine reads it: a backslash or a bracket matches itself.
  static QString EngineLikePattern(const QString &Pattern);
  // Runs the saved query of that file: it becomes the active query and goes to the track list.
  void RunSavedSearch(const QString &FileName) { RunQueryFile(FileName); }
  // The same for every caller (the Load command of the action list too).
  static void RunQueryFile(const QString &FileName);
  // The search of the form (the Search button).
  void Search();
  // Refills the saved-searches menu (also done each time it opens).
  void FillSavedSearchMenu();

  QLineEdit *SearchWordEdit() const { return FSearchWordEdit; }
  QRadioButton *FieldButton(TField Field) const { return FFieldButtons[Field]; }
  QRadioButton *SizeButton(TRange Range) const { return FSizeButtons[Range]; }
  QRadioButton *LengthButton(TRange Range) const { return FLengthButtons[Range]; }
  QCheckBox *ExactCheckBox() const { return FExactCheckBox; }
  QCheckBox *SubtracksCheckBox() const { return FSubtracksCheckBox; }
  QPushButton *SearchButton() const { return FSearchButton; }
  QPushButton *AdvancedSearchButton() const { return FAdvancedButton; }
  QMenu *SavedSearchMenu() const { return FSavedSearchMenu; }
  QFrame *ActiveSearchPanel() const { return FActiveSearchPanel; }
  QPlainTextEdit *ActiveQueryInfoMemo() const { return FActiveQueryMemo; }
  TField CheckedField() const;
  void SetCheckedField(TField Field);

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void buildForm();
  void advancedSearch();
  void showRequest(int Kind, const QString &Value, const TSqlCondition &Condition);
  QString pattern() const;

  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TSimpleSearchBrowserViewFrame::TServices"), FServices};
  QLineEdit *FSearchWordEdit;
  std::array<QRadioButton *, sfFieldCount> FFieldButtons{};
  std::array<QRadioButton *, rgRangeCount> FSizeButtons{};
  std::array<QRadioButton *, rgRangeCount> FLengthButtons{};
  QCheckBox *FExactCheckBox;
  QCheckBox *FSubtracksCheckBox;
  QPushButton *FSearchButton;
  QPushButton *FAdvancedButton;
  QPushButton *FSavedSearchButton;
  QMenu *FSavedSearchMenu;
  QFrame *FActiveSearchPanel;
  QPlainTextEdit *FActiveQueryMemo;
  QWidget *FSearchPanel;
  // The condition of the saved query the "Active Search" panel shows.
  QString FActiveQueryCondition;
  // The last request of the find-same commands or the search tool bar, repeated by Refresh and
  // Activate until the user searches with the form.
  TSqlCondition FRequestCondition;
};
