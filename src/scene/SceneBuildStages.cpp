// What the builder loads for the dance stages, scenes 0 to 30.
#include "scene/Scene.h"

#include <array>
#include <cmath>

#include "scene/SceneLoader.h"
#include "system/EntityNode.h"
#include "system/ModelNode.h"

namespace {

using StageNameList = std::vector<std::string>;

// Builds the dance stages in two methods, one for scenes up to 15 and one from 16, each a switch
// whose cases return on their own. A case describes a prop, alters the description where pack,
// mesh, speed or scale differ, and only then hands it to LoadProp, so the calls set the object
// order. Texture lists, glow sets, crowds and effects follow the props. Scene 6 computes its lamp
// positions, and scene 16 relies on a fixed object number.
std::string StagePack(const std::string& path) { return SCENE_PROP_FOLDER + path; }

// Lamp ring positions of scene 6: closed outlines on an upright ellipse, walked from the first lamp.
void StageLampRing(int lamps, float cy, float cz, float ry, float rz, float startAngle, float x0, float x1,
                   std::vector<std::array<float, 3>>& out) {
    // Divides a full turn by the lamp count, so the last lamp stops one step short of the first
    // and no position is doubled: 56 lamps are about 0.112 radians apart. A count of 0 adds
    // nothing. Results are appended, so a second call leaves the first ring in place.
    for (int i = 0; i < lamps; ++i) {
        const float a = startAngle + 6.2831853f * static_cast<float>(i) / static_cast<float>(lamps);
        // The cosine that moves z also moves x between x0 and x1, so the ring stands in a slanted
        // vertical plane. At cosine 1 the lamp is at x1 and cz + rz, at -1 it is at x0 and cz -
        // rz.
        const float t = 0.5f + 0.5f * std::cos(a);
        // For the first ring of scene 6, angle 3.0 has a cosine of about -0.99 and a sine of about
        // 0.141, which puts the lamp near (-198.96, 86.47, 113.44).
        out.push_back({x0 + (x1 - x0) * t, cy + ry * std::sin(a), cz + rz * std::cos(a)});
    }
}

}  // namespace

