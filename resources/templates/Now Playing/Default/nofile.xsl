<?xml version="1.0" encoding="UTF-8"?>
<!-- The now-playing pane while nothing plays, or when the playing file is missing. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-public="-//W3C//DTD HTML 4.01//EN"
              doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>
  <xsl:param name="template_path"/>
  <xsl:template match="/">
    <html>
      <head>
        <title>Now Playing</title>
        <style type="text/css">
          body { margin: 0; padding: 6px; font-family: sans-serif; font-size: 9pt; color: #1E2733; background: #FFFFFF; }
          h1 { font-size: 12pt; margin: 0 0 4px 0; color: #12324F; }
        </style>
      </head>
      <body>
        <h1>No Track Playing</h1>
        <div>Start a track from the play queue, or the file that was playing could not be found.</div>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
