#pragma once

// What the windows of this folder share: the settings store and the layout below the header.

class QVBoxLayout;
class QWidget;
class TRegLumora;

namespace ManagementForms {

// The program's settings store, or one of this folder's own when no global object runs.
TRegLumora &Settings();
// A vertical layout for Dialog that keeps clear of the header panel at the top.
QVBoxLayout *BodyLayout(QWidget *Dialog);

} // namespace ManagementForms
