// Chart loading: the three loaders, the package walk they share and the release of a chart.
#include <cmath>
#include <string>

#include "note/NewNote.h"
#include "note/NoteEftMgr.h"
#include "note/NoteLaneChart.h"
#include "note/NoteLaneJudge.h"
#include "platform/core/Path.h"
#include "platform/core/Rand.h"
#include "sound/SoundPlayer.h"
#include "system/LittleEndian.h"
#include "system/RuntimeLog.h"

namespace {

// The text says, in Chinese, that the music file could not be read; it is the reason given when
// the header tag is wrong.
constexpr const char* LOAD_TAG_ERROR = "音乐文件读取错误!";

// Rejects NaN, infinity and negative values. Zero passes only where the caller allows it, as for
// measure lengths but not for tempos.
bool LoadGoodFloat(float f, bool allowZero) { return std::isfinite(f) && (f > 0.0f || (allowZero && f == 0.0f)); }

}  // namespace

// Logs the reason with m_chartPath, so loaders set the path first, and keeps the bare reason in
// m_lastError. The constant false lets callers return the call directly.
bool CNewNote::Refuse(const char* function, const std::string& why) {
    LOG_ERROR(function, why + " (" + m_chartPath + ")");
    m_lastError = why;
    return false;
}

// Replaces the last two characters of the name: "abcgn" with the ending "newGn" becomes
// "abcnewGn". A name shorter than two characters yields the ending alone.
std::string CNewNote::ChartPath(const std::string& name, const char* ending) const {
    return (name.size() >= 2 ? name.substr(0, name.size() - 2) : std::string()) + ending;
}

bool CNewNote::InMusicFolder(const std::string& path) const { return IsMusicFolderPath(path); }

// A missing file returns false with m_lastError left empty, while each refusal fills it, so a
// caller can tell the two apart.
bool CNewNote::DecodeContainer(const char* function, const std::string& path, std::vector<uint8_t>& payload,
                               const NoteInfo* info) {
    m_lastError.clear();
    payload.clear();
    if (!InMusicFolder(path)) return Refuse(function, "chart path outside the music folder");
    if (!info) return Refuse(function, "no check record");
    const NoteCheck result = ReadNoteContainer(path, NOTE_FILE_HEADER_BYTES, info, payload);
    if (result == NoteCheck::Ok) return true;
    if (result == NoteCheck::Missing) return false;
    return Refuse(function, NoteCheckText(result));
}

bool CNewNote::DecodeZTN(const std::string& path, std::vector<uint8_t>& payload, const NoteInfo* info) {
    return DecodeContainer("CNewNote::DecodeZTN", path, payload, info);
}

bool CNewNote::DecodeZTM(const std::string& path, std::vector<uint8_t>& payload, const NoteInfo* info) {
    return DecodeContainer("CNewNote::DecodeZTM", path, payload, info);
}

// A last measure of -1 makes Package and LaneTrack return null before they index the emptied
// tables.
void CNewNote::ClearChartTables() {
    m_measureTable.clear();
    m_laneMeasureTable.clear();
    m_lastMeasure = -1;
    m_maxChannel = 0;
}

// The end of the play: the chart, the notes waiting for a key, the song's keysounds and the
// effect player go; the engine is deleted right after.
void CNewNote::ReleaseChart() {
    ClearChartTables();
    for (auto& queue : m_laneQueues) queue.clear();
    if (m_laneJudge)
        for (auto& queue : m_laneJudge->m_laneQueues) queue.clear();
    // Pending timers go before the keysounds, since a late one would ask the player for a slot
    // that has just been cleared.
    CancelDelayedSounds();
    if (CSoundPlayer* player = CSoundPlayer::Instance()) player->ClearKeySounds();
    // The judge book holds a plain pointer to the effect player, so it is cleared before the owner
    // destroys the object.
    m_judgeBook.m_pEffects = nullptr;
    m_pEffects.reset();
}

