/*
 * Turns ".dom" images into flat binary rows and holds the two start-up tables in function-local
 * statics. LoadDomTables makes both tables, sets their minimum row sizes, selects the pack and
 * calls Load, which reads a file and hands its image to LoadImage. LoadImage walks header, column
 * names, type names and cells in file order with one cursor, and adds rows only once the whole
 * image has parsed. GetDomTable lends pointers owned by the statics, so they end with the next
 * LoadDomTables or ReleaseDomTables.
 */
#include "modes/DomTable.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "system/ByteFields.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SongEntry.h"

namespace {

// These bytes are skipped, not compared.
constexpr size_t kDomSignatureBytes = 5;
// Type names are compared on their first 511 bytes, as the game's tools wrote them.
constexpr size_t kDomTypeNameCompared = 511;
// 399 bytes: rows start zeroed, so the last byte of each 400-byte slot stays zero and ends the
// text.
constexpr size_t kDomStringKept = CDomTable::STRING_SLOT - 1;

std::unique_ptr<CDomTable>& DomMusicTable() {
    static std::unique_ptr<CDomTable> table;
    return table;
}

std::unique_ptr<CDomTable>& DomStepTable() {
    static std::unique_ptr<CDomTable> table;
    return table;
}

bool DomIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The last dot must stand exactly four characters from the end, and ASCII case does not matter:
// "A.DOM" passes, "a.dom2" does not.
bool DomHasExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot != 4) return false;
    static constexpr char kExtension[] = ".dom";
    for (size_t i = 0; i < 4; ++i) {
        char c = name[dot + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kExtension[i]) return false;
    }
    return true;
}

CDomTable::ColumnType DomColumnType(std::string_view typeName, uint32_t& width) {
    typeName = typeName.substr(0, std::min(typeName.size(), kDomTypeNameCompared));
    width = 0;
    if (typeName == "int") return width = 4, CDomTable::COLUMN_INT;
    if (typeName == "float") return width = 4, CDomTable::COLUMN_FLOAT;
    if (typeName == "string") return width = CDomTable::STRING_SLOT, CDomTable::COLUMN_STRING;
    // "enum..." columns, and any name the reader does not know, take no room in the row.
    return CDomTable::COLUMN_SKIPPED;
}

// A length-prefixed run of bytes; null when the cursor runs past the end.
const char* DomTakeText(bytes::Cursor& in, uint16_t& length) {
    length = in.U16();
    // Taken before Skip moves the cursor on. The text has no terminating zero of its own, so
    // callers must use the length.
    const char* text = reinterpret_cast<const char*>(in.Here());
    return in.Skip(length) ? text : nullptr;
}

}  // namespace

CDomTable::~CDomTable() = default;

// Reads up to the first character that is not a digit: "-12x" gives -12, "x" gives 0, and
// "4294967295" wraps to -1.
int32_t CDomTable::ParseInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && DomIsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t value = 0;  // wraps around like the 32-bit conversion of the game's tools
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

float CDomTable::ParseFloat(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && DomIsSpace(text[i])) ++i;
    // from_chars takes no leading '+', so it is dropped here. In "+-1" it stays, which makes the
    // conversion fail and give 0 rather than -1.
    if (i < text.size() && text[i] == '+' && (i + 1 >= text.size() || text[i + 1] != '-')) ++i;
    float value = 0.0f;
    // Independent of the C locale: a decimal point is always '.'.
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    // Text after the number is ignored; no number at all, or one outside the range of a float,
    // gives 0.
    return result.ec == std::errc() ? value : 0.0f;
}

bool CDomTable::Load(const std::string& fileName, bool withIndex) {
    if (!DomHasExtension(fileName)) return false;
    std::vector<uint8_t> image;
    bool opened = false;
    try {
        opened = ReadPackFile(fileName, image);
    } catch (const CVogException&) {
        LOG_ERROR("CDomTable::Load", fileName + " cannot be read whole; the table stays empty");
    }
    if (opened && !LoadImage(image.data(), image.size(), withIndex)) {
        LOG_ERROR("CDomTable::Load", fileName + " is damaged; the table stays empty");
    }
    BuildMotionNames();
    return true;
}

