/*
 * Expands the settings catalogue into a table of function pointers, one for each readable entry,
 * and times calls through it. The first benchmark empties the hive before each pass and walks the
 * entire table; the second fills the hive once, then calls one getter per iteration in turn. Both
 * start from cleared keys, so neither depends on what ran before.
 */
#include "core/settings/RegLumoraUnit.h"
#include "platform/Registry.h"

#include <benchmark/benchmark.h>

namespace CatalogueBench_cpp {

// The whole settings catalogue: the first run's pass over every getter on an empty hive (each one
// writes its default), and getter reads once every default is stored.
namespace {

// The unary plus turns the captureless lambda into a plain function pointer, and DoNotOptimize
// keeps the compiler from dropping the unused result.
#define LUMORA_CATALOGUE_GETTER(Getter) +[](TRegLumora &S) { benchmark::DoNotOptimize(S.Getter()); },
#define LUMORA_SETTING(Type, Key, Name, Default, Getter, Setter) LUMORA_CATALOGUE_GETTER(Getter)
#define LUMORA_SETTING_GET(Type, Key, Name, Default, Getter) LUMORA_CATALOGUE_GETTER(Getter)
// Expands to nothing: a write-only entry adds no element to the table.
#define LUMORA_SETTING_SET(Type, Key, Name, Setter)
#define LUMORA_SETTING_SPECIAL(Type, Key, Name, Placeholder, Getter, Setter) LUMORA_CATALOGUE_GETTER(Getter)
#define LUMORA_SETTING_SPECIAL_GET(Type, Key, Name, Placeholder, Getter) LUMORA_CATALOGUE_GETTER(Getter)
#define LUMORA_SETTING_PASSWORD(Key, Name, Getter, Setter) LUMORA_CATALOGUE_GETTER(Getter)
void (*const kGetters[])(TRegLumora &) = {
#include "core/settings/RegLumoraCatalogue.def"
};
#undef LUMORA_CATALOGUE_GETTER

constexpr qsizetype kGetterCount = sizeof kGetters / sizeof kGetters[0];

void clearProductKeys()
{
  TRegistry reg;
  reg.DeleteKey(REG_ROOT);
  reg.DeleteKey(REG_ENCODERS);
}

void BM_CatalogueFirstPass(benchmark::State &State)
{
  for (auto _ : State) {
    // Clearing the keys and constructing the store stay off the clock.
    State.PauseTiming();
    clearProductKeys();
    TRegLumora store;
    State.ResumeTiming();
    for (auto getter : kGetters)
      getter(store);
  }
  State.SetItemsProcessed(State.iterations() * kGetterCount);
  State.counters["getters"] = double(kGetterCount);
}
BENCHMARK(BM_CatalogueFirstPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatalogueGetterReads(benchmark::State &State)
{
  clearProductKeys();
  TRegLumora store;
  for (auto getter : kGetters)
    getter(store);
  qsizetype next = 0;
  for (auto _ : State) {
    kGetters[next](store);
    if (++next == kGetterCount)
      next = 0;
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_CatalogueGetterReads)->UseRealTime();

} // namespace

} // namespace CatalogueBench_cpp