// last is inclusive, hence the + 1. The clearing comes first because it resets m_lastMeasure and
// leaves every slot of the resized tables null.
void CNewNote::PrepareTables(int32_t last) {
    ClearChartTables();
    m_lastMeasure = last;
    m_measureTable.resize(size_t(last + 1) * CHART_CHANNELS);
    m_laneMeasureTable.resize(size_t(last + 1) * CHART_LANES);
    for (int32_t& sound : m_laneSound) sound = 0;
}

// Null means either out of range or an empty slot. The table keeps ownership, so the pointer ends
// with a reload, a release or a replacement of that slot.
const NotePackage* CNewNote::Package(int32_t measure, int32_t channel) const {
    if (measure < 0 || measure > m_lastMeasure || channel < 0 || channel >= CHART_CHANNELS) return nullptr;
    return m_measureTable[size_t(measure) * CHART_CHANNELS + size_t(channel)].get();
}

// Lanes count from 0 here: lane 0 belongs to channel 2.
const NotePackage* CNewNote::LaneTrack(int32_t measure, int32_t lane) const {
    if (measure < 0 || measure > m_lastMeasure || lane < 0 || lane >= CHART_LANES) return nullptr;
    return m_laneMeasureTable[size_t(measure) * CHART_LANES + size_t(lane)].get();
}

