#include "player/LyricsBridgeUnit.h"

#include <QFileInfo>
#include <QLibrary>

#include <cstdint>

namespace {

using TCreate = void *(*)();
using TFind = int32_t (*)(void *, const char *, const char *);
using TFree = void (*)(void *);

class TLoadedLyricsBridge : public IELAutoObject
{
public:
  TLoadedLyricsBridge(std::unique_ptr<QLibrary> Library, void *Object, TFind Find, TFree Free)
      : FLibrary(std::move(Library)), FObject(Object), FFind(Find), FFree(Free)
  {}
  // The library stays loaded: an unload while another copy of it is in use would pull it from
  // under that one.
  ~TLoadedLyricsBridge() override { FFree(FObject); }
  void FindLyrics(const QString &Artist, const QString &Title) override
  {
    const QByteArray artist = Artist.toUtf8(), title = Title.toUtf8();
    FFind(FObject, artist.constData(), title.constData());
  }

private:
  std::unique_ptr<QLibrary> FLibrary;
  void *FObject;
  TFind FFind;
  TFree FFree;
};

} // namespace

std::unique_ptr<IELAutoObject> CoELAutoObject::Create(const QString &PluginFolder)
{
  const QString file = PluginFolder + QLatin1String(LibraryName);
  if (!QFileInfo(file).isFile())
    throw ELyricsBridge("The lyrics bridge is missing: " + file.toStdString());
  auto library = std::make_unique<QLibrary>(file);
  if (!library->load())
    throw ELyricsBridge("The lyrics bridge cannot be loaded: " + library->errorString().toStdString());
  const auto create = reinterpret_cast<TCreate>(library->resolve("ELAutoObjectCreate"));
  const auto find = reinterpret_cast<TFind>(library->resolve("FindLyrics"));
  const auto release = reinterpret_cast<TFree>(library->resolve("ELAutoObjectFree"));
  void *object = create && find && release ? create() : nullptr;
  if (!object)
    throw ELyricsBridge("The lyrics bridge has no lyrics object: " + file.toStdString());
  return std::make_unique<TLoadedLyricsBridge>(std::move(library), object, find, release);
}
