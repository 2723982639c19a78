/*
 * Walks the samples of a container and hands them out as PCM. Open reads the signature and header,
 * FirstSample starts a walk, and NextSample moves on, with ReadSample or SkipData called in
 * between for the current sample's data. m_walkMode holds the layout being walked: 0 none, 1 the
 * single list of version 0x30000 and up, 2 and 3 the first and second section of older files.
 * m_dataConsumed tells whether the position is already past the current data. Reading passes
 * through ReadStored, the descrambling steps and, unless the sample is raw PCM, Decode.
 */
#include "sound/ZtmReader.h"

#include "system/LittleEndian.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Compares three letters and ignores the fourth byte. Only the file's letters are raised to upper
// case, so `three` must be given in capitals.
bool SignatureIs(const char* sig, const char* three) {
    for (int i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(sig[i])) != three[i]) return false;
    }
    return true;
}

}  // namespace

// Close only drops the pointer to an attached image; its memory remains the caller's.
CZtmReader::~CZtmReader() {
    Reset();
    Close();
}

// Takes effect at the next Open. A null image makes Open go back to reading files by name.
void CZtmReader::AttachSource(const uint8_t* image, uint32_t length) {
    m_sourceImage = image;
    m_sourceLength = length;
    m_sourceAttached = image != nullptr;
}

// Clears what was read from a container but keeps the attached source, so Open can start with this
// call and still find the image. Walk mode 0 makes NextSample refuse until FirstSample has run.
void CZtmReader::Reset() {
    CloseFile();
    std::memset(m_signature, 0, sizeof m_signature);
    m_version = m_flags = m_sampleCount = m_sampleOffset = m_payloadSize = m_reserved = 0;
    m_current = ZtmSampleHeader{};
    m_walkMode = 0;
    m_walkIndex = UINT32_MAX;
    m_dataConsumed = true;
    m_runningKey = ztm::RunningKey{};
    m_firstCount = m_secondCount = 0;
    m_firstOffset = m_secondOffset = 0;
    std::memset(m_firstSectionFormat, 0, sizeof m_firstSectionFormat);
}

bool CZtmReader::Open(std::string_view name, float versionNumber) {
    Reset();
    if (m_sourceAttached) {
        AttachMemory(m_sourceImage, m_sourceLength);
    } else {
        Close();  // leaves memory mode; the image, if any, was the caller's
        if (!OpenRead(name)) return false;
    }
    if (ReadSignature(versionNumber) && ReadHeader()) return true;
    // In memory mode IsOpen stays true after a failure. The version cleared here is what makes
    // FirstSample return null.
    Reset();
    return false;
}

bool CZtmReader::ReadSignature(float versionNumber) {
    if (!SeekAbsolute(0) || Remaining() < 4 || !ReadExact(m_signature, 4)) return false;
    // Tested first, so an M30 file is recognised whatever version number the caller passes. The
    // value is provisional: ReadHeader replaces it with the stored one.
    if (SignatureIs(m_signature, "M30")) {
        m_version = 0x30000;
    } else if (versionNumber == 0.0f) {
        if (SignatureIs(m_signature, "ZMC")) {
            m_version = 0x20009;
        } else if (SignatureIs(m_signature, "ZTM")) {
            m_version = 0x20000;
        } else if (SignatureIs(m_signature, "ZEM")) {
            m_version = 0x20004;
        } else {
            return false;
        }
    } else {
        if (!(versionNumber >= 2.0f && versionNumber <= 2.9f)) return false;
        // The 0.01 makes up for decimals that a float holds slightly too low. 2.3f is about
        // 2.29999995; with the addition the fraction times ten is about 3.1, whose floor is 3,
        // giving 0x20003. Without it the floor would be 2.
        double v = static_cast<double>(versionNumber) + 0.01;
        double whole = std::floor(v);
        m_version = static_cast<uint32_t>(whole) * 65536u + static_cast<uint32_t>(std::floor((v - whole) * 10.0));
    }
    return true;
}

