// The 3D side of a screen test: the demo avatar and motion packs (with the tutorial's lesson
// motions) laid in the session's folder, and the resource, scene, camera and motion managers that
// avatars and dancers are made with, and the demo dress tables. Build it after the session.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "DemoTeaching.h"
#include "scene/MotionLib.h"
#include "system/CameraMgr.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"

namespace avatar_stage {

inline void WriteGameFile(const std::string& name, const std::string& bytes) {
    std::string relative = name;
    for (char& c : relative)
        if (c == '\\') c = '/';
    const std::filesystem::path path = std::filesystem::current_path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The packs the avatars and their motions come from, as loose folders below "Datas".
inline void WriteAvatarPacks() {
    for (const auto& files : {AvatarPackFiles(), MotionPackFiles()})
        for (const auto& [name, bytes] : files)
            if (name.rfind("UI\\", 0) != 0) WriteGameFile("Datas\\" + name, bytes);
    for (const auto& [name, bytes] : TeachingPackFiles()) WriteGameFile("Datas\\" + name, bytes);
}

struct AvatarStage {
    // With `companions` the pet, pet-child and other companion packs join the avatars.
    explicit AvatarStage(bool companions = false) {
        WriteAvatarPacks();
        if (companions)
            for (const auto& files : {PetPackFiles(), CompanionPackFiles()})
                for (const auto& [name, bytes] : files) WriteGameFile("Datas\\" + name, bytes);
        cameras.Initialize();
        motions = std::make_unique<CMotionLib>();
        motions->LoadAll();
    }
    ~AvatarStage() {
        if (motions) motions->ReleaseAll();
        scene.ClearScene();
    }
    AvatarStage(const AvatarStage&) = delete;
    AvatarStage& operator=(const AvatarStage&) = delete;

    DemoDressScope dress;  // the items the avatars wear, as the client's dress tables give them
    CResourceMgr resources;
    CSceneMgr scene;
    CCameraMgr cameras;
    std::unique_ptr<CMotionLib> motions;
};

}  // namespace avatar_stage
