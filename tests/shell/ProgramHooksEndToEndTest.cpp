// The hooks the views and subsystems ask their owners for, as the program started by a user has
// them: each one installed, unless it is declared optional with its reason.

#include "CollectionTestSupport.h"
#include "StartupTestSupport.h"
#include "TestEnvironment.h"

#include "core/seams/HookSetUnit.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/mainwindow/LumoraMainFormUnit.h"

#include <gtest/gtest.h>

using namespace lumora::test;

namespace {

struct TTwoHooks
{
  std::function<void()> Needed;
  // Left empty in this test.
  TOptionalHook<int()> Spare;
  int *Owner = nullptr;
  // Left empty too.
  TOptionalOwner<int> SpareOwner;
  int Count = 0;
  LUMORA_HOOKS(TTwoHooks, Needed, Spare, Owner, SpareOwner, Count)
};

} // namespace

TEST(ProgramHooks, AnAnnouncedStructNamesItsEmptyHooksAndOwnersButNotItsOptionalOnes)
{
  TTwoHooks hooks;
  {
    THookSetRegistration announced(QStringLiteral("TTwoHooks"), hooks);
    EXPECT_EQ(THookSets::EmptyHooks().filter("TTwoHooks::"), QStringList({"TTwoHooks::Needed", "TTwoHooks::Owner"}));
    hooks.Needed = [] {};
    int owner = 3;
    hooks.Owner = &owner;
    hooks.SpareOwner = &owner;
    EXPECT_EQ(*hooks.SpareOwner, 3);
    hooks.Spare = [] { return 1; };
    EXPECT_EQ(hooks.Spare(), 1);
    EXPECT_TRUE(THookSets::EmptyHooks().filter("TTwoHooks::").isEmpty());
    QStringList names;
    for (const THookSetMember &member : THookSets::Members())
      if (member.Set == "TTwoHooks")
        names << member.Name;
    EXPECT_EQ(names, QStringList({"Needed", "Spare", "Owner", "SpareOwner", "Count"}));
  }
  hooks.Needed = nullptr;
  hooks.Owner = nullptr;
  EXPECT_FALSE(THookSets::EmptyHooks().contains("TTwoHooks::Needed")) << "a struct that went is no longer checked";
}

TEST(ProgramHooks, EveryHookOfTheStartedProgramIsInstalled)
{
  StartedCollection();
  // What lumorastudio's main does before its start.
  InstallProgramSeams({"lumorastudio"});
  Start([](TLumoraMainForm &Form) {
    ASSERT_TRUE(Form.BrowserFrame());
    const QStringList empty = THookSets::EmptyHooks();
    EXPECT_TRUE(empty.isEmpty()) << "hooks the program leaves empty:\n  " << empty.join("\n  ").toStdString();
  });
}
