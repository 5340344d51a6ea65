<?xml version="1.0" encoding="UTF-8"?>
<!-- The genre page of the default skin: its place among the styles, its share and years, its
     definition, its artists, sample artists and the other genres of its style. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="/Genre/@name"/>
      <xsl:with-param name="kind" select="'Genre'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="Genre" mode="body">
    <table class="facts">
      <xsl:if test="string(@style) != ''">
        <tr><th>Style</th><td><xsl:call-template name="link"><xsl:with-param name="call" select="'ShowGenreStyle'"/><xsl:with-param name="arg" select="@styleid"/><xsl:with-param name="label" select="@style"/></xsl:call-template></td></tr>
      </xsl:if>
      <xsl:if test="string(@category) != ''">
        <tr><th>Category</th><td><xsl:call-template name="link"><xsl:with-param name="call" select="'ShowGenreCategory'"/><xsl:with-param name="arg" select="@categoryid"/><xsl:with-param name="label" select="@category"/></xsl:call-template></td></tr>
      </xsl:if>
      <xsl:call-template name="share"/>
      <xsl:if test="string(ActiveYears/@start) != ''">
        <tr><th>Years</th><td><xsl:call-template name="years"><xsl:with-param name="start" select="ActiveYears/@start"/><xsl:with-param name="end" select="ActiveYears/@end"/></xsl:call-template></td></tr>
      </xsl:if>
      <xsl:if test="RelatedGenres/RelatedGenre">
        <tr><th>Related genres</th><td>
          <xsl:for-each select="RelatedGenres/RelatedGenre">
            <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
            <xsl:call-template name="genre-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
          </xsl:for-each>
        </td></tr>
      </xsl:if>
    </table>
    <xsl:call-template name="html-section"><xsl:with-param name="caption" select="'Definition'"/><xsl:with-param name="text" select="Definition"/></xsl:call-template>
    <xsl:call-template name="statistics-picture"><xsl:with-param name="caption" select="'Tracks by release year'"/></xsl:call-template>
    <xsl:call-template name="samples">
      <xsl:with-param name="caption" select="'Featured artists'"/>
      <xsl:with-param name="items" select="SampleArtists/SampleArtist"/>
      <xsl:with-param name="call" select="'ShowArtist'"/>
    </xsl:call-template>
    <xsl:call-template name="artist-list"/>
  </xsl:template>
</xsl:stylesheet>