bool CZtmReader::ReadHeader() {
    // Back to the start, because both header layouts include the four signature bytes.
    if (!SeekAbsolute(0)) return false;
    if (m_version >= 0x30000) {
        uint8_t h[ZTM_M30_HEADER_BYTES];
        if (Remaining() < sizeof h || !ReadExact(h, sizeof h)) return false;
        // Later steps choose the layout by comparing m_version with 0x30000, so a smaller stored
        // version would send an M30 file down the path for older ones.
        if (LoadLe32(h + 4) < 0x30000) return false;
        m_version = LoadLe32(h + 4);
        m_flags = LoadLe32(h + 8);
        m_sampleCount = LoadLe32(h + 12);
        m_sampleOffset = LoadLe32(h + 16);
        m_payloadSize = LoadLe32(h + 20);
        m_reserved = LoadLe32(h + 24);
        return true;
    }
    uint8_t h[ZTM_SECTION_HEADER_BYTES];
    if (Remaining() < sizeof h || !ReadExact(h, sizeof h)) return false;
    m_firstCount = LoadLe16(h + 4);
    m_secondCount = LoadLe16(h + 6);
    m_firstOffset = LoadLe32(h + 8);
    m_secondOffset = LoadLe32(h + 12);
    m_sampleCount = static_cast<uint32_t>(m_firstCount) + m_secondCount;
    // The older header is not read for flags; they follow from the version.
    m_flags = ztm::SectionFlagsForVersion(m_version);
    return true;
}

const ZtmSampleHeader* CZtmReader::FirstSample() {
    if (!IsOpen() || m_version == 0) return nullptr;
    if (m_version >= 0x30000) {
        if (!SeekAbsolute(m_sampleOffset)) return nullptr;
        m_walkMode = 1;
    } else {
        if (!SeekAbsolute(m_firstOffset)) return nullptr;
        m_walkMode = 2;
        // Older files start the key once per walk, whereas ReadSample starts it afresh for each
        // sample of the newer layout.
        m_runningKey = ztm::RunningKey{};
    }
    m_walkIndex = 0;
    m_dataConsumed = true;
    return NextSample();
}

const ZtmSampleHeader* CZtmReader::NextSample() {
    if (!IsOpen() || m_walkMode == 0) return nullptr;
    // Headers and data alternate, so data that was not read must be stepped over before the next
    // header.
    if (!m_dataConsumed && !SkipData()) return nullptr;
    if (m_walkMode == 1) {
        if (m_walkIndex >= m_sampleCount) return nullptr;
        uint8_t h[ZTM_SAMPLE_HEADER_BYTES];
        if (Remaining() < sizeof h || !ReadExact(h, sizeof h)) return nullptr;
        m_current = ZtmSampleHeader{};
        std::memcpy(m_current.name, h, 32);
        m_current.dataSize = LoadLe32(h + 32);
        m_current.codecKind = LoadLe32(h + 36);
        m_current.bankFlags = LoadLe32(h + 40);
        m_current.number = LoadLe32(h + 44);
        m_current.decodedSize = LoadLe32(h + 48);
    } else {
        // Also true at once when the first section is empty, so the walk then begins in the
        // second. The index restarts at 0 there, and numbers repeat between the sections;
        // bankFlags tells them apart.
        if (m_walkMode == 2 && m_walkIndex >= m_firstCount) {
            if (!SeekAbsolute(m_secondOffset)) return nullptr;
            m_walkMode = 3;
            m_walkIndex = 0;
            m_dataConsumed = true;
        }
        if (m_walkMode == 2) {
            uint8_t h[ZTM_FIRST_SECTION_SAMPLE_BYTES];
            if (Remaining() < sizeof h || !ReadExact(h, sizeof h)) return nullptr;
            m_current = ZtmSampleHeader{};
            std::memcpy(m_current.name, h, 32);
            // Kept in a member because the sample header has no field for it; ReadSample needs it
            // for raw PCM.
            std::memcpy(m_firstSectionFormat, h + 32, 20);
            m_current.dataSize = LoadLe32(h + 52);
            m_current.codecKind = ZTM_CODEC_PCM_RAW;
            m_current.bankFlags = 1;
            m_current.number = m_walkIndex;
            m_current.decodedSize = m_current.dataSize;
        } else {
            if (m_walkIndex >= m_secondCount) return nullptr;
            uint8_t h[ZTM_SECOND_SECTION_SAMPLE_BYTES];
            if (Remaining() < sizeof h || !ReadExact(h, sizeof h)) return nullptr;
            m_current = ZtmSampleHeader{};
            std::memcpy(m_current.name, h, 32);
            m_current.dataSize = LoadLe32(h + 32);
            m_current.codecKind = ZTM_CODEC_OGG;
            m_current.bankFlags = ZTM_SECOND_BANK;
            m_current.number = m_walkIndex;
            // 0 means not known: Decode then accepts the length the codec produces and stores it
            // here.
            m_current.decodedSize = 0;
        }
    }
    m_current.name[31] = '\0';  // a name that fills its field is cut rather than left open
    ++m_walkIndex;
    m_dataConsumed = false;
    return &m_current;
}

