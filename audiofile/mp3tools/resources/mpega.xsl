<?xml version="1.0" encoding="UTF-8"?>
<!-- The MP3 analysis report. Captions come from labeling.xsl beside this file, with English
     texts for those it does not hold. Every value is
     written by the processor, which escapes it; the one call back into the program reads the
     file name and the offset from data attributes, never from script text. -->
<xsl:stylesheet xmlns:xsl="http://www.w3.org/1999/XSL/Transform" version="1.0">
  <xsl:import href="labeling.xsl"/>
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <xsl:variable name="labels" select="document('labeling.xsl')/*/*[local-name() = 'variable']"/>
  <xsl:template name="caption">
    <xsl:param name="id"/>
    <xsl:param name="default"/>
    <xsl:variable name="text" select="string($labels[@name = $id])"/>
    <xsl:choose>
      <xsl:when test="$text != ''"><xsl:value-of select="$text"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$default"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <xsl:variable name="C_001"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_001'"/><xsl:with-param name="default" select="'MP3 Analysis Report'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_002"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_002'"/><xsl:with-param name="default" select="'No errors were found in this file.'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_003"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_003'"/><xsl:with-param name="default" select="'Errors were found in this file:'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_004"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_004'"/><xsl:with-param name="default" select="'MPEG sync errors'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_005"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_005'"/><xsl:with-param name="default" select="'Variable bitrate without a VBR header'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_006"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_006'"/><xsl:with-param name="default" select="'Wrong VBR header'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_007"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_007'"/><xsl:with-param name="default" select="'The file holds no audio'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_008"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_008'"/><xsl:with-param name="default" select="'Broken Xing header'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_009"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_009'"/><xsl:with-param name="default" select="'Leading bytes'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_010"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_010'"/><xsl:with-param name="default" select="'Bad attached picture'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_011"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_011'"/><xsl:with-param name="default" select="'Overview'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_012"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_012'"/><xsl:with-param name="default" select="'VBRI tag'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_013"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_013'"/><xsl:with-param name="default" select="'Xing tag'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_014"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_014'"/><xsl:with-param name="default" select="'LAME tag'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_015"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_015'"/><xsl:with-param name="default" select="'MPEG overview'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_016"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_016'"/><xsl:with-param name="default" select="'MPEG header'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_017"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_017'"/><xsl:with-param name="default" select="'Sync errors'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_018"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_018'"/><xsl:with-param name="default" select="'Bitrate distribution'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_019"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_019'"/><xsl:with-param name="default" select="'Play from here'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_020"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_020'"/><xsl:with-param name="default" select="'Position'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_021"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_021'"/><xsl:with-param name="default" select="'Frame'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_022"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_022'"/><xsl:with-param name="default" select="'Time'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_023"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_023'"/><xsl:with-param name="default" select="'Bitrate'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_024"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_024'"/><xsl:with-param name="default" select="'Count'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_025"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_025'"/><xsl:with-param name="default" select="'Percent'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="C_026"><xsl:call-template name="caption"><xsl:with-param name="id" select="'T_026'"/><xsl:with-param name="default" select="'Calculated bitrate'"/></xsl:call-template></xsl:variable>

  <xsl:template match="/Analysis">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title><xsl:value-of select="$C_001"/></title>
        <style type="text/css">
          body { font-family: sans-serif; font-size: 9pt; }
          .good { background-color: #CCFFCC; padding: 4px; }
          .bad { background-color: #FFCCCC; padding: 4px; }
          table { border-collapse: collapse; }
          td { padding: 1px 6px; }
          td.label { color: #555555; }
        </style>
        <script type="text/javascript">
          function lumoraPlay(link) {
            if (window.lumoraBridge)
              window.lumoraBridge.PlayFileFromOffset(link.getAttribute('data-file'),
                                                     Number(link.getAttribute('data-seconds')));
            return false;
          }
        </script>
      </head>
      <body>
        <h3><xsl:value-of select="$C_001"/></h3>
        <xsl:apply-templates select="Summary"/>
        <xsl:apply-templates select="Overview"/>
        <xsl:apply-templates select="vbri-tag"/>
        <xsl:apply-templates select="xing-tag"/>
        <xsl:apply-templates select="lame-tag"/>
        <xsl:apply-templates select="MPEGOverview"/>
        <xsl:apply-templates select="MPEGHeader"/>
        <xsl:apply-templates select="MPEGSyncErrors[MPEGSyncError]"/>
        <xsl:apply-templates select="BitrateDistribution"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Summary">
    <xsl:variable name="null" select="NullFile/@value != 0"/>
    <xsl:choose>
      <xsl:when test="MPEGErrors/@value = 0 and BadVBR/@value = 0 and BadVBRHeader/@value = 0 and NullFile/@value = 0
                      and BrokenXING/@value = 0 and LeadingBytes/@value = 0 and BadAPIC/@value = 0">
        <div class="good" id="verdict"><xsl:value-of select="$C_002"/></div>
      </xsl:when>
      <xsl:otherwise>
        <div class="bad" id="verdict">
          <xsl:value-of select="$C_003"/>
          <table>
            <xsl:if test="$null"><tr><td><xsl:value-of select="$C_007"/></td></tr></xsl:if>
            <xsl:if test="not($null)">
              <xsl:call-template name="fault"><xsl:with-param name="value" select="MPEGErrors/@value"/><xsl:with-param name="caption" select="$C_004"/></xsl:call-template>
              <xsl:call-template name="fault"><xsl:with-param name="value" select="BadVBR/@value"/><xsl:with-param name="caption" select="$C_005"/></xsl:call-template>
              <xsl:call-template name="fault"><xsl:with-param name="value" select="BadVBRHeader/@value"/><xsl:with-param name="caption" select="$C_006"/></xsl:call-template>
              <xsl:call-template name="fault"><xsl:with-param name="value" select="BrokenXING/@value"/><xsl:with-param name="caption" select="$C_008"/></xsl:call-template>
              <xsl:call-template name="fault"><xsl:with-param name="value" select="LeadingBytes/@value"/><xsl:with-param name="caption" select="$C_009"/></xsl:call-template>
              <xsl:call-template name="fault"><xsl:with-param name="value" select="BadAPIC/@value"/><xsl:with-param name="caption" select="$C_010"/></xsl:call-template>
            </xsl:if>
          </table>
        </div>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="fault">
    <xsl:param name="value"/>
    <xsl:param name="caption"/>
    <xsl:if test="$value != 0">
      <tr><td><xsl:value-of select="$caption"/></td><td><xsl:value-of select="$value"/></td></tr>
    </xsl:if>
  </xsl:template>

  <!-- A section of name/value rows. -->
  <xsl:template name="section">
    <xsl:param name="caption"/>
    <details open="open">
      <summary><b><xsl:value-of select="$caption"/></b></summary>
      <table>
        <xsl:for-each select="*">
          <tr>
            <td class="label"><xsl:value-of select="local-name()"/></td>
            <td><xsl:value-of select="@value"/><xsl:if test="@size"> (<xsl:value-of select="@size"/>)</xsl:if></td>
          </tr>
        </xsl:for-each>
      </table>
    </details>
  </xsl:template>

  <xsl:template match="Overview"><xsl:call-template name="section"><xsl:with-param name="caption" select="$C_011"/></xsl:call-template></xsl:template>
  <xsl:template match="vbri-tag"><xsl:call-template name="section"><xsl:with-param name="caption" select="$C_012"/></xsl:call-template></xsl:template>
  <xsl:template match="xing-tag"><xsl:call-template name="section"><xsl:with-param name="caption" select="$C_013"/></xsl:call-template></xsl:template>
  <xsl:template match="lame-tag"><xsl:call-template name="section"><xsl:with-param name="caption" select="$C_014"/></xsl:call-template></xsl:template>
  <xsl:template match="MPEGOverview"><xsl:call-template name="section"><xsl:with-param name="caption" select="$C_015"/></xsl:call-template></xsl:template>
  <xsl:template match="MPEGHeader"><xsl:call-template name="section"><xsl:with-param name="caption" select="$C_016"/></xsl:call-template></xsl:template>

  <xsl:template match="MPEGSyncErrors">
    <xsl:variable name="file" select="/Analysis/Overview/FullFilename/@value"/>
    <details open="open">
      <summary><b><xsl:value-of select="$C_017"/></b></summary>
      <table>
        <tr><td class="label"><xsl:value-of select="$C_020"/></td><td class="label"><xsl:value-of select="$C_021"/></td><td class="label"><xsl:value-of select="$C_022"/></td><td/></tr>
        <xsl:for-each select="MPEGSyncError">
          <tr class="{@score}">
            <td><xsl:value-of select="Position"/></td>
            <td><xsl:value-of select="SyncNo"/></td>
            <td><xsl:value-of select="Time"/></td>
            <td>
              <a class="play" href="#play-{number(TimeInSeconds)}" data-file="{$file}" data-seconds="{number(TimeInSeconds)}"
                 onclick="return lumoraPlay(this);"><xsl:value-of select="$C_019"/></a>
            </td>
          </tr>
        </xsl:for-each>
      </table>
    </details>
  </xsl:template>

  <xsl:template match="BitrateDistribution">
    <details open="open">
      <summary><b><xsl:value-of select="$C_018"/></b></summary>
      <p><xsl:value-of select="$C_026"/>: <xsl:value-of select="@CalculatedBitrate"/></p>
      <table>
        <tr><td class="label"><xsl:value-of select="$C_023"/></td><td class="label"><xsl:value-of select="$C_024"/></td><td class="label"><xsl:value-of select="$C_025"/></td></tr>
        <xsl:for-each select="Items/Item">
          <tr><td><xsl:value-of select="Bitrate/@value"/></td><td><xsl:value-of select="Count/@value"/></td><td><xsl:value-of select="Percent/@value"/></td></tr>
        </xsl:for-each>
      </table>
    </details>
  </xsl:template>
</xsl:stylesheet>
