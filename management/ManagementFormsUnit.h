#pragma once

// What the windows of this folder share: the settings store and the layout below the header.

#include <exception>

class QDialog;
class QDialogButtonBox;
class QString;
class QVBoxLayout;
class QWidget;
class TLumoraDataModule;
class TRegLumora;

namespace ManagementForms {

// The program's settings store, or one of this folder's own when no global object runs.
TRegLumora &Settings();
// A vertical layout for Dialog that keeps clear of the header panel at the top.
QVBoxLayout *BodyLayout(QWidget *Dialog);
// OK (default, "OKButton") and Cancel ("CancelButton") at the bottom of Layout, closing Dialog.
QDialogButtonBox *OkCancelButtons(QDialog *Dialog, QVBoxLayout *Layout);
// "Library, Volume" of a volume as the windows show it, unnamed parts in the language's words;
// empty for no volume (-1).
QString VolumeCaption(TLumoraDataModule &Module, int VolumeId);

// The hourglass cursor for as long as it lives.
class TWaitCursor
{
public:
  TWaitCursor();
  ~TWaitCursor();
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;
};
// The text of a failure as the user sees it (a database error's message without its class).
QString ErrorMessage(const std::exception &Error);

} // namespace ManagementForms
