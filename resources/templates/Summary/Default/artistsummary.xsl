<?xml version="1.0" encoding="UTF-8"?>
<!-- The summary of one artist: fields and albums. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-public="-//W3C//DTD HTML 4.01//EN"
              doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>
  <xsl:param name="template_path"/>
  <xsl:template match="/">
    <html>
      <head>
        <title>Artist Summary</title>
        <link rel="stylesheet" type="text/css" href="{$template_path}style.css"/>
      </head>
      <body>
        <xsl:for-each select="/artist">
          <h1><xsl:value-of select="@name"/></h1>
          <table>
            <xsl:for-each select="fields/field[normalize-space(.) != '']">
              <tr><td class="label"><xsl:value-of select="@displayname"/></td><td><xsl:value-of select="."/></td></tr>
            </xsl:for-each>
          </table>
          <h2>Albums</h2>
          <xsl:for-each select="albums/album[number(@id) &gt; 0]">
            <div><a id="album{@id}" onclick="window.external.ShowAlbumLink(this.getAttribute('data-id'))" data-id="{@id}"><xsl:value-of select="@name"/></a></div>
          </xsl:for-each>
        </xsl:for-each>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
