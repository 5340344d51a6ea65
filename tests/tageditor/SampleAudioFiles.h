/*
 * Encodes a 0.2-second mono tone with the external sox, lame and flac programs; a failing program
 * ends the helper alone, so a caller that must stop has to check for that itself.
 */
#pragma once

// Short untagged audio files made for a test: Folder/one.mp3 and Folder/two.flac.

#include "TestEnvironment.h"

#include <QString>

#include <gtest/gtest.h>

inline void MakeMp3AndFlac(const QString &Folder, QString &Mp3, QString &Flac)
{
  const QString wav = Folder + "/base.wav";
  ASSERT_EQ(
      lumora::test::RunProgram("sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", wav, "synth", "0.2", "sine", "440"}),
      0);
  Mp3 = Folder + "/one.mp3";
  Flac = Folder + "/two.flac";
  ASSERT_EQ(lumora::test::RunProgram("lame", {"--quiet", wav, Mp3}), 0);
  ASSERT_EQ(lumora::test::RunProgram("flac", {"--silent", "-f", "-o", Flac, wav}), 0);
}
