/*
 * Turns the raw frame addresses that the throw hook kept for an exception into unit, class,
 * procedure and line. RecordedCallStack fetches the addresses, looks each one up in the process's
 * own modules with libdwfl and sends the symbol through DemangledName and SplitFunctionName. The
 * splitter works on text alone: it strips parameters and qualifiers, then cuts at the last
 * separator not nested in brackets. A frame that cannot be resolved keeps empty fields and does
 * not fail the lookup.
 */
#include "shell/CallStack.h"

#include "shell/CallStackHook.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <unistd.h>

void StartCallStackRecording() { callstackhook::Start(); }

QString DemangledName(const char *Name)
{
  // dwfl_module_addrname gives null for an address without a symbol; that becomes an empty name
  // here.
  if (!Name)
    return QString();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence free as the deleter. A name it cannot
  // read gives a non-zero status and is returned as it came.
  std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(Name, nullptr, nullptr, &status), &std::free);
  return QString::fromUtf8(status == 0 && plain ? plain.get() : Name);
}

namespace callstackunit {

bool endsWithOperator(const QString &Text)
{
  if (!Text.endsWith(QLatin1String("operator")))
    return false;
  // The index of the character before the eight letters: "TFoo::operator" counts, "myoperator"
  // does not, and a bare "operator" gives -1 and counts.
  const qsizetype before = Text.size() - 9;
  return before < 0 || !(Text.at(before).isLetterOrNumber() || Text.at(before) == '_');
}

// Where the symbol of an operator whose keyword ends just before At ends ("operator()",
// "operator<<", "operator->"); At itself when none starts there.
qsizetype operatorSymbolEnd(const QString &Name, qsizetype At)
{
  if (!endsWithOperator(Name.left(At)))
    return At;
  if (Name.mid(At, 2) == QLatin1String("()") || Name.mid(At, 2) == QLatin1String("[]"))
    return At + 2;
  // A conversion such as "operator bool" has no symbol here, so end stays at At and the callers
  // treat the text as ordinary characters.
  qsizetype end = At;
  while (end < Name.size() && QStringLiteral("<>=!+-*/%^&|~,").contains(Name.at(end)))
    ++end;
  return end;
}

// The name without parameter lists; the operators' own brackets stay.
QString withoutParameters(const QString &Name)
{
  QString out;
  int angle = 0, brace = 0;
  for (qsizetype i = 0; i < Name.size(); ++i) {
    if (const qsizetype end = operatorSymbolEnd(Name, i); end > i) {
      out += Name.mid(i, end - i);
      i = end - 1;
      continue;
    }
    const QChar c = Name.at(i);
    // Brackets inside template arguments or lambda braces stay, as in "{lambda(int)#1}". The inner
    // loop stops on the matching bracket, so "f(void (*)(int))" becomes "f".
    if (c == '(' && angle == 0 && brace == 0 && !Name.mid(i).startsWith(QLatin1String("(anonymous namespace)"))) {
      for (int depth = 0; i < Name.size(); ++i) {
        if (Name.at(i) == '(')
          ++depth;
        else if (Name.at(i) == ')' && --depth == 0)
          break;
      }
      continue;
    }
    if (c == '<')
      ++angle;
    else if (c == '>' && angle > 0)
      --angle;
    else if (c == '{')
      ++brace;
    else if (c == '}' && brace > 0)
      --brace;
    out += c;
  }
  return out;
}

// The last Separator outside template arguments, lambda names and anonymous namespaces.
qsizetype lastTopLevel(const QString &Name, const QString &Separator)
{
  qsizetype found = -1;
  int depth = 0;
  for (qsizetype i = 0; i < Name.size(); ++i) {
    // Operator symbols are stepped over, or the "<" of "operator<" would raise depth and hide the
    // separators after it.
    if (const qsizetype end = operatorSymbolEnd(Name, i); end > i) {
      i = end - 1;
      continue;
    }
    const QChar c = Name.at(i);
    if (c == '<' || c == '{' || c == '(')
      ++depth;
    else if ((c == '>' || c == '}' || c == ')') && depth > 0)
      --depth;
    else if (depth == 0 && Name.mid(i).startsWith(Separator) && !endsWithOperator(Name.left(i)))
      found = i;
  }
  return found;
}

} // namespace callstackunit

