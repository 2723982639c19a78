// Item catalogue fixtures: the server's catalogue messages written field by field, a catalogue
// that records what it would send and keeps its cache in a temporary folder, and stand-in tables.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "data/CatalogTables.h"
#include "data/ItemCatalog.h"
#include "data/ProifoTable.h"
#include "platform/net/Msg.h"

struct CatalogRow {
    uint32_t recordId = 1;
    uint32_t itemId = 1;
    std::string name = "item";
    uint8_t currency = 0;
    int32_t price = 100;
    uint8_t onSale = 1;
    int16_t count = -1;
    int16_t days = -1;
    uint16_t level = 0;
    uint8_t percent = 100;
};

struct CatalogPiece {
    uint32_t itemId = 0;
    int16_t count = -1;
    int16_t days = -1;
};

struct CatalogSet {
    uint32_t setId = 0;
    CatalogPiece pieces[6] = {};
};

// 5015, 5011 and 5013 as the server writes them.
plat::CMsg ItemPageMsg(const std::vector<CatalogRow>& rows, bool more = false);
plat::CMsg SetPageMsg(uint32_t page, const std::vector<CatalogSet>& sets, bool more = false);
plat::CMsg StampMsg(uint32_t stamp, uint32_t download);

class RecordingCatalog : public CItemCatalog {
public:
    RecordingCatalog();
    // What went out, as "id:first-u32" entries separated by blanks; Sent() forgets them.
    std::string Sent();
    const TempFolder& Folder() const { return m_folder; }
    // Rows of one 5015 page without the more flag, then a last, empty page of sets: the
    // catalogue then writes both caches and builds its lists.
    void Feed(const std::vector<CatalogRow>& rows, const std::vector<CatalogSet>& sets = {});

protected:
    void Send(const plat::CMsg& msg) override;

private:
    TempFolder m_folder;
    std::string m_sent;
};

// Installs itself as the catalogue's tables for its lifetime.
class FakeCatalogTables : public ICatalogTables {
public:
    FakeCatalogTables();
    ~FakeCatalogTables() override;

    uint32_t GetDressCategory(uint32_t itemId) override;
    int32_t GetPetDressFlag(uint32_t itemId) override;
    int32_t GetPetKind(uint32_t itemId) override;

    std::map<uint32_t, uint32_t> dress;
    std::map<uint32_t, int32_t> petFlag;
    std::map<uint32_t, int32_t> petKind;
};

// An item text table whose texts a test sets; counts the catalogue's copies.
class FakeProifoTable : public CProifoTable {
public:
    void CopyTo(std::unordered_map<uint32_t, std::string>& destination) const override;

    std::unordered_map<uint32_t, std::string> texts;
    mutable int copies = 0;
};
