/*
 * Lists the declared properties of a QObject or of a bare class, and sets them from text.
 * TrtWrapper reads the properties from the meta-object, sorts them and filters them by kind and
 * name; TrtProperty then converts a text according to the property's kind and writes it. The
 * wrapper creates the TrtProperty objects on first request and owns them. Changing the exclusions
 * rebuilds the lists and destroys the objects handed out before.
 */
#include "ui/translation/clRTTI.h"

#include <QMetaEnum>
#include <QObject>

#include <algorithm>

TTypeKind TrtProperty::KindOf(const QMetaProperty &Info)
{
  // Must come before the enum test, because Qt reports a flag type as an enum type too.
  if (Info.isFlagType())
    return tkSet;
  if (Info.isEnumType())
    return tkEnumeration;
  const QMetaType type = Info.metaType();
  switch (type.id()) {
  // A Boolean counts as an enumeration with two names, so SetAsString has to tell it apart by its
  // meta type.
  case QMetaType::Bool: return tkEnumeration;
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Char:
  case QMetaType::UChar: return tkInteger;
  case QMetaType::LongLong:
  case QMetaType::ULongLong: return tkInt64;
  case QMetaType::Double:
  case QMetaType::Float: return tkFloat;
  case QMetaType::QString: return tkString;
  case QMetaType::UnknownType: return tkUnknown;
  default: break;
  }
  if (type.flags().testFlag(QMetaType::PointerToQObject))
    return tkClass;
  return tkVariant;
}

bool TrtProperty::SetAsString(const QString &Value) const
{
  if (!FInstance || !FInfo.isWritable())
    return false;
  QVariant variant;
  bool ok = true;
  switch (Kind()) {
  // Member values are combined with OR: "[AlignLeft,AlignTop]" gives 1 | 32 = 33. "[]" has no
  // members and writes 0, while one unknown name refuses the whole text.
  case tkSet: {
    QString inner = Value.trimmed();
    if (!inner.startsWith('[') || !inner.endsWith(']'))
      return false;
    inner = inner.mid(1, inner.size() - 2);
    int bits = 0;
    for (const QString &member : inner.split(',', Qt::SkipEmptyParts)) {
      const int bit = FInfo.enumerator().keyToValue(member.trimmed().toLatin1().constData(), &ok);
      if (!ok)
        return false;
      bits |= bit;
    }
    variant = bits;
    break;
  }
  case tkEnumeration:
    if (FInfo.metaType().id() == QMetaType::Bool) {
      if (Value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        variant = true;
      else if (Value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        variant = false;
      else
        return false;
    } else {
      const int member = FInfo.enumerator().keyToValue(Value.trimmed().toLatin1().constData(), &ok);
      if (!ok)
        return false;
      variant = member;
    }
    break;
  case tkInteger: variant = Value.toInt(&ok); break;
  case tkInt64: variant = Value.toLongLong(&ok); break;
  case tkFloat: variant = Value.toDouble(&ok); break;
  case tkString: variant = Value; break;
  // Other types rely on QVariant's own conversion from a string; where there is none, ok turns
  // false.
  default:
    variant = Value;
    ok = variant.convert(FInfo.metaType());
    break;
  }
  // A failed conversion stops here before write, so the property is not touched by a half-read
  // value.
  return ok && FInfo.write(FInstance, variant);
}

// Instance must not be null, as its meta-object is read at once. The class and kinds are set
// before SetExclusions, because that call runs Refresh, which needs both.
TrtWrapper::TrtWrapper(QObject *Instance, const TTypeKinds &Kinds, const QStringList &Exclusions)
    : FInstance(Instance), FClass(Instance->metaObject()), FKinds(Kinds)
{
  SetExclusions(Exclusions);
}

// Without an instance the properties can be listed and their kinds read, but SetAsString returns
// false.
TrtWrapper::TrtWrapper(const QMetaObject *Class, const TTypeKinds &Kinds, const QStringList &Exclusions)
    : FInstance(nullptr), FClass(Class), FKinds(Kinds)
{
  SetExclusions(Exclusions);
}

void TrtWrapper::SetExclusions(const QStringList &Names)
{
  FExclusions.clear();
  for (const QString &name : Names)
    FExclusions.append(name.toLower());
  Refresh();
}

// Rebuilds from the meta-object, inherited properties included. Pointers obtained earlier from
// Properties or PropertyByName are invalid after this.
void TrtWrapper::Refresh()
{
  FObjects.clear();
  FAll.clear();
  FKept.clear();
  for (int i = 0; i < FClass->propertyCount(); ++i)
    FAll.push_back(FClass->property(i));
  std::sort(FAll.begin(), FAll.end(),
            [](const QMetaProperty &a, const QMetaProperty &b) { return qstricmp(a.name(), b.name()) < 0; });
  for (const QMetaProperty &info : FAll) {
    if (FExclusions.contains(QString::fromLatin1(info.name()).toLower()))
      continue;
    // An empty set of kinds means no restriction.
    if (!FKinds.isEmpty() && !FKinds.contains(TrtProperty::KindOf(info)))
      continue;
    FKept.push_back(info);
  }
  // One empty slot per kept property, at the same index; Properties fills it when first asked.
  FObjects.resize(FKept.size());
}

// Searches the unfiltered list, so a property can exist here while PropertyByName returns nullptr
// for it.
bool TrtWrapper::HasProperty(const QString &Name) const
{
  return std::any_of(FAll.begin(), FAll.end(), [&](const QMetaProperty &info) {
    return Name.compare(QLatin1String(info.name()), Qt::CaseInsensitive) == 0;
  });
}

TrtProperty *TrtWrapper::Properties(int I)
{
  if (I < 0 || I >= Count())
    return nullptr;
  auto &slot = FObjects[static_cast<size_t>(I)];
  if (!slot)
    slot = std::make_unique<TrtProperty>(FInstance, FKept[static_cast<size_t>(I)]);
  return slot.get();
}

TrtProperty *TrtWrapper::PropertyByName(const QString &Name)
{
  for (int i = 0; i < Count(); ++i)
    if (Name.compare(QLatin1String(FKept[static_cast<size_t>(i)].name()), Qt::CaseInsensitive) == 0)
      return Properties(i);
  return nullptr;
}
