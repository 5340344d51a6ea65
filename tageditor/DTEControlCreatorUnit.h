#pragma once

#include <QString>

#include <functional>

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

// Makes the combo row of a free-text field (template types 0 and 1) owned by Page on the tab's
// frame at its next top, named "ctrl_cmb_zz" + Code (an existing component of that name on Page
// is deleted first), wraps it in a container appended to Fields and moves the tab's next top down.
// W is the host width.
void CreateComboControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                        const QString &Code);

// Makes the address row of a URL field (template type 13), "ctrl_btnedit_zz" + Code; its button
// calls OnButtonClick with the field's text.
void CreateURLControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                      const QString &Code, const std::function<void(const QString &)> &OnButtonClick);

// Makes the text box of a lyrics or biography field (template type 11), "ctrl_memo_zz" + Code.
void CreateMemoControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                       const QString &Code);
