// Item catalogue fixtures: a catalogue that records what it would send and keeps its cache in a
// temporary folder, and stand-in tables (the server's messages come from CatalogMsgWriter.h).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CatalogMsgWriter.h"
#include "TempFolder.h"
#include "data/CatalogTables.h"
#include "data/ItemCatalog.h"
#include "data/ProifoTable.h"
#include "platform/net/Msg.h"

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
