#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

namespace lumora::test {

// Sets environment variables for as long as it lives (or until Restore), then puts back what was
// there, so that a test's own folders do not follow the next test of the same process.
class TEnvironmentOverride
{
public:
  TEnvironmentOverride() = default;
  TEnvironmentOverride(const TEnvironmentOverride &) = delete;
  TEnvironmentOverride &operator=(const TEnvironmentOverride &) = delete;
  ~TEnvironmentOverride() { Restore(); }

  void Set(const char *Name, const QString &Value)
  {
    FSaved.append({QByteArray(Name), qgetenv(Name)});
    qputenv(Name, QFile::encodeName(Value));
  }

  void Restore()
  {
    for (auto it = FSaved.crbegin(); it != FSaved.crend(); ++it) {
      if (it->second.isNull())
        qunsetenv(it->first.constData());
      else
        qputenv(it->first.constData(), it->second);
    }
    FSaved.clear();
  }

private:
  QList<QPair<QByteArray, QByteArray>> FSaved; // name, earlier value (null: was not set)
};

} // namespace lumora::test
