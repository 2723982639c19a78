// The global stores' cache files: the family shop catalogue ".\FamilyShop.dat", the activity
// prize list ".\ActAddPrizeFile.dat", the love-house decoration lists "CohabitHouseSet.dat", and
// the prize list arriving in pieces (2089), which ends in that file being written and read back.
#include <cstdint>
#include <cstring>

#include "FuzzMessages.h"
#include "StoreFiles.h"
#include "platform/net/Msg.h"
#include "store/ActPrizeCache.h"
#include "dialog/cohabit/CohabitHouseSet.h"
#include "store/FamilyShopData.h"

namespace {

void FuzzStoreFilesRun(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    FuzzWriteFile("FamilyShop.dat", in.Part());
    FuzzWriteFile("ActAddPrizeFile.dat", in.Part());
    CFamilyShopData family;  // reads the catalogue
    // Every id range's edges against whatever sections the file gave.
    for (int64_t id : {int64_t{-1}, int64_t{0}, int64_t{1}, int64_t{200}, int64_t{201}, int64_t{300}, int64_t{301},
                       int64_t{400}, int64_t{401}, int64_t{500}, int64_t{501}, int64_t{600}, int64_t{601}, int64_t{20600},
                       int64_t{20601}, INT64_MAX}) {
        const CFamilyShopItem* row = family.FindItem(id);
        if (row != FamilyShopRow(family.m_sections, id)) __builtin_trap();
        if (row != nullptr && (std::strlen(row->name) >= sizeof row->name || std::strlen(row->intro) >= sizeof row->intro))
            __builtin_trap();
    }
    CActPrizeCache prizes;
    prizes.Load();
    const std::string houseSet = in.Part();
    house_set::Lists lists;
    house_set::Parse(std::vector<uint8_t>(houseSet.begin(), houseSet.end()), lists);
    // The rest: pieces of a transfer, each a message payload of its own.
    for (int i = 0; i < 4; ++i) {
        const std::string piece = i < 3 ? in.Part() : in.Rest();
        plat::CMsg msg(CActPrizeCache::MSG_PRIZE_ACK);
        msg.WriteData(piece.data(), piece.size());
        msg.Clear();
        prizes.OnPrizeChunk(msg);
    }
}

std::string FuzzPrizePiece(int32_t state, std::initializer_list<int32_t> lengths, const std::string& bytes) {
    plat::CMsg msg(CActPrizeCache::MSG_PRIZE_ACK);
    msg << state;
    for (int32_t n : lengths) msg << n;
    msg.WriteData(bytes.data(), bytes.size());
    return FuzzPayload(msg);
}

FuzzSeeds FuzzStoreFilesSeeds() {
    std::vector<std::vector<FamilyShopFileItem>> sections(6);
    sections[0] = {{"花篮", 10, 20, "一个花篮"}};
    sections[4] = {{"彩带", 11, 21, "x"}};
    PrizeFileRecord record;
    record.activityId = 3;
    record.name = "活动";
    PrizeFilePrize prize;
    prize.pairs = {{1, 2}};
    record.prizes = {prize};
    const std::string list = ActPrizeFileBytes("v1", {record});
    const int32_t total = static_cast<int32_t>(list.size());
    const int32_t half = total / 2;
    const std::string houseSet = CohabitHouseSetFileBytes({{{1, 0, 10, "甲"}}, {{2, 1, 20, "乙"}}, {}});
    return {FuzzJoin({FamilyShopFileBytes(sections), list, houseSet, FuzzPrizePiece(2, {total, half}, list.substr(0, half)),
                      FuzzPrizePiece(0, {}, ""), FuzzPrizePiece(1, {total - half}, list.substr(half)), ""})};
}

LUMEN_FUZZ_TARGET(FuzzStoreFilesRun, FuzzStoreFilesSeeds);

}  // namespace
