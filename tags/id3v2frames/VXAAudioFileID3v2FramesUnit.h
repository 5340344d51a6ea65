#pragma once

// The frame classes of ID3v2, one unit per family; tags/id3v2frames/ID3v2FrameFactory.h makes the one a
// frame id needs.
#include "tags/id3v2frames/ID3v2BinaryFrame.h"
#include "tags/id3v2frames/ID3v2CommentFrames.h"
#include "tags/id3v2frames/ID3v2CounterFrames.h"
#include "tags/id3v2frames/ID3v2PictureFrame.h"
#include "tags/id3v2frames/ID3v2TextEncoding.h"
#include "tags/id3v2frames/ID3v2TextFrames.h"
#include "tags/id3v2frames/ID3v2UserFrames.h"
