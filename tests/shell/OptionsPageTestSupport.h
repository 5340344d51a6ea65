#pragma once

// A settings store, a system database and a collection database for the Options pages, and a
// table check: values written to their keys show in the controls, and what the user sets is
// what OK writes to those keys.

#include "TestEnvironment.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "shell/dialogs/options/OptionsPageUnit.h"
#include "shell/dialogs/options/OptionsPromptsUnit.h"
#include "ui/controls/VXAHTMLColorEditExUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace lumora::test {

class OptionsPageFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    CreateL2Global({QStringLiteral("lumorastudio")});
    InstallMessageBoxService(&Messages);
    Folder = MakeTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())) +
             QLatin1Char('/');
    TStandardDatabaseDataModule::CreateSystemDatabase(TStandardDatabaseDataModule::FileNameIn(Folder));
    System = std::make_unique<TStandardDatabaseDataModule>(TSystemDatabaseOptions{Folder, {}, {}});
    ASSERT_TRUE(System->Connected());
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = Folder + QStringLiteral("collection.sqlite");
    info.CreateIfMissing = true;
    Collection = std::make_unique<TAdoConnection>(info);
    Collection->Execute(QStringLiteral("CREATE TABLE tblAutoSyncPaths (path VARCHAR(255), volume_id INT)"));
  }
  void TearDown() override
  {
    Collection.reset();
    System.reset();
    InstallMessageBoxService(nullptr);
    FreeL2Global();
  }

  TRegLumora &Settings() { return L2Global()->Settings(); }

  // Answers nothing and records nothing: for pages whose questions a test does not look at.
  static TOptionsPrompts NoPrompts()
  {
    TOptionsPrompts prompts;
    prompts.InputText = [](QWidget *, const QString &, const QString &, QString &) { return false; };
    prompts.EditPair = [](QWidget *, const QString &, QString &, QString &, bool *) { return false; };
    prompts.EditCharacters = [](QWidget *, QString &, QString &) { return false; };
    prompts.ChooseProgram = [](QWidget *, const QString &) { return QString(); };
    prompts.ChooseFolder = [](QWidget *, const QString &) { return QString(); };
    return prompts;
  }

  TScriptedMessageBoxService Messages;
  TOptionsDialogState State;
  QString Folder;
  std::unique_ptr<TStandardDatabaseDataModule> System;
  std::unique_ptr<TAdoConnection> Collection;
};

// One bound control: the key (below the product root) and value it stands for, the value stored
// before the page loads, and the value the user sets before OK. Check boxes and integers are
// given as int, texts as QString.
struct TBoundControlCase
{
  const char *Control;
  const char *Key;
  const char *Name;
  QVariant Stored;
  QVariant Chosen;
};

inline QVariant ShownValue(QWidget &Page, const char *Control)
{
  const QString name = QString::fromLatin1(Control);
  if (auto *box = Page.findChild<QCheckBox *>(name))
    return int(box->isChecked());
  if (auto *spin = Page.findChild<TVXASpinEditXP *>(name))
    return spin->Value();
  if (auto *colour = Page.findChild<TVXAHTMLColorEditEx *>(name))
    return colour->RGBColor();
  if (auto *edit = Page.findChild<QLineEdit *>(name))
    return edit->text();
  ADD_FAILURE() << "no control " << Control;
  return {};
}

inline void ChooseValue(QWidget &Page, const char *Control, const QVariant &Value)
{
  const QString name = QString::fromLatin1(Control);
  if (auto *box = Page.findChild<QCheckBox *>(name)) {
    EXPECT_TRUE(box->isEnabled()) << Control << " cannot be changed";
    box->setChecked(Value.toInt() != 0);
  } else if (auto *spin = Page.findChild<TVXASpinEditXP *>(name))
    spin->SetValue(Value.toInt());
  else if (auto *colour = Page.findChild<TVXAHTMLColorEditEx *>(name))
    colour->SetRGBColor(Value.toInt());
  else if (auto *edit = Page.findChild<QLineEdit *>(name))
    edit->setText(Value.toString());
  else
    ADD_FAILURE() << "no control " << Control;
}

inline void StoreValue(TRegLumora &Settings, const TBoundControlCase &Case, const QVariant &Value)
{
  const QString key = REG_ROOT + QString::fromLatin1(Case.Key);
  const QString name = QString::fromLatin1(Case.Name);
  if (Value.typeId() == QMetaType::QString)
    Settings.WriteStringSetting(key, name, Value.toString());
  else
    Settings.WriteIntegerSetting(key, name, Value.toInt());
}

inline QVariant StoredValue(TRegLumora &Settings, const TBoundControlCase &Case)
{
  const QString key = REG_ROOT + QString::fromLatin1(Case.Key);
  const QString name = QString::fromLatin1(Case.Name);
  if (Case.Chosen.typeId() == QMetaType::QString)
    return Settings.ReadStringSetting(key, name, QStringLiteral("<missing>"));
  return Settings.ReadIntegerSetting(key, name, -12345);
}

// Stores each case's value, loads the page, checks what it shows, sets each chosen value, saves and
// checks the store.
inline void ExpectBoundControls(TRegLumora &Settings, TOptionsPage &Page, const std::vector<TBoundControlCase> &Cases)
{
  for (const TBoundControlCase &c : Cases)
    StoreValue(Settings, c, c.Stored);
  Page.LoadSettings();
  for (const TBoundControlCase &c : Cases) {
    SCOPED_TRACE(c.Control);
    EXPECT_EQ(ShownValue(Page, c.Control), c.Stored);
    ChooseValue(Page, c.Control, c.Chosen);
  }
  Page.SaveSettings();
  for (const TBoundControlCase &c : Cases) {
    SCOPED_TRACE(c.Control);
    EXPECT_EQ(StoredValue(Settings, c), c.Chosen);
  }
}

} // namespace lumora::test
