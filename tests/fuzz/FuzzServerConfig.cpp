// "serverconfig.dat" and the song lists of two music folders, read by the client's own load and
// merged. The first byte says whether the configuration part is a whole file image or a plain
// body that is enciphered here, so the fuzzer reaches the body's reader past the cipher.
#include <vector>

#include "FuzzTarget.h"
#include "SongDataFixture.h"
#include "SongDataWriter.h"
#include "system/DesVariant.h"
#include "system/ServerConfig.h"

namespace {

void FuzzServerConfigRun(const uint8_t* data, size_t size) {
    FuzzGameFolder();
    FuzzInput in(data, size);
    const bool plainBody = !(in.Byte() & 1);
    std::string config = in.Part();
    if (plainBody) {
        static const CDesVariant cipher(ServerConfigKey(), DesRules::ServerConfig());
        std::vector<uint8_t> body(config.begin(), config.end());
        body.resize((body.size() + 7) / 8 * 8, 0);
        std::string image(4 + body.size(), '\0');
        cipher.Encipher(body.data(), reinterpret_cast<uint8_t*>(image.data()) + 4, body.size());
        config = image;
    }
    FuzzWriteFile("serverconfig.dat", config);
    FuzzWriteFile("music/Songlist.dat", in.Part());
    FuzzWriteFile("music/Sixkey/Songlist.dat", in.Rest());
    CServerConfig loaded;
    loaded.Load();
    for (int mode = 0; mode < SONG_MODE_COUNT; ++mode) {
        const SongModeLists& lists = loaded.GetLists(static_cast<SongMode>(mode));
        for (CSongEntry* entry : lists.playable) {
            CServerConfig::FindSongByNumberAndKind(entry->GetMusicNumber(), lists.playable, entry->GetKind());
            CServerConfig::IndexOf(entry, lists.playable);
            entry->GetTitle();
            entry->GetMusicFile();
        }
    }
    loaded.Clear();
}

FuzzSeeds FuzzServerConfigSeeds() {
    ServerConfigBody body = MakeServerConfigBody(3);
    body.songRecords[SONG_MODE_DANCE] = {MakeRecord(101, {1, 0, 1, 0}), MakeRecord(102, {}, true)};
    body.songRecords[SONG_MODE_SIXKEY] = {MakeRecord(201, {0, 1, 0, 1})};
    body.values = {{5, 0}, {6, 1}};
    const std::vector<uint8_t> plain = BuildServerConfigBody(body);
    const std::vector<uint8_t> image = BuildServerConfigImage(body, ServerConfigKey());
    const std::vector<uint8_t> dance = BuildSongList({MakeSong(10101, 1, "one"), MakeSong(102, 2, "two")});
    const std::vector<uint8_t> sixkey = BuildSongList({MakeSong(201)});
    auto text = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
    return {std::string(1, '\0') + FuzzJoin({text(plain), text(dance), text(sixkey)}),
            std::string(1, '\1') + FuzzJoin({text(image), text(dance), text(sixkey)})};
}

LUMEN_FUZZ_TARGET(FuzzServerConfigRun, FuzzServerConfigSeeds);

}  // namespace