bool CDomTable::LoadImage(const uint8_t* data, size_t size, bool withIndex) {
    bytes::Cursor in(data, size);
    in.Skip(kDomSignatureBytes);
    in.U16();  // version
    // The file stores one more than the number of columns: 3 means two columns, and 0 counts as
    // damage.
    const uint32_t columnsPlusOne = in.U32();
    const uint32_t rowCount = in.U32();
    if (!in.Ok() || columnsPlusOne == 0) return false;
    const uint32_t columnCount = columnsPlusOne - 1;
    // A row without columns takes no bytes of the file: nothing would bound how many it claims.
    if (columnCount == 0 && rowCount != 0) return false;
    // Every column has a name and a type, each at least a length.
    if (!in.CanHold(columnCount, 4)) return false;

    uint16_t length = 0;
    // The column names are only walked over to reach the types, which alone decide the row layout.
    for (uint32_t c = 0; c < columnCount; ++c)
        if (!DomTakeText(in, length)) return false;
    std::vector<ColumnType> types(columnCount);
    uint64_t width = 0;
    for (uint32_t c = 0; c < columnCount; ++c) {
        const char* name = DomTakeText(in, length);
        if (!name) return false;
        uint32_t columnWidth = 0;
        types[c] = DomColumnType(std::string_view(name, length), columnWidth);
        width += columnWidth;
    }

    // With an int and a string column and the index on, width is 404 and the row 412 bytes: index
    // at 0, int at 4, text at 8 to 407, then four zero bytes. A larger minimum row size adds more
    // zeros at the end.
    const uint64_t rowSize = std::max<uint64_t>(width + (withIndex ? 8 : 4), m_nMinRowSize);
    // Every cell is at least its length; a table cannot claim more memory than the bound.
    if (!in.CanHold(rowCount, size_t(2) * columnCount) || uint64_t(rowCount) * rowSize > MAX_TABLE_BYTES) return false;

    // Rows gather here and move to m_rows at the very end, so damage in a late row leaves the
    // table as it was.
    std::vector<std::vector<uint8_t>> rows;
    rows.reserve(rowCount);
    for (uint32_t r = 0; r < rowCount; ++r) {
        std::vector<uint8_t> row(static_cast<size_t>(rowSize), 0);
        size_t at = 0;
        if (withIndex) {
            // The index counts from 0 within this image, even when an earlier load already added
            // rows.
            StoreLe32(row.data(), r);
            at = 4;
        }
        for (uint32_t c = 0; c < columnCount; ++c) {
            const char* cell = DomTakeText(in, length);
            if (!cell) return false;
            const std::string_view text(cell, length);
            switch (types[c]) {
            case COLUMN_INT:
                StoreLe32(&row[at], static_cast<uint32_t>(ParseInt(text)));
                at += 4;
                break;
            case COLUMN_FLOAT:
                bytes::SetF32(&row[at], ParseFloat(text));
                at += 4;
                break;
            case COLUMN_STRING:
                std::memcpy(&row[at], cell, std::min<size_t>(length, kDomStringKept));
                at += STRING_SLOT;
                break;
            // The cell has been read past already; the offset stays, so the next column takes the
            // place.
            case COLUMN_SKIPPED:
                break;
            }
        }
        rows.push_back(std::move(row));
    }
    m_nColumnCount = static_cast<int32_t>(columnCount);
    for (auto& row : rows) m_rows.push_back(std::move(row));
    return true;
}

void CDomTable::BuildMotionNames() {
    static constexpr const char* kPatterns[4] = {"001_2_Game_%3d.mot", "002_2_Game_%3d.mot", "003_2_Game_%3d.mot",
                                                 "004_2_Game_%3d.mot"};
    for (int list = 0; list < 4; ++list) {
        m_motionNames[list].clear();
        for (int n = 1; n <= MOTION_NAME_COUNT; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, kPatterns[list], n);
            std::string text(name);
            // "%3d" pads with spaces, which become zeros here: 7 gives "001_2_Game_  7.mot", then
            // "001_2_Game_007.mot".
            std::replace(text.begin(), text.end(), ' ', '0');
            m_motionNames[list].push_back(std::move(text));
        }
    }
}

const std::vector<std::string>& CDomTable::GetMotionNames(int n) const {
    // Static, so that the returned reference outlives the call.
    static const std::vector<std::string> none;
    return n >= 1 && n <= 4 ? m_motionNames[n - 1] : none;
}

bool LoadDomTables() {
    DomMusicTable() = std::make_unique<CDomTable>();
    DomStepTable() = std::make_unique<CDomTable>();
    // Rows of tables narrower than the records consumers copy are padded with zeros.
    DomMusicTable()->SetMinRowSize(MusicRow::SIZE);
    DomStepTable()->SetMinRowSize(StepRow::SIZE);
    // Must come before both loads, which read from the selected pack; the minimum sizes must be
    // set by then too, as LoadImage fixes the row size while parsing.
    SelectPack("Datas.bin");
    DomMusicTable()->Load("music.dom", true);
    return DomStepTable()->Load("Step_Info.dom", true);
}

CDomTable* GetDomTable(int number) {
    if (number == 1) return DomMusicTable().get();
    if (number == 2) return DomStepTable().get();
    return nullptr;
}

void ReleaseDomTables() {
    DomStepTable().reset();
    DomMusicTable().reset();
}

std::vector<CArrowSongEntry> MusicTableSongs() {
    std::vector<CArrowSongEntry> songs;
    const CDomTable* table = GetDomTable(1);
    if (!table) return songs;
    songs.resize(table->GetRowCount());
    for (size_t i = 0; i < songs.size(); ++i) {
        // Copies no more than the shorter of row and entry, so neither side is overrun.
        const size_t n = std::min<size_t>(table->GetRowSize(i), CArrowSongEntry::SIZE);
        std::memcpy(songs[i].m_bytes.data(), table->GetRow(i), n);
    }
    return songs;
}
