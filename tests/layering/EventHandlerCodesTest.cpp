// Event handlers name the events they handle: a number in a handler says nothing to its reader,
// and a number that no row of core/EventCodes.h names is an event nobody can look up. The compiler
// keeps bare numbers away from the fire helpers, which take the named type; handlers and the event
// managers take the plain number, so this walk keeps them to the names.

#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Comments and string literals hold numbers that are no code; they become blanks of the same size,
// so that offsets still name the right line.
QString WithoutCommentsAndStrings(const QString &Text)
{
  static const QRegularExpression noise(QStringLiteral(R"(//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')"),
                                        QRegularExpression::DotMatchesEverythingOption);
  QString out = Text;
  for (QRegularExpressionMatchIterator it = noise.globalMatch(Text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
      if (out[i] != QLatin1Char('\n'))
        out[i] = QLatin1Char(' ');
  }
  return out;
}

// The findings in one source: "<line>: <what>" for each numeric case label or comparison of the
// code with a number inside the body of an event handler (a function named Handle...Event or
// handle...Event), and for each bare number handed to a handler or an event manager.
QStringList NumbersForEvents(const QString &Source)
{
  static const QRegularExpression handler(
      QStringLiteral(R"(\b[Hh]andle\w*Event\s*\([^();{}]*\)\s*(?:const\s*)?(?:override\s*)?\{)"));
  static const QRegularExpression inBody(QStringLiteral(
      R"(\bcase\s+\d+\s*:|\bCode\s*(?:==|!=|<=|>=|<|>|\+|-)\s*\d+|\b\d+\s*(?:==|!=|<=|>=|<|>)\s*(?:\w+(?:\.|->))*Code\b)"));
  static const QRegularExpression call(
      QStringLiteral(R"(\b(?:[Hh]andle\w*Event|NotifyLumoraEvent\s*<[^<>]*>|Notify)\s*\(\s*\d)"));
  const QString text = WithoutCommentsAndStrings(Source);
  const auto lineOf = [&](qsizetype At) { return text.left(At).count(QLatin1Char('\n')) + 1; };
  QStringList findings;
  for (QRegularExpressionMatchIterator it = handler.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    qsizetype end = m.capturedEnd();
    for (int depth = 1; depth > 0 && end < text.size(); ++end)
      depth += text[end] == QLatin1Char('{') ? 1 : text[end] == QLatin1Char('}') ? -1 : 0;
    const QString body = text.mid(m.capturedEnd(), end - m.capturedEnd());
    for (QRegularExpressionMatchIterator hit = inBody.globalMatch(body); hit.hasNext();) {
      const QRegularExpressionMatch h = hit.next();
      findings << QStringLiteral("%1: %2").arg(lineOf(m.capturedEnd() + h.capturedStart())).arg(h.captured());
    }
  }
  for (QRegularExpressionMatchIterator it = call.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    findings << QStringLiteral("%1: %2").arg(lineOf(m.capturedStart())).arg(m.captured().simplified());
  }
  return findings;
}

} // namespace

TEST(EventHandlerCodes, TheRuleItself)
{
  const struct
  {
    const char *Source;
    bool Refused;
  } cases[] = {
      // Handler bodies: names pass, numbers do not, however the handler is spelt.
      {"void T::HandleEvent(quint8 Code, const QVariant &V, TLumoraEventObject *S)\n{ switch (Code) { case 83: break; "
       "} }",
       true},
      {"void T::HandleEvent(quint8 Code, const QVariant &, TLumoraEventObject *)\n{ switch (Code) { case evRefresh: "
       "break; } }",
       false},
      {"void T::HandleEvent(quint8 Code, const QVariant &, TLumoraEventObject *)\n{ switch (Code) { case "
       "BrowserEvent::evRefresh: break; } }",
       false},
      {"void HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *) override { if (Code == 24) f(); }",
       true},
      {"void T::HandleApplicationEvent(quint8 Code) { if (Code != evRefresh) f(); }", false},
      {"bool T::HandleLibraryEvent(quint8 Code, const QString &File) { return 80 == Code; }", true},
      {"void T::handleFilterEvent(quint8 Code) { fire(quint8(Code + 102)); }", true},
      // A node kind in a switch nested in a handler is a number too.
      {"void T::HandleEvent(quint8 Code, const QVariant &, TLumoraEventObject *S)\n{ switch (Code) { case evX: "
       "switch (finder->Kind) { case 69: break; } } }",
       true},
      {"void T::HandleEvent(quint8 Code, const QVariant &, TLumoraEventObject *S)\n{ if (child->Data.Code == 45) f(); "
       "}",
       true},
      // Numbers elsewhere are no event: other functions, comments, texts and other values.
      {"int T::Kind(int Code) { switch (Code) { case 3: return 1; } return 0; }", false},
      {"void T::HandleEvent(quint8 Code, const QVariant &V, TLumoraEventObject *)\n{ // case 83: was the refresh\n  "
       "f(\"case 1:\"); if (V.toInt() == 3) g(); }",
       false},
      // Calls: a bare number handed to a handler or an event manager.
      {"void f() { NotifyLumoraEvent<TLumoraBrowserEventManager>(160, QString(), nullptr); }", true},
      {"void f() { NotifyLumoraEvent<TLumoraBrowserEventManager>(evRunQuery, QString(), nullptr); }", false},
      {"void f() { HandleEvent(151, id, nullptr); }", true},
      {"void f() { manager->Notify(83, -1, nullptr); }", true},
      {"void f() { HandleEvent(BrowserEvent::evWebradioChanged, id, nullptr); }", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(!NumbersForEvents(QString::fromUtf8(c.Source)).isEmpty(), c.Refused) << c.Source;
  EXPECT_EQ(NumbersForEvents(QStringLiteral("void T::HandleEvent(quint8 Code, const QVariant &, TLumoraEventObject *)\n"
                                            "{\n  switch (Code) {\n  case 147: break;\n  }\n}\n")),
            QStringList{QStringLiteral("4: case 147:")});
}

TEST(EventHandlerCodes, EveryHandlerOfTheProductNamesItsEvents)
{
  const QDir root(lumora::test::SourceDir());
  const QStringList outside = {"tests", "bench", "fuzz", "cmake", "resources", "scripts"};
  QStringList findings;
  int handlers = 0;
  for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (outside.contains(folder) || folder.startsWith(QLatin1String("build")) ||
        root.exists(folder + QStringLiteral("/CMakeCache.txt")))
      continue;
    QDirIterator it(root.filePath(folder), {"*.h", "*.cpp", "*.inc"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      QFile source(file);
      ASSERT_TRUE(source.open(QIODevice::ReadOnly | QIODevice::Text)) << file.toStdString();
      const QString text = QString::fromUtf8(source.readAll());
      handlers += int(text.count(QStringLiteral("HandleEvent(")));
      for (const QString &finding : NumbersForEvents(text))
        findings << root.relativeFilePath(file) + QLatin1Char(':') + finding;
    }
  }
  // The walk found the handlers at all (the browser views alone have more than ten).
  EXPECT_GT(handlers, 10) << root.path().toStdString();
  EXPECT_TRUE(findings.isEmpty()) << "name these events (core/EventCodes.h):\n"
                                  << findings.join(QLatin1Char('\n')).toStdString();
}
