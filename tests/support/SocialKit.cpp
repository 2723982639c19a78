/*
 * Builds a screen with the social lists and panel on the UI kit, fills it with players and
 * messages, and reads back what the lists and the message box show. The constructor registers the
 * layouts and then creates the dialog screen from them. Player and Deliver change the state behind
 * the lists; Names, Cell and BoxText report it as plain values, with marker texts for what is
 * absent. The two free functions at the end compose server messages that can be passed to Deliver.
 */
#include "SocialKit.h"

#include <cstring>

#include "2DControl/CtlListCtrl.h"
#include "ChatLayouts.h"
#include "LayoutFixture.h"
#include "SocialLayouts.h"
#include "dialog/LoginDlg.h"
#include "system/PackTable.h"

namespace {

// Names both the layout file given to the kit and the screen created from it, so the two must stay
// the same.
constexpr const char* kSocialKitLayout = "Social\\Lists.xml";

std::vector<std::pair<std::string, std::string>> SocialKitLayouts(SocialForm form) {
    std::vector<std::pair<std::string, std::string>> layouts = {
        {kSocialKitLayout,
         ScreenXml(SocialListsWindow(400, 150, form == SocialForm::Hall) + SocialPanelWindow(620, 20) +
                   LayoutElement("Label", "charduanwei", 620, 320, 120, 18, "labeltext=\"\""))}};
    for (SocialFile& file : SocialPopMenuLayouts()) layouts.push_back(std::move(file));
    return layouts;
}

}  // namespace

SocialKit::SocialKit(SocialForm form) : kit(SocialKitLayouts(form)) {
    host.form = form;
    kit.Enter(16);
    SelectPack("Datas\\UI.bin");
    kit.ui.Mgr().CreateDialogScreen(kSocialKitLayout, false);
    family.m_byMembersMore = 0;
}

// Takes the message by value, so the handlers work on this copy and not on the caller's. The
// player manager goes first, before the handlers that follow.
void SocialKit::Deliver(plat::CMsg msg) {
    kit.players.OnMessage(msg);
    msg.Clear();
    family.OnMessage(msg);
    msg.Clear();
    notices.OnMessage(msg);
    replies.OnMessage(msg);
}

CPlayerInfo& SocialKit::Player(const char* name, uint16_t level, uint8_t gender, uint8_t device, bool inChannel,
                               uint8_t location) {
    CPlayerInfo record;
    record.Clear();
    std::strncpy(record.name, name, sizeof record.name - 1);
    record.statusFlag = device;  // keyboard players join the end of the manager's list
    kit.players.AddPlayer(record, false, false);
    // The fields below are set on the manager's own record, which is also what the caller gets;
    // the local one only served to add the player.
    CPlayerInfo& player = *kit.players.FindPlayer(name);
    player.level = level;
    player.gender = gender;
    player.statusFlag = device;
    player.inChannel = inChannel ? 1 : 0;
    player.roomNumber = location;
    return player;
}

std::vector<std::string> SocialKit::Names(SocialList which) const {
    std::vector<std::string> names;
    Ctl2D::CCtlReportList* list = List(which);
    if (list == nullptr) return {"<no list>"};
    for (int32_t row = 0; row < list->GetRowCount(); ++row) {
        std::string name;
        list->GetItemText(row, 0, name);
        names.push_back(name);
    }
    return names;
}

// Names yields one entry per row in order, so its index is also the list's row. With duplicate
// names the first row wins.
SocialCell SocialKit::Cell(SocialList which, const std::string& name, int column) const {
    SocialCell cell;
    Ctl2D::CCtlReportList* list = List(which);
    const std::vector<std::string> names = Names(which);
    for (size_t row = 0; row < names.size(); ++row) {
        if (names[row] != name) continue;
        const Ctl2D::ListRow* line = list->GetRow(static_cast<int32_t>(row));
        const Ctl2D::ListCell& c = line->cells.at(static_cast<size_t>(column));
        cell.text = c.text;
        cell.picture = c.pictureName;
        cell.colour = c.color;
        return cell;
    }
    cell.text = "<no row>";
    return cell;
}

std::string SocialKit::BoxText() {
    CNoticeDlg* box = kit.ui.Mgr().GetMessageBox();
    return box ? box->GetText() : "<no box>";
}

void SocialKit::Answer(const char* button) {
    kit.Click(button);
    kit.Frames(1);
}

plat::CMsg SocialUserList(const std::vector<std::string>& names, uint8_t more, uint16_t level) {
    plat::CMsg msg(2011);
    msg << static_cast<int32_t>(names.size()) << more;
    for (const std::string& name : names)
        msg << name << level << uint8_t{1} << uint8_t{1} << uint8_t{255} << int32_t{0} << uint8_t{0} << uint8_t{0}
            << int32_t{0} << int32_t{0};
    return msg;
}

// The parameter order is not the wire order: gender is written before device, and icon before
// fame.
plat::CMsg SocialArrival(const std::string& name, uint16_t level, uint8_t device, uint32_t fame, uint32_t icon,
                         uint8_t gender) {
    plat::CMsg msg(2026);
    msg << name << level << gender << device << icon << fame << uint8_t{0} << uint8_t{0} << uint32_t{0};
    return msg;
}
