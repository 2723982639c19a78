// The two cache files: what is written reads back, and a damaged file is refused whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "CatalogFixture.h"
#include "system/LittleEndian.h"

namespace {

// Three plain rows (one with every flag, one off-sale), an on-sale and an off-sale set row, and
// two set definitions, one of them for no set row.
class ItemCatalogCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The category of 3001 must be known before the rows are fed.
        tables.dress[3001] = 2;
        // The name carries a number tag, a sub-tab text and the flag markers together; once they
        // are taken off, the bare name is 外套.
        CatalogRow flagged{.recordId = 10, .itemId = 3001, .name = "7#星耀^喜庆&最新%$清纯@外套", .currency = 1,
                           .price = 300, .count = 2, .days = 30, .level = 9, .percent = 70};
        CatalogRow forever{.recordId = 11, .itemId = 150001, .name = "药", .price = 5};
        CatalogRow off{.recordId = 12, .itemId = 150002, .name = "下架", .onSale = 0};
        CatalogRow set{.recordId = 13, .itemId = 580000, .name = "套装", .currency = 1};
        CatalogRow offSet{.recordId = 14, .itemId = 580001, .name = "旧套装", .onSale = 0};
        CatalogSet definition{.setId = 580000};
        definition.pieces[0] = {3001, 3, 15};
        definition.pieces[5] = {150001, -1, -1};
        CatalogSet lone{.setId = 599999};
        lone.pieces[2] = {42, 1, 1};
        // Four different bytes make a wrong byte order visible. In the request texts the same
        // stamp reads 16909060.
        writer.stamp = 0x01020304;
        // Feeding the catalogue to its end also writes both cache files, which is why the damage
        // tests can read them without saving first.
        writer.Feed({flagged, forever, off, set, offSet}, {definition, lone});
    }

    // A reader on the writer's folder.
    std::unique_ptr<RecordingCatalog> Reader() {
        // The reader gets only the folder; each test calls LoadItemInfo itself, so it can damage
        // the files before that.
        auto reader = std::make_unique<RecordingCatalog>();
        reader->SetCacheFolder(writer.Folder().Path());
        return reader;
    }

    std::string File(const char* name) const { return writer.Folder().ReadFile(name); }
    void Put(const char* name, const std::string& bytes) const { writer.Folder().WriteFile(name, bytes); }

    // Declared before the catalogue, so the tables are built first and destroyed last.
    FakeCatalogTables tables;
    RecordingCatalog writer;
};

// percent is not compared on purpose: the file does not bring it back, so a row written at 70 is
// read at 100.
void ExpectSameRow(const CItemInfo& a, const CItemInfo& b) {
    SCOPED_TRACE(a.recordId);
    EXPECT_EQ(a.recordId, b.recordId);
    EXPECT_EQ(a.itemId, b.itemId);
    EXPECT_EQ(a.category, b.category);
    EXPECT_EQ(a.currency, b.currency);
    EXPECT_EQ(a.price, b.price);
    EXPECT_STREQ(a.name, b.name);
    EXPECT_STREQ(a.subTabText, b.subTabText);
    EXPECT_STREQ(a.numberTagText, b.numberTagText);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.days, b.days);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.isHot, b.isHot);
    EXPECT_EQ(a.hasNumberTag, b.hasNumberTag);
    EXPECT_EQ(a.isNew, b.isNew);
    EXPECT_EQ(a.isUpgrade, b.isUpgrade);
    EXPECT_EQ(a.isOneYuan, b.isOneYuan);
    EXPECT_EQ(a.isFestive, b.isFestive);
    EXPECT_EQ(a.isSponsorA, b.isSponsorA);
    EXPECT_EQ(a.isSponsorB, b.isSponsorB);
    EXPECT_EQ(a.gender, b.gender);
    EXPECT_EQ(a.onSale, b.onSale);
    EXPECT_EQ(a.hasDollarTag, b.hasDollarTag);
}

