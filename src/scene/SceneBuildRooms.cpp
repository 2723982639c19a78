// What the builder loads for the later stages, the candy and wedding rooms, the waiting rooms,
// the star-agency floors and the holiday rooms (scenes 31 to 62 and 256).
#include "scene/Scene.h"

#include "system/EntityNode.h"
#include "system/ModelNode.h"

namespace {

// Loads the props, texture lists and effects of one scene, chosen by m_nSceneId in a single switch
// whose cases stand alone and return. One local helper describes a prop whose pack file is named
// differently from its parts; another sizes the effect table and places sparkles from a fixed
// table. Within a case the props are loaded first, and a texture list then names the pack of a
// prop by the same path.
std::string RoomPack(const std::string& path) { return SCENE_PROP_FOLDER + path; }

// A position and a single scale, which BuildRoomsAndSpecials repeats on all three axes so that the
// sparkle keeps its proportions.
struct RoomSparkle {
    float x, y, z, scale;
};
// Six sparkles for scene 46. The caller takes the length with std::size, so rows can be added
// without changing a count elsewhere.
const RoomSparkle kSparklesA[] = {{66, 193, 213, 20},   {126, 182, 220, 10}, {62, 174, 207, 20},
                                  {-115, 186, 223, 10}, {-118, 41, 160, 20}, {194, 47, 217, 20}};
const RoomSparkle kSparklesB[] = {{5, 117, -75, 10},  {-23, 113, -72, 10}, {56, 112, -76, 10}, {65, 102, -71, 10},
                                  {86, 85, -75, 5},   {-60, 101, -75, 5},  {-75, 81, -76, 5}};
const RoomSparkle kSparklesC[] = {{-5, 130, 40, 15},    {-20, 135, 27, 15},  {15, 140, 36, 10},
                                  {100, 126, -133, 5},  {75, 120, -133, 6},  {-88, 118, -127, 6},
                                  {-110, 123, -135, 5}, {-96, 47, -215, 5},  {99, 45, -220, 5}};

}  // namespace

