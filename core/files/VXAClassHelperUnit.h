#pragma once

#include "core/files/ColorHelperUnit.h"
#include "core/files/ExtractArtistsUnit.h"
#include "core/files/FileKindsUnit.h"
#include "core/files/FileOperationsUnit.h"
#include "core/files/FilePathsUnit.h"
#include "core/files/MachineInfoUnit.h"
#include "core/files/NumberToolsUnit.h"
#include "core/files/TextEncodingUnit.h"
#include "core/files/TextToolsUnit.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The stateless helpers under the one name that nearly every subsystem calls them by: it adds no
// member of its own, each job is a class of its own (file kinds, paths, file names and operations,
// machine facts, colours, text encodings, numbers and ratings, texts and the password scrambler).
// New code calls the class that does the job, e.g. TFileKinds::IsMP3File. The drawing members that
// need Qt Gui are in coregui/VXAClassHelperGuiUnit.h.
class TVXAClassHelper : public TFileKinds,
                        public TFilePaths,
                        public TFileOperations,
                        public TMachineInfo,
                        public TColorHelper,
                        public TTextEncoding,
                        public TNumberTools,
                        public TTextTools
{
public:
  TVXAClassHelper() = delete;
};