void SplitFunctionName(const QString &Demangled, QString &ClassName, QString &ProcedureName)
{
  using namespace callstackunit;
  // The clone suffix and the trailing qualifiers must go before the search for a space, which
  // would otherwise find theirs. "void ns::TFoo::Bar<int>(int) const" shrinks to "void
  // ns::TFoo::Bar<int>", then to "ns::TFoo::Bar<int>", and is cut at its last "::".
  static const QRegularExpression clone(QStringLiteral("\\s*\\[clone [^\\]]*\\]"));
  QString name = withoutParameters(QString(Demangled).remove(clone)).trimmed();
  // Qualifiers after the parameters.
  static const QRegularExpression qualifiers(QStringLiteral("(\\s+(const|volatile|noexcept)|\\s*&&?)+$"));
  name.remove(qualifiers);
  // A template function's return type stands in front.
  if (const qsizetype space = lastTopLevel(name, QStringLiteral(" ")); space >= 0)
    name = name.mid(space + 1);
  const qsizetype colons = lastTopLevel(name, QStringLiteral("::"));
  ClassName = colons >= 0 ? name.left(colons) : QString();
  ProcedureName = colons >= 0 ? name.mid(colons + 2) : name;
}

namespace callstackunit {

struct TDwflDeleter
{
  void operator()(Dwfl *Session) const { dwfl_end(Session); }
};

} // namespace callstackunit

QList<TCallStackEntry> RecordedCallStack(const std::exception &Error)
{
  // The thrown object is the most derived one, wherever its std::exception part lies.
  void *frames[callstackhook::kMaxFrames];
  // The hook files its records under the address of the thrown object, so Error must refer to that
  // object and not to a copy.
  const int count = callstackhook::Frames(dynamic_cast<const void *>(&Error), frames, callstackhook::kMaxFrames);
  QList<TCallStackEntry> entries;
  if (count <= 0)
    return entries;

  // The session keeps using the callbacks and, through them, this pointer's address; both are
  // static so that they outlive it.
  static char *debugInfoPath = nullptr;
  static const Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr,
                                           &debugInfoPath};
  std::unique_ptr<Dwfl, callstackunit::TDwflDeleter> session(dwfl_begin(&callbacks));
  if (session) {
    dwfl_report_begin(session.get());
    if (dwfl_linux_proc_report(session.get(), getpid()) != 0 || dwfl_report_end(session.get(), nullptr, nullptr) != 0)
      session.reset();
  }
  for (int i = 0; i < count; ++i) {
    TCallStackEntry entry;
    // A return address: the call lies one byte before it.
    const Dwarf_Addr address = reinterpret_cast<Dwarf_Addr>(frames[i]) - 1;
    Dwfl_Module *module = session ? dwfl_addrmodule(session.get(), address) : nullptr;
    if (module) {
      SplitFunctionName(DemangledName(dwfl_module_addrname(module, address)), entry.ClassName, entry.ProcedureName);
      if (Dwfl_Line *line = dwfl_module_getsrc(module, address)) {
        int number = 0;
        if (const char *source = dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr)) {
          entry.UnitName = QFileInfo(QString::fromUtf8(source)).completeBaseName();
          entry.Line = number;
        }
      }
    }
    // Unresolved frames are added as well, which keeps the recorded order and leaves frame 0 at
    // index 0.
    entries << entry;
  }
  // The frames up to the hook's own are not the program's (the sanitizer adds one of its own).
  qsizetype hook = 0;
  // The last match wins. When no name could be resolved, hook stays 0 and just frame 0 is dropped.
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (entries.at(i).ProcedureName == QLatin1String("__cxa_throw"))
      hook = i;
  return entries.mid(hook + 1);
}
