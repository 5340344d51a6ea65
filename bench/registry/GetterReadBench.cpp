#include "core/settings/RegLumoraUnit.h"

#include <benchmark/benchmark.h>

namespace GetterReadBench_cpp {

// Getter reads on a warm hive: every getter of the store is one generic read like these.
namespace {

const QString kPrefs = REG_ROOT + "Preferences";

TRegLumora &warmStore()
{
  static TRegLumora *store = [] {
    auto *s = new TRegLumora;
    // A hive of about the catalogue's size, spread over a few keys.
    for (const char *key : {"Preferences", "DBE", "Wizards\\Dynamic", "MusicLibrary"})
      for (int i = 0; i < 100; ++i)
        s->WriteIntegerSetting(REG_ROOT + key, QStringLiteral("Setting %1").arg(i), i);
    s->WriteStringSetting(kPrefs, "CharSet", "ISO-8859-1");
    return s;
  }();
  return *store;
}

void BM_IntegerGetterRead(benchmark::State &State)
{
  TRegLumora &store = warmStore();
  for (auto _ : State)
    benchmark::DoNotOptimize(store.ReadIntegerSetting(kPrefs, "Setting 42", 0));
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_IntegerGetterRead);

void BM_StringGetterRead(benchmark::State &State)
{
  TRegLumora &store = warmStore();
  for (auto _ : State)
    benchmark::DoNotOptimize(store.ReadStringSetting(kPrefs, "CharSet", "ISO-8859-1"));
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_StringGetterRead);

void BM_IntegerSetterWrite(benchmark::State &State)
{
  TRegLumora &store = warmStore();
  int i = 0;
  for (auto _ : State)
    store.WriteIntegerSetting(kPrefs, "Setting 7", ++i);
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_IntegerSetterWrite);

} // namespace

} // namespace GetterReadBench_cpp
