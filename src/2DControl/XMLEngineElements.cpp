// The elements whose controls carry an engine of their own: Movie, WebBrowse, BeatupWormNoteShow
// and the avatar view AvtShow.
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlBeatupNote.h"
#include "2DControl/CtlMovie.h"
#include "2DControl/CtlWebBrowse.h"
#include "2DControl/XMLInterfacePharse.h"
#include "system/UIPicMngr.h"

namespace Ctl2D {

namespace {

// Each creator passes its own one of these names to the raising readers, because the file and line
// a raise records lie in the builder and cannot tell which element was being read.
const char* const kMovieFn = "Ctl2D::CXMLInterfacePharse::CreateMovie";
const char* const kWebFn = "Ctl2D::CXMLInterfacePharse::CreateWebBrowse";
const char* const kBeatupFn = "Ctl2D::CXMLInterfacePharse::CreateBeatupNote";
// There is no %s in this text, so FillValue returns it unchanged: a bad offsetL of "abc" raises
// just "type error", without the attribute's name or value.
const char* const kTypeError = "type error";

// A movie needs the picture set it shows; it has no tooltip.
CCtlBase* CreateMovie(CXMLInterfacePharse& builder, const plat::CXmlNode& attrs, CCtlBase* parent) {
    plat::RECT rect;
    // An incomplete or malformed rectangle is a quiet failure, yet the null still makes BuildTree
    // stop the whole layout.
    if (!builder.ReadRect(attrs, rect)) return nullptr;
    auto movie = std::make_unique<CCtlMovie>();
    std::string name;
    if (builder.ReadName(attrs, name)) movie->SetName(name);
    std::string background, file;
    const bool hasBackground = builder.ReadPicture(attrs, "background", background);
    // The missing file name is checked before hasBackground is used, so an element lacking both
    // attributes raises here and does not return null. RaiseText never returns, so Create below
    // sees a file name that was read.
    if (!builder.ReadText(attrs, "moviename", file)) builder.RaiseText(kMovieFn, "xml error at moviename must exist");
    if (!hasBackground || !movie->Create(background.c_str(), file.c_str(), &rect, parent)) return nullptr;
    // Until this point the unique_ptr deletes the movie on a null return or a raise. After it the
    // raw pointer belongs to the caller's side.
    return movie.release();
}

// The web control has no tooltip and no background.
CCtlBase* CreateWebBrowse(CXMLInterfacePharse& builder, const plat::CXmlNode& attrs, CCtlBase* parent) {
    plat::RECT rect;
    if (!builder.ReadRect(attrs, rect)) return nullptr;
    auto web = std::make_unique<CCtlWebBrowse>();
    std::string name;
    if (builder.ReadName(attrs, name)) web->SetName(name);
    std::string url;
    // A missing url raises while the control is still held by the unique_ptr, so it is deleted
    // during unwinding and Detach is not called on that path.
    if (!builder.ReadText(attrs, "url", url)) builder.RaiseText(kWebFn, "xml error at url must exist");
    if (!web->Create(url, &rect, parent)) {
        // Detach has to come before the return, since leaving the scope deletes the control.
        web->Detach();
        return nullptr;
    }
    return web.release();
}

// The worm pictures live in the MiniGame set whatever folder the layout is in.
void ReadWormFrames(CXMLInterfacePharse& builder, const plat::CXmlNode& attrs, const char* name,
                    std::vector<PicRecord>& frames) {
    std::string style;
    // A missing style attribute, or no picture manager, leaves the frame list as it was. The
    // lookup's outcome is not checked either, so a style without pictures does not fail the
    // element.
    if (!builder.ReadText(attrs, name, style) || g_pUIPicMgr == nullptr) return;
    g_pUIPicMgr->GetPic("MiniGame\\" + style, &frames);
}

// Offsets, centre lines and frames are set before Create, while the notes file, speed, column and
// animation settings follow it. Keep each attribute on its side of that call when adding one.
CCtlBase* CreateBeatupNote(CXMLInterfacePharse& builder, const plat::CXmlNode& attrs, CCtlBase* parent) {
    plat::RECT rect;
    if (!builder.ReadRect(attrs, rect)) return nullptr;
    auto lane = std::make_unique<CCtlBeatupWormNoteShow>();
    std::string name;
    if (builder.ReadName(attrs, name)) lane->SetName(name);
    std::string background;
    builder.ReadPicture(attrs, "background", background);
    ReadWormFrames(builder, attrs, "notestyle", lane->StyleFrames());
    ReadWormFrames(builder, attrs, "notestyle_ref", lane->BeatenFrames());
    // One variable serves all the float attributes. That works because a reader returns false for
    // an absent attribute and the setter is then skipped, so a value left from the previous
    // attribute is never applied.
    float value = 0.0f;
    if (builder.ReadFloat(attrs, "offsetL", value, kBeatupFn, kTypeError)) lane->SetOffsetL(value);
    if (builder.ReadFloat(attrs, "offsetR", value, kBeatupFn, kTypeError)) lane->SetOffsetR(value);
    if (builder.ReadFloat(attrs, "CenterLineL", value, kBeatupFn, kTypeError)) lane->SetCenterLineL(value);
    if (builder.ReadFloat(attrs, "CenterLineR", value, kBeatupFn, kTypeError)) lane->SetCenterLineR(value);
    if (!lane->Create(background.empty() ? nullptr : background.c_str(), &rect, parent, -1)) return nullptr;
    // From here the parent owns the panel, also when a later attribute raises.
    CCtlBeatupWormNoteShow* panel = lane.get();
    // Without a parent the unique_ptr keeps ownership, so a raise from the readers below still
    // deletes the panel.
    if (parent != nullptr) lane.release();
    std::string notes;
    if (builder.ReadText(attrs, "notesfile", notes)) panel->LoadNotesFile(notes.c_str());
    if (builder.ReadFloat(attrs, "speed", value, kBeatupFn, kTypeError)) panel->SetSpeed(value);
    if (builder.ReadFloat(attrs, "factor", value, kBeatupFn, kTypeError)) panel->SetFactor(value);
    uint32_t count = 0;
    if (builder.ReadUInt(attrs, "columnwidth", count, kBeatupFn, kTypeError))
        panel->SetColumnWidth(static_cast<int32_t>(count));
    if (builder.ReadUInt(attrs, "columnheight", count, kBeatupFn, kTypeError))
        panel->SetColumnHeight(static_cast<int32_t>(count));
    int32_t frames = 0;
    if (builder.ReadInt(attrs, "TexEachAni", frames, kBeatupFn, kTypeError)) panel->SetTexEachAni(frames);
    if (builder.ReadInt(attrs, "TexEachAniRef", frames, kBeatupFn, kTypeError)) panel->SetTexEachAniRef(frames);
    if (builder.ReadUInt(attrs, "AniInterval", count, kBeatupFn, kTypeError)) panel->SetAniInterval(count);
    // With a parent the pointer was already given up and this does nothing. Without one, this is
    // where the panel passes to the caller.
    lane.release();
    return panel;
}

// Name, tooltip window and background picture; its children are ignored.
CCtlBase* CreateAvtShow(CXMLInterfacePharse& builder, const plat::CXmlNode& attrs, CCtlBase* parent) {
    auto view = std::make_unique<CCtlAvtShow>();
    plat::RECT rect;
    std::string background;
    if (!builder.ReadCommon(attrs, view.get(), rect, background)) return nullptr;
    if (!view->Create(background.empty() ? nullptr : background.c_str(), &rect, parent)) return nullptr;
    return view.release();
}

}  // namespace

// All four are registered as Ignored, so BuildTree does not descend into them and elements nested
// inside them create no controls.
void RegisterEngineElements(CXMLInterfacePharse& builder) {
    builder.RegisterElement("AvtShow", &CreateAvtShow, ElementChildren::Ignored);
    builder.RegisterElement("Movie", &CreateMovie, ElementChildren::Ignored);
    builder.RegisterElement("WebBrowse", &CreateWebBrowse, ElementChildren::Ignored);
    builder.RegisterElement("BeatupWormNoteShow", &CreateBeatupNote, ElementChildren::Ignored);
}

}  // namespace Ctl2D