// A number without a case, such as 2, reaches default and adds nothing.
void CScene::BuildStage0To15() {
    switch (m_nSceneId) {
        case 0:
            LoadProp(PropAt("", "huishou", true, -56.555f, 101.897f, 275.672f));
            LoadProp(PropAt("", "zhaopai", true, -183.498f, 2.294f, 239.456f));
            return;
        case 1:
            // The glow picture is loaded before the sets are added, the order kept in each scene
            // with glows.
            LoadGlowPicture("guangxiao_.tga");
            AddGlowSet(77, 147.475f, 336.24f, 100);
            AddGlowSet(-626.482f, 147.475f, 336.349f, 100);
            return;
        case 3: {
            // A square grid of boxes turned by 45 degrees.
            const float s = 14.568f / std::sqrt(2.0f);
            // Neighbouring boxes are 14.568 apart: s is about 10.301, and one step in c moves both
            // x and z by that much. Row 0, column 0 is at x -154.523 and row 15, column 15 at
            // about 154.51, both with z 0, so the grid is centred on the origin. The 256 boxes are
            // loaded row by row, ahead of the ball.
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 16; ++c)
                    LoadProp(PropAt("", "box", false, -154.523f + static_cast<float>(r + c) * s, 0,
                                    static_cast<float>(c - r) * s));
            LoadProp(Prop("", "ball", true));
            AddList(StagePack("box.bin"), SceneNames("box_%d.dds", 0, 5));
            return;
        }
        case 4: {
            LoadProp(Prop("", "sea_up", false));
            LoadProp(Prop("", "sea_down", false));
            LoadProp(PropAt("", "chuan", true, -125, -33, 519));
            // lang keeps its own name for its parts but is stored in beach.bin, so the pack path
            // is replaced before loading.
            PropFiles lang = Prop("", "lang", false);
            lang.pack = StagePack("beach.bin");
            LoadProp(lang);
            LoadProp(Prop("", "sea", false));
            AddList(StagePack("sea_up.bin"), SceneNames("b%03d.dds", 1, 32));
            AddList(StagePack("sea_down.bin"), SceneNames("a%03d.dds", 1, 32));
            return;
        }
        case 5:
            LoadProp(PropAt("", "christmas", true, 105, -33, 236));
            LoadProp(Prop("", "merrychristmas", false));
            AddList(StagePack("merrychristmas.bin"), SceneNames("merrychristmas%03d.dds", 1, 4));
            AddList(StagePack("christmas.bin"), SceneNames("christmas%03d.dds", 1, 4));
            LoadGlowPicture("guangxiao_.tga");
            AddGlowSet(-97.7f, 115, 222.4f, 100);
            return;
        case 6: {
            std::vector<std::array<float, 3>> lamps;
            StageLampRing(56, 83.25f, 186.55f, 22.85f, 73.85f, 3.0f, -199.3f, -130.4f, lamps);
            // Puts a fixed position in place of the computed first lamp. This must follow the call
            // above, because the vector is empty before it.
            lamps[0] = {-196.852f, 87.769f, 117.997f};
            StageLampRing(16, 110.0f, 186.0f, 12.0f, 20.0f, 3.9f, -182.939f, -160.0f, lamps);
            // Index 56 is the first lamp of the second ring, as the first ring filled 0 to 55. A
            // different lamp count above needs a different index here.
            lamps[56] = {-182.939f, 121.997f, 167.559f};
            for (const auto& at : lamps) LoadProp(PropAt("", "deng", false, at[0], at[1], at[2]));
            LoadProp(PropAt("", "zhuanpan", true, 114.56f, 0, 329.529f));
            AddList(StagePack("deng.bin"), {"1.dds", "2_.dds"});
            return;
        }
        case 7: LoadProp(PropAt("", "sky", true, 7.935f, 0, 38.449f)); return;
        case 8:
            LoadProp(Prop("", "jinzita", true));
            LoadProp(Prop("", "zimu", true));
            return;
        case 9: {
            LoadProp(PropAt("", "guatan", true, -45.79f, 0, 0));
            LoadProp(PropAt("", "guatan", true, 129.20999f, 0, -83));
            PropFiles small = PropAt("", "guatan", true, -95.79f, 0, 50);
            small.scale = 0.65f;
            LoadProp(small);
            // The same description is used again with a new x and z, so scale 0.65 and height 0
            // carry over. Each small one stands 50 further out in x than a large one: -95.79
            // against -45.79, and 179.21 against 129.21.
            small.position[0] = 179.20999f;
            small.position[2] = -83;
            LoadProp(small);
            return;
        }
        case 10:
            LoadProp(Prop("", "house", false));
            LoadProp(PropAt("", "house", false, 2168, 0, 0));
            LoadProp(PropAt("", "mao", true, -140.636f, 69.757f, 170.121f));
            LoadProp(Prop("", "qiqiu", true));
            LoadProp(PropAt("", "mao1", true, 140.636f, 69.754f, 170.121f));
            return;
        case 11:
            for (const char* name : {"screen", "caidai", "dengguang", "dideng"}) LoadProp(Prop("", name, false));
            LoadProp(Prop("", "dingdeng", true));
            LoadProp(Prop("", "ding", true));
            LoadProp(Prop("", "jiguang", false));
            LoadProp(Prop("", "laba", true));
            AddList(StagePack("dideng.bin"), SceneNames("%d.dds", 343, 346));
            AddList(StagePack("jiguang.bin"), SceneNames("%02d_.dds", 1, 9));
            AddList(StagePack("dengguang.bin"), {"guangx1_.dds", "guangx11.dds"});
            return;
        case 12:
        case 13: {
            // By day and by night: the boards, the crowd and the flashes have night packs.
            const std::string night = m_nSceneId == 13 ? "_night" : "";
            for (const char* role : {"stadium_board", "stadium_crowd", "stadium_flash"}) {
                PropFiles prop = Prop("", role, false);
                // Only the pack takes the suffix; the parts are named by role alone, so both packs
                // must use the same part names. Scene 13 reads stadium_crowd_night.bin, scene 12
                // stadium_crowd.bin.
                prop.pack = StagePack(std::string(role) + night + ".bin");
                LoadProp(prop);
            }
            LoadProp(Prop("", "stadium_cup", true));
            // The lists need the same suffix as the packs above, or the night scene would take its
            // pictures from the day pack.
            AddList(StagePack("stadium_crowd" + night + ".bin"), SceneNames("%03d.dds", 1, 9));
            AddList(StagePack("stadium_flash" + night + ".bin"), SceneNames("s%03d_.dds", 1, 4));
            return;
        }
        case 14: {
            const std::string f = "14_haidi\\";
            LoadProp(Prop(f, "guang", true));
            for (const char* name :
                 {"shanhu-bai", "shanhu-hong", "shanhu-lv", "shanhuzhi-bai", "shanhuzhi-hong", "shanhuzhi-lv"})
                LoadProp(Prop(f, name, false));
            LoadProp(Prop(f, "sea_screen", true));
            LoadProp(Prop(f, "tv", true));
            AddList(StagePack(f + "sea_screen.bin"), SceneNames("sea_screen%03d.dds", 1, 28));
            return;
        }
        case 15: {
            const std::string f = "15_donghua\\";
            // Gives the parts a 15_ prefix while the pack keeps the plain name: shu1 uses
            // 15_shu1.msh, 15_shu1.hrc and 15_shu1.mot. The motion file is set for animated props
            // only, so UV keeps what PropAt gave it.
            auto named = [&](const char* pack, const char* stem, bool animated, float x, float y, float z) {
                PropFiles prop = PropAt(f, pack, animated, x, y, z);
                prop.mesh = std::string("15_") + stem + ".msh";
                prop.hierarchy = std::string("15_") + stem + ".hrc";
                if (animated) prop.motion = std::string("15_") + stem + ".mot";
                LoadProp(prop);
            };
            named("UV", "UV", false, 0, 0, 0);
            named("hua", "hua", true, 0, 0, 0);
            named("shu1", "shu1", true, -145.149f, 38.736f, 419.705f);
            named("shu2", "shu2", true, -79.26f, 40.744f, 433.129f);
            named("shu3", "shu3", true, -18.138f, 40.17f, 435.768f);
            named("shu4", "shu4", true, 133.498f, 38.343f, 415.02f);
            return;
        }
        default: return;
    }
}

