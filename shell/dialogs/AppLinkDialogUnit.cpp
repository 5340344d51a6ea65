/*
 * Builds the form for one external application and keeps its OK button in step with the fields. A
 * program path reaches the target by typing, from the browse button or from a template; the last
 * two both ask through ChooseFile, so replacing that one function covers both. Each change to the
 * description or target, by hand or by code, fires textChanged and so reruns CheckValid.
 */
#include "shell/dialogs/AppLinkDialogUnit.h"

#include "ui/dialogs/DialogButtonsUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace AppLinkDialogUnit_cpp {

// Index of the translated string that titles the chooser opened by BrowseAction; the templates
// bring their own untranslated titles.
enum : int { kMiscLocateProgram = 178 };

// The templates in menu order; Group starts a new group after a separator.
struct TAppTemplate
{
  // Title and Filter go to ChooseFile, Description and Parameters into the fields. All are read
  // through QLatin1String, so they must stay Latin-1.
  const char *Caption, *Title, *Filter, *Description, *Parameters;
  bool Group;
};
// The position in this table is the index ApplyTemplate takes; separators do not count. "MPC Scan"
// is template 3 although it is the sixth entry of the menu, two separators standing before it.
constexpr TAppTemplate kTemplates[] = {
    {"MP3 Gain (Track analysis, no warnings)", "Locate mp3gain", "MP3 Gain (mp3gain);;All files (*)",
     "MP3 Gain (Track analysis, no clipping warnings)", "-r -c %files%", false},
    {"MP3 Gain (Album analysis, no warnings)", "Locate mp3gain", "MP3 Gain (mp3gain);;All files (*)",
     "MP3 Gain (Album analysis, no clipping warnings)", "-a -c %files%", false},
    {"Vorbis Gain", "Locate Vorbis Gain", "Vorbis Gain (vorbisgain);;All files (*)", "Vorbis Gain (Album analysis)",
     "-a -s %files%", true},
    {"MPC Scan", "Locate MPC Scan", "MPC Scan (mpcgain);;All files (*)", "Scan selected MPC files", "\"%files%\"",
     true},
    {"MP3 Direct Cut", "Locate MP3 Direct Cut", "All files (*)", "MP3 Direct Cut (Single file)",
     "\"%directory%/%filename%\"", true},
    {"Play selected file in External Player", "Locate External Player", "All files (*)",
     "Play selected file in External Player", "\"%directory%/%filename%\"", true},
};

} // namespace AppLinkDialogUnit_cpp

using namespace AppLinkDialogUnit_cpp;

