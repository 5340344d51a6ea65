// Device sync templates read and written: the defaults of missing attributes and elements, the
// required attributes, foreign and broken files, and files that xmllint accepts and that read back
// as they were written.

#include "cd/DeviceSyncTemplateUnit.h"

#include "TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace lumora::test;

namespace DeviceSyncTemplateTest_cpp {

// Wraps Body in a template root with the id #lumora_device_sync and returns the path of the file,
// written to a temporary folder. Version is the whole attribute text with its leading space, so an
// empty string leaves the attribute out and gives a version 1 file. The bodies passed in are plain
// ASCII, whose bytes are the same in UTF-8 and in the declared ISO-8859-1.
QString writeTemplate(const QString &Name, const QString &Body,
                      const QString &Version = QStringLiteral(" version=\"2\""))
{
  const QString file = MakeTempDir("device-sync-template") + "/" + Name;
  WriteFile(
      file,
      ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<template id=\"#lumora_device_sync\" description=\"Car\"" +
       Version + ">\r\n" + Body + "</template>\r\n")
          .toUtf8());
  return file;
}

// Sync mode 3 and delete-items 0 differ from the values taken when they are missing, 1 and true,
// so a test can tell a value that was read from a default.
const char kDevice[] =
    "<device name=\"Stick\" path=\"/media/stick/\" sync-mode=\"3\" serial=\"AB12\" delete-items=\"0\" "
    "use-transcoding=\"1\" transfer-images=\"0\" transfer-thumbs=\"1\" destname=\"D\" destobjid=\"O7\"/>\r\n";

// A non-zero exit code is recorded here together with the messages of xmllint; the result lets the
// caller's own expectation fail too, which shows which file was refused.
bool xmllintAccepts(const QString &File)
{
  QByteArray err;
  const int code = RunProgram("xmllint", {"--noout", File}, nullptr, &err);
  EXPECT_EQ(code, 0) << err.toStdString();
  return code == 0;
}

} // namespace DeviceSyncTemplateTest_cpp

using namespace DeviceSyncTemplateTest_cpp;