// Reads the packages in file order, checks each one and stores it under its rearranged channel.
// m_header and m_laneOrder must be filled beforehand. A refusal midway leaves the tables partly
// filled, so each loader clears them when this returns false.
bool CNewNote::ReadPackages(const std::vector<uint8_t>& payload, LaneLoader loader, int32_t option,
                            uint8_t* usedFlags) {
    const char* function = loader == LaneLoader::Gn ? "CNewNote::ParseGn" : "CNewNote::LoadNote";
    if (m_difficulty < 0 || m_difficulty > 2) return Refuse(function, "bad difficulty");
    if (!LoadGoodFloat(m_header.Bpm(), false)) return Refuse(function, "bad tempo");
    const int32_t last = m_header.LastMeasure(m_difficulty);
    const int32_t packages = m_header.PackageCount(m_difficulty);
    const int64_t offset = m_header.PackageOffset(m_difficulty);
    if (last < 0) return Refuse(function, "bad measure count");
    if (packages < 0 || offset < int64_t(CHART_HEADER_BYTES) || offset > int64_t(payload.size()))
        return Refuse(function, "bad package table");
    PrepareTables(last);
    // The room loader with lane option 256 builds neither lane tracks nor first lane sounds.
    const bool laneRecords = !(loader == LaneLoader::Room && option == 256);
    const int32_t key = m_room.keyType;
    int32_t nextNote = 0;
    size_t at = size_t(offset);
    for (int32_t p = 0; p < packages; ++p) {
        // at never passes the payload's end, so the unsigned subtraction cannot wrap. The check
        // before the events divides the remaining bytes by 4 for the same purpose.
        if (payload.size() - at < 8) return Refuse(function, "short payload");
        const int32_t measure = int32_t(LoadLe32(&payload[at]));
        const uint16_t channel = LoadLe16(&payload[at + 4]);
        const uint16_t count = LoadLe16(&payload[at + 6]);
        at += 8;
        if (channel >= CHART_CHANNELS) return Refuse(function, "bad channel");
        // The count must divide the measure evenly, so that events sit on whole ticks: with 192
        // ticks, 4 events lie 48 apart and 5 are refused. Refusing 0 also guarantees that
        // events[0] exists.
        if (count == 0 || count > CHART_MAX_EVENTS || CHART_TICKS_PER_MEASURE % count != 0)
            return Refuse(function, "bad event count");
        if (measure < 0 || measure > last) return Refuse(function, "bad measure");
        if ((payload.size() - at) / 4 < count) return Refuse(function, "short payload");
        auto package = std::make_unique<NotePackage>();
        package->Reset(measure, channel, count);
        for (uint16_t k = 0; k < count; ++k, at += 4) package->events[k] = LoadLe32(&payload[at]);
        // Runs before the value checks and the numbering, so both work on the adapted events.
        AdaptPackage(*package, channel, loader);
        const uint32_t first = package->events[0];
        if (channel == 0 && !LoadGoodFloat(NoteEventFloat(first), true)) return Refuse(function, "bad measure length");
        if (channel == 0 && NoteEventFloat(first) > 1.0f) return Refuse(function, "bad measure length");
        // A zero here is an empty place; any other value must be a finite, positive tempo.
        if (channel == 1) {
            for (uint32_t e : package->events)
                if (e != 0 && !LoadGoodFloat(NoteEventFloat(e), false)) return Refuse(function, "bad tempo");
        }
        // Note numbers, in package order over the whole load.
        const bool numbered = key == 4 && loader == LaneLoader::Room ? channel == 2
                                                                      : (channel >= 2 && channel <= m_laneLimit &&
                                                                         !(key == 3 && loader != LaneLoader::Gn));
        // With key type 4 the room loader numbers channel 2 alone, and with key type 3 only the Gn
        // loader numbers notes. The test uses the channel from the file, before lanes are
        // rearranged, so the lane order does not change the numbers.
        if (numbered) {
            for (uint16_t k = 0; k < count; ++k) {
                if (package->events[k] == 0) continue;
                if (nextNote >= CHART_MAX_NOTES) return Refuse(function, "too many notes");
                package->Value(NoteValue::NoteIndex, k) = nextNote++;
            }
        }
        // Only ParseGn passes flags, which LoadKeySounds then receives. Id 5 sets usedFlags[4]; an
        // id above SECOND_BANK_FLAGS is accepted but leaves no flag.
        if (channel > 8 && usedFlags) {
            for (uint32_t e : package->events) {
                if (!NoteEventSecondBank(e)) continue;
                const uint32_t id = NoteEventId(e);
                if (id == 0) return Refuse(function, "second-bank sound without id");
                if (id <= uint32_t(SECOND_BANK_FLAGS)) usedFlags[id - 1] = 1;
            }
        }
        uint16_t stored = channel;
        // Channel 4 is lane 2; if m_laneOrder[2] is 5, the package is stored as channel 7.
        // Channels outside 2 to 8 keep their number.
        if (channel >= 2 && channel <= 8) stored = uint16_t(m_laneOrder[channel - 2] + 2);
        package->channel = stored;
        if (stored > m_maxChannel) m_maxChannel = stored;
        if (stored >= 2 && stored <= 8 && laneRecords) {
            const size_t lane = size_t(stored - 2);
            auto& track = m_laneMeasureTable[size_t(measure) * CHART_LANES + lane];
            if (!track) track = std::make_unique<NotePackage>();
            track->Reset(measure, uint16_t(lane), count);
            // The first nonzero event met in file order becomes the lane's sound and is kept for
            // the rest of the load.
            if (m_laneSound[lane] == 0) {
                for (uint32_t e : package->events)
                    if (e != 0) {
                        m_laneSound[lane] = int32_t(e);
                        break;
                    }
            }
        }
        // Moving the package in comes last because the steps above still read it. A later package
        // for the same measure and stored channel replaces the earlier one.
        m_measureTable[size_t(measure) * CHART_CHANNELS + stored] = std::move(package);
    }
    return true;
}

// Loads a room's chart against its check record. Lanes are arranged first because ReadPackages
// stores packages through m_laneOrder.
bool CNewNote::LoadNote(const std::string& name, const NoteInfo* info) {
    const char* function = "CNewNote::LoadNote";
    const int32_t option = m_room.laneOption;
    ArrangeLanes(LaneLoader::Room, option, m_room.keyType, m_room.roomSeed, m_laneOrder);
    m_chartPath = ChartPath(name, m_room.keyType >= 3 && m_room.keyType <= 7 ? "newGn" : "gn");
    std::vector<uint8_t> payload;
    if (!DecodeContainer(function, m_chartPath, payload, info)) return false;
    if (payload.size() < CHART_HEADER_BYTES) return Refuse(function, "short payload");
    std::copy(payload.begin(), payload.begin() + CHART_HEADER_BYTES, m_header.bytes.begin());
    if (!m_header.HasTag()) return Refuse(function, LOAD_TAG_ERROR);
    if (m_header.LastMeasure(m_difficulty) > MEASURE_LIMIT_NOTE) return Refuse(function, "too many measures");
    if (!ReadPackages(payload, LaneLoader::Room, option, nullptr)) {
        ClearChartTables();
        return false;
    }
    RunModePasses(LaneLoader::Room);
    // Reseeding after the passes makes later draws start from the room seed, however many were
    // taken during loading.
    plat::srand(unsigned(m_room.roomSeed));
    return true;
}