TEST_F(ItemCatalogCacheTest, WhatIsWrittenReadsBack) {
    // An off-sale set row is not kept.
    ASSERT_EQ(writer.items.size(), 3u);
    ASSERT_EQ(writer.setItems.size(), 1u);
    writer.SaveItemInfo();
    const std::string bytes = File("iteminfo.dat");
    // A 12-byte header, four records of 156 bytes (three plain rows and one set row) and a check
    // byte: 637 bytes.
    ASSERT_EQ(bytes.size(), 12u + 4u * 156u + 1u);
    // The header is three little-endian words: format version, catalogue stamp and record count.
    EXPECT_EQ(LoadLe32(reinterpret_cast<const uint8_t*>(bytes.data())), 2u);
    EXPECT_EQ(LoadLe32(reinterpret_cast<const uint8_t*>(bytes.data()) + 4), 0x01020304u);
    EXPECT_EQ(LoadLe32(reinterpret_cast<const uint8_t*>(bytes.data()) + 8), 4u);
    // The set file has a count but no stamp of its own: 4 + 2 * 364 + 1 = 733 bytes.
    EXPECT_EQ(File("setinfo.dat").size(), 4u + 2u * 364u + 1u);
    // The file is written under a temporary name first, and that name must be gone after a good
    // save.
    EXPECT_FALSE(std::filesystem::exists(writer.Folder() / "iteminfo.dat.tmp"));

    auto reader = Reader();
    reader->LoadItemInfo();
    EXPECT_TRUE(reader->loadRequested);
    // Loading sends the cached stamp, so the server can answer that nothing has changed.
    EXPECT_EQ(reader->Sent(), "5012:16909060");
    EXPECT_EQ(reader->stamp, 0x01020304u);
    ASSERT_EQ(reader->items.size(), 3u);
    for (size_t i = 0; i < 3; ++i) ExpectSameRow(*reader->items[i], *writer.items[i]);
    ASSERT_EQ(reader->setItems.size(), 1u);
    ExpectSameRow(*reader->setItems[0], *writer.setItems[0]);
    // Records 10 and 11; record 12 is off sale, and the set row is kept apart from the plain ones.
    EXPECT_EQ(reader->onSaleItems.size(), 2u);
    // Rows from the file are at full price; one that never expires stays so.
    EXPECT_EQ(reader->items[0]->percent, 100);
    EXPECT_EQ(reader->items[1]->days, -1);
    EXPECT_EQ(reader->items[0]->isNew, 1);
    EXPECT_EQ(reader->items[0]->isSponsorA, 1);

    ASSERT_EQ(reader->setDefinitions.size(), 2u);
    const CItemSetInfo& definition = *reader->setDefinitions[0];
    EXPECT_EQ(definition.itemId, 580000u);
    EXPECT_EQ(definition.pieces[0].itemId, 3001u);
    EXPECT_EQ(definition.pieces[0].count, 3);
    EXPECT_STREQ(definition.pieces[0].name, "外套");
    EXPECT_EQ(definition.pieces[5].count, -1);
    // The set row takes its pieces from the definition, and the piece name comes from the plain
    // row of item 3001.
    EXPECT_STREQ(reader->setItems[0]->pieces[0].name, "外套");
    // The set definition for no set row is kept and touches nothing else.
    EXPECT_EQ(reader->setDefinitions[1]->itemId, 599999u);
    EXPECT_EQ(reader->setDefinitions[1]->pieces[2].itemId, 42u);

    // The same stamp from the server builds the lists from the cache, with no download.
    plat::CMsg same = StampMsg(0x01020304, 1);
    reader->OnMessage(same);
    // Sent() gives what was sent since its last call, so empty text means that no request followed
    // the answer.
    EXPECT_EQ(reader->Sent(), "");
    EXPECT_TRUE(reader->listsBuilt);
    // Key 455 is set category 200 plus 255, the offset for M coins.
    ASSERT_EQ(reader->FindSetList(455)->size(), 1u);

    // A row read from the cache is replaced by a later row of its record id, lists included.
    plat::CMsg replacing = ItemPageMsg({{.recordId = 13, .itemId = 150005}}, true);
    reader->OnMessage(replacing);
    // Record 13 was a set row and is now a plain one. It must leave the set rows and their list
    // before it joins the plain rows, which grow from 3 to 4.
    EXPECT_TRUE(reader->setItems.empty());
    EXPECT_TRUE(reader->FindSetList(455)->empty());
    EXPECT_EQ(reader->items.size(), 4u);
}

