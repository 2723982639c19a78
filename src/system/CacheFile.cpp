/*
 * Moves cache files between disk and memory in one piece and reports a short read or write as
 * failure.
 */
#include "system/CacheFile.h"

#include <cstdio>

#include "platform/core/Path.h"
#include "system/DiskFile.h"

bool ReadWholeCacheFile(const std::string& path, std::vector<uint8_t>& bytes, uint32_t maxBytes) {
    CDiskFile file;
    if (!file.Open(path)) return false;
    const uint32_t size = file.GetSize();
    bool whole = size <= maxBytes;
    if (whole) {
        bytes.assign(size, 0);
        // An empty file is whole without a read. After a failed read the buffer has already been
        // overwritten.
        whole = size == 0 || file.Read(bytes.data(), size) == size;
    }
    file.Close();
    return whole;
}

bool ReplaceCacheFile(const std::string& path, const uint8_t* data, size_t size) {
    const std::string temp = path + ".tmp";
    CDiskFile file;
    bool written = file.OpenWrite(temp, 1) && (size == 0 || file.Write(data, static_cast<uint32_t>(size)) == size);
    file.Close();
    // Renamed only once the new file is complete and closed.
    if (written) written = std::rename(plat::ResolveGamePath(temp).c_str(), plat::ResolveGamePath(path).c_str()) == 0;
    if (!written) std::remove(plat::ResolveGamePath(temp).c_str());
    return written;
}
