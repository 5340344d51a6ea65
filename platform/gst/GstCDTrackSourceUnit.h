#pragma once

#include <QString>

// A CD track as the source of a GStreamer pipeline of our own: an "appsrc" fed by the
// libcdio-paranoia reader on the pipeline's streaming thread, with the track's length as its
// duration and seekable in time to the frame. GStreamer's own CD source reads only real drives;
// this one reads whatever the reader opens, disc images included.
class TGstCDTrackSource
{
public:
  // The source element for a pipeline description, named Name, followed by " ! ...".
  static QString Description(const QString &Name);
  // Makes the appsrc (a GstAppSrc of a description made above) play track Track of the disc in
  // Device; the track stays open as long as the element lives. False, with the reason in Error,
  // when the track cannot be read.
  static bool Attach(void *AppSrc, const QString &Device, int Track, QString *Error);
};
