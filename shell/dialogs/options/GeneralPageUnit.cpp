/*
 * Builds the general page, whose plain options are bound by name and saved with the dialog, and
 * adds two buttons that act at once. ClearWarnings deletes a registry key straight away.
 * ChangeLanguage stores the new language file, closes the dialog without its other changes and
 * ends the program. AfterLoad only has to fill the language label, which is not in the binding
 * table.
 */
#include "shell/dialogs/options/GeneralPageUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/translation/LanguageManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace GeneralPageUnit_cpp {

// Number of the text in the translation engine that is shown after the language has changed.
enum : int { kMiscLanguageChanged = 46 };

// For the radio groups each pair gives a button's name and the value it stands for: 0 taskbar, 1
// system tray, 2 both. The group and button names must equal those that trayGroup creates.
std::vector<TOptionBinding> generalBindings()
{
  return {
      LUMORA_OPTION(Check, "IgnoreReadOnlyCheckBox", OverrideReadonly),
      LUMORA_OPTION(Check, "StartShowHelpCheckBox", ShowQuickGuide),
      LUMORA_OPTION(Check, "UseHotkeysCheckBox", UseHotkeys),
      LUMORA_OPTION(ThreeState, "UseXPSortingCheckBox", UseXPSorting),
      LUMORA_OPTION(ComboText, "CharsetComboBox", CharSet),
      // Tested on save in these orders; a group with no button checked is not written.
      LUMORA_OPTION(Radio, "VisibleTrayGroup", SystrayMode, {"TaskbarAndSystemTrayRadioButton", 2},
                    {"TaskbarRadioButton", 0}, {"SystemTrayRadioButton", 1}),
      LUMORA_OPTION(Radio, "MinimizedTrayGroup", SystrayModeMinimized, {"MinimizedTaskbarRadioButton", 0},
                    {"MinimizedSystemTrayRadioButton", 1}, {"MinimizedTaskbarAndSystemTrayRadioButton", 2}),
  };
}

// Creates one set of three buttons for either tray setting. The prefix keeps the object names
// apart: "Minimized" and "TaskbarRadioButton" give "MinimizedTaskbarRadioButton", the name used in
// the binding table.
void trayGroup(TOptionsPageBuilder &Build, const QString &Title, const char *Name, const char *Prefix)
{
  Build.Group(Title, Name);
  const QString prefix = QLatin1String(Prefix);
  const std::pair<const char *, const char *> buttons[] = {
      {"TaskbarRadioButton", "Taskbar only"},
      {"SystemTrayRadioButton", "System tray only"},
      {"TaskbarAndSystemTrayRadioButton", "Taskbar and system tray"}};
  // The joined name lives in a temporary byte array that lasts until the call ends, so the pointer
  // is valid only during Radio.
  for (const auto &[name, caption] : buttons)
    Build.Radio((prefix + QLatin1String(name)).toLatin1().constData(), QLatin1String(caption));
  Build.EndGroup();
}

} // namespace GeneralPageUnit_cpp

using namespace GeneralPageUnit_cpp;

TGeneralPage::TGeneralPage(TOptionsDialogState &State, QWidget *Parent)
    : TBoundOptionsPage(State, 0, Parent, generalBindings())
{
  setObjectName(QStringLiteral("GeneralTS"));
  TOptionsPageBuilder build(*this, State);
  build.Group(QStringLiteral(" General Settings "));
  build.Check("IgnoreReadOnlyCheckBox", QStringLiteral("Ignore read-only attributes"));
  build.Check("StartShowHelpCheckBox", QStringLiteral("Show help on start-up"));
  build.Check("UseHotkeysCheckBox", QStringLiteral("Use Hotkeys"));
  build.Check("UseXPSortingCheckBox", QStringLiteral("Use Windows XP logical sorting"));
  // UTF-8 first: Linux names files in it, so playlists written in it name their files; a code
  // page stays for players that want one.
  build.Combo(
      "CharsetComboBox", QStringLiteral("Character Encoding"),
      {"UTF-8", "ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6", "ISO-8859-7"},
      true);
  auto *restore = new QPushButton(QStringLiteral("Restore Warnings"), this);
  restore->setObjectName(QStringLiteral("ClearWarningsAction"));
  build.Layout()->addWidget(restore, 0, Qt::AlignLeft);
  build.Link("GotoSortOrderAction", QStringLiteral("Configure Sort Order Settings"), 33);
  build.EndGroup();

  build.Group(QStringLiteral(" Language "));
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Active Language: "), this));
  FLanguageLabel = new QLabel(this);
  FLanguageLabel->setObjectName(QStringLiteral("ActiveLanguageLabel"));
  row->addWidget(FLanguageLabel, 1);
  auto *change = new QPushButton(QStringLiteral("Change..."), this);
  change->setObjectName(QStringLiteral("actChangeLanguage"));
  row->addWidget(change);
  build.Layout()->addLayout(row);
  build.EndGroup();

  trayGroup(build, QStringLiteral(" When Visible, Show Lumora In "), "VisibleTrayGroup", "");
  trayGroup(build, QStringLiteral(" When Minimized, Show Lumora In "), "MinimizedTrayGroup", "Minimized");
  build.Stretch();

  // Both buttons work independently of saving the page, so their effect remains if the dialog is
  // cancelled afterwards.
  connect(restore, &QPushButton::clicked, this, &TGeneralPage::ClearWarnings);
  connect(change, &QPushButton::clicked, this, &TGeneralPage::ChangeLanguage);
}

void TGeneralPage::AfterLoad()
{
  // Wraps the dialog's settings in the form the language manager takes. The active file is looked
  // up first and then turned into a name to display.
  TRegLumoraLanguageSettingStore store(OptionsSettings());
  FLanguageLabel->setText(TLanguageManager::GetLanguageName(
      TLanguageManager::GetActiveLanguageFile(LumoraPaths::InstalledDataFolder(), &store)));
}

void TGeneralPage::ClearWarnings()
{
  // Nothing to confirm and nothing to report: a key that is gone already is what was asked for.
  OptionsSettings().WithRegistry(
      [](TRegistry &Registry) { Registry.DeleteKey(REG_ROOT + QStringLiteral("DSADialogs")); });
}

// Takes effect in a fixed order: choose, store, inform, close the dialog, end the program. Any
// result other than 1 stops before the first change.
void TGeneralPage::ChangeLanguage()
{
  QString file;
  // Uses the replaceable chooser if one is set, otherwise the template dialog in its language
  // mode. The lambda is called on the spot so that both branches give an int; either way the
  // chosen path comes back through file.
  const int result = ChooseLanguageFile ? ChooseLanguageFile(file) : [&file] {
    QString description;
    return TSaveWizardTemplateDialogForm::ExecuteLoad(wtkLanguage, file, QString(), description);
  }();
  if (result != 1)
    return;
  // Stored directly, because the dialog is about to close without saving its pages.
  OptionsSettings().SetActiveLanguageFile(file);
  MessageDlg(TLumoraTranslationEngine::GetInstance().GetMiscString(kMiscLanguageChanged), mtInformation, mbOK);
  // The dialog closes as if cancelled (modal result 2): none of its other changes are saved.
  if (auto *dialog = qobject_cast<QDialog *>(window()))
    dialog->done(2);
  // The replaceable hook comes first. Otherwise the zero timer leaves quitting to the event loop,
  // so this slot can return before the application is told to quit.
  if (TerminateApplication)
    TerminateApplication();
  else
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}
