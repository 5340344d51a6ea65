#pragma once

// The hooks a view or subsystem asks its owner for come in plain structs of std::function members.
// A hook the program forgets to install leaves a command shown and enabled that does nothing, so
// every such struct can name its members (LUMORA_HOOKS), and the structs that the running program
// holds announce themselves (THookSetRegistration) so that one check can list the empty hooks and
// owner pointers. A member that may stay empty by design is declared as TOptionalHook or
// TOptionalOwner, with the reason beside it.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <utility>

// A hook that its owner may leave empty: the user of the struct has a behaviour of its own for
// that case. Used exactly like the std::function it is.
template <class Signature> struct TOptionalHook : std::function<Signature>
{
  using std::function<Signature>::function;
  using std::function<Signature>::operator=;
  TOptionalHook() = default;
  TOptionalHook(const std::function<Signature> &Hook) : std::function<Signature>(Hook) {}
  TOptionalHook(std::function<Signature> &&Hook) : std::function<Signature>(std::move(Hook)) {}
};

// An owner or service the struct's user may go without, for the same reason.
template <class T> class TOptionalOwner
{
public:
  TOptionalOwner() = default;
  TOptionalOwner &operator=(T *Owner)
  {
    FOwner = Owner;
    return *this;
  }
  operator T *() const { return FOwner; }
  T *operator->() const { return FOwner; }
  T &operator*() const { return *FOwner; }

private:
  T *FOwner = nullptr;
};

enum class THookState { Installed, Empty, Optional, NotAHook };

namespace hookset {

template <class Signature> THookState StateOf(const std::function<Signature> &Hook)
{
  return Hook ? THookState::Installed : THookState::Empty;
}
template <class Signature> THookState StateOf(const TOptionalHook<Signature> &) { return THookState::Optional; }
template <class T> THookState StateOf(const TOptionalOwner<T> &) { return THookState::Optional; }
template <class T> THookState StateOf(T *const &Owner) { return Owner ? THookState::Installed : THookState::Empty; }
template <class T> THookState StateOf(const T &) { return THookState::NotAHook; }

// Converts to any member type, in unevaluated aggregate initialisations only.
struct TAnyMember
{
  template <class T> operator T() const;
};

template <class T, std::size_t... Index> constexpr bool InitialisableWith(std::index_sequence<Index...>)
{
  return requires { T{(void(Index), TAnyMember{})...}; };
}

// True when the aggregate has exactly Count elements (bases and members): it takes Count
// initialisers but not one more. Two trials, not one per element: every trial converts to each
// element's type, and the hook structs, which every source of a subsystem includes, have dozens.
template <class T, std::size_t Count> constexpr bool HasMemberCount()
{
  return InitialisableWith<T>(std::make_index_sequence<Count>{}) &&
         !InitialisableWith<T>(std::make_index_sequence<Count + 1>{});
}

using TVisitor = std::function<void(const char *Name, THookState State)>;

} // namespace hookset

#define LUMORA_HOOKS_PARENS ()
#define LUMORA_HOOKS_EXPAND(...)                                                                                       \
  LUMORA_HOOKS_EXPAND3(LUMORA_HOOKS_EXPAND3(LUMORA_HOOKS_EXPAND3(LUMORA_HOOKS_EXPAND3(__VA_ARGS__))))
#define LUMORA_HOOKS_EXPAND3(...)                                                                                      \
  LUMORA_HOOKS_EXPAND2(LUMORA_HOOKS_EXPAND2(LUMORA_HOOKS_EXPAND2(LUMORA_HOOKS_EXPAND2(__VA_ARGS__))))
#define LUMORA_HOOKS_EXPAND2(...)                                                                                      \
  LUMORA_HOOKS_EXPAND1(LUMORA_HOOKS_EXPAND1(LUMORA_HOOKS_EXPAND1(LUMORA_HOOKS_EXPAND1(__VA_ARGS__))))
#define LUMORA_HOOKS_EXPAND1(...) __VA_ARGS__
#define LUMORA_HOOKS_FOR_EACH(Macro, ...)                                                                              \
  __VA_OPT__(LUMORA_HOOKS_EXPAND(LUMORA_HOOKS_FOR_EACH_STEP(Macro, __VA_ARGS__)))
#define LUMORA_HOOKS_FOR_EACH_STEP(Macro, First, ...)                                                                  \
  Macro(First) __VA_OPT__(LUMORA_HOOKS_FOR_EACH_AGAIN LUMORA_HOOKS_PARENS(Macro, __VA_ARGS__))
#define LUMORA_HOOKS_FOR_EACH_AGAIN() LUMORA_HOOKS_FOR_EACH_STEP
#define LUMORA_HOOKS_VISIT(Member) Visit(#Member, hookset::StateOf(Member));
#define LUMORA_HOOKS_ONE(Member) +1

// Inside a hook struct, after its members: names every member, in order. A member added without
// being named here (or a name left over) fails to compile.
#define LUMORA_HOOKS(Type, ...)                                                                                        \
  void ForEachMember(const hookset::TVisitor &Visit) const                                                             \
  {                                                                                                                    \
    static_assert(hookset::HasMemberCount<Type, 0 LUMORA_HOOKS_FOR_EACH(LUMORA_HOOKS_ONE, __VA_ARGS__)>(),             \
                  "LUMORA_HOOKS must name every member of " #Type);                                                    \
    LUMORA_HOOKS_FOR_EACH(LUMORA_HOOKS_VISIT, __VA_ARGS__)                                                             \
  }
// The same for a struct that extends another hook struct: its base's members come first.
#define LUMORA_HOOKS_WITH_BASE(Type, Base, ...)                                                                        \
  void ForEachMember(const hookset::TVisitor &Visit) const                                                             \
  {                                                                                                                    \
    static_assert(hookset::HasMemberCount<Type, 1 LUMORA_HOOKS_FOR_EACH(LUMORA_HOOKS_ONE, __VA_ARGS__)>(),             \
                  "LUMORA_HOOKS_WITH_BASE must name every member of " #Type);                                          \
    Base::ForEachMember(Visit);                                                                                        \
    LUMORA_HOOKS_FOR_EACH(LUMORA_HOOKS_VISIT, __VA_ARGS__)                                                             \
  }

// One hook struct the program holds, as the check finds it.
struct THookSetMember
{
  QString Set;
  QString Name;
  THookState State = THookState::NotAHook;
};

class THookSets
{
public:
  using TLister = std::function<void(const hookset::TVisitor &Visit)>;
  // Announces the struct at Key under Name until Remove(Key); a later Add with the same key
  // replaces it.
  static void Add(const void *Key, const QString &Name, TLister Lister);
  static void Remove(const void *Key);
  // Every member of every announced struct, by the set's name.
  static QList<THookSetMember> Members();
  // "Set::Hook" of each hook that is neither installed nor optional.
  static QStringList EmptyHooks();
};

// Announces a hook struct for as long as this object lives; declared right after the struct's
// member in its holder.
class THookSetRegistration
{
public:
  template <class T> THookSetRegistration(const QString &Name, const T &Set)
  {
    THookSets::Add(this, Name, [&Set](const hookset::TVisitor &Visit) { Set.ForEachMember(Visit); });
  }
  ~THookSetRegistration() { THookSets::Remove(this); }
  THookSetRegistration(const THookSetRegistration &) = delete;
  THookSetRegistration &operator=(const THookSetRegistration &) = delete;
};
