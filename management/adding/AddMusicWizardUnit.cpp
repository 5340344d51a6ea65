/*
 * Builds the wizard page from a table of five buttons and a set of actions handed in by the
 * caller. The constructor first replaces every absent action with a placeholder, so the code after
 * it can use them without null checks. Four buttons trigger an action each and the fifth opens a
 * menu of importers. An event filter on the buttons fills the tip label while the mouse is over
 * one of them. The check box is loaded from the settings on construction and written back by the
 * destructor.
 */
#include "management/adding/AddMusicWizardUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "management/ManagementFormsUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/look/XPThemeColorsUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct TWizardButton
{
  const char *Name;
  const char *Caption;
  int Hint; // misc string
};

// The order matters: the first four rows pair by index with the runs array in the constructor, and
// the fifth is the one that gets the import menu.
constexpr TWizardButton WizardButtons[5] = {
    {"AddFilesButton", "Add files to Database...", 284},
    {"AddAudioCDButton", "Add Audio CD's to Database...", 285},
    {"AddCustomItemsButton", "Add Vinyl/Cassette etc. to Database...", 286},
    {"RipCDButton", "Rip an Audio CD", 368},
    {"ImportDatabaseButton", "Import Database", 369},
};

} // namespace

// Returns Action unchanged when there is one, so supplied actions stay with their owner. A
// placeholder is a child of the wizard and goes with it; its Name serves both as the menu text and
// in the message.
QAction *TAddMusicWizardForm::orPlaceholder(QAction *Action, const QString &Name)
{
  if (Action)
    return Action;
  auto *placeholder = new QAction(Name, this);
  connect(placeholder, &QAction::triggered, this, [Name] {
    MessageDlg(QStringLiteral("%1: this function is not available yet.").arg(Name), mtInformation, mbOK);
  });
  return placeholder;
}

TAddMusicWizardForm::TAddMusicWizardForm(QWidget *Parent, const TAddMusicWizardActions &Actions)
    : TDialogBaseForm(Parent, QStringLiteral("AddMusicWizardForm")), FActions(Actions)
{
  setWindowTitle(QStringLiteral("Add Music Wizard"));
  resize(460, 420);
  TopHeaderPanel()->SetTitle(
      QStringLiteral("The Add Music Wizard will help you to quickly add your music to your database"));
  QVBoxLayout *layout = ManagementForms::BodyLayout(this);

  // FActions is the wizard's own copy, so filling the gaps here leaves the caller's structure as
  // it was.
  FActions.AddFiles = orPlaceholder(FActions.AddFiles, QStringLiteral("Add files"));
  FActions.AddAudioCD = orPlaceholder(FActions.AddAudioCD, QStringLiteral("Add Audio CD"));
  FActions.AddCustomItems = orPlaceholder(FActions.AddCustomItems, QStringLiteral("Add custom items"));
  FActions.CDRip = orPlaceholder(FActions.CDRip, QStringLiteral("Rip an Audio CD"));
  FActions.ImportItunes = orPlaceholder(FActions.ImportItunes, QStringLiteral("Import iTunes library"));
  FActions.ImportWMP = orPlaceholder(FActions.ImportWMP, QStringLiteral("Import Windows Media Player library"));
  FActions.ImportMM = orPlaceholder(FActions.ImportMM, QStringLiteral("Import MediaMonkey library"));
  QAction *runs[4] = {FActions.AddFiles, FActions.AddAudioCD, FActions.AddCustomItems, FActions.CDRip};

  FImportMenu = new QMenu(this);
  FImportMenu->setObjectName(QStringLiteral("ImportMenu"));
  FImportMenu->addAction(FActions.ImportItunes);
  FImportMenu->addAction(FActions.ImportWMP);
  FImportMenu->addAction(FActions.ImportMM);
  // Availability is asked anew each time the menu opens, so a database that appears or disappears
  // while the wizard is open is noticed. An unset function disables the entry instead of being
  // called.
  connect(FImportMenu, &QMenu::aboutToShow, this,
          [this] { FActions.ImportMM->setEnabled(FActions.MediaMonkeyAvailable && FActions.MediaMonkeyAvailable()); });

  for (int i = 0; i < 5; ++i) {
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(WizardButtons[i].Name));
    button->setText(QLatin1String(WizardButtons[i].Caption));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The filter lets the form see Enter and Leave of each button without a QToolButton subclass.
    button->installEventFilter(this);
    if (i < 4) {
      // The pointer is copied into the lambda because runs is a local array that is gone when the
      // click comes.
      QAction *action = runs[i];
      connect(button, &QToolButton::clicked, this, [action] { action->trigger(); });
    } else {
      // A click opens the importers' menu; it never starts anything by itself.
      button->setMenu(FImportMenu);
      button->setPopupMode(QToolButton::InstantPopup);
    }
    FButtons[i] = button;
    layout->addWidget(button);
  }
  FTip = new QLabel(this);
  FTip->setObjectName(QStringLiteral("TipLabel"));
  FTip->setWordWrap(true);
  // Keeps room for the tip while the label is empty, which it is until a button is hovered.
  FTip->setMinimumHeight(48);
  // Without this the label would not paint the Window colour set in its palette below.
  FTip->setAutoFillBackground(true);
  QPalette tipColours = FTip->palette();
  tipColours.setColor(QPalette::Window, ToQColor(GetLumoraStyleManager().LightRowColor));
  FTip->setPalette(tipColours);
  layout->addWidget(FTip);
  FShowGuide = new QCheckBox(QStringLiteral("Show this guide when Lumora Music Manager starts"), this);
  FShowGuide->setObjectName(QStringLiteral("ShowGuideCheckBox"));
  FShowGuide->setChecked(ManagementForms::Settings().GetShowQuickGuide());
  layout->addWidget(FShowGuide);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  DialogCreated();
}

// The choice is stored however the dialog was closed, as there is no separate accept step.
TAddMusicWizardForm::~TAddMusicWizardForm() { ManagementForms::Settings().SetShowQuickGuide(FShowGuide->isChecked()); }

bool TAddMusicWizardForm::eventFilter(QObject *Watched, QEvent *Event)
{
  for (int i = 0; i < 5; ++i) {
    if (Watched != FButtons[i])
      continue;
    // Leave clears the text again, so the tip belongs to the button under the mouse or is empty.
    if (Event->type() == QEvent::Enter)
      FTip->setText(TLumoraTranslationEngine::GetInstance().GetMiscString(WizardButtons[i].Hint));
    else if (Event->type() == QEvent::Leave)
      FTip->clear();
  }
  // The event is only observed: it always goes on to the base class, so the buttons keep their
  // normal hover behaviour.
  return TDialogBaseForm::eventFilter(Watched, Event);
}

void TAddMusicWizardForm::ShowWizard(const TAddMusicWizardActions &Actions, QWidget *Parent)
{
  // The wizard lives on the stack for the modal loop; leaving this function destroys it and
  // thereby saves the check box.
  TAddMusicWizardForm wizard(Parent, Actions);
  wizard.exec();
}