TAppLinkDialogForm::TAppLinkDialogForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("AppLinkDialogForm")), FDescriptionEdit(new QLineEdit(this)),
      FTargetEdit(new QLineEdit(this)), FParametersEdit(new QLineEdit(this)), FTemplatesMenu(new QMenu(this))
{
  setWindowTitle(QStringLiteral("External Applications"));
  resize(520, 470);
  TopHeaderPanel()->SetTitle(QStringLiteral("External Applications"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Description and Target are mandatory."));
  TopHeaderPanel()->SetExtraCaption(QStringLiteral("Use the templates to add predefined applications"));
  FDescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
  FTargetEdit->setObjectName(QStringLiteral("TargetEdit"));
  FParametersEdit->setObjectName(QStringLiteral("ParametersEdit"));

  auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
  browse->setObjectName(QStringLiteral("BrowseButton"));
  auto *target = new QHBoxLayout;
  target->addWidget(FTargetEdit, 1);
  target->addWidget(browse);
  auto *fields = new QFormLayout;
  fields->addRow(QStringLiteral("&Description:"), FDescriptionEdit);
  // The row holds a layout, not a widget, so the form layout cannot find a buddy itself; without
  // setBuddy the shortcut of "&Target:" would not reach the edit.
  auto *targetLabel = new QLabel(QStringLiteral("&Target:"), this);
  targetLabel->setBuddy(FTargetEdit);
  fields->addRow(targetLabel, target);
  fields->addRow(QStringLiteral("&Parameters:"), FParametersEdit);

  auto *rules = new QLabel(this);
  rules->setObjectName(QStringLiteral("PlaceholderLabel"));
  rules->setWordWrap(true);
  rules->setText(QStringList{QStringLiteral("%directory% will be translated into the directory of the selected file."),
                             QStringLiteral("%filename% will be translated into the filename of the selected file."),
                             QStringLiteral("%files% is used to generate a command string of all selected files."),
                             QStringLiteral("%wait% will start the application and wait until it terminates"),
                             QStringLiteral("%refresh% will update the database data for the selected files after the "
                                            "command is completed. This parameter automatically includes %wait%."),
                             QStringLiteral("Parameters may need to be inside quotes, for example: \"%filename%\""),
                             QStringLiteral("Please see the help for detailed examples.")}
                     .join(QLatin1Char('\n')));

  auto *templates = new QToolButton(this);
  templates->setObjectName(QStringLiteral("TemplatesButton"));
  templates->setText(QStringLiteral("Templates"));
  templates->setPopupMode(QToolButton::InstantPopup);
  templates->setMenu(FTemplatesMenu);
  for (int i = 0; i < int(std::size(kTemplates)); ++i) {
    if (kTemplates[i].Group)
      FTemplatesMenu->addSeparator();
    QAction *item = FTemplatesMenu->addAction(QLatin1String(kTemplates[i].Caption));
    // The index is captured by value because the loop variable changes and is gone by the time an
    // item is clicked.
    connect(item, &QAction::triggered, this, [this, i] { ApplyTemplate(i); });
  }

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 76, 12, 8);
  layout->addLayout(fields);
  layout->addSpacing(8);
  layout->addWidget(rules);
  layout->addStretch(1);
  layout->addSpacing(12);
  // FOKButton is null up to here and CheckValid dereferences it, so this row must exist before
  // CheckValid can run.
  QHBoxLayout *buttons = MakeOKCancelRow(this, FOKButton, FCancelButton);
  // Position 0 puts the templates button at the left end, before what the row already holds.
  buttons->insertWidget(0, templates);
  layout->addLayout(buttons);

  // The chooser opens in the folder of the current target: with "/usr/bin/mp3gain" in the field it
  // starts in "/usr/bin".
  ChooseFile = [this](const QString &Title, const QString &Filter) {
    return QFileDialog::getOpenFileName(this, Title, QFileInfo(FTargetEdit->text()).path(), Filter);
  };
  connect(browse, &QPushButton::clicked, this, &TAppLinkDialogForm::BrowseAction);
  connect(FDescriptionEdit, &QLineEdit::textChanged, this, &TAppLinkDialogForm::CheckValid);
  connect(FTargetEdit, &QLineEdit::textChanged, this, &TAppLinkDialogForm::CheckValid);
  // The fields start empty and no textChanged has fired yet, so this call is what disables OK at
  // first.
  CheckValid();
  DialogCreated();
}

void TAppLinkDialogForm::CheckValid()
{
  // Spaces around the path are ignored for the check. isFile is needed beside isExecutable because
  // a directory such as "/usr/bin" usually has the execute permission too.
  const QFileInfo program(FTargetEdit->text().trimmed());
  FOKButton->setEnabled(!FDescriptionEdit->text().trimmed().isEmpty() && program.isFile() && program.isExecutable());
}

void TAppLinkDialogForm::BrowseAction()
{
  const QString file = ChooseFile(TLumoraTranslationEngine::GetInstance().GetMiscString(kMiscLocateProgram),
                                  QStringLiteral("All files (*)"));
  // An empty name means the user cancelled, and the old target stays.
  if (!file.isEmpty())
    FTargetEdit->setText(file);
}

void TAppLinkDialogForm::ApplyTemplate(int Index)
{
  // The menu passes only valid indexes, but the method is public; anything outside 0 to 5 is
  // ignored before the table is read.
  if (Index < 0 || Index >= int(std::size(kTemplates)))
    return;
  const TAppTemplate &entry = kTemplates[Index];
  // The question comes before the first write, so cancelling leaves all three fields as they were.
  const QString file = ChooseFile(QLatin1String(entry.Title), QLatin1String(entry.Filter));
  if (file.isEmpty())
    return;
  // Setting the description may run CheckValid against the old target; setting the target next
  // runs it again if the path differs, so OK ends up matching the new pair. The parameters take no
  // part in the check.
  FDescriptionEdit->setText(QLatin1String(entry.Description));
  FTargetEdit->setText(file);
  FParametersEdit->setText(QLatin1String(entry.Parameters));
}
