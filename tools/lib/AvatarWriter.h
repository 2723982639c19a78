// Generated bodies for avatars, followers and pets: skeletons with the biped's bone names, boxy
// skinned part meshes, procedural motions and small face and skin textures, written with the
// model and picture writers. Used by the demo-folder maker, the scene tests and the benchmarks,
// so all of them see the same files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ModelWriter.h"

// A file of a pack: its archive name ("Avatar\male.hrc") and its bytes.
using PackEntry = std::pair<std::string, std::string>;

// The avatar skeletons "male.hrc" and "female.hrc": Bip01, Bip01_Pelvis, spine, neck, head, arms
// and legs, in bind pose. Standing on y = 0, the woman is about 65 units tall and the man 70, the
// size the avatar views frame. The bones keep the figure's axes (x to its right, y up, z to its
// back) but for Bip01_Spine1, which has a biped's: x up the spine, y to the right, z to the front,
// so the worn items' effects and the followers held on it sit where they would on a biped.
std::vector<HrcBone> AvatarSkeleton(bool male);

// The demo body parts, one per slot 0 to 5 (face, hair, coat, trousers, hands, shoes), each worn
// by the gender's default body item (900001-900006 male, 900007-900012 female).
constexpr int AVATAR_DEMO_PARTS = 6;
std::string AvatarPartFile(int slot, bool male);
std::string AvatarPartMesh(int slot, bool male);
// The same part for a figure of the biped scaled by `scale`; a `texture` other than empty replaces
// the part's own. Slot 50 is a one-piece: the upper and the lower garment in one.
std::string AvatarPartMeshScaled(int slot, bool male, float scale, const std::string& texture = "");
// The mall's coats: the demo coat in eight colours a gender ("shop02_man_coat.msh" on), so that a
// page of the mall's grid shows eight looks.
constexpr int AVATAR_MALL_COATS = 8;
std::string AvatarMallCoatFile(int index, bool male);
// The mall's one-piece dress of a gender (its name gives it the one-piece slot code).
std::string AvatarOnePieceFile(bool male);

// Motions for the avatar skeletons; each loops over its duration.
enum class AvatarMove { Idle, Walk, Dance, Wave, Win, Lose, Sit };
std::string AvatarMotion(AvatarMove move, bool male);

// A follower: wings on three bones ("wings.hrc", "wings.msh") with a flapping motion.
std::vector<HrcBone> WingsSkeleton();
std::string WingsMesh();
std::string WingsMotion();

// Follower items of the demo: wings (21089, 21090) laid out for the pelvis hold and a tail (7006)
// for the spine hold; their looping motions.
std::vector<HrcBone> FollowerWingsSkeleton();
std::string FollowerWingsMesh();
std::string TailMesh();
std::string AvatarFollowerMotion(bool tail);
// The part the dress table gives those items on the wearer's own skeleton: still wings on the
// back (shown where no follower is built, such as on a shop figure) or the tail's root.
std::string FollowerItemPartMesh(bool tail, bool male);
// The part of an effect-carrying item: the plate on the back of the glowing wings, or the bangle
// on the right wrist whose trail follows the hands.
std::string EffectItemPartMesh(bool bangle, bool male);

// The demo pet (pet id 1000000): a four-legged body with a tail.
std::vector<HrcBone> PetSkeleton();
std::string PetMesh();
enum class PetMove { Wait, Walk, Run, Win, Lose };
std::string PetMotion(PetMove move);

// The files of each pack, ready for the archive writer.
// "Datas\Avatar.bin": both skeletons, the part meshes, the wings, and the skin, face and blink
// textures of every tone.
std::vector<PackEntry> AvatarPackFiles();
// "Datas\Daoju.bin": the stand "daoju.hrc" that the item views load before they show an item.
std::vector<PackEntry> PropPackFiles();
// "Datas\Motion.bin": the demo motions of the idle, walk, dance, emote, win and lose groups, and
// the wings' flap ("wings.mot").
std::vector<PackEntry> MotionPackFiles();
// "Datas\PetAvatar.bin" and "Datas\petmotion.bin": the demo pet and its motions, and the pet
// motion catalogue "petmotion.txt" of the root pack.
// Also the plain pets' figure "chongwu.hrc" with the body and face of pet 1000001 and its head
// ornament.
std::vector<PackEntry> PetPackFiles();
// "Datas\Baby\BabyAvatar.bin" (the girl pet child), "Datas\Baby\ZodiacAngel\Avatar.bin" (angel
// 1051102), "Datas\DodozStarAvatar.bin" (the demo stars' figures and parts) and
// "Datas\customeravatar.bin" (customer figure 0).
std::vector<PackEntry> CompanionPackFiles();
