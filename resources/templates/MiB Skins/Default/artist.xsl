<?xml version="1.0" encoding="UTF-8"?>
<!-- The artist page of the default skin: picture and facts, biography, discography, remixes,
     appearances, relations and album pictures. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="/Artist/@name"/>
      <xsl:with-param name="kind" select="'Artist'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="Artist" mode="body">
    <xsl:variable name="info" select="ArtistInfo"/>
    <xsl:variable name="person" select="$info/ActiveArtistYears/@isartist = '1'"/>
    <div class="overview">
      <xsl:call-template name="picture">
        <xsl:with-param name="file" select="$info/Picture/@location"/>
        <xsl:with-param name="alt" select="@name"/>
      </xsl:call-template>
      <table class="facts">
        <xsl:if test="string($info/@country) != ''">
          <tr><th>Country</th><td><xsl:call-template name="country-link"><xsl:with-param name="name" select="$info/@country"/></xsl:call-template></td></tr>
        </xsl:if>
        <xsl:call-template name="fact"><xsl:with-param name="caption" select="'Born as'"/><xsl:with-param name="value" select="$info/BornName/@name"/></xsl:call-template>
        <xsl:for-each select="$info/ActiveArtistYears">
          <xsl:call-template name="fact">
            <xsl:with-param name="caption"><xsl:choose><xsl:when test="$person">Born</xsl:when><xsl:otherwise>Formed</xsl:otherwise></xsl:choose></xsl:with-param>
            <xsl:with-param name="value" select="concat(@formedyear, @formeddate[string(../@formedyear) != ''])"/>
          </xsl:call-template>
          <xsl:call-template name="fact">
            <xsl:with-param name="caption"><xsl:choose><xsl:when test="$person">Died</xsl:when><xsl:otherwise>Disbanded</xsl:otherwise></xsl:choose></xsl:with-param>
            <xsl:with-param name="value" select="concat(@disbandedyear, @disbandeddate[string(../@disbandedyear) != ''])"/>
          </xsl:call-template>
        </xsl:for-each>
        <xsl:if test="string(ActiveYears/@start) != '' or string(ActiveYears/@end) != ''">
          <tr><th>Years in the collection</th><td><xsl:call-template name="years"><xsl:with-param name="start" select="ActiveYears/@start"/><xsl:with-param name="end" select="ActiveYears/@end"/></xsl:call-template></td></tr>
        </xsl:if>
        <xsl:if test="Genres/Genre">
          <tr><th>Genres</th><td>
            <xsl:for-each select="Genres/Genre">
              <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
              <xsl:call-template name="genre-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
            </xsl:for-each>
          </td></tr>
        </xsl:if>
        <xsl:if test="$info/Labels/Label">
          <tr><th>Labels</th><td>
            <xsl:for-each select="$info/Labels/Label">
              <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
              <xsl:call-template name="label-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
            </xsl:for-each>
          </td></tr>
        </xsl:if>
        <xsl:if test="$info/Akas/Aka">
          <tr><th>Also known as</th><td>
            <xsl:for-each select="$info/Akas/Aka">
              <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
              <xsl:call-template name="artist-link"><xsl:with-param name="name" select="@name"/><xsl:with-param name="available" select="@available"/></xsl:call-template>
            </xsl:for-each>
          </td></tr>
        </xsl:if>
        <xsl:call-template name="fact"><xsl:with-param name="caption" select="'Web page'"/><xsl:with-param name="value" select="$info/ArtistWebPage/@url"/></xsl:call-template>
        <xsl:call-template name="fact"><xsl:with-param name="caption" select="'In the collection'"/><xsl:with-param name="value" select="$info/Statistics/@value"/></xsl:call-template>
      </table>
    </div>

    <xsl:call-template name="html-section">
      <xsl:with-param name="caption" select="'Biography'"/>
      <xsl:with-param name="text" select="$info/Biography"/>
    </xsl:call-template>

    <xsl:apply-templates select="Discography"/>
    <xsl:apply-templates select="Albumpictures[Albumpicture]"/>
    <xsl:apply-templates select="Remixes[Remix]"/>
    <xsl:apply-templates select="Apperances[Apperance]"/>
    <xsl:apply-templates select="Secondaries[Secondary]"/>
    <xsl:apply-templates select="Relations[Relation]"/>
  </xsl:template>

  <xsl:template match="Discography">
    <div class="section">
      <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Discography'"/></xsl:call-template>
      <div class="section-body">
        <xsl:choose>
          <xsl:when test="DiscographyItem">
            <!-- Columns that no album fills are left out. -->
            <xsl:variable name="years" select="DiscographyItem[string(Year) != '']"/>
            <xsl:variable name="types" select="DiscographyItem[number(@type) &gt; 0 and number(@type) &lt;= 12]"/>
            <xsl:variable name="labels" select="DiscographyItem[string(Label) != '']"/>
            <xsl:variable name="ratings" select="DiscographyItem[number(Rating) &gt; 0]"/>
            <table class="list">
              <tr>
                <xsl:if test="$years"><th>Year</th></xsl:if><th>Album</th><xsl:if test="$types"><th>Type</th></xsl:if>
                <xsl:if test="$labels"><th>Label</th></xsl:if><th class="num">Tracks</th><xsl:if test="$ratings"><th>Rating</th></xsl:if>
              </tr>
              <xsl:for-each select="DiscographyItem">
                <tr>
                  <xsl:if test="$years"><td><xsl:call-template name="year-link"><xsl:with-param name="year" select="Year"/></xsl:call-template></td></xsl:if>
                  <td><xsl:call-template name="album-link"><xsl:with-param name="id" select="Name/@dblink"/><xsl:with-param name="name" select="Name"/></xsl:call-template></td>
                  <xsl:if test="$types"><td><xsl:call-template name="release-type"><xsl:with-param name="code" select="@type"/></xsl:call-template></td></xsl:if>
                  <xsl:if test="$labels"><td><xsl:call-template name="label-link"><xsl:with-param name="name" select="Label"/><xsl:with-param name="available" select="AvailableLabel"/></xsl:call-template></td></xsl:if>
                  <td class="num"><xsl:if test="number(TotalItems) &gt; 0"><xsl:call-template name="number"><xsl:with-param name="value" select="TotalItems"/></xsl:call-template></xsl:if></td>
                  <xsl:if test="$ratings"><td><xsl:call-template name="stars"><xsl:with-param name="rating" select="Rating"/></xsl:call-template></td></xsl:if>
                </tr>
              </xsl:for-each>
            </table>
          </xsl:when>
          <xsl:otherwise><div class="note">No albums of this artist are in the collection.</div></xsl:otherwise>
        </xsl:choose>
      </div>
    </div>
  </xsl:template>

  <xsl:template match="Albumpictures">
    <div class="section">
      <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Album covers'"/></xsl:call-template>
      <div class="section-body cards">
        <xsl:for-each select="Albumpicture">
          <div class="card">
            <xsl:call-template name="picture">
              <xsl:with-param name="file" select="@url"/>
              <xsl:with-param name="alt" select="@albumname"/>
              <xsl:with-param name="class" select="'thumb'"/>
              <xsl:with-param name="call" select="'ShowAlbumLink'"/>
              <xsl:with-param name="arg" select="@albumid"/>
            </xsl:call-template>
            <div class="card-name"><xsl:call-template name="album-link"><xsl:with-param name="id" select="@albumid"/><xsl:with-param name="name" select="@albumname"/></xsl:call-template></div>
          </div>
        </xsl:for-each>
      </div>
    </div>
  </xsl:template>

  <!-- Tracks of other albums: remixes, appearances and appearances as a further artist. -->
  <xsl:template name="track-table">
    <xsl:param name="caption"/>
    <xsl:param name="rows"/>
    <xsl:param name="remix" select="false()"/>
    <div class="section">
      <xsl:call-template name="section-head"><xsl:with-param name="caption" select="$caption"/></xsl:call-template>
      <div class="section-body">
        <table class="list">
          <tr><th>Year</th><th>Title</th><th>Artist</th><xsl:if test="$remix"><th>Remix</th></xsl:if><th>Album</th><th>Label</th><th>Rating</th></tr>
          <xsl:for-each select="$rows">
            <tr>
              <td><xsl:call-template name="year-link"><xsl:with-param name="year" select="@year"/></xsl:call-template></td>
              <td><xsl:call-template name="track-link"><xsl:with-param name="id" select="@dbid"/><xsl:with-param name="name" select="@title"/></xsl:call-template></td>
              <td><xsl:call-template name="track-artists"><xsl:with-param name="text" select="@artist"/></xsl:call-template></td>
              <xsl:if test="$remix"><td><xsl:value-of select="@remix"/></td></xsl:if>
              <td><xsl:call-template name="album-link"><xsl:with-param name="id" select="@dblink"/><xsl:with-param name="name" select="@album"/></xsl:call-template></td>
              <td><xsl:call-template name="label-link"><xsl:with-param name="name" select="@label"/></xsl:call-template></td>
              <td><xsl:call-template name="stars"><xsl:with-param name="rating" select="@rating"/></xsl:call-template></td>
            </tr>
          </xsl:for-each>
        </table>
      </div>
    </div>
  </xsl:template>

  <xsl:template match="Remixes">
    <xsl:call-template name="track-table">
      <xsl:with-param name="caption" select="'Remixes'"/>
      <xsl:with-param name="rows" select="Remix"/>
      <xsl:with-param name="remix" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="Apperances">
    <xsl:call-template name="track-table">
      <xsl:with-param name="caption" select="'Appearances on other albums'"/>
      <xsl:with-param name="rows" select="Apperance"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="Secondaries">
    <xsl:call-template name="track-table">
      <xsl:with-param name="caption" select="'Appearances with other artists'"/>
      <xsl:with-param name="rows" select="Secondary"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="Relations">
    <div class="section">
      <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Related artists'"/></xsl:call-template>
      <div class="section-body">
        <table class="facts">
          <xsl:call-template name="relation"><xsl:with-param name="type" select="1"/><xsl:with-param name="caption" select="'Similar artists'"/></xsl:call-template>
          <xsl:call-template name="relation"><xsl:with-param name="type" select="2"/><xsl:with-param name="caption" select="'Influenced by'"/></xsl:call-template>
          <xsl:call-template name="relation"><xsl:with-param name="type" select="3"/><xsl:with-param name="caption" select="'Followers'"/></xsl:call-template>
          <xsl:call-template name="relation"><xsl:with-param name="type" select="4"/><xsl:with-param name="caption" select="'See also'"/></xsl:call-template>
          <xsl:call-template name="relation"><xsl:with-param name="type" select="5"/><xsl:with-param name="caption" select="'Performed songs by'"/></xsl:call-template>
          <xsl:call-template name="relation"><xsl:with-param name="type" select="6"/><xsl:with-param name="caption" select="'Group members'"/></xsl:call-template>
          <xsl:call-template name="relation"><xsl:with-param name="type" select="7"/><xsl:with-param name="caption" select="'Member of'"/></xsl:call-template>
        </table>
      </div>
    </div>
  </xsl:template>

  <xsl:template name="relation">
    <xsl:param name="type"/>
    <xsl:param name="caption"/>
    <xsl:variable name="rows" select="Relation[number(@type) = $type]"/>
    <xsl:if test="$rows">
      <tr><th><xsl:value-of select="$caption"/></th><td>
        <xsl:for-each select="$rows">
          <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
          <xsl:call-template name="artist-link"><xsl:with-param name="name" select="@artist"/><xsl:with-param name="available" select="@available"/></xsl:call-template>
        </xsl:for-each>
      </td></tr>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
