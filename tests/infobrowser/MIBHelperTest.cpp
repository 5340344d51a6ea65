// The page XML helpers and the render base.

#include "InfoBrowserFixture.h"

#include "core/files/VXAClassHelperUnit.h"
#include "infobrowser/pages/ArtistRenderClassUnit.h"

#include <QJSEngine>

namespace {

TEST(MIBHelperTest, DurationsRatingsAndPatterns)
{
  // The day part appears only beyond one full day: 86400 seconds are still "24:00:00", while
  // 90061, which is 86400 + 3661, gives "1 days 01:01:01". Without hours the minutes run past 59,
  // so 6000 seconds are "100:00".
  struct TDuration
  {
    bool Hours, Days;
    qint64 Seconds;
    const char *Text;
  };
  for (const TDuration &c : {TDuration{false, false, 3599, "59:59"}, TDuration{true, false, 3600, "01:00:00"},
                             TDuration{true, true, 86400, "24:00:00"}, TDuration{true, true, 90061, "1 days 01:01:01"},
                             TDuration{false, false, 6000, "100:00"}}) {
    QString text;
    TMIBHelper::FormatDuration(c.Hours, c.Days, text, c.Seconds);
    EXPECT_EQ(text, QLatin1String(c.Text)) << c.Seconds;
  }
  // A rating goes up to the next step unless it is just one above a step: 26 falls back to 25, but
  // 27 becomes 51.
  const std::pair<int, int> ratings[] = {{0, 0},     {1, 25},    {26, 25},   {27, 51},
                                         {128, 127}, {230, 229}, {231, 255}, {255, 255}};
  for (const auto &[rating, step] : ratings)
    EXPECT_EQ(TMIBHelper::RoundRating(quint8(rating)), step) << rating;
  EXPECT_EQ(TMIBHelper::EscapeLikeBracket(QStringLiteral("a[b]")), "a[[]b]");
  EXPECT_EQ(TMIBHelper::YearText(QVariant()), "");
  EXPECT_EQ(TMIBHelper::YearText(-1), "");
  EXPECT_EQ(TMIBHelper::YearText(1999), "1999");
  // "]]>" would end the section early, so it is split over two sections that read back as the same
  // text.
  EXPECT_EQ(TMIBHelper::CData(QStringLiteral("a]]>b")), "<![CDATA[a]]]]><![CDATA[>b]]>");
}

TEST(MIBHelperTest, QuotedLinkArgumentsReadBackWhole)
{
  QJSEngine engine;
  for (const QString &text :
       {QStringLiteral("O'Neil"), QStringLiteral("a\\b"), QStringLiteral("a\r\nb"), QStringLiteral("a\u2028b"),
        QStringLiteral("x\"); alert(1); //"), QStringLiteral("</script>")}) {
    // The quoting function supplies the quotation marks itself. Evaluating its result in a real
    // engine shows that quotes, backslashes and line breaks, U+2028 among them, neither end the
    // literal nor change the text.
    const QJSValue value =
        engine.evaluate(QStringLiteral("(") + TVXAClassHelper::QuoteJavaScriptString(text) + QStringLiteral(")"));
    ASSERT_FALSE(value.isError()) << text.toStdString();
    EXPECT_EQ(value.toString(), text);
  }
}

class RenderBaseTest : public InfoBrowserFixture
{};

TEST_F(RenderBaseTest, AHandedInConnectionStaysOpen)
{
  Main->Open();
  {
    // The inner block destroys the renderer before the connection is checked, since closing it
    // would be the destructor's doing.
    TArtistRenderClass renderer(QStringLiteral("ISO-8859-1"), Main.get());
    EXPECT_FALSE(renderer.OwnsConnection());
    QString xml;
    renderer.WriteArtistXML(QStringLiteral("Nobody"), QString(), xml);
  }
  EXPECT_TRUE(Main->Connected());
  // With no connection handed in, the renderer makes one from the session and owns it.
  TArtistRenderClass own(QStringLiteral("ISO-8859-1"), nullptr, &Session);
  EXPECT_TRUE(own.OwnsConnection());
  EXPECT_NE(&own.Connection(), Main.get());
}

} // namespace
