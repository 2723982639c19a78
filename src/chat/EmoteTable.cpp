/*
 * Turns one constant list of emote commands and picture numbers into two views: the full table
 * with picture file names, and the UTF-16 commands that can be cut out of a line. The second view
 * reads the constant list directly, so neither needs the other to be built first. Bubble picture
 * names are a separate lookup. The shared tables are built on first use and then handed out by
 * reference.
 */
#include "chat/EmoteTable.h"

#include <array>

#include "platform/core/Gbk.h"

namespace {

struct RowSource {
    const char* command;
    int picture;
};

// Row order is the order in which texts are searched; the picture numbers are not in order.
constexpr RowSource kEmoteRows[] = {
    {"/开始", 2},      {"/GO", 3},        {"/问候", 4},      {"/是", 13},       {"/否", 6},
    {"/?", 15},        {"/!", 21},        {"/歌唱", 5},      {"/媚眼", 23},     {"/嘘", 17},
    {"/最喜欢你", 26}, {"/小可怜", 25},   {"/愤怒", 11},     {"/流泪", 12},     {"/昏倒", 9},
    {"/打嗝", 8},      {"/打哈欠", 1},    {"/催促", 7},      {"/嘿嘿", 22},     {"/破碎的心", 24},
    {"/送花", 14},     {"/无聊", 16},     {"/有主意", 18},   {"/晕", 19},       {"/倒计时", 10},
    {"/点点点", 20},   {"/沮丧", 27},     {"/加油", 28},     {"/耍帅", 29},     {"/羡慕", 30},
    {"/再来一局", 31}, {"/抱一抱", 32},   {"/累", 33},       {"/波波", 34},     {"/单挑", 35},
    {"/烦", 36},       {"/寒", 37},       {"/换歌", 38},     {"/换场景", 39},   {"/无奈", 40},
    {"/佳节快乐", 41}, {"/夸奖", 42},     {"/路过", 43},     {"/烧香", 44},     {"/撞墙", 45},
    {"/摊煎饼", 46},   {"/委屈", 47},     {"/我吐", 48},     {"/怒", 49},       {"/气球", 50},
    {"/赞", 51},       {"/吹泡泡", 52},   {"/姜饼人", 53},   {"/崇拜", 54},     {"/晕倒", 55},
    {"/鱼", 56},       {"/发芽", 57},     {"/转圈圈", 58},   {"/伤心", 59},     {"/开心", 60},
    {"/爱", 61},       {"/拜拜", 62},     {"/冰淇淋", 63},   {"/钻石", 64},     {"/爱你哦", 65},
    {"/棒棒糖", 66},   {"/心动", 67},     {"/唱歌", 68},     {"/酷", 69},       {"/不", 70},
    {"/淘气", 71},     {"/手机", 72},
};
// Row 48 plus 24 removable commands ends exactly at row 71; with fewer rows the constructor below
// would read past the array.
static_assert(std::size(kEmoteRows) == 72);

// The removable commands are the last 24 rows of the emote table, in the same order.
constexpr size_t kFirstRemovableRow = 48;

}  // namespace

const std::vector<EmoteRow>& EmoteTable() {
    static const std::vector<EmoteRow> table = [] {
        std::vector<EmoteRow> rows;
        rows.reserve(std::size(kEmoteRows));
        for (const RowSource& source : kEmoteRows) {
            // The number comes from the row, not its position: "/GO" is row 1 but gets
            // S_Expression3.an and L_Expression3.an.
            const std::string n = std::to_string(source.picture);
            rows.push_back(EmoteRow{source.command, "S_Expression" + n + ".an", "L_Expression" + n + ".an", 200});
        }
        return rows;
    }();
    return table;
}

EmoteCommandTable::EmoteCommandTable() {
    m_commands.reserve(kCount);
    // The conversion reads the literals as GBK bytes, so this source must be compiled to that
    // encoding.
    for (size_t i = 0; i < kCount; ++i) m_commands.push_back(plat::GbkToUtf16(kEmoteRows[kFirstRemovableRow + i].command));
}

void EmoteCommandTable::StripCommands(std::u16string& text) const {
    // Each search restarts at the beginning because an erase can join a new command: "//怒怒"
    // becomes "/怒", which the next pass removes.
    for (const std::u16string& command : m_commands)
        for (size_t at = text.find(command); at != std::u16string::npos; at = text.find(command))
            text.erase(at, command.size());
}

const std::string& BubblePicture(int table, int style) {
    static const std::array<std::array<std::string, 11>, 5> tables = [] {
        std::array<std::array<std::string, 11>, 5> t;
        for (int k = 0; k < 11; ++k) {
            const std::string n = std::to_string(k + 1);
            t[0][k] = "N" + n + ".an";
            t[1][k] = n + ".an";
            t[2][k] = n + ".an";
            t[3][k] = n + ".msk";
            t[4][k] = "T" + n + ".an";
        }
        return t;
    }();
    static const std::string none;
    // Tables count from 1 but styles from 0, so table 4, style 0 gives "1.msk".
    if (table < 1 || table > 5 || style < 0 || style > 10) return none;
    return tables[table - 1][style];
}
