<?xml version="1.0" encoding="UTF-8"?>
<!-- The statistics page of the default skin: the collection's figures, its most played tracks,
     its newest albums and its leading labels, genres, years, artists and countries as bars. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="'Statistics of the collection'"/>
      <xsl:with-param name="kind" select="'Statistics'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="StatisticsData" mode="body">
    <div class="figures">
      <xsl:call-template name="figure"><xsl:with-param name="value" select="Totals/TotalTracks/@value"/><xsl:with-param name="caption" select="'Tracks'"/></xsl:call-template>
      <xsl:call-template name="figure"><xsl:with-param name="value" select="Totals/TotalArtists/@value"/><xsl:with-param name="caption" select="'Artists'"/></xsl:call-template>
      <xsl:call-template name="figure"><xsl:with-param name="value" select="Totals/TotalAlbums/@value"/><xsl:with-param name="caption" select="'Albums'"/></xsl:call-template>
      <xsl:call-template name="figure"><xsl:with-param name="value" select="Totals/TotalGenres/@value"/><xsl:with-param name="caption" select="'Genres'"/></xsl:call-template>
      <xsl:call-template name="figure"><xsl:with-param name="value" select="Totals/TotalPublishers/@value"/><xsl:with-param name="caption" select="'Labels'"/></xsl:call-template>
      <div class="figure">
        <div class="value"><xsl:value-of select="Totals/TotalLength/@value"/></div>
        <div class="caption">Playing time</div>
      </div>
    </div>

    <xsl:if test="MostPlayed/item">
      <div class="section">
        <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Most played tracks'"/></xsl:call-template>
        <div class="section-body">
          <table class="list">
            <tr><th class="num">#</th><th>Title</th><th>Artist</th><th class="num">Plays</th><th>Rating</th></tr>
            <xsl:for-each select="MostPlayed/item">
              <tr>
                <td class="num"><xsl:value-of select="position()"/></td>
                <td><xsl:call-template name="track-link"><xsl:with-param name="id" select="@dbid"/><xsl:with-param name="name" select="@title"/></xsl:call-template></td>
                <td><xsl:call-template name="track-artists"><xsl:with-param name="text" select="@artist"/></xsl:call-template></td>
                <td class="num"><xsl:call-template name="number"><xsl:with-param name="value" select="@times"/></xsl:call-template></td>
                <td><xsl:call-template name="stars"><xsl:with-param name="rating" select="@rating"/></xsl:call-template></td>
              </tr>
            </xsl:for-each>
          </table>
        </div>
      </div>
    </xsl:if>

    <xsl:if test="RecentlyAddedAlbums/Album">
      <div class="section">
        <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Recently added albums'"/></xsl:call-template>
        <div class="section-body">
          <table class="list">
            <tr><th>Album</th><th>Artist</th><th class="num">Tracks</th><th class="num">Length</th><th>Added</th></tr>
            <xsl:for-each select="RecentlyAddedAlbums/Album">
              <tr>
                <td><xsl:call-template name="album-link"><xsl:with-param name="id" select="@albumid"/><xsl:with-param name="name" select="@title"/></xsl:call-template></td>
                <td><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@artist"/></xsl:call-template></td>
                <td class="num"><xsl:if test="number(@tracks) &gt; 0"><xsl:value-of select="@tracks"/></xsl:if></td>
                <td class="num"><xsl:if test="@length != '00:00'"><xsl:value-of select="@length"/></xsl:if></td>
                <td><xsl:value-of select="@added"/></td>
              </tr>
            </xsl:for-each>
          </table>
        </div>
      </div>
    </xsl:if>

    <div class="columns2">
      <xsl:call-template name="bars"><xsl:with-param name="caption" select="'Top genres (tracks)'"/><xsl:with-param name="rows" select="TopGenres/Genre[position() &lt;= 5]"/><xsl:with-param name="call" select="'ShowGenre'"/></xsl:call-template>
      <xsl:call-template name="bars"><xsl:with-param name="caption" select="'Top artists (tracks)'"/><xsl:with-param name="rows" select="TopArtists/Artist"/><xsl:with-param name="call" select="'ShowArtist'"/></xsl:call-template>
      <xsl:call-template name="bars"><xsl:with-param name="caption" select="'Top labels (albums)'"/><xsl:with-param name="rows" select="TopPublishers/Publisher"/><xsl:with-param name="call" select="'ShowLabel'"/></xsl:call-template>
      <xsl:call-template name="bars"><xsl:with-param name="caption" select="'Top release years (tracks)'"/><xsl:with-param name="rows" select="TopYears/Year"/><xsl:with-param name="call" select="'ShowYear'"/></xsl:call-template>
      <xsl:call-template name="bars"><xsl:with-param name="caption" select="'Top countries (tracks)'"/><xsl:with-param name="rows" select="TopCountries/Country"/><xsl:with-param name="call" select="'ShowCountry'"/></xsl:call-template>
      <xsl:if test="FavouriteGenres/Genre | FavouriteArtists/Artist">
        <div class="section">
          <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Best rated'"/></xsl:call-template>
          <div class="section-body">
            <table class="list">
              <xsl:for-each select="FavouriteGenres/Genre">
                <tr>
                  <td class="count">Genre</td>
                  <td><xsl:call-template name="genre-link"><xsl:with-param name="name" select="@name"/></xsl:call-template><xsl:if test="string(@name) = ''"><span class="note">without a genre</span></xsl:if></td>
                  <td><xsl:call-template name="stars"><xsl:with-param name="rating" select="@rating"/></xsl:call-template></td>
                </tr>
              </xsl:for-each>
              <xsl:for-each select="FavouriteArtists/Artist">
                <tr>
                  <td class="count">Artist</td>
                  <td><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@name"/><xsl:with-param name="key" select="concat('id_', @id)"/></xsl:call-template></td>
                  <td><xsl:call-template name="stars"><xsl:with-param name="rating" select="@rating"/></xsl:call-template></td>
                </tr>
              </xsl:for-each>
            </table>
          </div>
        </div>
      </xsl:if>
    </div>
  </xsl:template>

  <xsl:template name="figure">
    <xsl:param name="value"/>
    <xsl:param name="caption"/>
    <div class="figure">
      <div class="value"><xsl:call-template name="number"><xsl:with-param name="value" select="$value"/></xsl:call-template></div>
      <div class="caption"><xsl:value-of select="$caption"/></div>
    </div>
  </xsl:template>

  <!-- A top list as bars as long as their counts, the first one the longest. -->
  <xsl:template name="bars">
    <xsl:param name="caption"/>
    <xsl:param name="rows"/>
    <xsl:param name="call"/>
    <xsl:if test="$rows">
      <xsl:variable name="most">
        <xsl:for-each select="$rows"><xsl:sort select="@items" data-type="number" order="descending"/><xsl:if test="position() = 1"><xsl:value-of select="@items"/></xsl:if></xsl:for-each>
      </xsl:variable>
      <div class="section">
        <xsl:call-template name="section-head"><xsl:with-param name="caption" select="$caption"/></xsl:call-template>
        <div class="section-body">
          <table class="list bars">
            <xsl:for-each select="$rows">
              <tr>
                <td class="name"><xsl:call-template name="link"><xsl:with-param name="call" select="$call"/><xsl:with-param name="arg" select="@name"/><xsl:with-param name="label" select="@name"/></xsl:call-template></td>
                <td class="barcell"><span class="bar" style="{concat('width: ', round(number(@items) * 100 div number($most)), '%')}"></span></td>
                <td class="num"><xsl:call-template name="number"><xsl:with-param name="value" select="@items"/></xsl:call-template></td>
              </tr>
            </xsl:for-each>
          </table>
        </div>
      </div>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
