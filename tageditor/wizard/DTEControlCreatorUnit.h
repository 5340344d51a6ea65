#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

class QAction;
class QScrollArea;
class QWidget;
class TFieldList;

// One tab of the edit page: a scroll area ("EmbedFrame%.2d") over a frame on which the fields
// stand one below the other; NextTop is where the next field goes.
struct TTabParentControl
{
  QScrollArea *Host = nullptr;
  QWidget *Frame = nullptr;
  int NextTop = 0;
};

// The vertical room a field of each kind takes on its tab.
inline constexpr int kComboHeightStep = 24;
inline constexpr int kMemoHeightStep = 192;
inline constexpr int kFileInfoHeightStep = 148;

// Makes the combo row of a free-text field (template types 0 and 1) owned by Page on the tab's
// frame at its next top, named "ctrl_cmb_zz" + Code (an existing component of that name on Page
// is deleted first), wraps it in a container appended to Fields and moves the tab's next top down.
// W is the host width.
void CreateComboControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                        const QString &Code);

// Makes the number pair of a track or disc field (template type 3), "ctrl_track_zz" + Code.
void CreateTrackControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                        const QString &Code);

// Makes the year of a date field (template type 9), "ctrl_moedityear_zz" + Code, with its month
// and day beside it, "ctrl_momonthedit_zz" + Code; a fresh row shows "00", the date separator,
// "00" and counts as unchanged.
void CreateDateControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                       const QString &Code);

// Makes the genre row (template type 10), "ctrl_genedit_zz" + Code, listing the standard genres.
void CreateGenreControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                        const QString &Code);

// Makes the comment list (template type 15), "ctrl_comment_zz" + Code, with its Add, Edit and
// Remove buttons on a row below it ("ctrl_memopanel_zz" + Code).
void CreateCommentListControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W,
                              const QString &DisplayName, const QString &Code);

// Makes the attached pictures (template type 8), "ctrl_picctrl_zz" + Code, with the buttons of
// Actions (Add, Edit, Remove, Extract) on a row below it ("ctrl_picctrlpanel_zz" + Code); a button
// shows its action's caption and follows its enabled state. PopupActions are the list's menu.
void CreatePictureListControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W,
                              const QString &DisplayName, const QString &Code, const QList<QAction *> &Actions,
                              const QList<QAction *> &PopupActions);

// Makes the beats-per-minute row (template type 7), "ctrl_bpm_zz" + Code, with the buttons of
// AutoAction ("ctrl_bpmautobtn_zz" + Code) and ManualAction ("ctrl_bpmmanualbtn_zz" + Code) beside it.
void CreateBPMControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                      const QString &Code, QAction *ManualAction, QAction *AutoAction);

// Makes the artist row (template type 18), "ctrl_cmbma_zz" + Code, whose button runs
// EditMultipleArtistsAction.
void CreateArtistComboControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W,
                              const QString &DisplayName, const QString &Code, QAction *EditMultipleArtistsAction);

// Makes the read-only row of a people list (template type 14), "ctrl_ipledityear_zz" + Code,
// whose button calls OnButtonClick.
void CreatePeopleListControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W,
                             const QString &DisplayName, const QString &Code,
                             const std::function<void()> &OnButtonClick);

// Makes the drop-down list of a coded field (template type 16), "ctrl_piccmb_zz" + Code: ratings,
// release types (sorted by name, each keeping its code), qualities or popularity levels.
void CreateImageComboControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W,
                             const QString &DisplayName, const QString &Code, const QList<QPixmap> *Images);

// Makes a masked text row (template type 2), "ctrl_mask_zz" + Code.
void CreateMaskEditControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                           const QString &Code);

// Makes the user-defined text list (template type 19), "ctrl_txxxctrl_zz" + Code, with its Add,
// Edit and Remove buttons below it ("ctrl_txxxctrlpanel_zz" + Code).
void CreateUserTextListControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W,
                               const QString &DisplayName, const QString &Code);

// Makes the file information panel (template type 12), "ctrl_staticpanel_zz" + Code: length,
// size, bitrate, folder, file name, next file and tagging time.
void CreateFileInfoControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                           const QString &Code);

// The locale's date separator ("." when the short date format has none).
QString LocaleDateSeparator();

// Makes the address row of a URL field (template type 13), "ctrl_btnedit_zz" + Code; its button
// calls OnButtonClick with the field's text.
void CreateURLControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                      const QString &Code, const std::function<void(const QString &)> &OnButtonClick);

// Makes the text box of a lyrics or biography field (template type 11), "ctrl_memo_zz" + Code,
// with the buttons of Actions (Load, Save, and for the lyrics Add and Delete time stamp) below it
// ("ctrl_memopanel_zz" + Code).
void CreateMemoControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                       const QString &Code, const QList<QAction *> &Actions);
