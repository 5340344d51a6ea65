<?xml version="1.0" encoding="UTF-8"?>
<!-- The play charts of the default skin: the ranked list with bars as long as the plays, the
     period's totals and the pictures of the leading artists or albums. Imported by the chart
     pages, which name the chart's kind. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>

  <xsl:template name="chart-page">
    <xsl:param name="kind"/>
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="/chart/tracks/@title"/>
      <xsl:with-param name="kind" select="$kind"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="chart" mode="byline">
    <xsl:for-each select="weekly-data">
      <div class="byline">
        <xsl:call-template name="count"><xsl:with-param name="value" select="@total-plays"/><xsl:with-param name="one" select="'play'"/><xsl:with-param name="many" select="'plays'"/></xsl:call-template>
        <xsl:text> of </xsl:text>
        <xsl:call-template name="count"><xsl:with-param name="value" select="@total-tracks"/><xsl:with-param name="one" select="'track'"/><xsl:with-param name="many" select="'tracks'"/></xsl:call-template>
        <xsl:text> by </xsl:text>
        <xsl:call-template name="count"><xsl:with-param name="value" select="@unique-artists"/><xsl:with-param name="one" select="'artist'"/><xsl:with-param name="many" select="'artists'"/></xsl:call-template>
      </div>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="chart" mode="body">
    <xsl:choose>
      <xsl:when test="tracks/track">
        <xsl:if test="images/image[string(@filename) != '']">
          <div class="cards chart-pictures">
            <xsl:for-each select="images/image[string(@filename) != '']">
              <div class="card">
                <xsl:choose>
                  <xsl:when test="@album-id">
                    <xsl:call-template name="picture"><xsl:with-param name="file" select="@filename"/><xsl:with-param name="alt" select="@album"/><xsl:with-param name="class" select="'thumb'"/><xsl:with-param name="call" select="'ShowAlbumLink'"/><xsl:with-param name="arg" select="@album-id"/></xsl:call-template>
                    <div class="card-name"><xsl:call-template name="album-link"><xsl:with-param name="id" select="@album-id"/><xsl:with-param name="name" select="@album"/></xsl:call-template></div>
                  </xsl:when>
                  <xsl:otherwise>
                    <xsl:call-template name="picture"><xsl:with-param name="file" select="@filename"/><xsl:with-param name="alt" select="@artist"/><xsl:with-param name="class" select="'thumb'"/><xsl:with-param name="call" select="'ShowArtist'"/><xsl:with-param name="arg" select="@artist"/></xsl:call-template>
                    <div class="card-name"><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@artist"/></xsl:call-template></div>
                  </xsl:otherwise>
                </xsl:choose>
              </div>
            </xsl:for-each>
          </div>
        </xsl:if>
        <table class="list chart">
          <tr>
            <th class="num">#</th>
            <xsl:choose>
              <xsl:when test="tracks/track/@album-id"><th>Album</th></xsl:when>
              <xsl:when test="tracks/track/@title"><th>Title</th><th>Artist</th></xsl:when>
              <xsl:otherwise><th>Artist</th></xsl:otherwise>
            </xsl:choose>
            <th class="barcell"></th><th class="num">Plays</th>
          </tr>
          <xsl:for-each select="tracks/track">
            <tr>
              <td class="num rank"><xsl:if test="not(@rank = preceding-sibling::track[1]/@rank)"><xsl:value-of select="@rank"/></xsl:if></td>
              <xsl:choose>
                <xsl:when test="@album-id">
                  <td><xsl:call-template name="album-link"><xsl:with-param name="id" select="@album-id"/><xsl:with-param name="name" select="@album"/></xsl:call-template></td>
                </xsl:when>
                <xsl:when test="@title">
                  <td><xsl:call-template name="track-link"><xsl:with-param name="id" select="@id"/><xsl:with-param name="name" select="@title"/></xsl:call-template></td>
                  <td><xsl:call-template name="track-artists"><xsl:with-param name="text" select="@artist"/></xsl:call-template></td>
                </xsl:when>
                <xsl:otherwise>
                  <td><xsl:call-template name="track-artists"><xsl:with-param name="text" select="@artist"/></xsl:call-template></td>
                </xsl:otherwise>
              </xsl:choose>
              <td class="barcell"><span class="bar" style="{concat('width: ', number(@width), 'px')}"></span></td>
              <td class="num"><xsl:call-template name="number"><xsl:with-param name="value" select="@playcounter"/></xsl:call-template></td>
            </tr>
          </xsl:for-each>
        </table>
      </xsl:when>
      <xsl:otherwise><div class="note">Nothing was played in this period.</div></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
