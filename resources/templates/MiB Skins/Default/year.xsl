<?xml version="1.0" encoding="UTF-8"?>
<!-- The year page of the default skin: its share of the collection, the artists of its tracks,
     the artists formed or disbanded in it and sample albums. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="/Year/@name"/>
      <xsl:with-param name="kind" select="'Release year'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="Year" mode="body">
    <table class="facts">
      <xsl:call-template name="share"/>
      <xsl:call-template name="years-of"><xsl:with-param name="caption" select="'Formed'"/><xsl:with-param name="rows" select="ArtistYears/ArtistYear[@type = '0']"/></xsl:call-template>
      <xsl:call-template name="years-of"><xsl:with-param name="caption" select="'Disbanded'"/><xsl:with-param name="rows" select="ArtistYears/ArtistYear[@type = '1']"/></xsl:call-template>
    </table>
    <xsl:call-template name="samples">
      <xsl:with-param name="caption" select="'Sample albums'"/>
      <xsl:with-param name="items" select="SampleAlbums/SampleAlbum"/>
      <xsl:with-param name="call" select="'ShowAlbumLink'"/>
    </xsl:call-template>
    <xsl:call-template name="artist-list"><xsl:with-param name="caption" select="'Artists of the year'"/></xsl:call-template>
  </xsl:template>

  <xsl:template name="years-of">
    <xsl:param name="caption"/>
    <xsl:param name="rows"/>
    <xsl:if test="$rows">
      <tr><th><xsl:value-of select="$caption"/></th><td>
        <xsl:for-each select="$rows">
          <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
          <xsl:call-template name="artist-link"><xsl:with-param name="name" select="@artist"/><xsl:with-param name="key" select="concat('id_', @artistid)"/></xsl:call-template>
        </xsl:for-each>
      </td></tr>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
