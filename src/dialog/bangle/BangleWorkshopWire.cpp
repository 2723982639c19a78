/*
 * Decodes the workshop's server answers field by field. Each reader starts with the result code,
 * and a nonzero one is a complete answer: nothing more is read and the other fields keep their
 * defaults. The fields go into a local record that reaches the caller only after the last
 * successful read. Lists share one bounded reader and texts one cutting reader.
 */
#include "dialog/bangle/BangleWorkshopWire.h"

#include "dialog/bangle/BangleParts.h"
#include "platform/core/Gbk.h"
#include "platform/net/Msg.h"

namespace bangle_parts {

namespace {

// A text cut on a character boundary to what its buffer holds; a cut is noted.
bool BwText(plat::CMsg& msg, std::string& text, size_t capacity, const char* what, std::string& notes) {
    // The whole string is taken from the message before the cut, so the next field is read from
    // the right place even when the text was too long.
    std::string raw;
    if (!msg.ReadString(raw)) return false;
    if (raw.size() > capacity) notes += std::string(notes.empty() ? "" : "; ") + what + " cut to " + std::to_string(capacity) + " bytes";
    text = plat::CutGbk(raw, capacity);
    return true;
}

// Joins notes with "; ", so several remarks end up in one log line.
void BwNote(std::string& notes, const std::string& note) { notes += (notes.empty() ? "" : "; ") + note; }

// A result, then on success a count of records of `recordBytes` each; the first `cap` are kept and
// the rest read past with a note. False when the message cannot hold what it announces.
template <class T, class ReadOne>
bool BwCappedList(plat::CMsg& msg, uint32_t& result, std::vector<T>& kept, size_t recordBytes, size_t cap, const char* what,
                  std::string& noted, ReadOne readOne) {
    // A message that ends before its result or count is refused.
    msg >> result;
    if (msg.IsBad()) return false;
    if (result != 0) return true;
    uint32_t count = 0;
    msg >> count;
    // Multiplied in 64 bits: a count of 0x20000000 with 8 bytes each would wrap to 0 in 32 bits
    // and pass the test.
    if (msg.IsBad() || uint64_t{count} * recordBytes > msg.GetRemaining()) return false;
    for (uint32_t i = 0; i < count; ++i) {
        T record{};
        if (!readOne(record) || msg.IsBad()) return false;
        if (kept.size() < cap) kept.push_back(record);
    }
    if (count > cap) BwNote(noted, std::to_string(count) + " " + what + ", those past " + std::to_string(cap) + " ignored");
    return true;
}

}  // namespace

// Reads into a local first, so the caller's value survives a short message.
bool ReadResultCode(plat::CMsg& msg, uint32_t& result) {
    uint32_t code = 0;
    msg >> code;
    if (msg.IsBad()) return false;
    result = code;
    return true;
}

bool ReadShopList(plat::CMsg& msg, ShopList& list, std::string& notes) {
    ShopList read;
    std::string noted;
    // The 12 bytes are the three 32-bit fields read below; a changed field means changing this
    // number too.
    if (!BwCappedList(msg, read.result, read.entries, 12, kShopRowCount, "shop entries", noted, [&msg](ShopEntry& entry) {
            msg >> entry.entryId >> entry.currency >> entry.price;
            return true;
        }))
        return false;
    list = std::move(read);
    notes += noted;
    return true;
}

bool ReadWorkshopBangle(plat::CMsg& msg, WorkshopBangle& bangle, std::string& notes) {
    WorkshopBangle read;
    std::string noted;
    msg >> read.result;
    if (msg.IsBad()) return false;
    if (read.result == 0) {
        msg >> read.bangleId;
        if (msg.IsBad() || !BwText(msg, read.engraving, kEngravingBytes, "engraving", noted)) return false;
        msg >> read.progress >> read.reward0Claimed >> read.reward1Claimed >> read.secondReward;
        if (msg.IsBad()) return false;
    }
    bangle = std::move(read);
    notes += noted;
    return true;
}

bool ReadGivenBangle(plat::CMsg& msg, GivenBangle& bangle) {
    GivenBangle read;
    msg >> read.result;
    if (msg.IsBad()) return false;
    if (read.result == 0) {
        msg >> read.bangleId;
        if (msg.IsBad()) return false;
        // An id of 0 is a valid answer without a bangle, and nothing follows it in the message.
        if (read.bangleId != 0) {
            // This number is read only to reach the handle behind it.
            uint32_t dropped = 0;
            std::string unused;
            msg >> read.titleId;
            if (msg.IsBad() || !BwText(msg, read.text, kEntryTextBytes, "text", unused)) return false;
            msg >> dropped >> read.handle;
            if (msg.IsBad()) return false;
        }
    }
    bangle = std::move(read);
    return true;
}

bool ReadBoxList(plat::CMsg& msg, BoxList& boxes, std::string& notes) {
    BoxList read;
    std::string noted;
    // Each record is 8 bytes, the id and a second number that is not kept.
    if (!BwCappedList(msg, read.result, read.boxIds, 8, kBoxPairSize, "boxes", noted, [&msg](uint32_t& id) {
            uint32_t unused = 0;
            msg >> id >> unused;
            return true;
        }))
        return false;
    boxes = std::move(read);
    notes += noted;
    return true;
}

bool ReadForgeAnswer(plat::CMsg& msg, ForgeAnswer& answer) {
    ForgeAnswer read;
    msg >> read.result;
    if (msg.IsBad()) return false;
    if (read.result == 0) {
        msg >> read.outcome;
        if (msg.IsBad()) return false;
    }
    answer = read;
    return true;
}

std::string PriceText(const ShopEntry& entry) {
    if (entry.currency == 1) return std::to_string(entry.price) + "G";
    if (entry.currency == 2) return std::to_string(entry.price) + "M";
    return std::string();
}

}  // namespace bangle_parts