bool CZtmReader::SkipData() {
    if (!IsOpen() || m_walkMode == 0) return false;
    if (!SeekRelative(m_current.dataSize)) return false;
    m_dataConsumed = true;
    return true;
}

// Second-section data and data without a block flag are read straight into the target. Otherwise a
// temporary copy is needed, as the blocks are put in order from one buffer into another.
bool CZtmReader::ReadStored(uint8_t* data, uint32_t n) {
    if (m_walkMode == 3 || !(m_flags & (ztm::FLAG_BLOCKS16 | ztm::FLAG_BLOCKS17))) return ReadExact(data, n);
    std::unique_ptr<uint8_t[]> stored(new (std::nothrow) uint8_t[n]);
    if (!stored || !ReadExact(stored.get(), n)) return false;
    ztm::UnshuffleBlocks(stored.get(), data, n, !(m_flags & ztm::FLAG_BLOCKS16));
    return true;
}

bool CZtmReader::ReadSample(uint8_t** outData, WaveFormat* outFormat) {
    if (!IsOpen() || m_walkMode == 0 || m_dataConsumed) return false;
    uint32_t n = m_current.dataSize;
    // Empty data succeeds without touching outFormat, and outData may be null in this case alone.
    if (n == 0) {
        if (outData) *outData = nullptr;
        m_dataConsumed = true;
        return true;
    }
    if (!outData || !outFormat) return false;
    if (n > Remaining()) {
        // A file must hold the whole sample. A memory image gives what it still holds: the last
        // sample then comes out cut short rather than failing.
        if (!m_memoryMode || Remaining() == 0) return false;
        n = static_cast<uint32_t>(Remaining());
        // With 1000 bytes announced and 600 left, 600 becomes the size, so that Decode passes the
        // codec no more than was read.
        m_current.dataSize = n;
        if (m_current.codecKind == ZTM_CODEC_PCM_RAW) m_current.decodedSize = n;
    }
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[n]);
    if (!data) return false;
    if (!ReadStored(data.get(), n)) return false;
    m_dataConsumed = true;  // the position is past the data whether or not it decodes
    // The second section is not scrambled in these ways. For the others the steps run in a fixed
    // order, as each works on the bytes the previous one left.
    if (m_walkMode != 3) {
        if (m_walkMode == 1) m_runningKey = ztm::RunningKey{};
        if (m_flags & ztm::FLAG_INVERT) ztm::UndoInversion(data.get(), n, m_runningKey);
        if (m_flags & ztm::FLAG_SUBSTITUTE) ztm::UndoSubstitution(data.get(), n);
        if (m_flags & ztm::FLAG_XOR) ztm::ApplyWordXor(data.get(), n);
    }
    // Raw PCM needs no codec, so the buffer itself goes to the caller, who must free it with
    // delete[].
    if (m_current.codecKind == ZTM_CODEC_PCM_RAW) {
        *outFormat = ReadWaveFormat(m_firstSectionFormat);
        *outData = data.release();
        return true;
    }
    return Decode(data.get(), outData, outFormat);
}

// Chooses a codec by kind and returns its output; an unknown kind fails. The outData pointer is
// set on success only.
bool CZtmReader::Decode(uint8_t* data, uint8_t** outData, WaveFormat* outFormat) {
    std::unique_ptr<IAudioCodec> codec;
    if (m_current.codecKind == ZTM_CODEC_PCM_WAVE) {
        codec = std::make_unique<CPcmCodec>();
    } else if (m_current.codecKind >= ZTM_CODEC_OGG && m_current.codecKind <= ZTM_CODEC_OGG + 0xFFFF) {
        codec = std::make_unique<COggCodec>();
    } else {
        return false;
    }
    const uint32_t known = m_current.decodedSize;
    if (known > ZTM_MAX_DECODED_BYTES) return false;
    // The codec sizes its output by what the data really holds, and the header's size is checked
    // against that: a damaged header must not make the reader allocate what it merely promises.
    uint8_t* pcm = nullptr;
    const uint32_t got = codec->Decode(data, m_current.dataSize, &pcm, 0, outFormat);
    // Takes ownership before the checks, so a rejected result is freed on return.
    std::unique_ptr<uint8_t[]> owned(pcm);
    if (got == 0 || got > ZTM_MAX_DECODED_BYTES || (known && got != known)) return false;
    m_current.decodedSize = got;
    *outData = owned.release();
    return true;
}