TEST(DeviceSyncTemplate, MissingAttributesAndElementsTakeTheirDefaults)
{
  // Version, Device and Transcoding are the input, the remaining fields the expected result. The
  // same device gives sync mode 1 without a version and 3 with version 2, so the version alone
  // decides whether the attribute counts. In the third case "x" is no number and falls back to 1.
  struct
  {
    const char *Name;
    QString Version, Device, Transcoding;
    quint8 SyncMode;
    bool DeleteItems, Verbose;
  } cases[] = {
      {"version 1 keeps sync mode 1", "", kDevice, "", 1, false, true},
      {"version 2 reads the sync mode", " version=\"2\"", kDevice, "", 3, false, true},
      {"delete-items missing reads true", " version=\"2\"", "<device name=\"S\" path=\"/p\" sync-mode=\"x\"/>\r\n", "",
       1, true, true},
      {"an empty transcoding element clears the verbose flags", " version=\"2\"", kDevice,
       "<transcoding>\r\n</transcoding>\r\n", 3, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TDeviceSyncTemplate tmpl;
    tmpl.LoadFromFile(
        writeTemplate("t.xml", c.Device + "<sync-items>\r\n</sync-items>\r\n" + c.Transcoding, c.Version));
    // An absent version attribute reads as "1".
    EXPECT_EQ(tmpl.Version, c.Version.isEmpty() ? "1" : "2");
    EXPECT_EQ(tmpl.SyncMode, c.SyncMode);
    EXPECT_EQ(tmpl.DeleteItems, c.DeleteItems);
    EXPECT_EQ(tmpl.MP3GainVerbose, c.Verbose);
    EXPECT_EQ(tmpl.FlacGainVerbose, c.Verbose);
    EXPECT_TRUE(tmpl.Saved);
    // Without a transcoding value the defaults stand; an empty block leaves the values "when missing".
    EXPECT_EQ(tmpl.LamePreset, 2);
    EXPECT_EQ(tmpl.OggQuality, 3);
  }
}

TEST(DeviceSyncTemplate, ItemsReadTheirAttributesAndAMissingDescriptionIsTheFoldersName)
{
  // The third entry shows three rules at once: a child of sync-items is read as an item although
  // its element is called entry, the id "x" becomes 0, and the missing description is taken from
  // "/music/Folk/" as "Folk" despite the trailing slash. A description that is present but empty,
  // as in the second entry, stays empty.
  TDeviceSyncTemplate tmpl;
  tmpl.LoadFromFile(writeTemplate(
      "items.xml", QString(kDevice) +
                       "<sync-items>\r\n"
                       "<sync-item type=\"1\" id=\"42\" filename=\"Road Mix\" description=\"Road Mix\"/>\r\n"
                       "<sync-item type=\"3\" id=\"0\" filename=\"/music/Jazz\" description=\"\"/>\r\n"
                       "<entry type=\"3\" id=\"x\" filename=\"/music/Folk/\"/>\r\n"
                       "</sync-items>\r\n"));
  ASSERT_EQ(tmpl.ItemCount(), 3);
  EXPECT_EQ(tmpl.GetItem(0).Type, 1);
  EXPECT_EQ(tmpl.GetItem(0).ID, 42);
  EXPECT_EQ(tmpl.GetItem(1).Description, "");
  EXPECT_EQ(tmpl.GetItem(2).ID, 0);
  EXPECT_EQ(tmpl.GetItem(2).Description, "Folk");
  EXPECT_EQ(tmpl.DeviceName, "Stick");
  EXPECT_EQ(tmpl.Serial, "AB12");
  EXPECT_TRUE(tmpl.TransferThumbs);
  EXPECT_EQ(tmpl.DestObjectID, "O7");
}

TEST(DeviceSyncTemplate, AMissingRequiredAttributeRaisesAndTheFileIsNamed)
{
  // Each body lacks just the attribute it is listed under. The two item cases start with the
  // complete device, so that the error can only come from the item.
  const struct
  {
    const char *Attribute;
    QString Body;
  } cases[] = {
      {"name", "<device path=\"/p\" sync-mode=\"1\"/>\r\n"},
      {"path", "<device name=\"S\" sync-mode=\"1\"/>\r\n"},
      {"sync-mode", "<device name=\"S\" path=\"/p\"/>\r\n"},
      {"filename", QString(kDevice) + "<sync-items>\r\n<sync-item type=\"1\" id=\"4\"/>\r\n</sync-items>\r\n"},
      {"type", QString(kDevice) + "<sync-items>\r\n<sync-item id=\"4\" filename=\"f\"/>\r\n</sync-items>\r\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Attribute);
    const QString file = writeTemplate("broken.xml", c.Body);
    TDeviceSyncTemplate tmpl;
    try {
      tmpl.LoadFromFile(file);
      // Reached only when loading did not throw; an exception of another type would pass the
      // handler and fail the test by itself.
      ADD_FAILURE() << "no error";
    } catch (const EDeviceSyncTemplate &Error) {
      EXPECT_TRUE(QString::fromUtf8(Error.what()).contains(file));
      EXPECT_TRUE(QString::fromUtf8(Error.what()).contains(QLatin1String(c.Attribute)));
    }
  }
  // In a version 1 file the sync mode is not read, so it need not be there.
  TDeviceSyncTemplate old;
  EXPECT_NO_THROW(old.LoadFromFile(writeTemplate("old.xml", "<device name=\"S\" path=\"/p\"/>\r\n", "")));
}

TEST(DeviceSyncTemplate, MissingForeignAndBrokenFilesLeaveWhatTheyShould)
{
  // Returns a filled template by value, so each of the three loads starts from the same state and
  // what remains afterwards shows what the load cleared.
  const auto loaded = [] {
    TDeviceSyncTemplate tmpl;
    tmpl.SetDeviceName("Stick");
    tmpl.SetDevicePath("/media/stick/");
    tmpl.SetSaved(true);
    tmpl.Description = "Before";
    tmpl.AddItem(3, 0, "/music", "music");
    return tmpl;
  };
  const QString folder = MakeTempDir("device-sync-odd");
  // Well-formed XML with another root id, whereas the next file has the right id but ends inside
  // the device tag.
  WriteFile(folder + "/foreign.xml",
            "<?xml version=\"1.0\"?>\r\n<template id=\"#Lumora2_dbq\" description=\"Q\"/>\r\n");
  WriteFile(folder + "/broken.xml", "<?xml version=\"1.0\"?>\r\n<template id=\"#lumora_device_sync\"><device");

  // A file that does not exist resets the device fields and Saved but keeps the items.
  TDeviceSyncTemplate missing = loaded();
  missing.LoadFromFile(folder + "/none.xml");
  EXPECT_EQ(missing.ItemCount(), 1);
  EXPECT_EQ(missing.DeviceName, "");
  EXPECT_FALSE(missing.Saved);

  // A foreign file clears the items as well.
  TDeviceSyncTemplate foreign = loaded();
  foreign.LoadFromFile(folder + "/foreign.xml");
  EXPECT_EQ(foreign.ItemCount(), 0);
  EXPECT_EQ(foreign.DevicePath, "");
  EXPECT_FALSE(foreign.Saved);

  // A file that cannot be parsed loses only the items: device name, description and Saved keep
  // their old values, while FileName already points to the new file.
  TDeviceSyncTemplate broken = loaded();
  broken.LoadFromFile(folder + "/broken.xml");
  EXPECT_EQ(broken.ItemCount(), 0);
  EXPECT_EQ(broken.DeviceName, "Stick");
  EXPECT_EQ(broken.Description, "Before");
  EXPECT_TRUE(broken.Saved);
  EXPECT_EQ(broken.FileName, folder + "/broken.xml");
}

TEST(DeviceSyncTemplate, ANewTemplateWritesZerosAndEveryValueReadsBackAsWritten)
{
  const QString folder = MakeTempDir("device-sync-write");
  // Never loaded, so its fields are zero or empty, not the defaults a load fills in, such as 2 for
  // the lame preset. Since the zeros are written out, they don't turn into those defaults on
  // reading.
  TDeviceSyncTemplate fresh;
  fresh.SaveToFile(folder + "/fresh.xml", "Fresh");
  EXPECT_TRUE(fresh.Saved);
  const QByteArray zeros = ReadFile(folder + "/fresh.xml");
  EXPECT_TRUE(
      // The declaration names the Options' encoding, UTF-8 unless a code page is chosen.
      zeros.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<template id=\"#lumora_device_sync\" "
                       "description=\"Fresh\" version=\"2\">\r\n"))
      << zeros.toStdString();
  EXPECT_TRUE(
      zeros.contains("sync-mode=\"0\" serial=\"\" delete-items=\"0\" use-transcoding=\"0\" transfer-images=\"0\" "
                     "transfer-thumbs=\"0\""));
  EXPECT_TRUE(zeros.contains("<encodingmode value=\"0\"/>\r\n<lame-preset value=\"0\"/>\r\n<lame-custom value=\"\"/>"));
  EXPECT_TRUE(zeros.contains("<flacgain-verbose value=\"0\"/>\r\n</transcoding>\r\n</template>\r\n"));
  EXPECT_TRUE(xmllintAccepts(folder + "/fresh.xml"));

  // Every value set, a name beyond ASCII and a block of folder fields.
  const QString source = writeTemplate(
      "full.xml",
      QString(kDevice) +
          "<sync-items>\r\n<sync-item type=\"2\" id=\"0\" filename=\"/t/Rock &amp; Roll.xml\" description=\"Rock &amp; "
          "Roll\"/>\r\n</sync-items>\r\n<dirfields>\r\n<dir>\r\n<field name=\"Artist\" prefix=\"[\" suffix=\"]\" "
          "emptytext=\"none\" limitlength=\"20\" paddinglength=\"2\"/>\r\n</dir>\r\n<dir>\r\n<field name=\"Album\" "
          "prefix=\"\" suffix=\"\" emptytext=\"\" limitlength=\"0\" paddinglength=\"0\"/>\r\n</dir>\r\n</dirfields>\r\n"
          "<transcoding>\r\n<encodingmode value=\"2\"/>\r\n<lame-custom value=\"-V 2\"/>\r\n<ogg-quality "
          "value=\"q\"/>\r\n"
          "<use-mp3gain value=\"1\"/>\r\n<ogggain-verbose value=\"1\"/>\r\n</transcoding>\r\n");
  TDeviceSyncTemplate full;
  full.LoadFromFile(source);
  full.SetDeviceName(QStringLiteral("Café"));
  full.SaveToFile(folder + "/full.xml", "Car");
  const QByteArray written = ReadFile(folder + "/full.xml");
  // é is U+00E9, decimal 233, and is written as a character reference, so the name does not depend
  // on the encoding of the file.
  EXPECT_TRUE(written.contains("<device name=\"Caf&#233;\""));
  EXPECT_TRUE(written.contains("filename=\"/t/Rock &amp; Roll.xml\""));
  EXPECT_TRUE(xmllintAccepts(folder + "/full.xml"));
  const QByteArray original = ReadFile(source);
  // Cuts out an element with both its tags. With the opening tag at 100 and "</dirfields>", 12
  // bytes long, at 150, the length is 150 + 12 - 100 = 62. The opening tag is searched with its
  // closing bracket, so the element must have no attributes.
  const auto block = [](const QByteArray &Text, const char *Element) {
    const QByteArray open = QByteArray("<") + Element + ">";
    const QByteArray close = QByteArray("</") + Element + ">";
    const qsizetype from = Text.indexOf(open);
    return Text.mid(from, Text.indexOf(close) + close.size() - from);
  };
  // Compared byte for byte, so attribute order, empty attributes and line ends must survive as
  // well.
  EXPECT_EQ(block(written, "dirfields"), block(original, "dirfields"));

  // A new object, so that every value checked below comes from the written file or from the
  // defaults.
  TDeviceSyncTemplate again;
  again.LoadFromFile(folder + "/full.xml");
  EXPECT_EQ(again.DeviceName, QStringLiteral("Café"));
  EXPECT_EQ(again.SyncMode, 3);
  EXPECT_EQ(again.Serial, "AB12");
  EXPECT_EQ(again.EncodingMode, 2);
  EXPECT_EQ(again.LameCustom, "-V 2");
  EXPECT_EQ(again.OggQuality, 3) << "not a number";
  // The source has no element for this value, so the default 4 was taken on the first load and
  // then written.
  EXPECT_EQ(again.FlacCompression, 4);
  EXPECT_TRUE(again.UseMP3Gain);
  EXPECT_TRUE(again.OggGainVerbose);
  // The source has a transcoding block without this flag, which therefore reads false; without any
  // block it would be true.
  EXPECT_FALSE(again.MP3GainVerbose);
  ASSERT_EQ(again.ItemCount(), 1);
  EXPECT_EQ(again.GetItem(0).Description, "Rock & Roll");
  // Each dir element becomes a list of fields of its own, so the first index picks the folder and
  // the second the field, here Artist.
  ASSERT_EQ(again.DirFields.Template.DirFields.size(), 2);
  EXPECT_EQ(again.DirFields.Template.DirFields.at(0).at(0).PaddingLength, 2);
  EXPECT_EQ(again.DirFields.Template.DirFields.at(0).at(0).EmptyText, "none");
}

TEST(DeviceSyncTemplate, AFolderThatCannotTakeTheFileRaises)
{
  TDeviceSyncTemplate tmpl;
  // Only the temporary folder exists, not "missing" below it: saving does not create folders, and
  // a failed write must not mark the template as saved.
  EXPECT_THROW(tmpl.SaveToFile(MakeTempDir("device-sync-nofolder") + "/missing/t.xml", "T"), EDeviceSyncTemplate);
  EXPECT_FALSE(tmpl.Saved);
}
