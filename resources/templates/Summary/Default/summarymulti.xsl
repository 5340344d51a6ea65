<?xml version="1.0" encoding="UTF-8"?>
<!-- The summary of several selected tracks: counts, sizes, lengths and the average rating. -->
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
        <h1>Selected Tracks</h1>
        <table>
          <tr><td class="label">Number of tracks</td><td id="NumberOfFiles"><xsl:value-of select="fields/field[@name='NumberOfFiles']/@content"/></td></tr>
          <tr><td class="label">Total size</td><td id="TotalSize"><xsl:value-of select="fields/field[@name='TotalSize']/@content"/> bytes</td></tr>
          <tr><td class="label">Total length</td><td id="TotalLength"><xsl:value-of select="fields/field[@name='TotalLength']/@content"/></td></tr>
          <tr><td class="label">Average bitrate</td><td id="AvgBitrate"><xsl:value-of select="fields/field[@name='AvgBitrate']/@content"/> kbit/s</td></tr>
          <tr><td class="label">Average size</td><td id="AvgSize"><xsl:value-of select="fields/field[@name='AvgSize']/@content"/> bytes</td></tr>
          <tr><td class="label">Average length</td><td id="AvgLength"><xsl:value-of select="fields/field[@name='AvgLength']/@content"/></td></tr>
          <tr><td class="label">Average rating</td><td id="AvgRating"><xsl:value-of select="fields/field[@name='AvgRating']/@content"/> of 5</td></tr>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
