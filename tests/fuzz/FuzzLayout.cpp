// A layout's XML through the builder, as a screen and as a window, on the null device; the
// controls it builds are then updated and drawn once and deleted.
#include "2DControl/CtlStatic.h"
#include "2DControl/XMLInterfacePharse.h"
#include "CtlTestUtil.h"
#include "DialogLayouts.h"
#include "FuzzTarget.h"
#include "LayoutFixture.h"
#include "Render2DEnv.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

struct FuzzLayoutWorld {
    Render2DEnv env;
    UiClock clock;
};

void FuzzLayoutRun(const uint8_t* data, size_t size) {
    FuzzLayoutWorld& world = FuzzKeep<FuzzLayoutWorld>();
    FuzzInput in(data, size);
    const bool asWindow = in.Byte() & 1;
    FuzzWriteFile("Datas/UI/Fuzz/f.xml", in.Rest());
    SelectPack("Datas\\UI.bin");
    RecordingRegistry registry;
    Ctl2D::CCtlStatic root;
    Ctl2D::CXMLInterfacePharse builder(&registry);
    try {
        if (asWindow)
            builder.CreateWindow(&root, "Fuzz\\f.xml");
        else
            builder.CreateScreen(&root, "Fuzz\\f.xml");
    } catch (const CVogException&) {
        return;  // a bad layout is a raised error, by rule
    }
    world.clock.Step(20);
    root.Update();
    root.Render();
}

FuzzSeeds FuzzLayoutSeeds() {
    FuzzSeeds seeds;
    seeds.push_back('\0' + ScreenXml(WindowElement("Main", 10, 20, 300, 200,
                                                   WindowElement("Inner", 5, 6, 50, 40) +
                                                       "<Window x=\"1\" y=\"1\" w=\"2\" h=\"2\"/>"),
                                     "name=\"Root\""));
    for (const auto& [name, xml] : GlobalDialogLayouts()) seeds.push_back(std::string(1, '\1') + xml);
    return seeds;
}

void FuzzLayoutSetup() { FuzzKeep<FuzzLayoutWorld>(); }

LUMEN_FUZZ_TARGET(FuzzLayoutRun, FuzzLayoutSeeds, FuzzLayoutSetup);

}  // namespace
