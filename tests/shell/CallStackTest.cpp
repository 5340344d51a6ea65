// The names of a call stack's entries: the class and the procedure from the compiler's name of a
// function, whatever templates, lambdas, operators and qualifiers it carries.

#include "shell/CallStack.h"

#include <gtest/gtest.h>

namespace callstacktest {

TEST(CallStackTest, AFunctionNameSplitsIntoClassAndProcedure)
{
  const struct
  {
    const char *Demangled;
    const char *Class;
    const char *Procedure;
  } cases[] = {
      {"TLumoraMainForm::QuickGuideTimerTimer()", "TLumoraMainForm", "QuickGuideTimerTimer"},
      {"main", "", "main"},
      {"void ns::TFoo::Bar<int>(int, std::function<void ()>) const", "ns::TFoo", "Bar<int>"},
      {"TActionDataModule::SetHandler(QString const&, std::function<void ()>)::{lambda()#1}::operator()() const",
       "TActionDataModule::SetHandler::{lambda()#1}", "operator()"},
      {"(anonymous namespace)::readRows(TAdoDataSet&) [clone .constprop.0]", "(anonymous namespace)", "readRows"},
      {"operator<<(QDebug, QString const&)", "", "operator<<"},
      {"QList<int>::operator[](long long) &&", "QList<int>", "operator[]"},
      {"TFoo::operator bool() const", "TFoo", "operator bool"},
  };
  for (const auto &c : cases) {
    QString className, procedure;
    SplitFunctionName(QString::fromLatin1(c.Demangled), className, procedure);
    EXPECT_EQ(className, QLatin1String(c.Class)) << c.Demangled;
    EXPECT_EQ(procedure, QLatin1String(c.Procedure)) << c.Demangled;
  }
}

} // namespace callstacktest
