/*
 * Checks the integer list, its property stream and the Base64 functions. The list tests build
 * lists with one helper and read them back with another, so whole contents can be compared at
 * once. Base64 is checked against the base64 program on random bytes, then against fixed texts for
 * the padding and length rules.
 */
#include "core/text/Base64.h"
#include "core/types/IntegerListUnit.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

TIntegerList listOf(std::initializer_list<qint32> Values)
{
  TIntegerList list;
  for (qint32 v : Values)
    list.Add(v);
  return list;
}

QList<qint32> valuesOf(const TIntegerList &List)
{
  QList<qint32> values;
  for (int i = 0; i < List.GetCount(); ++i)
    values << List.Get(i);
  return values;
}

} // namespace

TEST(IntegerList, ReadsRangesAndOrder)
{
  TIntegerList list = listOf({5, 7});
  // Reading just past the end gives -1 instead of an error, while a negative index throws. Delete
  // and Insert have no such leniency.
  EXPECT_EQ(list.Get(2), -1);
  EXPECT_THROW(list.Get(-1), EListError);
  EXPECT_THROW(list.Delete(2), EListError);
  EXPECT_THROW(list.Insert(3, 1), EListError);
  EXPECT_EQ(list.GetCommaText(), "5,7");
  EXPECT_EQ(TIntegerList().GetCommaText(), "");
  // The result is the index of the last value added: -1 for an empty list, 3 when two values
  // follow the two already there.
  EXPECT_EQ(list.AddList(TIntegerList()), -1);
  EXPECT_EQ(list.AddList(listOf({1, 2})), 3);

  TIntegerList ranged;
  ranged.SetMin(1);
  ranged.SetMax(10);
  EXPECT_EQ(ranged.Add(10), 0);
  // Caught by hand because the text of the error counts here, not just its type.
  try {
    ranged.Add(11);
    ADD_FAILURE() << "no range error";
  } catch (const EOutOfRange &e) {
    EXPECT_STREQ(e.what(), "Value must be within 1..10");
  }
  // The refused write must leave the 10 in place, as the next check shows.
  EXPECT_THROW(ranged.Put(0, 0), EOutOfRange);
  EXPECT_EQ(valuesOf(ranged), QList<qint32>({10}));
  TIntegerList unlimited;
  // Equal limits mean no range at all, so even -100 is accepted.
  unlimited.SetMin(5);
  unlimited.SetMax(5);
  EXPECT_NO_THROW(unlimited.Add(-100));

  TIntegerList sorted = listOf({3, 1, 2});
  EXPECT_EQ(sorted.IndexOf(2), 2);
  sorted.SetSorted(true);
  EXPECT_EQ(valuesOf(sorted), QList<qint32>({1, 2, 3}));
  EXPECT_EQ(sorted.IndexOf(4), -1);
  EXPECT_EQ(sorted.IndexOf(3), 2);
  int at = -1;
  // When the value is missing, the position returned is where it would belong: 0 for a value below
  // all others, 3 for one above them.
  EXPECT_FALSE(sorted.Find(0, at));
  EXPECT_EQ(at, 0);
  EXPECT_FALSE(sorted.Find(4, at));
  EXPECT_EQ(at, 3);
  sorted.Add(0); // appended, not placed
  EXPECT_EQ(valuesOf(sorted), QList<qint32>({1, 2, 3, 0}));

  TIntegerList moved = listOf({1, 2, 3});
  // The move turns 1, 2, 3 into 2, 3, 1; the exchange of the first two then gives 3, 2, 1.
  moved.Move(0, 2);
  moved.Exchange(0, 1);
  EXPECT_EQ(valuesOf(moved), QList<qint32>({3, 2, 1}));
  TIntegerList copy;
  copy.Assign(moved);
  EXPECT_TRUE(copy.Equals(moved));
  copy.Delete(0);
  EXPECT_FALSE(copy.Equals(moved));
}

TEST(IntegerList, StreamsItsPropertiesAndReadsThemBack)
{
  // The values lie on both sides of the limits of one and two signed bytes and reach the largest
  // 32-bit number, so each width must survive the round trip.
  TIntegerList list = listOf({0, -1, 127, 128, -32769, 2147483647});
  list.SetMin(-2147483647 - 1);
  list.SetMax(2147483647);
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  list.WriteProperties(buffer);
  buffer.seek(0);
  // Starts with a value of its own to show that reading replaces the contents instead of adding to
  // them.
  TIntegerList back = listOf({99});
  back.ReadProperties(buffer);
  EXPECT_TRUE(back.Equals(list));
  EXPECT_EQ(back.Min(), list.Min());
  EXPECT_EQ(back.Max(), list.Max());
  // Nothing may be left over, or whatever follows in a stream would be read from the wrong place.
  EXPECT_TRUE(buffer.atEnd());

  // Min and Max only when not 0; the values only when they differ from the ancestor's.
  QBuffer small;
  small.open(QIODevice::ReadWrite);
  listOf({1, 300}).WriteProperties(small);
  // The length is given because the data contains zero bytes, at which a plain C string would end.
  EXPECT_EQ(small.data(), QByteArray("\x08Integers\x01\x02\x01\x03\x2c\x01\x00\x00", 17));
  QBuffer same;
  same.open(QIODevice::ReadWrite);
  const TIntegerList ancestor = listOf({1, 300});
  listOf({1, 300}).WriteProperties(same, &ancestor);
  EXPECT_EQ(same.data(), QByteArray(1, '\0'));

  QBuffer bad;
  bad.setData(QByteArray("\x03Foo\x02\x01\x00", 7));
  bad.open(QIODevice::ReadOnly);
  EXPECT_THROW(back.ReadProperties(bad), EListError);
}

TEST(Base64, MatchesCoreutilsOnRandomInput)
{
  auto *random = QRandomGenerator::global();
  // The lengths cover each remainder of a division by 3, and thus each kind of padding. 57 bytes
  // make 76 characters, a common line width, so 58 and 59 would reveal a line break put in there.
  for (int length : {0, 1, 2, 3, 4, 5, 57, 58, 59, 200, 1001}) {
    QByteArray input(length, '\0');
    for (char &c : input)
      c = char(random->bounded(256));
    QByteArray out;
    const QString file = lumora::test::MakeTempDir("b64") + "/in";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(input);
    f.close();
    // The option -w 0 turns off the program's line wrapping, so the output is one unbroken text.
    ASSERT_EQ(lumora::test::RunProgram("base64", {"-w", "0", file}, &out), 0);
    EXPECT_EQ(StrToBase64(input), out) << length;
    // An empty text is an illegal length for decoding, so length 0 is not decoded back.
    if (length > 0) {
      EXPECT_EQ(Base64ToStr(out), input) << length;
    }
  }
}

TEST(Base64, PaddingAndLengthRules)
{
  EXPECT_EQ(StrToBase64("a"), "YQ==");
  EXPECT_EQ(StrToBase64("ab"), "YWI=");
  EXPECT_EQ(StrToBase64(""), "");
  EXPECT_EQ(Base64ToStr("YQ=="), "a");
  // Lengths 0, 3 and 5: zero and anything that is not a multiple of four are refused.
  for (const char *bad : {"", "YQ=", "YQ==Y"}) {
    try {
      Base64ToStr(bad);
      ADD_FAILURE() << bad;
    } catch (const EBase64Error &e) {
      EXPECT_STREQ(e.what(), "Base64ToStr: illegal input length!");
    }
  }
  // Four characters pass the length rule, and nothing but padding decodes to no bytes.
  EXPECT_EQ(Base64ToStr("===="), QByteArray());
}