// Works like the method for the lower scenes; 27 has no case and adds nothing.
void CScene::BuildStage16To30() {
    switch (m_nSceneId) {
        case 16: {
            const std::string f = "16\\";
            // These 21 props become objects 0 to 20, which the lookup of object 30 further down
            // counts on.
            for (int i = 1; i <= 21; ++i) {
                PropFiles prop = Prop(f, "di" + std::to_string(i), true);
                prop.pack = StagePack(f + "di\\" + std::to_string(i) + ".bin");
                prop.motionSpeed = 0.015f;
                LoadProp(prop);
            }
            for (int i = 1; i <= 10; ++i) {
                // Number 6 is left out, so this loop loads nine props, objects 21 to 29.
                if (i == 6) continue;
                PropFiles prop = Prop(f, "fangzi" + std::to_string(i), false);
                prop.pack = StagePack(f + "fangzi\\" + std::to_string(i) + ".bin");
                LoadProp(prop);
            }
            // chengshi, the first name here, becomes object 30, because 21 and 9 props come before
            // it. The blend change below finds it by that number, so adding or dropping a prop
            // ahead of it means changing the 30 as well.
            for (const char* name : {"chengshi", "deng2", "paizi", "xintiandi"}) LoadProp(Prop(f + "fangzi\\", name, false));
            LoadProp(PropAt(f, "sky", true, 0, -120, 0));
            for (const char* name : {"jiguang1", "jiguang2", "jiguang3"}) LoadProp(Prop(f, name, true));
            // The city glows over what lies behind it.
            if (const SceneObject* city = GetObject(30)) {
                CModelNode* model = city->node->GetModel();
                // Adds the source scaled by its alpha and leaves the background at full strength,
                // so the result does not get darker. At alpha 0.5, a channel of 0.4 adds 0.2.
                model->m_eBlendSrc = RBF_SRCALPHA;
                model->m_eBlendDst = RBF_ONE;
                model->m_nQueueIndex = 2;
            }
            return;
        }
        case 17: {
            const std::string f = "17_ditie\\";
            LoadProp(Prop(f, "dianshi", false));
            for (const char* name : {"die1", "die2", "diguang", "fushou1", "fushou2", "guangquan", "laba1", "laba2",
                                     "sky", "zhan", "zhuzi"})
                LoadProp(Prop(f, name, true));
            AddList(StagePack(f + "dianshi.bin"), SceneNames("dianshi%03d.dds", 1, 30));
            // The three arrays run in parallel, and the count passed to CreateCrowd must match
            // their length. Entry 0 is kind 0 at (-110.5, -2, 176) with a turn of -0.349.
            // Reordering one array alone would mix up the figures.
            const uint8_t kinds[10] = {0, 2, 1, 3, 0, 1, 2, 1, 3, 4};
            const float at[10][3] = {{-110.5f, -2, 176}, {-140, -2, 30}, {-123, -2, 140}, {-81, -2, 160},
                                     {71, -2, 178},      {100, -2, 181}, {132, -2, 132},  {141, -2, 95},
                                     {150, -2, 45},      {-164.8f, -2, 107}};
            const float turn[10] = {-0.349f, -1.396f, -0.524f, -0.436f, 0.436f, 0.524f, 0.524f, 0.873f, 0.611f, -0.995f};
            CreateCrowd(kinds, 10, at, turn);
            return;
        }
        case 18: {
            const std::string f = "18_Boat\\";
            LoadProp(Prop(f, "beijing", true));
            LoadProp(Prop(f, "guajian1", true));
            LoadProp(Prop(f, "guajian2", true));
            LoadProp(Prop(f, "nihong", false));
            LoadProp(Prop(f, "qiao", true));
            for (const char* name : {"boat_screen", "shuimo", "water", "zhuandeng"}) LoadProp(Prop(f, name, false));
            AddList(StagePack(f + "nihong.bin"), SceneNames("nihong%03d.dds", 1, 12));
            AddList(StagePack(f + "boat_screen.bin"), SceneNames("boat_screen%03d.dds", 1, 4));
            AddList(StagePack(f + "shuimo.bin"), SceneNames("shuimo%03d.dds", 1, 5));
            AddList(StagePack(f + "water.bin"), SceneNames("water%03d.dds", 1, 10));
            // Parallel arrays again, for nine figures. The first four stand at height -15, the
            // other five at 115 or 120 with no turn.
            const uint8_t kinds[9] = {2, 1, 1, 0, 0, 3, 1, 0, 1};
            const float at[9][3] = {{-175, -15, 148}, {-182, -15, 227}, {175, -15, 120}, {172, -15, 230}, {44, 120, 345},
                                    {-38, 120, 341},  {-112, 120, 335}, {-5, 115, 392},  {88, 115, 388}};
            const float turn[9] = {-1.047f, -0.524f, 0, 0.524f, 0, 0, 0, 0, 0};
            CreateCrowd(kinds, 9, at, turn);
            return;
        }
        case 19: {
            const std::string f = "pk\\";
            // Collects 17 names in loading order, guang1 to guang4, laba1 to laba11, shan and
            // zhuan, so that one loop can give them all the same root setting.
            StageNameList names = SceneNames("guang%d", 1, 4);
            for (const std::string& n : SceneNames("laba%d", 1, 11)) names.push_back(n);
            names.push_back("shan");
            names.push_back("zhuan");
            // The duel stage hangs its props in the world itself.
            for (const std::string& name : names) {
                PropFiles prop = Prop(f, name, name != "shan");
                prop.sceneManagerRoot = true;
                LoadProp(prop);
            }
            AddList(StagePack(f + "shan.bin"), SceneNames("Pkobj_deng_%03d.dds", 1, 3));
            return;
        }
        case 20: {
            const std::string f = "19_subway\\";
            // The props start with tv but their pack files with vt, hence the replaced path: tv1
            // is read from vt1.bin. Of the two, tv6 alone gets a picture list.
            for (const char* screen : {"1", "6"}) {
                PropFiles prop = Prop(f, std::string("tv") + screen, false);
                prop.pack = StagePack(f + "vt" + screen + ".bin");
                LoadProp(prop);
            }
            LoadProp(Prop(f, "SUBWAY04", false));
            AddList(StagePack(f + "vt6.bin"), SceneNames("19_subway_vt6%02d.dds", 1, 24));
            return;
        }
        case 21: {
            const std::string f = "saloon\\";
            // The pack file is just the number inside a subfolder, while the prop keeps its full
            // name: laba3 comes from 3.bin in the laba folder.
            for (int i = 1; i <= 12; ++i) {
                PropFiles prop = Prop(f, "laba" + std::to_string(i), true);
                prop.pack = StagePack(f + "laba\\" + std::to_string(i) + ".bin");
                LoadProp(prop);
            }
            for (int i = 1; i <= 12; ++i) {
                PropFiles prop = Prop(f, "deng" + std::to_string(i), false);
                prop.pack = StagePack(f + "deng\\" + std::to_string(i) + ".bin");
                LoadProp(prop);
            }
            LoadProp(Prop(f, "zhumen", true));
            // Both entries name the same picture, so stepping through the list shows no change.
            // Only the pack of deng1 gets a list.
            AddList(StagePack(f + "deng\\1.bin"), {"saloon_001.dds", "saloon_001.dds"});
            return;
        }
        case 22: {
            const std::string f = "fenmu\\";
            // Returns the description instead of loading it, because lanhuo must still be altered
            // before its load. Pack and part names do not correspond in this scene: laba11 lies in
            // gui.bin.
            auto in = [&](const char* pack, const char* name, bool animated) {
                PropFiles prop = Prop(f, name, animated);
                prop.pack = StagePack(f + pack);
                return prop;
            };
            LoadProp(in("dong1.bin", "guang4", false));
            LoadProp(in("gui.bin", "laba11", true));
            PropFiles lanhuo = in("lanhuo.bin", "shan", false);
            // Loaded but not attached to the scene. It still takes its place in the object order,
            // third in this scene, so the props behind it keep their numbers.
            lanhuo.attach = false;
            LoadProp(lanhuo);
            LoadProp(in("gui2.bin", "laba12", true));
            for (const char* name : {"sheguang", "sheguang2", "sheguang3"}) LoadProp(Prop(f, name, true));
            LoadProp(in("dong2.bin", "donghua2", false));
            AddList(StagePack(f + "dong1.bin"), {"FenMuobj_Dong_mubei01_.dds", "FenMuobj_Dong_mubei02_.dds"});
            AddList(StagePack(f + "dong2.bin"), {"FenMuobj_Dong2_mubei01_.dds", "FenMuobj_Dong2_mubei02_.dds"});
            AddList(StagePack(f + "gui.bin"), {"FenMuobj_gui_gui01_.dds", "FenMuobj_gui_gui02_.dds"});
            {
                CSceneLoader& loader = SceneLoader();
                // These three pictures go one by one into m_pictures instead of through AddList,
                // so the pack must be selected and reset by hand around the loop. LoadPic gets
                // just a file name and depends on that selection.
                loader.SelectPack(StagePack(f + "lanhuo.bin"));
                for (const std::string& name : SceneNames("FenMuobj_lanhuo_%02d_.tga", 1, 3))
                    m_pictures.push_back(loader.LoadPic(name));
                loader.ResetPack();
            }
            AddList(StagePack(f + "gui2.bin"), {"FenMuobj_gui2_gui01_.dds", "FenMuobj_gui2_gui02_.dds"});
            LoadGlowPicture("03_.tga");
            AddGlowSet(-163.43f, 40, 135.51f, 100);
            AddGlowSet(-11.6f, 30, 200.11f, 100);
            AddGlowSet(182.96f, 28, 21.6f, 100);
            return;
        }
        case 23: {
            const std::string f = "jiaoshi\\";
            LoadProp(Prop(f, "chuanghu", false));
            LoadProp(Prop(f, "chuanghufanse", false));
            // Here too the generated names are props, laba1 to laba10, each loaded with its own
            // motion.
            for (const std::string& name : SceneNames("laba%d", 1, 10)) LoadProp(Prop(f, name, true));
            return;
        }
        case 24: {
            const std::string f = "xuejing\\";
            LoadProp(Prop(f, "donghua", true));
            LoadProp(Prop(f, "biaodonghua", false));
            AddList(StagePack(f + "biaodonghua.bin"), SceneNames("Xuejing_Donghua_biao%02d_.dds", 1, 5));
            LoadGlowPicture("guang_.tga");
            AddGlowSet(432.109f, 210.371f, -3.208f, 200);
            AddGlowSet(-498.497f, 212.36f, 192.66f, 200);
            AddGlowSet(75.41f, 213.7f, 314.22f, 200);
            return;
        }
        case 25: {
            const std::string f = "chuntian\\";
            // Unlike the helper of scene 22, this one loads at once, as no prop here needs a
            // further change.
            auto in = [&](const char* pack, const char* name, bool animated) {
                PropFiles prop = Prop(f, name, animated);
                prop.pack = StagePack(f + pack);
                LoadProp(prop);
            };
            in("donghua.bin", "chuntiandonghua", false);
            in("huteidonghua.bin", "hudeichuntiandonghua", true);
            in("hudiedonghua2.bin", "hudeichuntiandonghua2", true);
            in("hudiedonghua3.bin", "hudeichuntiandonghua3", true);
            in("hudiedonghua4.bin", "hudeichuntiandonghua4", true);
            in("caodonghua.bin", "caochuntiandonghua", true);
            // Each of the four packs has its own range of picture numbers, four names long: 10 to
            // 13, 20 to 23, 30 to 33 and 40 to 43. Pack and range must stay paired.
            AddList(StagePack(f + "huteidonghua.bin"), SceneNames("chuntian_hudei%d.dds", 10, 13));
            AddList(StagePack(f + "hudiedonghua2.bin"), SceneNames("chuntian_hudei%d.dds", 20, 23));
            AddList(StagePack(f + "hudiedonghua3.bin"), SceneNames("chuntian_hudei%d.dds", 30, 33));
            AddList(StagePack(f + "hudiedonghua4.bin"), SceneNames("chuntian_hudei%d.dds", 40, 43));
            return;
        }
        case 26: {
            const std::string f = "lanqiuchang\\";
            // The order of names becomes the object order: che at 0 to 3, deng at 4 to 6, huo at
            // 7, laba at 8 to 11 and xiaodeng at 12.
            StageNameList names = SceneNames("che%d", 1, 4);
            for (const std::string& n : SceneNames("deng%d", 1, 3)) names.push_back(n);
            names.push_back("huo");
            for (const std::string& n : SceneNames("laba%d", 1, 4)) names.push_back(n);
            names.push_back("xiaodeng");
            // huo and xiaodeng are loaded without motion and are the two that get picture lists.
            for (const std::string& name : names) LoadProp(Prop(f, name, name != "huo" && name != "xiaodeng"));
            AddList(StagePack(f + "huo.bin"), SceneNames("lanqiuchang_huo%03d.dds", 1, 9));
            AddList(StagePack(f + "xiaodeng.bin"), SceneNames("lanqiuchang_xiaodeng%03d.dds", 1, 3));
            return;
        }
        case 28: {
            const std::string f = "niaochao\\";
            LoadProp(Prop(f, "chuan", true));
            for (int i = 1; i <= 4; ++i) {
                PropFiles prop = Prop(f, "deng" + std::to_string(i), false);
                // The mesh file has a trailing underscore that the prop name lacks, so only the
                // mesh is replaced: deng1 uses deng1_.msh.
                prop.mesh = "deng" + std::to_string(i) + "_.msh";
                LoadProp(prop);
            }
            LoadProp(Prop(f, "feichuan", true));
            PropFiles fountain = Prop(f, "pengshui", false);
            fountain.mesh = "pengshui_.msh";
            LoadProp(fountain);
            // 001_.dds opens all four lists, but each list looks it up in its own pack. The first
            // two lists hold three names, the other two hold two.
            AddList(StagePack(f + "deng1.bin"), {"001_.dds", "niaochao_deng1002_.dds", "niaochao_deng1003_.dds"});
            AddList(StagePack(f + "deng2.bin"), {"001_.dds", "niaochao_deng2002_.dds", "niaochao_deng2003_.dds"});
            AddList(StagePack(f + "deng3.bin"), {"001_.dds", "niaochao_deng3002_.dds"});
            AddList(StagePack(f + "deng4.bin"), {"001_.dds", "niaochao_deng4002_.dds"});
            LoadGlowPicture("guang_.tga");
            AddGlowSet(468.834f, 137.709f, 467.449f, 100);
            AddGlowSet(-185.057f, 131.23f, 463.951f, 100);
            AddGlowSet(-269.018f, 163.505f, -180.453f, 100);
            AddGlowSet(243.408f, 125.984f, -48.953f, 100);
            PlayEffect(m_stageEffects[0], 71, 2, 0);
            for (C3DEft& beam : m_sixEffects) PlayEffect(beam, 72, 2, 0);
            // Matches the single m_stageEffects entry started above; the beams in m_sixEffects are
            // not part of this number.
            m_nStageEffectsStarted = 1;
            return;
        }
        case 29: {
            const std::string f = "jiku\\";
            LoadProp(Prop(f, "jiuba", false));
            LoadProp(Prop(f, "pingmu", false));
            // The first picture has a name outside the numbered pattern, so it is put in front by
            // hand; with 0002_ to 0008_ the list holds eight.
            StageNameList frames{"00014.dds"};
            for (const std::string& n : SceneNames("%04d_.dds", 2, 8)) frames.push_back(n);
            AddList(StagePack(f + "jiuba.bin"), frames);
            // The table must have its ten entries before the loop, which starts only what it finds
            // there.
            ResizeEffects(10);
            for (C3DEft& effect : m_effects) PlayEffect(effect, 80, 1, 0);
            return;
        }
        case 30: {
            PropFiles prop = Prop("katonggonglu\\", "kongtongfengche", true);
            // The pack has a different name from the parts inside it, so the path built from the
            // prop name is replaced before loading.
            prop.pack = StagePack("katonggonglu\\fengchedonghua.bin");
            LoadProp(prop);
            return;
        }
        default: return;
    }
}
