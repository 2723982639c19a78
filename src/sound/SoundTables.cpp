/*
 * Turns numbers into sound files and game keys into those numbers. A lookup takes up to two steps:
 * BgmEntryForKind, PetVoiceEffect or EmoteVoiceEffect picks a table position from a music kind, a
 * pet item id or an emote, and EffectPath, BgmPath or BgmTitle turns a position into text. The
 * tables are constant and there is no other state, so the functions can be called in any order.
 * The literals returned below are positions in kEffects and kBgm, so inserting, removing or moving
 * an entry silently changes what they select. Append new effects at the end and raise EFFECT_COUNT
 * with them.
 */
#include "sound/SoundTables.h"

namespace {

// "SE\" + base name; 130, 131, 135 and 136 are the voices of the character pets of our own.
constexpr const char* kEffects[EFFECT_COUNT] = {
    "SE\\SE_0001.wav", "SE\\SE_0002.wav", "SE\\SE_0003.wav", "SE\\SE_0004.wav", "SE\\SE_0005.wav",
    "SE\\SE_0006.wav", "SE\\SE_0007.wav", "SE\\SE_0008.wav", "SE\\SE_0009.wav", "SE\\SE_0010.wav",
    "SE\\SE_0011.wav", "SE\\SE_0012.wav", "SE\\SE_0013.wav", "SE\\SE_0014.wav", "SE\\SE_0015.wav",
    "SE\\VOICE_0001.wav", "SE\\SE_0016.wav", "SE\\SE_0017.wav", "SE\\SE_0018.wav", "SE\\SE_0019.wav",
    "SE\\SE_0020.wav", "SE\\SE_0021.wav", "SE\\SE_0022.wav", "SE\\SE_0023.wav", "SE\\SE_0024.wav",
    "SE\\SE_0025.wav", "SE\\SE_0026.wav", "SE\\SE_0027.wav", "SE\\SE_0028.wav", "SE\\SE_0029.wav",
    "SE\\SE_0030.wav", "SE\\SE_0031.wav", "SE\\SE_0032.wav", "SE\\SE_0033.wav", "SE\\SE_0034.wav",
    "SE\\SE_0035.wav", "SE\\SE_0036.wav", "SE\\VOICE_0002.wav", "SE\\VOICE_0003.wav", "SE\\VOICE_0004.wav",
    "SE\\VOICE_0005.wav", "SE\\VOICE_0006.wav", "SE\\VOICE_0007.wav", "SE\\VOICE_0008.wav",
    "SE\\VOICE_0009.wav", "SE\\VOICE_0010.wav", "SE\\VOICE_0011.wav", "SE\\VOICE_0012.wav",
    "SE\\VOICE_0013.wav", "SE\\VOICE_0014.wav", "SE\\VOICE_0015.wav", "SE\\VOICE_0016.wav",
    "SE\\VOICE_0017.wav", "SE\\VOICE_0018.wav", "SE\\VOICE_0019.wav", "SE\\VOICE_0020.wav",
    "SE\\VOICE_0021.wav", "SE\\VOICE_0022.wav", "SE\\VOICE_0023.wav", "SE\\VOICE_0024.wav",
    "SE\\VOICE_0025.wav", "SE\\VOICE_0026.wav", "SE\\VOICE_0027.wav", "SE\\VOICE_0028.wav",
    "SE\\VOICE_0029.wav", "SE\\bingo.wav", "SE\\notbingo.wav", "SE\\pullhove.wav", "SE\\pulldown.wav",
    "SE\\pullup.wav", "SE\\fireworks.wav", "SE\\rollspeedup.wav", "SE\\roll.wav", "SE\\rollspeeddown.wav",
    "SE\\rollstop.wav", "SE\\rollflash.wav", "SE\\readygo_showtime.wav", "SE\\showtimeenegy.wav",
    "SE\\showtime.wav", "SE\\showtimeactive.wav", "SE\\showtimeboom.wav", "SE\\electricity.wav",
    "SE\\showtimewarning.wav", "SE\\showtimeend.wav", "SE\\countroll.wav", "SE\\man_lingdang1.wav",
    "SE\\man_lingdang2.wav", "SE\\man_lingdang3.wav", "SE\\woman_lingdang1.wav", "SE\\woman_lingdang2.wav",
    "SE\\woman_lingdang3.wav", "SE\\useitem0.wav", "SE\\useitem1.wav", "SE\\useitem2.wav",
    "SE\\ItemUseFaild.wav", "SE\\itemlogo.wav", "SE\\zhan.wav", "SE\\getitem0.wav", "SE\\getitem1.wav",
    "SE\\getitem2.wav", "SE\\itemwarning.wav", "SE\\item1.wav", "SE\\item2.wav", "SE\\item3.wav",
    "SE\\item4.wav", "SE\\item5.wav", "SE\\item6.wav", "SE\\item7.wav", "SE\\item8.wav", "SE\\item9.wav",
    "SE\\item10.wav", "SE\\item11.wav", "SE\\item12.wav", "SE\\item13.wav", "SE\\item14.wav",
    "SE\\item15.wav", "SE\\petgo.wav", "SE\\cooky.wav", "SE\\stage1.wav", "SE\\stage2.wav", "SE\\stage3.wav",
    "SE\\pet_mouse.wav", "SE\\pet_wolf.wav", "SE\\pet_cat.wav", "SE\\pet_rabbite.wav", "SE\\pet_palm.wav",
    "SE\\pet_pand.wav", "SE\\pet_pig.wav", "SE\\pet_dog.wav", "SE\\pet_monkey.wav", "SE\\pet_star_m.wav",
    "SE\\pet_star_w.wav", "SE\\pet_lion.wav", "SE\\pet_bwolf.wav", "SE\\pet_mwolf.wav", "SE\\pet_hero_a.wav",
    "SE\\pet_hero_b.wav", "SE\\mu_yang.wav", "SE\\gong_yang.wav", "SE\\duck.wav", "SE\\Petglad.wav",
    "SE\\Petblue.wav", "SE\\Petchange.wav", "SE\\Petexplore.wav", "SE\\gongzhu_1.wav", "SE\\gongzhu_2.wav",
    "SE\\gongzhu_3.wav", "SE\\maonv_1.wav", "SE\\maonv_2.wav", "SE\\maonv_3.wav", "SE\\jinhua_texiao.wav",
    "SE\\OTL-GIRL-3.wav", "SE\\OTL-MAONV-3.wav", "SE\\BAO-GIRL-3.wav", "SE\\BAO-GIRL-2.wav",
    "SE\\BAO-MAONV-3.wav", "SE\\BAO-MAONV-2.wav", "SE\\BEISHANG-GIRL-3.wav", "SE\\BEISHANG-GIRL-1.wav",
    "SE\\BEISHANG-GIRL-2.wav", "SE\\BEISHANG-MAONV-3.wav", "SE\\BEISHANG-MAONV-1.wav",
    "SE\\BEISHANG-MAONV-2.wav", "SE\\DAO-GIRL-3.wav", "SE\\DAO-GIRL-2.wav", "SE\\DAO-MAONV-3.wav",
    "SE\\DAO-MAONV-2.wav", "SE\\GAOXING-GIRL-3.wav", "SE\\GAOXING-GIRL-1.wav", "SE\\GAOXING-GIRL-2.wav",
    "SE\\GAOXING-MAONV-3.wav", "SE\\GAOXING-MAONV-1.wav", "SE\\GAOXING-MAONV-2.wav", "SE\\NU-GIRL-3.wav",
    "SE\\NU-GIRL-2.wav", "SE\\NU-MAONV-3.wav", "SE\\NU-MAONV-2.wav", "SE\\QIUAI-GIRL-3.wav",
    "SE\\QIUAI-GIRL-1.wav", "SE\\QIUAI-GIRL-2.wav", "SE\\QIUAI-MAONV-3.wav", "SE\\QIUAI-MAONV-1.wav",
    "SE\\QIUAI-MAONV-2.wav", "SE\\man_dongganguangbo.wav", "SE\\woman_dongganguangbo.wav",
    "SE\\man_thankyou.wav", "SE\\woman_thankyou.wav", "SE\\man_cold.wav", "SE\\woman_cold.wav",
    "SE\\man_kanjianwolema.wav", "SE\\woman_kanjianwolema.wav", "SE\\Flute_boy.wav", "SE\\Flute_girl.wav",
    "SE\\MoveUpNotes.wav", "SE\\MoveUpMiss.wav", "SE\\MoveUpGood.wav", "SE\\MoveUpPerfect.wav",
    "SE\\MoveUpPerfectX2.wav", "SE\\MoveUpPerfectX4.wav", "SE\\MoveUpLevelUp.wav", "SE\\don0_1.wav",
    "SE\\don0_2.wav", "SE\\don0_3.wav", "SE\\don1_1.wav", "SE\\don1_2.wav", "SE\\don1_3.wav",
    "SE\\don2_1.wav", "SE\\don2_2.wav", "SE\\don2_3.wav", "SE\\don3_1.wav", "SE\\don3_2.wav",
    "SE\\don3_3.wav", "SE\\don4_1.wav", "SE\\don4_2.wav", "SE\\don4_3.wav", "SE\\taigulogo.wav",
    "SE\\effect_m.wav", "SE\\effect_b.wav", "SE\\effect_c.wav", "SE\\effect_g.wav", "SE\\effect_p1.wav",
    "SE\\effect_p2.wav", "SE\\effect_p3.wav", "SE\\effect_a.wav", "SE\\ready.wav", "SE\\comeon.wav",
    "SE\\pUp.wav", "SE\\pDown.wav", "SE\\Buttonfloat.wav", "SE\\Menufloat.wav", "SE\\Interfaceout.wav",
    "SE\\Interfacein.wav", "SE\\Run.wav", "SE\\Frameround.wav", "SE\\Frameextrude.wav", "SE\\Warning.wav",
    "SE\\Bubble.wav", "SE\\Announce.wav", "SE\\Mail.wav", "SE\\Start.wav", "SE\\RoomReady.wav",
    "SE\\Avatarfloat.wav", "SE\\pay.wav", "SE\\Puton.wav", "SE\\Communityplay.wav", "SE\\Communityfamily.wav",
    "SE\\Communitywedding.wav", "SE\\Communityranking.wav", "SE\\Communitycabin.wav", "SE\\Cabinfloat.wav",
    "SE\\Weddingpet.wav", "SE\\ling_sheng.wav", "SE\\ti_shi.wav", "SE\\yin_zhang.wav", "SE\\cai_dai.wav",
    "SE\\fx1.wav", "SE\\huodongduijiang.wav", "SE\\cow.wav", "SE\\hongbao_chuxian2.wav",
    "SE\\hongbao_guanghuan1.wav", "SE\\hongbao_open3.wav", "SE\\jiangpinduihuan.wav",
    "SE\\hongbaoshangsheng.wav", "SE\\wuya.wav", "SE\\bubble1.wav", "SE\\bubble2.wav", "SE\\bubble3.wav",
    "SE\\bubblefall.wav", "SE\\bubbleattack.wav", "SE\\india-one.wav", "SE\\india-two.wav", "SE\\don0_1.wav",
    "SE\\m-miss.wav", "SE\\spring.wav", "SE\\music_1.wav", "SE\\blank.wav", "SE\\fill_color.wav",
    "SE\\music_easy.wav", "SE\\music_normal.wav", "SE\\music_hard.wav", "SE\\fill_color_fail.wav",
    "SE\\fill_color_succeed.wav", "SE\\tianwu-LOGO.wav", "SE\\jingyantiao.wav", "SE\\renzhengguocheng.wav",
    "SE\\renzheng.wav", "SE\\shengli.wav", "SE\\shibai.wav", "SE\\huapen1.wav", "SE\\huapen2.wav",
    "SE\\huapen3.wav", "SE\\huapen4.wav", "SE\\huapen5.wav", "SE\\huapen6.wav", "SE\\takepictures.wav",
    "SE\\UPGRATE.wav", "SE\\REBATE.wav", "SE\\horn.wav", "SE\\luotuo.wav", "SE\\pangxie.wav",
    "SE\\xiaozhu.wav", "SE\\fuguicao_red.wav", "SE\\fuguicao_gold.wav", "SE\\daxiang.wav",
    "SE\\tubaobao_femeal.wav", "SE\\tubaobao_meal.wav", "SE\\quan.wav", "SE\\panghou.wav", "SE\\mao.wav",
    "SE\\yang.wav", "SE\\changhou.wav", "SE\\xianren_green.wav", "SE\\xianren_brown.wav",
    "SE\\bianselong_yellow.wav", "SE\\bianselong_red.wav", "SE\\hema.wav", "SE\\renzhe_red.wav",
    "SE\\renzhe_green.wav", "SE\\xiaobin_red.wav", "SE\\xiaobin_silver.wav", "SE\\laoban.wav",
    "SE\\spring_my_life.wav", "SE\\launch_atk.wav", "SE\\atk_monster.wav", "SE\\catch_success.wav",
    "SE\\catch_failed.wav", "SE\\qinmidu_up.wav", "SE\\RavAdizChange.wav", "SE\\SweetCall.wav",
    "SE\\PrettyBaby_w.wav", "SE\\NaughtyBaby_m.wav", "SE\\lingquStart.wav", "SE\\lingquStop.wav",
    "SE\\lianjinchengong.wav", "SE\\lianjinshibai.wav", "SE\\lianjinguocheng.wav", "SE\\jiangshi1.wav",
    "SE\\jiangshi2.wav", "SE\\jiangshi3.wav", "SE\\horn_zula.wav", "SE\\qmhj.wav", "SE\\nanguanan.wav",
    "SE\\nanguanv.wav", "SE\\Company.wav", "SE\\Heart.wav", "SE\\SellUp.wav", "SE\\StockLow.wav",
    "SE\\Update.wav", "SE\\WingUP.ogg", "SE\\Bangle.ogg", "SE\\DRAWOK.ogg", "SE\\LOVEBTN.ogg",
    "SE\\PRIZEOK.ogg", "SE\\VIP.ogg", "SE\\RefineOK.ogg",
};

// An entry's position is its number: 0 to 11 are the lesson tracks, 12, 13 and 14 are returned as
// literals by BgmEntryForKind, and 15 to 19 are the group that BGM_RANDOM stands for. kBgmTitles
// runs parallel to this table, so a change of order here needs the same change there. Too many
// initialisers fail to compile, but too few leave null pointers at the end, which the range checks
// in BgmPath and BgmTitle would not catch.
constexpr const char* kBgm[BGM_COUNT] = {
    "BGM\\BGM_TEACHING000.ogg", "BGM\\BGM_TEACHING011.ogg", "BGM\\BGM_TEACHING010.ogg", "BGM\\BGM_TEACHING100.ogg",
    "BGM\\BGM_TEACHING111.ogg", "BGM\\BGM_TEACHING110.ogg", "BGM\\BGM_TEACHING200.ogg", "BGM\\BGM_TEACHING211.ogg",
    "BGM\\BGM_TEACHING210.ogg", "BGM\\BGM_TEACHING300.ogg", "BGM\\BGM_TEACHING311.ogg", "BGM\\BGM_TEACHING310.ogg",
    "BGM\\BMG_000.ogg",         "BGM\\BMG_001.ogg",         "BGM\\BMG_Company.ogg",     "BGM\\BMG_002.ogg",
    "BGM\\BMG_003.ogg",         "BGM\\BMG_004.ogg",         "BGM\\BMG_005.ogg",         "BGM\\BMG_006.ogg",
};

// What the screens show while a track starts: the lessons' tracks, the login, the contest lobby,
// the company and the five lobby tracks.
constexpr const char* kBgmTitles[BGM_COUNT] = {
    "舞蹈教学 第一课", "舞蹈教学 第二课", "舞蹈教学 第三课", "舞蹈教学 第四课", "舞蹈教学 第五课",  "舞蹈教学 第六课",
    "舞蹈教学 第七课", "舞蹈教学 第八课", "舞蹈教学 第九课", "舞蹈教学 第十课", "舞蹈教学 第十一课", "舞蹈教学 第十二课",
    "星光序曲",        "赛场风云",        "经纪公司",        "舞池之夜",        "霓虹漫步",         "心跳节拍",
    "夏日派对",        "午夜旋律",
};

// The two pets that have several voices. Both ids lie outside the two id ranges that
// PetVoiceEffect handles by arithmetic, so they need their own cases there, and they are the two
// ids that EmoteVoiceEffect accepts.
constexpr uint32_t kPet122 = 1000122;
constexpr uint32_t kPet123 = 1000123;

// Emote voices by kind 0..6 and variant 1..3; 0 marks a variant without a voice of its own.
constexpr int kEmote122[7][3] = {{152, 152, 152}, {0, 156, 155}, {161, 162, 160}, {0, 166, 165},
                                 {171, 172, 170}, {0, 176, 175}, {181, 182, 180}};
// Same layout as the table above: the row is the kind and the column is variant - 1. The indices
// are not in variant order because the files of a group are listed with number 3 first: kind 2
// gives 158, 159, 157, whose file names end in 1, 2 and 3. Kinds 1, 3 and 5 have no voice for
// variant 1 in either table, and kind 0 repeats one voice so that its row has no gap.
constexpr int kEmote123[7][3] = {{151, 151, 151}, {0, 154, 153}, {158, 159, 157}, {0, 164, 163},
                                 {168, 169, 167}, {0, 174, 173}, {178, 179, 177}};

}  // namespace

