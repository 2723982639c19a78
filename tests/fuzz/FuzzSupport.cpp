/*
 * Keeps the list of fuzz targets and gives them their common tools. Targets register themselves
 * under a name taken from their source file; a run then cuts its bytes into numbers, parts and
 * messages, and the seed helpers write the same format in reverse, so the two sides must change
 * together. Reading past the end gives zeros or shorter strings instead of an error. Game files go
 * to a temporary folder that becomes the working directory on first use, and objects kept between
 * inputs are ended newest first at exit.
 */
#include "FuzzTarget.h"
#include "FuzzMessages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "TempFolder.h"

namespace fs = std::filesystem;

// Made on the first call, so registrations from other files can run during static initialisation
// in whatever order.
std::vector<FuzzTarget>& FuzzTargets() {
    static std::vector<FuzzTarget> targets;
    return targets;
}

FuzzRegistration::FuzzRegistration(const char* file, void (*run)(const uint8_t*, size_t), FuzzSeeds (*seeds)(),
                                   void (*setup)(), void (*between)()) {
    std::string name = fs::path(file).stem().string();
    if (name.rfind("Fuzz", 0) == 0) name.erase(0, 4);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    FuzzTargets().push_back({name, run, seeds, setup, between});
}

// A length larger than what is left is cut down: a prefix of 5 with 3 bytes remaining gives those
// 3 and leaves the input empty.
std::string FuzzInput::Part() {
    const size_t length = U16();
    const size_t n = std::min(length, m_size - std::min(m_at, m_size));
    std::string part(reinterpret_cast<const char*>(m_data) + std::min(m_at, m_size), n);
    m_at += n;
    return part;
}

std::string FuzzInput::Rest() {
    const size_t from = std::min(m_at, m_size);
    m_at = m_size;
    return std::string(reinterpret_cast<const char*>(m_data) + from, m_size - from);
}

uint8_t FuzzInput::Byte() { return m_at < m_size ? m_data[m_at++] : 0; }

uint16_t FuzzInput::U16() {
    // Read in a statement of its own, because the order of two Byte() calls within one expression
    // is not fixed. The bytes 0x34 0x12 give 0x1234.
    const uint16_t lo = Byte();
    return uint16_t(lo | Byte() << 8);
}

uint32_t FuzzInput::U32() {
    const uint32_t lo = U16();
    // Widened before the shift, since a uint16_t would be promoted to a signed int and a high half
    // from 0x8000 up would not fit.
    return lo | uint32_t(U16()) << 16;
}

std::string FuzzU16(uint16_t value) { return {char(value & 0xFF), char(value >> 8)}; }

std::string FuzzU32(uint32_t value) { return FuzzU16(uint16_t(value)) + FuzzU16(uint16_t(value >> 16)); }

// Every part but the last gets a two-byte length, to be read by Part() and finally Rest(). "ab"
// and "c" become 2, 0, 'a', 'b', 'c'. A longer part throws, as its length would be cut to 16 bits.
std::string FuzzJoin(std::initializer_list<std::string_view> parts) {
    std::string joined;
    size_t left = parts.size();
    for (std::string_view part : parts) {
        if (--left != 0) {
            if (part.size() > 0xFFFF) throw std::length_error("fuzz part longer than 65535 bytes");
            joined += FuzzU16(uint16_t(part.size()));
        }
        joined += part;
    }
    return joined;
}

namespace {

// Returns to the folder the process started in before the temporary folder goes.
struct FuzzFolderHolder {
    // Declared first so that the old folder is noted before anything changes it.
    fs::path previous = fs::current_path();
    TempFolder folder;
    FuzzFolderHolder() { fs::current_path(folder.Path()); }
    ~FuzzFolderHolder() {
        std::error_code ec;
        // The overload with an error code is used because an exception must not leave a
        // destructor.
        fs::current_path(previous, ec);
    }
};

}  // namespace

// The first call creates the folder and moves the process into it; relative paths lead there only
// from then on.
const std::string& FuzzGameFolder() {
    static FuzzFolderHolder holder;
    return holder.folder.Path();
}

void FuzzWriteFile(std::string_view relative, std::string_view bytes) {
    const fs::path path = fs::path(FuzzGameFolder()) / relative;
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one check covers opening and
    // writing.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string FuzzReadFile(std::string_view relative) {
    std::ifstream in(fs::path(FuzzGameFolder()) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

std::vector<std::function<void()>>& FuzzEnds() {
    static std::vector<std::function<void()>> ends;
    return ends;
}

}  // namespace

void FuzzAtEnd(std::function<void()> end) {
    // The list is made before the exit handler is registered, so it outlives the handler's run.
    // A fuzz binary ends its kept objects there (libFuzzer owns main and calls exit), after the
    // main thread's thread-local objects have ended: teardown must not lean on those.
    static const bool registered = (FuzzEnds(), std::atexit(FuzzEndKept), true);
    (void)registered;
    FuzzEnds().push_back(std::move(end));
}

void FuzzEndKept() {
    // Newest first: a later object may lean on an earlier one.
    while (!FuzzEnds().empty()) {
        // Taken off the list before it runs, so an end may add another one, and a second call
        // finds only what is left.
        std::function<void()> end = std::move(FuzzEnds().back());
        FuzzEnds().pop_back();
        end();
    }
}

// ids must not be empty, as its size is the divisor. Only the message numbered most takes the rest
// without a length.
void FuzzEachMessage(FuzzInput& in, std::span<const uint16_t> ids, const std::function<void(plat::CMsg&)>& deliver,
                     int most) {
    for (int n = 0; n < most && !in.Empty(); ++n) {
        const uint16_t id = ids[in.Byte() % ids.size()];
        const std::string payload = n < most - 1 ? in.Part() : in.Rest();
        plat::CMsg msg(id);
        msg.WriteData(payload.data(), payload.size());
        msg.Clear();
        deliver(msg);
    }
}

std::string FuzzPayload(const plat::CMsg& msg) {
    return std::string(reinterpret_cast<const char*>(msg.GetPayload()), msg.GetPayloadSize());
}

std::string FuzzMessagePart(uint8_t pick, const plat::CMsg& body) {
    // The empty last part makes Join put a length before the body, so several messages can be
    // strung together.
    return std::string(1, static_cast<char>(pick)) + FuzzJoin({FuzzPayload(body), ""});
}

uint8_t FuzzMessagePick(std::span<const uint16_t> ids, uint16_t id) {
    // An id that is not found gives the table's size, which FuzzEachMessage wraps to the first
    // entry.
    return static_cast<uint8_t>(std::find(ids.begin(), ids.end(), id) - ids.begin());
}
