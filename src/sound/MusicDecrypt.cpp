#include "sound/MusicPlayer.h"

#include "platform/core/Path.h"
#include "system/DesCrypt.h"
#include "system/DiskFile.h"
#include "system/RuntimeLog.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kSkippedHeader = 1 + 756 + 756;
constexpr uint32_t kLeadBlock = 512;
constexpr uint32_t kKeyedPart = 1024;
constexpr uint8_t kTailConstant = 0xB7;
// A song is a few megabytes; anything near this is not one of ours.
constexpr uint64_t kMaxBody = 256ull << 20;

const char* const kMusicFileError = "音乐文件错误";

}  // namespace

std::unique_ptr<uint8_t[]> CSysMusic::Decrypt(const std::string& path, const uint8_t* key, const uint8_t* leadBlock) {
    static const char* const kFunction = "CSysMusic::Decrypt";
    if (!key || !leadBlock || path.size() <= 4) {
        LOG_ERROR(kFunction, kMusicFileError);
        return nullptr;
    }
    // Both names are built from the music name, and only inside the game folder are they used.
    const std::string stem = path.substr(0, path.size() - 4);
    const std::string enciphered = stem + ".qvm";
    const std::string& plain = path;
    const std::string gameFolder = plat::GetCurrentDirectory();
    if (!plat::IsInsideFolder(gameFolder, enciphered) || !plat::IsInsideFolder(gameFolder, plain)) {
        LOG_ERROR(kFunction, std::string(kMusicFileError) + ": " + path);
        return nullptr;
    }

    CDiskFile file;
    const uint64_t size = file.Open(enciphered) ? file.GetSize64() : 0;
    if (size <= kSkippedHeader || size - kSkippedHeader > kMaxBody) {
        // A missing or damaged music file leaves the music silent; the client goes on.
        LOG_ERROR(kFunction, kMusicFileError);
        return nullptr;
    }
    const uint32_t body = static_cast<uint32_t>(size - kSkippedHeader);
    const uint32_t total = body + kLeadBlock;
    const uint32_t rounded = (total + 7) / 8 * 8;

    std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[rounded]());
    if (!image) {
        LOG_ERROR(kFunction, kMusicFileError);
        return nullptr;
    }
    std::memcpy(image.get(), leadBlock, kLeadBlock);
    // A short read leaves zeros behind: the image then simply fails to play.
    if (file.Seek(static_cast<int32_t>(kSkippedHeader), FILE_SEEK_BEGIN) != CDiskFile::INVALID_SEEK)
        file.Read(image.get() + kLeadBlock, body);
    file.Close();

    uint32_t length = total;
    uint8_t scratch[kKeyedPart];
    if (total > kKeyedPart) {
        DesCrypt(scratch, image.get(), kKeyedPart, key, 8, DES_DECIPHER);
        std::memcpy(image.get(), scratch, kKeyedPart);
        for (uint32_t i = kKeyedPart; i < total; ++i) image[i] = static_cast<uint8_t>(kTailConstant - image[i]);
    } else {
        DesCrypt(scratch, image.get(), rounded, m_builtInKey, 8, DES_DECIPHER);
        std::memcpy(image.get(), scratch, rounded);
        length = rounded;
    }
    m_creationInfo.length = length;

    CDiskFile out;
    if (out.OpenWrite(plain, 1)) out.Write(image.get(), length);
    return image;
}
