#include "shell/dialogs/options/MP3AnalyzerPageUnit.h"

#include "shell/dialogs/options/OptionsControlsUnit.h"
#include "ui/VXAHTMLColorEditExUnit.h"

#include <QBoxLayout>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace MP3AnalyzerPageUnit_cpp {

const TOptionsBindings &mP3AnalyzerBindings()
{
  using R = TRegLumora;
  static const TOptionsBindings table = {
    BindColour("GoodVXAHTMLColorEditEx", &R::GetMPEGAGoodColor, &R::SetMPEGAGoodColor),
    BindColour("MediumVXAHTMLColorEditEx", &R::GetMPEGAMediumColor, &R::SetMPEGAMediumColor),
    BindColour("PoorVXAHTMLColorEditEx", &R::GetMPEGAPoorColor, &R::SetMPEGAPoorColor),
    BindColour("BadVXAHTMLColorEditEx", &R::GetMPEGABadColor, &R::SetMPEGABadColor),
    BindCheck("MPEGACreatebackupCheckBox", &R::GetMPEGACreateBackupFiles, &R::SetMPEGACreateBackupFiles),
  };
  return table;
}

// Colours are stored as 0x00BBGGRR.
QColor qtColour(TColor Colour) { return QColor(Colour & 0xFF, (Colour >> 8) & 0xFF, (Colour >> 16) & 0xFF); }
TColor storedColour(const QColor &Colour) { return Colour.red() | (Colour.green() << 8) | (Colour.blue() << 16); }

void showSwatch(QPushButton *Picker, TColor Colour)
{
  Picker->setStyleSheet(QStringLiteral("background-color: %1").arg(qtColour(Colour).name()));
}

} // namespace MP3AnalyzerPageUnit_cpp

using namespace MP3AnalyzerPageUnit_cpp;

TMP3AnalyzerPage::TMP3AnalyzerPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent)
  : TOptionsPage(State, 15, Parent), FSettings(Settings)
{
  setObjectName(QStringLiteral("MPEGATS"));
  auto *page = new QVBoxLayout(this);
  QGroupBox *group = AddOptionsGroup(page, QStringLiteral(" MP3 Analyzer "));
  auto *grid = new QGridLayout;
  OptionsGroupLayout(group)->addLayout(grid);
  struct TRow
  {
    const char *Label, *Edit, *Picker;
    int Tag;
  };
  static const TRow rows[] = {
    {"Excellent", "GoodVXAHTMLColorEditEx", "GoodColorPickerButton", 2000},
    {"Good", "MediumVXAHTMLColorEditEx", "MediumColorPickerButton", 2001},
    {"Fair", "PoorVXAHTMLColorEditEx", "PoorColorPickerButton", 2002},
    {"Poor", "BadVXAHTMLColorEditEx", "BadColorPickerButton", 2003},
  };
  int line = 0;
  for (const TRow &row : rows) {
    auto *edit = new TVXAHTMLColorEditEx;
    edit->setObjectName(QString::fromLatin1(row.Edit));
    edit->setProperty("Tag", row.Tag);
    edit->setFixedWidth(80);
    auto *picker = new QPushButton;
    picker->setObjectName(QString::fromLatin1(row.Picker));
    picker->setProperty("Tag", row.Tag);
    picker->setFixedWidth(40);
    grid->addWidget(new QLabel(QString::fromLatin1(row.Label)), line, 0);
    grid->addWidget(edit, line, 1);
    grid->addWidget(picker, line, 2);
    ++line;
    connect(edit, &TVXAHTMLColorEditEx::ColorChanged, picker, [picker](TColor Colour) { showSwatch(picker, Colour); });
    connect(picker, &QPushButton::clicked, this, [this, edit] {
      const QColor chosen = QColorDialog::getColor(qtColour(edit->RGBColor()), this);
      if (chosen.isValid())
        edit->SetRGBColor(storedColour(chosen));
    });
  }
  grid->setColumnStretch(3, 1);
  AddOptionsCheck(OptionsGroupLayout(group), "MPEGACreatebackupCheckBox",
                  QStringLiteral("Create backup files before applying changes to files"));
  page->addStretch(1);
}

void TMP3AnalyzerPage::LoadSettings()
{
  LoadOptionsBindings(FSettings, *this, mP3AnalyzerBindings());
  for (const TOptionsBinding &b : mP3AnalyzerBindings())
    if (b.Kind == TOptionsBinding::obColour) {
      auto *edit = findChild<TVXAHTMLColorEditEx *>(QString::fromLatin1(b.Control));
      for (QPushButton *picker : findChildren<QPushButton *>())
        if (picker->property("Tag") == edit->property("Tag"))
          showSwatch(picker, edit->RGBColor());
    }
}

void TMP3AnalyzerPage::SaveSettings() { SaveOptionsBindings(FSettings, *this, mP3AnalyzerBindings()); }
