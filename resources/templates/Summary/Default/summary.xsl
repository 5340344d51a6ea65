<?xml version="1.0" encoding="UTF-8"?>
<!-- The summary of one selected track. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-public="-//W3C//DTD HTML 4.01//EN"
              doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>
  <xsl:param name="template_path"/>
  <xsl:template match="/">
    <html>
      <head>
        <title>Summary</title>
        <link rel="stylesheet" type="text/css" href="{$template_path}style.css"/>
      </head>
      <body>
        <xsl:for-each select="/track">
          <h1><xsl:value-of select="@name"/></h1>
          <table>
            <xsl:for-each select="fields/field[normalize-space(.) != '']">
              <tr><td class="label"><xsl:value-of select="@displayname"/></td><td><xsl:value-of select="."/></td></tr>
            </xsl:for-each>
          </table>
          <p>
            <xsl:if test="number(@id) &gt; 0"><a id="play" onclick="window.external.PlayItem(this.getAttribute('data-id'))" data-id="{@id}">Play</a></xsl:if>
            <xsl:if test="number(@album-id) &gt; 0"><xsl:text> | </xsl:text><a id="showalbum" onclick="window.external.ShowAlbumLink(this.getAttribute('data-id'))" data-id="{@album-id}">Show the album</a></xsl:if>
          </p>
        </xsl:for-each>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
