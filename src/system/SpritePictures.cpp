#include "system/SpritePictures.h"

#include "system/TextureMgr.h"

SpritePictureSize GetSpritePictureSize(uint32_t picture) {
    SpritePictureSize size;
    if (picture == 0 || g_pTextureMgr == nullptr) return size;
    size.texWidth = g_pTextureMgr->GetTextureWidth(picture);
    size.texHeight = g_pTextureMgr->GetTextureHeight(picture);
    size.imageWidth = g_pTextureMgr->GetImageWidth(picture);
    size.imageHeight = g_pTextureMgr->GetImageHeight(picture);
    return size;
}

bool GetSpritePictureFrame(const char*, SpritePictureFrame*) { return false; }
