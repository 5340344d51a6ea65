// A field that a file holds several values of keeps them all through a save that did not touch
// it, in the MP4 and WMA layouts that store one value per atom or attribute; an edited field
// holds the new value alone. mutagen reads the lists.
#include "FacadeTestSupport.h"

#include "TestEnvironment.h"
#include "audiofile/VXAAudioFileUnit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace MultiValueSaveTest_cpp {

using namespace FacadeTest;

namespace {

// Every tag key with the list of its values, as text; sorted, as an ASF header may list one
// attribute's values in two objects, whose order is the writer's choice.
QJsonObject AllValues(const QString &File)
{
  static const char script[] = R"PY(
import sys, json, mutagen
f = mutagen.File(sys.argv[1])
out = {}
for k, v in f.tags.items():
    if k.startswith("covr") or k.startswith("WM/Picture"):
        continue
    out[k] = sorted(x.decode("latin-1") if isinstance(x, bytes) else str(x) for x in (v if isinstance(v, list) else [v]))
print(json.dumps(out))
)PY";
  QByteArray out, err;
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("/usr/bin/python3"),
                                     {QStringLiteral("-c"), QString::fromUtf8(script), File}, &out, &err),
            0)
      << err.constData();
  return QJsonDocument::fromJson(out).object();
}

} // namespace

TEST(MultiValueSave, UntouchedFieldsKeepEveryValueAndAnEditReplacesThem)
{
  LUMORA_REQUIRE_CORPUS();
  const struct
  {
    const char *Sample;
    const char *ArtistKey;
    const char *GenreKey;
  } samples[] = {
      {"tinytag/multi_value.m4a", "\u00a9ART", "\u00a9gen"},
      {"tinytag/multiple_values_images.wma", "Author", "WM/Genre"},
  };
  for (const auto &sample : samples) {
    SCOPED_TRACE(sample.Sample);
    const QString file = CopyToTemp(lumora::test::CorpusDir() + QLatin1Char('/') + QLatin1String(sample.Sample));
    QJsonObject expected = AllValues(file);
    ASSERT_GE(expected.value(QString::fromUtf8(sample.ArtistKey)).toArray().size(), 2);

    TVXAAudioFile edit;
    ASSERT_TRUE(edit.LoadFromFile(file));
    edit.MergeTagsIntoID3v2();
    edit.SetGenre(QStringLiteral("Ska"));
    QString error;
    ASSERT_TRUE(edit.SaveToFile(&error)) << error.toStdString();
    expected.insert(QString::fromUtf8(sample.GenreKey), QJsonArray{QStringLiteral("Ska")});
    QJsonObject after = AllValues(file);
    // What the program adds of its own beside the fields (tool and tagging marks) is not compared.
    for (const QString &key : after.keys())
      if (!expected.contains(key))
        after.remove(key);
    EXPECT_EQ(QJsonDocument(after).toJson().toStdString(), QJsonDocument(expected).toJson().toStdString());

    TVXAAudioFile second;
    ASSERT_TRUE(second.LoadFromFile(file));
    second.MergeTagsIntoID3v2();
    second.SetArtist(QStringLiteral("Only One"));
    ASSERT_TRUE(second.SaveToFile(&error)) << error.toStdString();
    EXPECT_EQ(QJsonDocument(AllValues(file).value(QString::fromUtf8(sample.ArtistKey)).toArray())
                  .toJson(QJsonDocument::Compact)
                  .toStdString(),
              "[\"Only One\"]");
  }
}

} // namespace MultiValueSaveTest_cpp