// The tutorial loader reads without a check record. A failed read, a short payload or too many
// measures returns false with m_lastError empty; other failures record a reason.
bool CNewNote::LoadNote(const std::string& name) {
    const char* function = "CNewNote::LoadNote";
    m_lastError.clear();
    ArrangeLanes(LaneLoader::Tutorial, m_room.laneOption, m_room.keyType, m_room.roomSeed, m_laneOrder);
    m_chartPath = ChartPath(name, "gn");
    if (!InMusicFolder(m_chartPath)) return Refuse(function, "chart path outside the music folder");
    std::vector<uint8_t> payload;
    if (ReadNoteContainer(m_chartPath, NOTE_INFO_BYTES, nullptr, payload) != NoteCheck::Ok) return false;
    if (payload.size() < CHART_HEADER_BYTES) return false;
    std::copy(payload.begin(), payload.begin() + CHART_HEADER_BYTES, m_header.bytes.begin());
    if (!m_header.HasTag()) return Refuse(function, LOAD_TAG_ERROR);
    if (m_header.LastMeasure(m_difficulty) > MEASURE_LIMIT_NOTE) return false;
    if (!ReadPackages(payload, LaneLoader::Tutorial, m_room.laneOption, nullptr)) {
        ClearChartTables();
        return false;
    }
    RunModePasses(LaneLoader::Tutorial);
    return true;
}

// m_chartInfo must be set beforehand, since DecodeContainer refuses a null record.
bool CNewNote::LoadGn(const std::string& name) {
    m_chartPath = ChartPath(name, "gn");
    std::vector<uint8_t> payload;
    if (!DecodeZTN(m_chartPath, payload, m_chartInfo)) return false;
    return ParseGn(m_chartPath, std::move(payload));
}

// Takes the payload by value so that it can be released here, before the keysounds load.
// ClearChartTables undoes a failure in either the packages or the sounds.
bool CNewNote::ParseGn(const std::string& path, std::vector<uint8_t> payload) {
    const char* function = "CNewNote::ParseGn";
    m_chartPath = path;
    if (payload.size() < CHART_HEADER_BYTES) return Refuse(function, "short payload");
    std::copy(payload.begin(), payload.begin() + CHART_HEADER_BYTES, m_header.bytes.begin());
    if (!m_header.HasTag()) return Refuse(function, LOAD_TAG_ERROR);
    if (m_header.LastMeasure(m_difficulty) > MEASURE_LIMIT_GN) return Refuse(function, "too many measures");
    // Only the low 16 bits choose the lane option: 0x10100 still gives 256.
    const int32_t option = m_laneOption & 0xFFFF;
    ArrangeLanes(LaneLoader::Gn, option, m_room.keyType, m_room.roomSeed, m_laneOrder);
    uint8_t used[SECOND_BANK_FLAGS] = {};
    if (!ReadPackages(payload, LaneLoader::Gn, option, used)) {
        ClearChartTables();
        return false;
    }
    payload.clear();
    // clear() alone keeps the capacity; this asks for the memory back.
    payload.shrink_to_fit();
    if (!LoadKeySounds(path, used)) {
        ClearChartTables();
        return false;
    }
    // Shuffling comes after the numbering, so note numbers follow file order and travel with their
    // packages to the new lanes.
    if (option == 256) ShuffleMeasureRuns();
    return true;
}