// Both bounds are checked because callers can arrive here with computed numbers, among them the -1
// that EmoteVoiceEffect returns. That value gives null and never reaches the array.
const char* EffectPath(int index) { return index >= 0 && index < EFFECT_COUNT ? kEffects[index] : nullptr; }
// BGM_RANDOM (-1) and BGM_NONE (-2) fail the lower bound and give null as well, so a random choice
// has to be turned into a real entry before its path is asked for.
const char* BgmPath(int entry) { return entry >= 0 && entry < BGM_COUNT ? kBgm[entry] : nullptr; }
// Differs from the path lookups in that an entry out of range gives an empty string instead of
// null, so the result can be used as text without a null test.
const char* BgmTitle(int entry) { return entry >= 0 && entry < BGM_COUNT ? kBgmTitles[entry] : ""; }

// The tests run from special to general, and whatever matches none of them ends as a random draw:
// 0, 2 to 13 and 15 to 99.
int BgmEntryForKind(int kind) {
    // Every negative kind selects entry 12, so a caller cannot pass BGM_RANDOM or BGM_NONE through
    // here and get it back.
    if (kind < 0) return 12;
    // Kind 1 is not entry 1: small kinds are not table positions. Entry 1 is reached with kind
    // 101.
    if (kind == 1) return 13;
    // Here kind and entry happen to be the same number. Kind 114 leads to the same entry through
    // the next test.
    if (kind == 14) return 14;
    // Kinds from 100 up name an entry directly as kind - 100: 100 is entry 0, 115 is entry 15 and
    // 119 is entry 19. Kind 120 would be entry 20, equal to BGM_COUNT, and so gives BGM_NONE. The
    // subtraction cannot overflow, as kind is at least 100 here.
    if (kind >= 100) return kind - 100 < BGM_COUNT ? kind - 100 : BGM_NONE;
    return BGM_RANDOM;
}

