<?xml version="1.0" encoding="UTF-8"?>
<!-- The start page of the default skin: the artist, album and genre of today with their most
     played tracks, and the pages about the whole collection. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="'Music Information Browser'"/>
      <xsl:with-param name="kind" select="'Start page'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="StartData" mode="byline">
    <div class="byline commands">
      <xsl:call-template name="command"><xsl:with-param name="call" select="'ShowStatistics'"/><xsl:with-param name="label" select="'Statistics'"/></xsl:call-template>
      <xsl:call-template name="command"><xsl:with-param name="call" select="'ShowGenreOverview'"/><xsl:with-param name="label" select="'All genres'"/></xsl:call-template>
      <xsl:call-template name="command"><xsl:with-param name="call" select="'ShowAllCountries'"/><xsl:with-param name="label" select="'All countries'"/></xsl:call-template>
      <xsl:call-template name="command"><xsl:with-param name="call" select="'ShowAllPublishers'"/><xsl:with-param name="label" select="'All labels'"/></xsl:call-template>
    </div>
  </xsl:template>

  <xsl:template match="StartData" mode="body">
    <xsl:apply-templates select="ArtistOfToday | AlbumOfToday | GenreOfToday"/>
    <xsl:if test="not(ArtistOfToday | AlbumOfToday | GenreOfToday)">
      <div class="note">The artist, album and genre of today are picked from those with a picture or a definition and from those with many tracks; the collection has none of these yet. Search for an artist, an album or a genre, or open the statistics above.</div>
    </xsl:if>
  </xsl:template>

  <xsl:template match="ArtistOfToday">
    <div class="section">
      <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Artist of today'"/></xsl:call-template>
      <div class="section-body overview">
        <xsl:call-template name="picture">
          <xsl:with-param name="file" select="@picture"/>
          <xsl:with-param name="alt" select="@name"/>
          <xsl:with-param name="call" select="'ShowArtist'"/>
          <xsl:with-param name="arg" select="@artistid"/>
        </xsl:call-template>
        <h2><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@name"/><xsl:with-param name="key" select="@artistid"/></xsl:call-template></h2>
        <table class="facts">
          <xsl:if test="string(@country) != ''">
            <tr><th>Country</th><td><xsl:call-template name="country-link"><xsl:with-param name="name" select="@country"/></xsl:call-template></td></tr>
          </xsl:if>
          <xsl:variable name="person" select="@isartist = '1'"/>
          <xsl:call-template name="fact">
            <xsl:with-param name="caption"><xsl:choose><xsl:when test="$person">Born</xsl:when><xsl:otherwise>Formed</xsl:otherwise></xsl:choose></xsl:with-param>
            <xsl:with-param name="value" select="@formed[. != '0']"/>
          </xsl:call-template>
          <xsl:call-template name="fact">
            <xsl:with-param name="caption"><xsl:choose><xsl:when test="$person">Died</xsl:when><xsl:otherwise>Disbanded</xsl:otherwise></xsl:choose></xsl:with-param>
            <xsl:with-param name="value" select="@disbanded[. != '0']"/>
          </xsl:call-template>
          <xsl:if test="number(Information/@total-albums) &gt; 0">
            <tr><th>Albums</th><td><xsl:call-template name="number"><xsl:with-param name="value" select="Information/@total-albums"/></xsl:call-template></td></tr>
          </xsl:if>
          <xsl:if test="string(Information/@year-start) != ''">
            <tr><th>Years in the collection</th><td><xsl:call-template name="years"><xsl:with-param name="start" select="Information/@year-start"/><xsl:with-param name="end" select="Information/@year-end"/></xsl:call-template></td></tr>
          </xsl:if>
        </table>
        <xsl:apply-templates select="MostPlayed"/>
      </div>
    </div>
  </xsl:template>

  <xsl:template match="AlbumOfToday">
    <div class="section">
      <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Album of today'"/></xsl:call-template>
      <div class="section-body overview">
        <xsl:call-template name="picture">
          <xsl:with-param name="file" select="@picture"/>
          <xsl:with-param name="alt" select="@title"/>
          <xsl:with-param name="call" select="'ShowAlbumLink'"/>
          <xsl:with-param name="arg" select="@albumid"/>
        </xsl:call-template>
        <h2><xsl:call-template name="album-link"><xsl:with-param name="id" select="@albumid"/><xsl:with-param name="name" select="@title"/></xsl:call-template></h2>
        <table class="facts">
          <xsl:if test="string(@artist) != ''">
            <tr><th>Artist</th><td><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@artist"/><xsl:with-param name="key" select="@artistid"/></xsl:call-template></td></tr>
          </xsl:if>
          <xsl:for-each select="Information">
            <xsl:if test="number(@year) &gt; 0">
              <tr><th>Released</th><td><xsl:call-template name="year-link"><xsl:with-param name="year" select="@year"/></xsl:call-template></td></tr>
            </xsl:if>
            <xsl:if test="number(@release-type) &gt; 0">
              <tr><th>Type</th><td><xsl:call-template name="release-type"><xsl:with-param name="code" select="@release-type"/></xsl:call-template></td></tr>
            </xsl:if>
            <xsl:if test="number(@tracks) &gt; 0">
              <tr><th>Tracks</th><td><xsl:value-of select="@tracks"/><xsl:if test="number(@cds) &gt; 1"><xsl:value-of select="concat(' on ', @cds, ' discs')"/></xsl:if></td></tr>
            </xsl:if>
            <xsl:if test="string(@total-time) != '' and @total-time != '00:00'">
              <tr><th>Length</th><td><xsl:value-of select="@total-time"/></td></tr>
            </xsl:if>
            <xsl:if test="number(@rating) &gt; 0">
              <tr><th>Rating</th><td><xsl:call-template name="stars"><xsl:with-param name="rating" select="@rating"/></xsl:call-template></td></tr>
            </xsl:if>
          </xsl:for-each>
          <xsl:if test="string(@publisher) != ''">
            <tr><th>Label</th><td><xsl:call-template name="label-link"><xsl:with-param name="name" select="@publisher"/></xsl:call-template></td></tr>
          </xsl:if>
        </table>
        <xsl:apply-templates select="MostPlayed"/>
      </div>
    </div>
  </xsl:template>

  <xsl:template match="GenreOfToday">
    <div class="section">
      <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Genre of today'"/></xsl:call-template>
      <div class="section-body">
        <h2><xsl:call-template name="genre-link"><xsl:with-param name="name" select="@genre"/></xsl:call-template></h2>
        <table class="facts">
          <xsl:if test="string(@style) != ''">
            <tr><th>Style</th><td><xsl:call-template name="link"><xsl:with-param name="call" select="'ShowGenreStyle'"/><xsl:with-param name="arg" select="@styleid"/><xsl:with-param name="label" select="@style"/></xsl:call-template></td></tr>
          </xsl:if>
          <xsl:if test="string(@category) != ''">
            <tr><th>Category</th><td><xsl:call-template name="link"><xsl:with-param name="call" select="'ShowGenreCategory'"/><xsl:with-param name="arg" select="@categoryid"/><xsl:with-param name="label" select="@category"/></xsl:call-template></td></tr>
          </xsl:if>
        </table>
        <xsl:if test="normalize-space(Info) != ''"><xsl:call-template name="html"><xsl:with-param name="text" select="Info"/></xsl:call-template></xsl:if>
        <xsl:apply-templates select="MostPlayed">
          <xsl:with-param name="with-artist" select="true()"/>
        </xsl:apply-templates>
      </div>
    </div>
  </xsl:template>

  <xsl:template match="MostPlayed">
    <xsl:param name="with-artist" select="../self::AlbumOfToday"/>
    <xsl:if test="Item">
      <h3>Most played</h3>
      <table class="list compact">
        <xsl:for-each select="Item">
          <tr>
            <td class="num"><xsl:value-of select="position()"/></td>
            <td><xsl:call-template name="track-link"><xsl:with-param name="id" select="@dbid"/><xsl:with-param name="name" select="@title"/></xsl:call-template></td>
            <xsl:if test="$with-artist">
              <td><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@artist"/><xsl:with-param name="key" select="(@artistid | @artist)[1]"/></xsl:call-template></td>
            </xsl:if>
            <td class="num count"><xsl:call-template name="count"><xsl:with-param name="value" select="@times"/><xsl:with-param name="one" select="'play'"/><xsl:with-param name="many" select="'plays'"/></xsl:call-template></td>
            <td><xsl:call-template name="stars"><xsl:with-param name="rating" select="@rating"/></xsl:call-template></td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
