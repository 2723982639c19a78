/*
 * Turns in-memory lists into the bytes of three cache files, all through CByteWriter. Each count
 * is written ahead of the items it covers and text goes into fields of a stated width, so a reader
 * can walk a file with no separators. The order of the writer calls is therefore the file format
 * itself. The shop and house writers share one scheme: a leading number, then numbered sections
 * with their entries.
 */
#include "StoreFiles.h"

#include "ByteWriter.h"

// A section beyond the end of `numbers` falls back to its one-based position: with numbers {5} and
// three sections the file says 5, 2, 3. An empty section still writes its number and a count of 0.
std::string FamilyShopFileBytes(const std::vector<std::vector<FamilyShopFileItem>>& sections, int32_t version,
                                const std::vector<int32_t>& numbers) {
    CByteWriter out;
    out.U32(static_cast<uint32_t>(version));
    for (size_t i = 0; i < sections.size(); ++i) {
        out.U32(static_cast<uint32_t>(i < numbers.size() ? numbers[i] : static_cast<int32_t>(i + 1)));
        out.U32(static_cast<uint32_t>(sections[i].size()));
        for (const FamilyShopFileItem& item : sections[i]) {
            out.Text(item.name, 32);
            out.U32(static_cast<uint32_t>(item.value1)).U32(static_cast<uint32_t>(item.value2));
            out.Text(item.description, 128);
        }
    }
    return out.Data();
}

// The indexes are one below the value numbers used in the header's comment, so values[4] is value
// 5. Slots not set here stay 0, the flag stays 0 and there are no pairs.
PrizeFilePrize ActivityPrize(int32_t amount, int32_t maleItem, int32_t femaleItem, int32_t mode1, int32_t mode2) {
    PrizeFilePrize prize;
    prize.values[0] = amount;
    prize.values[1] = maleItem;
    prize.values[4] = femaleItem;
    prize.values[7] = mode1;
    prize.values[9] = mode2;
    return prize;
}

// The prize count stands before the record's texts, while the prizes themselves follow only after
// the explanation.
std::string ActPrizeFileBytes(const std::string& header, const std::vector<PrizeFileRecord>& records) {
    CByteWriter out;
    out.Text(header, 10);
    out.U32(static_cast<uint32_t>(records.size()));
    for (const PrizeFileRecord& r : records) {
        out.U32(static_cast<uint32_t>(r.activityId)).U32(static_cast<uint32_t>(r.secondValue));
        out.U32(static_cast<uint32_t>(r.prizes.size()));
        out.Text(r.name, 40).Text(r.startDate, 13).Text(r.endDate, 13);
        out.U32(static_cast<uint32_t>(r.levelLimit)).U32(static_cast<uint32_t>(r.thirdValue)).U8(r.flag);
        out.U32(static_cast<uint32_t>(r.startHour)).U32(static_cast<uint32_t>(r.endHour));
        out.Text(r.explanation, 550);
        for (const PrizeFilePrize& p : r.prizes) {
            // The pair count comes first although the pairs come last, after the flag. The values
            // are not in memory order: ActivityPrize(10, 501, 502) goes out as 10, 502, 0, 0, 501
            // and five zeros, the female item ahead of the male one.
            out.U32(static_cast<uint32_t>(p.pairs.size()));
            // Values 1, 5, 6, 7, 2, 3, 4, 8, 9, 10 in the file.
            for (int index : {0, 4, 5, 6, 1, 2, 3, 7, 8, 9}) out.U32(static_cast<uint32_t>(p.values[index]));
            out.U8(p.flag);
            for (auto [a, b] : p.pairs) out.U32(static_cast<uint32_t>(a)).U32(static_cast<uint32_t>(b));
        }
    }
    return out.Data();
}

// Section numbers fall back to the one-based position as in FamilyShopFileBytes.
std::string CohabitHouseSetFileBytes(const std::vector<std::vector<HouseSetFileEntry>>& sections, uint32_t format,
                                     const std::vector<uint32_t>& numbers) {
    CByteWriter out;
    out.U32(format);
    for (size_t i = 0; i < sections.size(); ++i) {
        out.U32(i < numbers.size() ? numbers[i] : static_cast<uint32_t>(i + 1));
        out.U32(static_cast<uint32_t>(sections[i].size()));
        for (const HouseSetFileEntry& entry : sections[i]) {
            out.U32(entry.itemId).U8(entry.currency).U32(entry.price);
            out.Text(entry.name, 32);
        }
    }
    return out.Data();
}

// Ten entries of 41 bytes, three section heads of 8 and the format number make 438 bytes.
std::string DemoCohabitHouseSetFile() {
    return CohabitHouseSetFileBytes({{{400001, 0, 500, "温馨"}, {400002, 1, 800, "浪漫"}},
                                     {{400101, 0, 1000, "粉色梦幻"},
                                      {400102, 1, 1500, "海洋之心"},
                                      {400103, 0, 1200, "森林物语"},
                                      {400104, 1, 2000, "星空之夜"},
                                      {400105, 0, 900, "甜蜜糖果"}},
                                     {{400201, 1, 3000, "飘雪"}, {400202, 0, 2500, "花瓣雨"}, {400203, 1, 2800, "萤火虫"}}});
}