void CScene::BuildRoomsAndSpecials() {
    // The parts are named by name, the pack file by pack. Scenes 45 and 54 need this, as their
    // Room_scene lies in lang.bin. An empty folder, as in scenes 34 and 44, puts the pack directly
    // in the prop folder.
    auto in = [](const std::string& folder, const std::string& pack, const std::string& name, bool animated) {
        PropFiles prop = Prop(folder, name, animated);
        prop.pack = RoomPack(folder + pack);
        return prop;
    };
    // Sizes m_effects to the row count first, since the loop writes entries by index: six rows
    // fill entries 0 to 5. Each effect is started and then placed.
    auto sparkles = [this](const RoomSparkle* table, size_t count) {
        ResizeEffects(count);
        for (size_t k = 0; k < count; ++k) {
            PlayEffect(m_effects[k], 87, 2, 0);
            m_effects[k].SetTransform(table[k].x, table[k].y, table[k].z, 0, 0, 0, table[k].scale, table[k].scale,
                                      table[k].scale);
        }
    };
    switch (m_nSceneId) {
        case 31: {
            const std::string f = "xingkong\\";
            LoadProp(in(f, "donghua.bin", "donghua", false));
            LoadProp(in(f, "lightblue1.bin", "lightblue1", false));
            LoadProp(in(f, "lightblue2.bin", "lightblue2", false));
            AddList(RoomPack(f + "donghua.bin"), SceneNames("xingkong%03d.dds", 1, 4));
            // The prop number and the picture number run together here: the first name is
            // lightblue1001.dds, not picture 1001 of lightblue.
            AddList(RoomPack(f + "lightblue1.bin"), SceneNames("lightblue1%03d.dds", 1, 3));
            AddList(RoomPack(f + "lightblue2.bin"), SceneNames("lightblue2%03d.dds", 1, 3));
            return;
        }
        case 32:
            LoadProp(Prop("XinZuo\\", "water", false));
            LoadProp(Prop("XinZuo\\", "lawn", false));
            return;
        case 34:
            LoadProp(in("", "mapobj_34.bin", "donghua", false));
            AddList(RoomPack("mapobj_34.bin"), {"shengdan_1.dds", "shengdan_2.dds"});
            return;
        case 36:
            // This scene loads no props; it starts three different effects and leaves any further
            // entries of m_sixEffects alone.
            PlayEffect(m_sixEffects[0], 341, 2, 0);
            PlayEffect(m_sixEffects[1], 342, 2, 0);
            PlayEffect(m_sixEffects[2], 343, 2, 0);
            return;
        case 37: {
            const std::string f = "xuhuan\\";
            LoadProp(Prop(f, "feichuan", true));
            LoadProp(Prop(f, "guanghuan", true));
            LoadProp(Prop(f, "muxing", false));
            LoadProp(in(f, "pingmu01.bin", "pingmu1", false));
            LoadProp(in(f, "pingmu02.bin", "pingmu2", false));
            LoadProp(in(f, "pingmu03.bin", "pingmu3", true));
            LoadProp(Prop(f, "shuixing", false));
            LoadProp(Prop(f, "feichuan2", true));
            // Only the first two screens get picture lists, of eight and nine names; the third is
            // loaded as animated instead.
            AddList(RoomPack(f + "pingmu01.bin"), SceneNames("Xuhuan%d.dds", 1, 8));
            AddList(RoomPack(f + "pingmu02.bin"), SceneNames("Xuhuan_pingmu%d.dds", 21, 29));
            return;
        }
        case 38:
            for (const char* fire : {"MonsterFire1", "MonsterFire2"}) {
                // The returned number indexes m_objects at once, so the load must have succeeded
                // and made a node.
                const int32_t object = LoadProp(Prop("", fire, false));
                CModelNode* model = m_objects[static_cast<size_t>(object)].node->GetModel();
                // Adds the fire's colour to what is behind it, so black parts stay invisible. This
                // sets the model alone, while SetModelBlend would also change the subset nodes.
                model->m_eBlendSrc = RBF_ONE;
                model->m_eBlendDst = RBF_ONE;
                model->m_nQueueIndex = 2;
            }
            AddList(RoomPack("MonsterFire2.bin"), SceneNames("MonsterFire%d.dds", 1, 10));
            return;
        case 44: LoadProp(in("", "candynormal.bin", "Room_scene", false)); return;
        case 45: {
            const std::string f = "candynight\\";
            // deng is loaded first here but last in scene 54, so code that finds props by number
            // cannot treat the two scenes alike.
            LoadProp(Prop(f, "deng", false));
            LoadProp(in(f, "lang.bin", "Room_scene", false));
            for (const char* name : {"tang1", "tang2", "xin"}) LoadProp(Prop(f, name, false));
            AddList(RoomPack(f + "deng.bin"), SceneNames("deng%03d.dds", 1, 6));
            AddList(RoomPack(f + "tang1.bin"), SceneNames("tang1%03d.dds", 1, 4));
            AddList(RoomPack(f + "tang2.bin"), SceneNames("tang2%03d.dds", 1, 18));
            AddList(RoomPack(f + "xin.bin"), SceneNames("xin%03d.dds", 1, 3));
            return;
        }
        case 46:
            LoadProp(in("MerryRoomA\\", "hunli_A.bin", "hunliA", false));
            sparkles(kSparklesA, std::size(kSparklesA));
            return;
        case 47:
            LoadProp(in("MerryRoomB\\", "hunli_B.bin", "hunliB", false));
            LoadProp(in("MerryRoomB\\", "hunli_Bhua.bin", "hunliBhua", false));
            sparkles(kSparklesB, std::size(kSparklesB));
            return;
        case 48:
            LoadProp(in("MerryRoomC\\", "hunli_C.bin", "hunliC", false));
            LoadProp(in("MerryRoomC\\", "hunli_Chua.bin", "hunliChua", false));
            sparkles(kSparklesC, std::size(kSparklesC));
            return;
        case 52:
        case 53: {
            // The stage platform shows only in rooms of mode 6; it stays in the object table.
            const int32_t stage = LoadProp(in("Room_obj\\", "taizi.bin", "taizi", false));
            if (m_room.roomMode != 6) DetachObject(stage);
            PlayEffect(m_roomEffect, 194, 1, 1);
            // The effect runs whatever the room mode is, placed just above height 0 at scale 35.
            m_roomEffect.SetTransform(-65, 0.2f, -80, 0, 0, 0, 35, 35, 35);
            return;
        }
        case 54: {
            const std::string f = "Room_night_obj\\";
            LoadProp(in(f, "lang.bin", "Room_scene", false));
            for (const char* name : {"tang1", "tang2", "xin", "deng"}) LoadProp(Prop(f, name, false));
            AddList(RoomPack(f + "tang1.bin"), SceneNames("tang1%03d.dds", 1, 4));
            AddList(RoomPack(f + "tang2.bin"), SceneNames("tang2%03d.dds", 1, 18));
            // Nine entries from three pictures: xin001 fills the first six, then 003, 002 and 003
            // follow, so the picture rests for two thirds of the list.
            AddList(RoomPack(f + "xin.bin"), {"xin001.dds", "xin001.dds", "xin001.dds", "xin001.dds", "xin001.dds",
                                              "xin001.dds", "xin003.dds", "xin002.dds", "xin003.dds"});
            AddList(RoomPack(f + "deng.bin"), SceneNames("deng%03d.dds", 1, 6));
            return;
        }
        case 55:
        case 56:
        case 57:
        case 58:
        case 59: {
            const std::string f = "DodozStar\\";
            struct Floor {
                const char* pack;
                const char* name;
            };
            // Indexed by scene number minus 55. Scene 57 takes entry 2 with four props, and the
            // shared tree makes five. The tree is loaded last, so its object number varies with
            // the floor.
            static const std::vector<Floor> floors[5] = {
                {{"ware1.bin", "star"}},
                {{"ware2_1.bin", "Mword"}, {"ware2_2.bin", "Film"}},
                {{"ware3_1.bin", "Laba1"}, {"ware3_2.bin", "Laba2"}, {"ware3_3.bin", "Laba3"}, {"ware3_4.bin", "Door"}},
                {{"ware4_1.bin", "Ball"}, {"ware4_2.bin", "Camera"}},
                {{"ware5_1.bin", "Ball"}, {"ware5_2.bin", "Star"}},
            };
            for (const Floor& prop : floors[m_nSceneId - 55]) LoadProp(in(f, prop.pack, prop.name, true));
            LoadProp(in(f, "ware_tree.bin", "tree", true));
            return;
        }
        case 256: {
            const std::string f = "wutai\\";
            LoadProp(Prop(f, "BEIJINGBAN", false));
            LoadProp(Prop(f, "bujingdonghua", false));
            LoadProp(Prop(f, "dengdai1", true));
            LoadProp(Prop(f, "dengdai2", true));
            // SceneNames supplies prop names here, not picture files: diannaodeng1 to
            // diannaodeng4. They follow the first four props in object order, and laba1 to laba8
            // come last.
            for (const std::string& name : SceneNames("diannaodeng%d", 1, 4)) LoadProp(Prop(f, name, true));
            for (const char* name : {"guanzhongdonghua", "hongqiudaoying", "hongqiunei", "hongqiuwai"})
                LoadProp(Prop(f, name, false));
            for (const std::string& name : SceneNames("laba%d", 1, 8)) LoadProp(Prop(f, name, true));
            // Three of the props without motion get picture lists; the three hongqiu props have no
            // motion either but get none.
            AddList(RoomPack(f + "BEIJINGBAN.bin"), SceneNames("beijingban%03d.dds", 1, 6));
            AddList(RoomPack(f + "bujingdonghua.bin"), SceneNames("bujing%03d.dds", 1, 8));
            AddList(RoomPack(f + "guanzhongdonghua.bin"), SceneNames("guanzhong%03d.dds", 1, 4));
            return;
        }
        default: return;  // 33, 35, 42-43, 51, 60-62, 257 and the wedding stage: the model only
    }
}