TEST_F(ItemCatalogCacheTest, DamagedItemFilesAreRefusedWhole) {
    const std::string good = File("iteminfo.dat");
    // Works out the file's check byte: an 8-bit CRC with polynomial 0x77, starting from 0xFF,
    // highest bit first. An empty body therefore gets 0xFF.
    auto withCrc = [](std::string body) {
        uint8_t crc = 0xFF;
        for (unsigned char c : body) {
            crc ^= c;
            for (int b = 0; b < 8; ++b) crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x77 : crc << 1);
        }
        return body + static_cast<char>(crc);
    };
    const std::string body = good.substr(0, good.size() - 1);
    // Changes one header word and renews the check byte, so that the refusal must come from the
    // header checks and not from the check byte.
    auto with = [&](size_t at, uint32_t value) {
        std::string changed = body;
        StoreLe32(reinterpret_cast<uint8_t*>(changed.data()) + at, value);
        return withCrc(changed);
    };
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    // The true count at offset 8 is 4. A count of 5 needs 792 bytes where the body has 636, and 3
    // leaves one record over; both are refused. The huge count times 156 does not fit in 32 bits.
    // Byte 40 lies in the first record, which begins at 12.
    const Case cases[] = {
        {"missing", [&] { std::filesystem::remove(writer.Folder() / "iteminfo.dat"); }},
        {"empty", [&] { Put("iteminfo.dat", ""); }},
        {"check byte only", [&] { Put("iteminfo.dat", withCrc("")); }},
        {"wrong check byte", [&] { Put("iteminfo.dat", body + static_cast<char>(good.back() ^ 1)); }},
        {"flipped record byte", [&] { std::string bad = good; bad[40] ^= 0x10; Put("iteminfo.dat", bad); }},
        {"version 1", [&] { Put("iteminfo.dat", with(0, 1)); }},
        {"more records than bytes", [&] { Put("iteminfo.dat", with(8, 5)); }},
        {"fewer records than bytes", [&] { Put("iteminfo.dat", with(8, 3)); }},
        {"negative count", [&] { Put("iteminfo.dat", with(8, 0xFFFFFFFF)); }},
        {"huge count", [&] { Put("iteminfo.dat", with(8, 0x7FFFFFFF)); }},
        {"header cut short", [&] { Put("iteminfo.dat", withCrc(body.substr(0, 10))); }},
        {"last record cut short", [&] { Put("iteminfo.dat", withCrc(body.substr(0, body.size() - 20))); }},
    };
    // The control: the check byte this test computes is the file's own.
    ASSERT_EQ(withCrc(body), good);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the good file again, since the one before may have changed or
        // removed it.
        Put("iteminfo.dat", good);
        c.damage();
        auto reader = Reader();
        reader->LoadItemInfo();
        EXPECT_TRUE(reader->items.empty());
        EXPECT_TRUE(reader->setItems.empty());
        // setinfo.dat is intact here, yet its definitions are not taken without a valid item file.
        EXPECT_TRUE(reader->setDefinitions.empty());
        EXPECT_EQ(reader->stamp, 0u);
        // The whole catalogue is asked for again.
        EXPECT_EQ(reader->Sent(), "5012:0");
    }
}

TEST_F(ItemCatalogCacheTest, DamagedSetFileAsksForTheSetsAgain) {
    const std::string good = File("setinfo.dat");
    // In turn: no bytes at all, the check byte gone, the count followed directly by the old check
    // byte, and one bit of the check byte changed.
    const std::string cases[] = {"", good.substr(0, good.size() - 1), good.substr(0, 4) + good.back(),
                                 std::string(good.begin(), good.end() - 1) + static_cast<char>(good.back() ^ 0x80)};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        Put("setinfo.dat", bytes);
        auto reader = Reader();
        reader->LoadItemInfo();
        // Damage to the set file does not cost the item rows or their stamp; the sets alone are
        // asked for from the start, ahead of the usual stamp request.
        EXPECT_EQ(reader->items.size(), 3u);
        EXPECT_TRUE(reader->setDefinitions.empty());
        // An id of all one bits marks a piece that has not been filled in.
        EXPECT_EQ(reader->setItems[0]->pieces[0].itemId, 0xFFFFFFFFu);
        EXPECT_EQ(reader->Sent(), "5010:0 5012:16909060");
    }
    std::filesystem::remove(writer.Folder() / "setinfo.dat");
    auto reader = Reader();
    reader->LoadItemInfo();
    EXPECT_EQ(reader->Sent(), "5010:0 5012:16909060");
}

TEST_F(ItemCatalogCacheTest, WritingReplacesTheFileWhole) {
    // A temporary file left by an interrupted run is simply overwritten.
    Put("iteminfo.dat.tmp", "half");
    // A stamp unlike the one from SetUp proves that the file read below is the new one.
    writer.stamp = 77;
    writer.SaveItemInfo();
    EXPECT_FALSE(std::filesystem::exists(writer.Folder() / "iteminfo.dat.tmp"));
    auto reader = Reader();
    reader->LoadItemInfo();
    EXPECT_EQ(reader->stamp, 77u);
    EXPECT_EQ(reader->items.size(), 3u);

    // A folder that cannot be written keeps nothing and reports nothing; the lists still come.
    RecordingCatalog nowhere;
    nowhere.SetCacheFolder(writer.Folder() / "missing");
    plat::CMsg last = SetPageMsg(0, {});
    // This empty set page completes the catalogue, so the lists are built even though the cache
    // cannot be stored.
    nowhere.OnMessage(last);
    EXPECT_TRUE(nowhere.listsBuilt);
    nowhere.SaveItemInfo();
    EXPECT_FALSE(std::filesystem::exists(writer.Folder() / "missing"));
}

}  // namespace
