// The item catalogue's cache files "iteminfo.dat" and "setinfo.dat", read at start-up and turned
// into the shop lists.
#include "CatalogFixture.h"
#include "FuzzTarget.h"
#include "data/ItemCatalog.h"

namespace {

class FuzzCatalog : public CItemCatalog {
protected:
    void Send(const plat::CMsg&) override {}
};

void FuzzItemCacheRun(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    FuzzWriteFile("cache/iteminfo.dat", in.Part());
    FuzzWriteFile("cache/setinfo.dat", in.Rest());
    FuzzCatalog catalog;
    catalog.SetCacheFolder(FuzzGameFolder() + "/cache");
    catalog.LoadItemInfo();
    catalog.BuildLists();
    catalog.BuildSetLists();
    catalog.SearchByName("a", 0, 0);
}

FuzzSeeds FuzzItemCacheSeeds() {
    // The catalogue writes both files once it has every page.
    FuzzGameFolder();
    FuzzCatalog writer;
    writer.SetCacheFolder(FuzzGameFolder() + "/cache");
    CatalogRow hat;
    hat.itemId = 21001;
    hat.name = "帽子";
    CatalogRow set;
    set.recordId = 2;
    set.itemId = 90001;
    set.name = "套装";
    CatalogSet pieces;
    pieces.setId = 90001;
    pieces.pieces[0] = {21001, 1, -1};
    plat::CMsg page = ItemPageMsg({hat, set});
    writer.OnMessage(page);
    plat::CMsg setPage = SetPageMsg(0, {pieces});
    writer.OnMessage(setPage);
    return {FuzzJoin({FuzzReadFile("cache/iteminfo.dat"), FuzzReadFile("cache/setinfo.dat")})};
}

LUMEN_FUZZ_TARGET(FuzzItemCacheRun, FuzzItemCacheSeeds);

}  // namespace
