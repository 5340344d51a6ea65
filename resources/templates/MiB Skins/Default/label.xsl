<?xml version="1.0" encoding="UTF-8"?>
<!-- The label page of the default skin: its country, web address, picture and profile, its
     albums, sample albums and artists. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="/Label/@name"/>
      <xsl:with-param name="kind" select="'Label'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="Label" mode="body">
    <div class="overview">
      <xsl:call-template name="picture"><xsl:with-param name="file" select="Profile/Picture/@filename"/><xsl:with-param name="alt" select="@name"/></xsl:call-template>
      <table class="facts">
        <xsl:if test="string(Profile/@country) != ''">
          <tr><th>Country</th><td><xsl:call-template name="country-link"><xsl:with-param name="name" select="Profile/@country"/></xsl:call-template></td></tr>
        </xsl:if>
        <xsl:call-template name="fact"><xsl:with-param name="caption" select="'Web page'"/><xsl:with-param name="value" select="Profile/WebPage/@url"/></xsl:call-template>
        <tr><th>Albums</th><td><xsl:value-of select="count(Albums/Album)"/></td></tr>
      </table>
    </div>
    <xsl:call-template name="html-section"><xsl:with-param name="caption" select="'Profile'"/><xsl:with-param name="text" select="Profile/LabelInfo"/></xsl:call-template>
    <xsl:call-template name="statistics-picture"><xsl:with-param name="caption" select="'Tracks by release year'"/></xsl:call-template>
    <div class="section">
      <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Albums'"/></xsl:call-template>
      <div class="section-body">
        <xsl:choose>
          <xsl:when test="Albums/Album">
            <table class="list">
              <tr><th>Year</th><th>Album</th><th>Artist</th><th>Type</th><th class="num">Tracks</th><th>Rating</th></tr>
              <xsl:for-each select="Albums/Album">
                <tr>
                  <td><xsl:call-template name="year-link"><xsl:with-param name="year" select="@year"/></xsl:call-template></td>
                  <td><xsl:call-template name="album-link"><xsl:with-param name="id" select="@albumid"/><xsl:with-param name="name" select="@name"/></xsl:call-template></td>
                  <td><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@artist"/><xsl:with-param name="available" select="@availableartist"/></xsl:call-template></td>
                  <td><xsl:call-template name="release-type"><xsl:with-param name="code" select="@type"/></xsl:call-template></td>
                  <td class="num"><xsl:if test="number(@totalitems) &gt; 0"><xsl:call-template name="number"><xsl:with-param name="value" select="@totalitems"/></xsl:call-template></xsl:if></td>
                  <td><xsl:call-template name="stars"><xsl:with-param name="rating" select="@rating"/></xsl:call-template></td>
                </tr>
              </xsl:for-each>
            </table>
          </xsl:when>
          <xsl:otherwise><div class="note">No albums of this label are in the collection.</div></xsl:otherwise>
        </xsl:choose>
      </div>
    </div>
    <xsl:call-template name="samples">
      <xsl:with-param name="caption" select="'Sample albums'"/>
      <xsl:with-param name="items" select="SampleAlbums/SampleAlbum"/>
      <xsl:with-param name="call" select="'ShowAlbumLink'"/>
    </xsl:call-template>
    <xsl:call-template name="artist-list"/>
  </xsl:template>
</xsl:stylesheet>
