#pragma once

#include <QString>

#include <memory>
#include <stdexcept>

class QLibrary;

// The lyrics bridge could not be loaded: no library, or one without the bridge's functions.
class ELyricsBridge : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// The object of the lyrics bridge: hands the playing track to the outside lyrics program.
class IELAutoObject
{
public:
  virtual ~IELAutoObject() = default;
  // The bridge always answers success; what the lyrics program does with it is its own affair.
  virtual void FindLyrics(const QString &Artist, const QString &Title) = 0;
};

// The bridge's shared library "lyrelink.so" in the program's plug-in folder, loaded with its own
// object; texts cross as UTF-8.
class CoELAutoObject
{
public:
  static constexpr const char *LibraryName = "lyrelink.so";
  // PluginFolder ends with "/". Raises ELyricsBridge when the library or its functions are missing
  // or it makes no object.
  static std::unique_ptr<IELAutoObject> Create(const QString &PluginFolder);
};
