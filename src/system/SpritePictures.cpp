/*
 * Answers questions about pictures by asking the global texture manager or the global picture-set
 * manager, with a zero size or false when that manager does not exist.
 */
#include "system/SpritePictures.h"

#include "system/TextureMgr.h"
#include "system/UIPicMngr.h"

SpritePictureSize GetSpritePictureSize(uint32_t picture) {
    SpritePictureSize size;
    if (picture == 0 || g_pTextureMgr == nullptr) return size;
    size.texWidth = g_pTextureMgr->GetTextureWidth(picture);
    size.texHeight = g_pTextureMgr->GetTextureHeight(picture);
    size.imageWidth = g_pTextureMgr->GetImageWidth(picture);
    size.imageHeight = g_pTextureMgr->GetImageHeight(picture);
    return size;
}

bool GetSpritePictureFrame(const char* name, SpritePictureFrame* frame) {
    // The caller's frame stays untouched on this path.
    if (name == nullptr || g_pUIPicMgr == nullptr) return false;
    int32_t width = 0;
    int32_t height = 0;
    PicRecord pic = g_pUIPicMgr->GetPicInfo(name, width, height);
    frame->hasRect = pic.rectSet != 0;
    // A record without a rectangle gets the whole image: width 64 and height 32 become 0, 0, 64,
    // 32.
    frame->rect.left = frame->hasRect ? pic.left : 0;
    frame->rect.top = frame->hasRect ? pic.top : 0;
    frame->rect.right = frame->hasRect ? pic.right : width;
    frame->rect.bottom = frame->hasRect ? pic.bottom : height;
    return true;
}
