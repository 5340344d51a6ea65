#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

class TVXAAudioFile;
class TVXAID3v1Tag;

// Generated audio files with known tags for the facade tests, and the peers that check them.
namespace FacadeTest {

// The generated file of that name (made once per build folder by make_facade_fixtures.py).
QString Fixture(const QString &Name);
// A private copy of a generated file, safe to write.
QString CopyOfFixture(const QString &Name);
// A copy of any file into a fresh folder.
QString CopyToTemp(const QString &FileName);

// lumora-tagprobe with arguments; its JSON, or an empty object (and a test failure) when it failed.
QJsonObject RunProbe(const QStringList &Arguments);
// What python3-mutagen reads from the files, keyed by file name.
QJsonObject Mutagen(const QStringList &Files);
// What mutagen reads from each file, and with Decode the MD5 of the audio ffmpeg decodes from it
// (check_saves.py), keyed by file name.
QJsonObject PeerChecks(const QStringList &Files, bool Decode);
// ffmpeg decodes the whole file without an error message.
bool DecodesCleanly(const QString &FileName);

QByteArray ReadAll(const QString &FileName);

// Gives the facade an ID3v1 tag as loading one from a file would.
void GiveID3v1(TVXAAudioFile &File, const std::function<void(TVXAID3v1Tag &)> &Fill);

} // namespace FacadeTest
