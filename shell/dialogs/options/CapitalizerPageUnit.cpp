#include "shell/dialogs/options/CapitalizerPageUnit.h"

#include "core/app/AutoCorrectManagerUnit.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

TCapitalizerPage::TCapitalizerPage(TOptionsDialogState &State, TAutoCorrectManager &Manager,
                                   std::function<QString()> WriteEncoding, QWidget *Parent)
    : TOptionsPage(State, 6, Parent), FManager(Manager), FWriteEncoding(std::move(WriteEncoding))
{
  setObjectName(QStringLiteral("CapitalizerTS"));
  auto *page = new QVBoxLayout(this);
  QBoxLayout *group = OptionsGroupLayout(
      AddOptionsGroup(page, QStringLiteral(" The Capitalizer Should Convert All Strings The Following Way ")));
  struct TMode
  {
    const char *Name;
    const char *Caption;
  };
  static const TMode modes[] = {
      {"SentenceCapitalizeRadioButton", "Sentence capitalization"},
      {"WordCapitalizeRadioButton", "Word Capitalization"},
      {"UpperRadioButton", "UPPERCASE conversion"},
      {"LowerRadioButton", "Lowercase conversion"},
      {"CustomCapitalizationRadioButton", "Custom capitalization (enter characters after each other)"},
      {"NoCapitalizationRadioButton", "No Capitalization"},
  };
  int value = 1;
  for (const TMode &mode : modes) {
    QRadioButton *button = AddOptionsRadio(group, mode.Name, QString::fromLatin1(mode.Caption));
    connect(button, &QRadioButton::toggled, this, &TCapitalizerPage::modeChanged);
    FModes.Buttons << button;
    FModes.Values << value++;
    if (value == 6)
      FCustom = AddOptionsEdit(group, "CustomCapitalizationEdit");
  }
  group->addWidget(new QLabel(QStringLiteral("Custom Capitalization List: (Separate words on new lines)")));
  FWords = new QPlainTextEdit;
  FWords->setObjectName(QStringLiteral("WordCapitalizationMemo"));
  group->addWidget(FWords, 1);
  modeChanged();
}

void TCapitalizerPage::modeChanged()
{
  const bool custom = FModes.Checked() == acmCustom;
  FCustom->setEnabled(custom);
  QPalette colours = FCustom->palette();
  colours.setColor(QPalette::Base, palette().color(custom ? QPalette::Base : QPalette::Button));
  FCustom->setPalette(colours);
}

void TCapitalizerPage::LoadSettings()
{
  FModes.Check(FManager.CapitalizationMode());
  FCustom->setText(FManager.CustomCapitalization());
  FWords->setPlainText(FManager.CapitalizedWords().join(QLatin1Char('\n')));
  modeChanged();
}

void TCapitalizerPage::SaveSettings()
{
  if (const std::optional<int> mode = FModes.Checked())
    FManager.SetCapitalizationMode(quint8(*mode));
  FManager.SetCustomCapitalization(FCustom->text());
  QStringList words = FWords->toPlainText().split(QLatin1Char('\n'));
  words.removeAll(QString());
  FManager.SetCapitalizedWords(words);
  if (!FManager.FileName().isEmpty())
    FManager.Save(FWriteEncoding ? FWriteEncoding() : QString());
}
