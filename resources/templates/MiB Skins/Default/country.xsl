<?xml version="1.0" encoding="UTF-8"?>
<!-- The country page of the default skin: its share of the collection, its artists and labels. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="/Country/@name"/>
      <xsl:with-param name="kind" select="'Country'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="Country" mode="body">
    <table class="facts">
      <xsl:call-template name="share"/>
      <tr><th>Artists</th><td><xsl:value-of select="count(Artists/Artist)"/></td></tr>
    </table>
    <xsl:call-template name="samples">
      <xsl:with-param name="caption" select="'Featured artists'"/>
      <xsl:with-param name="items" select="SampleArtists/SampleArtist"/>
      <xsl:with-param name="call" select="'ShowArtist'"/>
    </xsl:call-template>
    <xsl:call-template name="artist-list"/>
    <xsl:if test="Publishers/Publisher">
      <div class="section">
        <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Labels'"/></xsl:call-template>
        <div class="section-body">
          <ul class="columns">
            <xsl:for-each select="Publishers/Publisher">
              <li>
                <xsl:call-template name="label-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
                <span class="count"><xsl:text> (</xsl:text><xsl:call-template name="count"><xsl:with-param name="value" select="@num"/><xsl:with-param name="one" select="'track'"/><xsl:with-param name="many" select="'tracks'"/></xsl:call-template><xsl:text>)</xsl:text></span>
              </li>
            </xsl:for-each>
          </ul>
        </div>
      </div>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
