#pragma once

// What the windows of this folder share: the settings store and the layout below the header.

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
// "Library, Volume" of a volume as the windows show it, unnamed parts in the language's words;
// empty for no volume (-1).
QString VolumeCaption(TLumoraDataModule &Module, int VolumeId);

} // namespace ManagementForms
