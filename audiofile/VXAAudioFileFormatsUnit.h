#pragma once

// The readers and tags a TVXAAudioFile holds, for the code that reaches into them through the
// facade's members.

#include "audiofile/VXAAudioFileUnit.h"
#include "audiofile/flac/VXAAudioFileFLACFileUnit.h"
#include "audiofile/m4a/VXAM4AFileUnit.h"
#include "audiofile/monkey/VXAAudioFileMonkeyFileUnit.h"
#include "audiofile/mpc/VXAAudioFileMPCFileUnit.h"
#include "audiofile/mpeg/VXAAudioFileMPEGFileUnit.h"
#include "audiofile/ogg/VXAOggFileUnit.h"
#include "audiofile/wav/VXAWAVFileUnit.h"
#include "audiofile/wma/VXAAudioFileWMAFileUnit.h"
#include "tags/ape/VXAAPEv2TagUnit.h"
#include "tags/asf/VXAAudioFileASFTagUnit.h"
#include "tags/id3v1/VXAAudioFileID3v1TagUnit.h"
#include "tags/id3v2/VXAAudioFileID3v2TagUnit.h"
#include "tags/lyrics3/VXALyrics3v2TagUnit.h"
#include "tags/m4a/VXAM4ATagUnit.h"
#include "tags/riff/VXAWavTagUnit.h"
#include "tags/vorbis/VXAAudioFileVorbisCommentTagUnit.h"