// Looks for the id in the switch first and then in two id ranges that map by a fixed offset. The
// ids in the switch and the ranges do not overlap, so their order does not affect the result. The
// variant matters for kPet122 and kPet123 alone and is ignored for other pets.
int PetVoiceEffect(uint32_t petItemId, int variant) {
    // The first eight ids are listed one by one because their voices are not stored in id order:
    // 1000001 is effect 123 while 1000004 is effect 122.
    switch (petItemId) {
        case 1000000: return 121;
        case 1000001: return 123;
        case 1000002: return 125;
        case 1000003: return 128;
        case 1000004: return 122;
        case 1000005: return 129;
        case 1000006: return 126;
        case 1000007: return 127;
        // Three item ids share one voice, effect 124.
        case 1000008:
        case 1000200:
        case 1000201: return 124;
        // Variants 1 to 3 are effects 147 to 149, the maonv files: variant 2 gives 146 + 2 = 148.
        // Any other variant is returned unchanged as the effect number, so 0 gives 0.
        case kPet122: return variant >= 1 && variant <= 3 ? 146 + variant : variant;
        // Variants 1 to 3 are effects 144 to 146, the gongzhu files, which stand directly before
        // those of kPet122. Other variants pass through in the same way.
        case kPet123: return variant >= 1 && variant <= 3 ? 143 + variant : variant;
        default: break;
    }
    // Ten consecutive ids map to effects 130 to 139: 1000012 is 3 past the start and gives 133.
    // This depends on those ten table entries staying together and in id order.
    if (petItemId >= 1000009 && petItemId <= 1000018) return static_cast<int>(petItemId - 1000009) + 130;
    // Twenty-three consecutive ids map to effects 298 to 320: 1000145 gives 298 and 1000167 gives
    // 22 + 298 = 320. Extending the range means that the table entries after 320 must belong to
    // the added ids.
    if (petItemId >= 1000145 && petItemId <= 1000167) return static_cast<int>(petItemId - 1000145) + 298;
    // An unlisted id gives 0, which is itself a table position: EffectPath(0) is the first effect,
    // not null.
    return 0;
}

// Picks a row by kind and a column by variant from the table of the given pet. Where the table
// holds no voice, the variant itself is the result, so -1 is returned for a pet without emote
// voices and for nothing else.
int EmoteVoiceEffect(int kind, uint32_t petItemId, int variant) {
    if (petItemId != kPet122 && petItemId != kPet123) return -1;
    // Only the low byte of kind and variant counts. A negative value therefore turns into a large
    // positive one, -1 becoming 255, and the single upper test on kind below is enough to keep the
    // row index in range.
    kind &= 0xFF;
    variant &= 0xFF;
    if (kind > 6) return variant;
    // A reference to the whole row keeps its length of 3 in the type and avoids copying it.
    const int (&row)[3] = petItemId == kPet122 ? kEmote122[kind] : kEmote123[kind];
    if (kind == 0) return row[0];  // the same voice whatever the variant
    // Variants 1 to 3 are shifted to columns 0 to 2, and the range test must come before the array
    // access. For kPet122, kind 2 with variant 3 reads row {161, 162, 160} and gives 160, while
    // kind 1 with variant 1 finds 0 and gives the variant, 1.
    if (variant < 1 || variant > 3 || row[variant - 1] == 0) return variant;
    return row[variant - 1];
}
