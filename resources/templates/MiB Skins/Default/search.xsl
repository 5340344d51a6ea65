<?xml version="1.0" encoding="UTF-8"?>
<!-- The search page of the default skin: the hits grouped by kind, each a link to its page. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="'Search results'"/>
      <xsl:with-param name="kind" select="'Search'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="Search" mode="byline">
    <xsl:variable name="hits" select="*/*"/>
    <div class="byline">
      <xsl:choose>
        <xsl:when test="Years"><xsl:value-of select="concat(count(Years/Year), ' years')"/></xsl:when>
        <xsl:when test="$hits"><xsl:call-template name="count"><xsl:with-param name="value" select="count($hits)"/><xsl:with-param name="one" select="'hit'"/><xsl:with-param name="many" select="'hits'"/></xsl:call-template></xsl:when>
        <xsl:otherwise>Nothing was found.</xsl:otherwise>
      </xsl:choose>
    </div>
  </xsl:template>

  <xsl:template match="Search" mode="body">
    <xsl:apply-templates select="*"/>
    <xsl:if test="not(*/*)">
      <div class="note">Nothing in the collection matches the search. Try fewer or other words, or search all kinds.</div>
    </xsl:if>
  </xsl:template>

  <xsl:template name="group">
    <xsl:param name="caption"/>
    <div class="section">
      <xsl:call-template name="section-head"><xsl:with-param name="caption" select="concat($caption, ' (', count(*), ')')"/></xsl:call-template>
      <div class="section-body"><xsl:apply-templates select="." mode="rows"/></div>
    </div>
  </xsl:template>

  <xsl:template match="Artists"><xsl:call-template name="group"><xsl:with-param name="caption" select="'Artists'"/></xsl:call-template></xsl:template>
  <xsl:template match="UnavailableArtists"><xsl:call-template name="group"><xsl:with-param name="caption" select="'Artists without tracks'"/></xsl:call-template></xsl:template>
  <xsl:template match="Albums"><xsl:call-template name="group"><xsl:with-param name="caption" select="'Albums'"/></xsl:call-template></xsl:template>
  <xsl:template match="UnavailableAlbums"><xsl:call-template name="group"><xsl:with-param name="caption" select="'Albums without tracks'"/></xsl:call-template></xsl:template>
  <xsl:template match="Genres"><xsl:call-template name="group"><xsl:with-param name="caption" select="'Genres'"/></xsl:call-template></xsl:template>
  <xsl:template match="Labels"><xsl:call-template name="group"><xsl:with-param name="caption" select="'Labels'"/></xsl:call-template></xsl:template>
  <xsl:template match="UnavailableLabels"><xsl:call-template name="group"><xsl:with-param name="caption" select="'Labels without tracks'"/></xsl:call-template></xsl:template>
  <xsl:template match="Countries"><xsl:call-template name="group"><xsl:with-param name="caption" select="'Countries'"/></xsl:call-template></xsl:template>
  <xsl:template match="Years"><xsl:call-template name="group"><xsl:with-param name="caption" select="'Years'"/></xsl:call-template></xsl:template>
  <xsl:template match="Tracks"><xsl:call-template name="group"><xsl:with-param name="caption" select="'Tracks'"/></xsl:call-template></xsl:template>

  <xsl:template match="Artists" mode="rows">
    <table class="list">
      <tr><th>Artist</th><th>Country</th><th>Active</th><th class="num">Tracks</th></tr>
      <xsl:for-each select="Artist">
        <tr>
          <td><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@name"/><xsl:with-param name="key" select="concat('id_', @id)"/></xsl:call-template></td>
          <td><xsl:call-template name="country-link"><xsl:with-param name="name" select="@country"/></xsl:call-template></td>
          <td><xsl:call-template name="years"><xsl:with-param name="start" select="@formed"/><xsl:with-param name="end" select="@disbanded"/></xsl:call-template></td>
          <td class="num"><xsl:call-template name="number"><xsl:with-param name="value" select="@count"/></xsl:call-template></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="UnavailableArtists" mode="rows">
    <ul class="columns">
      <xsl:for-each select="UnavailableArtist">
        <li><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@name"/><xsl:with-param name="key" select="concat('id_', @id)"/><xsl:with-param name="available" select="'0'"/></xsl:call-template></li>
      </xsl:for-each>
    </ul>
  </xsl:template>

  <xsl:template match="Albums" mode="rows">
    <!-- Columns that no hit fills are left out. -->
    <xsl:variable name="types" select="Album[number(@reltype) &gt; 0 and number(@reltype) &lt;= 12]"/>
    <xsl:variable name="labels" select="Album[string(@publisher) != '']"/>
    <xsl:variable name="ratings" select="Album[number(@rating) &gt; 0]"/>
    <table class="list">
      <tr>
        <th>Album</th><th>Artist</th><xsl:if test="$types"><th>Type</th></xsl:if><xsl:if test="$labels"><th>Label</th></xsl:if>
        <th class="num">Tracks</th><xsl:if test="$ratings"><th>Rating</th></xsl:if>
      </tr>
      <xsl:for-each select="Album">
        <tr>
          <td><xsl:call-template name="album-link"><xsl:with-param name="id" select="@id"/><xsl:with-param name="name" select="@name"/></xsl:call-template></td>
          <td><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@artist"/></xsl:call-template></td>
          <xsl:if test="$types"><td><xsl:call-template name="release-type"><xsl:with-param name="code" select="@reltype"/></xsl:call-template></td></xsl:if>
          <xsl:if test="$labels"><td><xsl:call-template name="label-link"><xsl:with-param name="name" select="@publisher"/></xsl:call-template></td></xsl:if>
          <td class="num"><xsl:if test="number(@tracks) &gt; 0"><xsl:value-of select="@tracks"/></xsl:if></td>
          <xsl:if test="$ratings"><td><xsl:call-template name="stars"><xsl:with-param name="rating" select="@rating"/></xsl:call-template></td></xsl:if>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="UnavailableAlbums" mode="rows">
    <table class="list">
      <tr><th>Album</th><th>Artist</th><th>Type</th><th>Label</th></tr>
      <xsl:for-each select="UnavailableAlbum">
        <tr>
          <td><xsl:call-template name="album-link"><xsl:with-param name="id" select="@id"/><xsl:with-param name="name" select="@name"/></xsl:call-template></td>
          <td><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@artist"/></xsl:call-template></td>
          <td><xsl:call-template name="release-type"><xsl:with-param name="code" select="@reltype"/></xsl:call-template></td>
          <td><xsl:call-template name="label-link"><xsl:with-param name="name" select="@publisher"/></xsl:call-template></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="Genres" mode="rows">
    <table class="list">
      <tr><th>Genre</th><th>Style</th><th>Category</th><th class="num">Tracks</th></tr>
      <xsl:for-each select="Genre">
        <tr>
          <td><xsl:call-template name="genre-link"><xsl:with-param name="name" select="@name"/></xsl:call-template></td>
          <td><xsl:call-template name="link"><xsl:with-param name="call" select="'ShowGenreStyle'"/><xsl:with-param name="arg" select="@styleid"/><xsl:with-param name="label" select="@style"/></xsl:call-template></td>
          <td><xsl:call-template name="link"><xsl:with-param name="call" select="'ShowGenreCategory'"/><xsl:with-param name="arg" select="@categoryid"/><xsl:with-param name="label" select="@category"/></xsl:call-template></td>
          <td class="num"><xsl:call-template name="number"><xsl:with-param name="value" select="@occurances"/></xsl:call-template></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="Labels" mode="rows">
    <table class="list">
      <tr><th>Label</th><th>Country</th><th class="num">Albums</th></tr>
      <xsl:for-each select="Label">
        <tr>
          <td><xsl:call-template name="label-link"><xsl:with-param name="name" select="@name"/></xsl:call-template></td>
          <td><xsl:call-template name="country-link"><xsl:with-param name="name" select="@country"/></xsl:call-template></td>
          <td class="num"><xsl:call-template name="number"><xsl:with-param name="value" select="@albumcount"/></xsl:call-template></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="UnavailableLabels" mode="rows">
    <ul class="columns">
      <xsl:for-each select="UnavailableLabel">
        <li><xsl:call-template name="label-link"><xsl:with-param name="name" select="@name"/><xsl:with-param name="available" select="'0'"/></xsl:call-template></li>
      </xsl:for-each>
    </ul>
  </xsl:template>

  <xsl:template match="Countries" mode="rows">
    <ul class="columns">
      <xsl:for-each select="Country">
        <li>
          <xsl:call-template name="country-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
          <span class="count"><xsl:text> (</xsl:text><xsl:call-template name="count"><xsl:with-param name="value" select="@artists"/><xsl:with-param name="one" select="'artist'"/><xsl:with-param name="many" select="'artists'"/></xsl:call-template><xsl:text>)</xsl:text></span>
        </li>
      </xsl:for-each>
    </ul>
  </xsl:template>

  <xsl:template match="Years" mode="rows">
    <ul class="columns years">
      <xsl:for-each select="Year">
        <li><xsl:call-template name="year-link"><xsl:with-param name="year" select="@value"/></xsl:call-template></li>
      </xsl:for-each>
    </ul>
  </xsl:template>

  <xsl:template match="Tracks" mode="rows">
    <xsl:variable name="albums" select="Track[string(@album) != '']"/>
    <xsl:variable name="years" select="Track[number(@year) &gt; 0]"/>
    <xsl:variable name="lengths" select="Track[string(@length) != '' and @length != '00:00']"/>
    <xsl:variable name="ratings" select="Track[number(@rating) &gt; 0]"/>
    <table class="list">
      <tr>
        <th>Title</th><th>Artist</th><xsl:if test="$albums"><th>Album</th></xsl:if><xsl:if test="$years"><th>Year</th></xsl:if>
        <xsl:if test="$lengths"><th class="num">Length</th></xsl:if><xsl:if test="$ratings"><th>Rating</th></xsl:if>
      </tr>
      <xsl:for-each select="Track">
        <tr>
          <td><xsl:call-template name="track-link"><xsl:with-param name="id" select="@id"/><xsl:with-param name="name" select="@title"/></xsl:call-template></td>
          <td><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@artist"/></xsl:call-template></td>
          <xsl:if test="$albums"><td><xsl:value-of select="@album"/></td></xsl:if>
          <xsl:if test="$years"><td><xsl:call-template name="year-link"><xsl:with-param name="year" select="@year"/></xsl:call-template></td></xsl:if>
          <xsl:if test="$lengths"><td class="num"><xsl:call-template name="length"><xsl:with-param name="value" select="@length"/></xsl:call-template></td></xsl:if>
          <xsl:if test="$ratings"><td><xsl:call-template name="stars"><xsl:with-param name="rating" select="@rating"/></xsl:call-template></td></xsl:if>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>
</xsl:stylesheet>
