#pragma once

#include <QMetaProperty>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QObject;

// Kinds of the properties that an object declares to Qt's meta-object system (Q_PROPERTY).
enum TTypeKind { tkUnknown, tkInteger, tkInt64, tkFloat, tkString, tkEnumeration, tkSet, tkClass, tkVariant };
using TTypeKinds = QSet<TTypeKind>;

// One declared property of an object, read and written by name through the meta-object system.
class TrtProperty
{
public:
  TrtProperty(QObject *Instance, const QMetaProperty &Info) : FInstance(Instance), FInfo(Info) {}

  QString Name() const { return QString::fromLatin1(FInfo.name()); }
  TTypeKind Kind() const { return KindOf(FInfo); }

  // An enumerated property takes Value as one member name, a set property as a set text
  // ("[AlignLeft,AlignTop]"), a Boolean as "True"/"False", numbers as decimal text, anything else
  // as a string converted to the property's type. False when the value or the write is refused,
  // or when the property is bound to a class instead of an instance; the property then keeps its
  // value.
  bool SetAsString(const QString &Value) const;

  static TTypeKind KindOf(const QMetaProperty &Info);

private:
  QObject *FInstance;
  QMetaProperty FInfo;
};

// The declared properties of one object or class, sorted by name, optionally reduced to some
// kinds and without the names of an exclusion list.
class TrtWrapper
{
public:
  explicit TrtWrapper(QObject *Instance, const TTypeKinds &Kinds = {}, const QStringList &Exclusions = {});
  explicit TrtWrapper(const QMetaObject *Class, const TTypeKinds &Kinds = {}, const QStringList &Exclusions = {});

  // Whether the class declares the property (without regard to case), kinds and exclusions aside.
  bool HasProperty(const QString &Name) const;
  // The kept property of that name (without regard to case), or nullptr; owned by the wrapper.
  TrtProperty *PropertyByName(const QString &Name);
  int Count() const { return static_cast<int>(FKept.size()); }
  // Counted from 0; nullptr outside the list.
  TrtProperty *Properties(int I);

  void SetExclusions(const QStringList &Names);
  const QStringList &Exclusions() const { return FExclusions; }

private:
  void Refresh();

  QObject *FInstance;
  const QMetaObject *FClass;
  TTypeKinds FKinds;
  QStringList FExclusions; // lower case
  std::vector<QMetaProperty> FAll;
  std::vector<QMetaProperty> FKept;
  std::vector<std::unique_ptr<TrtProperty>> FObjects;
};
