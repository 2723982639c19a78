// The agency screen's replies about the stars' work: studies, research, productions and their
// speed-up, the agency's upgrades, the street and the satisfaction points. Each is read whole
// before anything is stored; a damaged one is dropped with one log entry.
#include <string>
#include <vector>

#include "MsgHelpers.h"
#include "data/CountdownMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "sound/SoundPlayer.h"
#include "state/agency/AgencyRequests.h"
#include "state/agency/StateDodozStar.h"
#include "state/social/SocialBox.h"
#include "store/DodozStarMgr.h"
#include "system/RuntimeLog.h"

namespace {

// The callers write "return LogDamagedWorkReply(msg)", which a void function may do, so logging
// and leaving are one statement. Only the message id goes into the log, because the fields of a
// damaged message mean nothing.
void LogDamagedWorkReply(const CMsg& msg) {
    LOG_WARNING("CStateDodozStar::OnMessage", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

// For a reply that was read without error but holds a value the screen cannot apply, such as
// product kind 4 or facility 3. The reason goes into the log beside the id.
void LogIgnoredWorkReply(const CMsg& msg, const std::string& why) {
    LOG_WARNING("CStateDodozStar::OnMessage", "message " + std::to_string(msg.GetID()) + " ignored: " + why);
}

// May be null, so each caller tests the pointer. Without a countdown manager the handlers still
// update the stars and the store.
CCountdownMgr* WorkCountdowns() { return CCountdownMgr::Instance(); }

// On false the callers drop the whole message at once, since the position of the fields after the
// name is then unknown.
bool ReadStarName(CMsg& msg, std::string& name) { return CMsgReadText(msg, name, CStarInfo::NAME_SIZE - 1); }

// Takes the new balance, not a difference: the replies carry what the player has left after
// paying.
void SetOwnMCoins(uint32_t coins) {
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->SetOwnCoins(static_cast<int32_t>(coins));
}

// Activity fields 4 to 6: the product kind, the amount and the seconds left of a production.
void EndProduction(CStarInfo& star) { star.activity[3] = star.activity[4] = star.activity[5] = 0; }

}  // namespace

// Reads the complete list into local entries first, so a message that breaks off in the middle
// changes neither the academy level, nor a star, nor a timer. The button is enabled only once a
// good list has been applied.
void CStateDodozStar::OnSchoolAck(CMsg& msg) {
    struct Entry {
        std::string name;
        uint32_t value1 = 0, seconds = 0, value2 = 0;
    };
    uint32_t result = 0, academyLevel = 0, count = 0;
    CMsgReadU32(msg, result);
    // Checked before the result is used, because 0 means success here and a failed read must not
    // pass for it.
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    if (result != 0) return;
    CMsgReadU32(msg, academyLevel);
    CMsgReadU32(msg, count);
    // The least an entry is counted with: 1 byte for the name and three 4-byte numbers, 13 in all.
    // With 100 bytes remaining, a count of 7 needs 91 and passes, while 8 needs 104 and is
    // refused. This has to come before the vector is sized, or a damaged count could demand a huge
    // allocation. The product is taken in 64 bits because a large 32-bit count times 13 would wrap
    // around and look small.
    constexpr size_t kEntryBytes = 1 + 3 * 4;
    if (msg.IsBad() || static_cast<uint64_t>(count) * kEntryBytes > msg.GetRemaining()) return LogDamagedWorkReply(msg);
    std::vector<Entry> entries(count);
    for (Entry& e : entries) {
        if (!ReadStarName(msg, e.name)) return LogDamagedWorkReply(msg);
        CMsgReadU32(msg, e.value1);
        CMsgReadU32(msg, e.seconds);
        CMsgReadU32(msg, e.value2);
    }
    // One check covers the numbers of all entries, which relies on a message staying bad once a
    // read has failed.
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    if (CAgencyStore* store = CAgencyStore::Instance())
        if (AgencyRecord* shown = store->GetShown()) shown->academyLevel = static_cast<int32_t>(academyLevel);
    CCountdownMgr* countdowns = WorkCountdowns();
    // Reset once, ahead of the loop, so that the timers set below are those of this list. Inside
    // the loop it would act on the timers of the entries before.
    if (countdowns) countdowns->ResetGroup(agency::GROUP_STUDY);
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    const std::string own = CDodozStarMgr::OwnName();
    for (const Entry& e : entries) {
        CStarInfo* star = stars ? stars->GetStarByName(own, e.name) : nullptr;
        // A name that is not among the player's own stars is skipped together with its timer; the
        // other entries still count.
        if (!star) continue;
        // The comments count the fields from 1 and the array from 0, so field 6 is activity[5].
        // The message sends the seconds between the two values, hence the jump in the indexes.
        star->activity[0] = e.value1;   // field 1
        star->activity[5] = e.seconds;  // field 6
        star->activity[1] = e.value2;   // field 2
        // Study timers are keyed by the star's name. EndStudy removes them by the same key,
        // whereas productions use agency::ProductionKey.
        if (countdowns) countdowns->SetTimer(agency::GROUP_STUDY, e.name, e.seconds);
    }
    EnableControl("School_btn", true);
}

// The common end of a study, reached from OnStudyNtf with kind 1 and from OnStudyEndAck with no
// seconds left. The experience replaces the old value instead of being added to it, and state 0
// makes the star idle again. The timer is removed and the dialog told even if the star is not
// found.
void CStateDodozStar::EndStudy(const std::string& name, uint32_t experience) {
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    const std::string own = CDodozStarMgr::OwnName();
    if (CStarInfo* star = stars ? stars->GetStarByName(own, name) : nullptr) {
        star->experience = experience;
        star->activity[5] = 0;
        stars->SetStarState(own, name, 0);
    }
    if (CCountdownMgr* countdowns = WorkCountdowns()) countdowns->RemoveTimer(agency::GROUP_STUDY, name);
    CMsg notice(agency::NOTICE_STUDY_ENDED);
    notice << name;
    NotifyDialog(notice);
}

// The kind decides the layout: both kinds carry a name, but only kind 1 is followed by an
// experience. A kind above 1 is left before the name is read and without a log entry.
void CStateDodozStar::OnStudyNtf(CMsg& msg) {
    uint32_t kind = 0, experience = 0;
    std::string name;
    CMsgReadU32(msg, kind);
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    if (kind > 1) return;
    if (!ReadStarName(msg, name)) return LogDamagedWorkReply(msg);
    if (kind == 1) CMsgReadU32(msg, experience);
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    if (kind == 0) {
        // A friend's help takes ten minutes off.
        if (CCountdownMgr* countdowns = WorkCountdowns()) countdowns->Subtract(agency::GROUP_STUDY, 600, name);
        return;
    }
    // Only kind 1 gets here: the study is over.
    EndStudy(name, experience);
}

// The seconds decide both the layout and the outcome. If some are left, no experience is read and
// the timer is set anew; 0 means the study is finished and the star's experience follows.
void CStateDodozStar::OnStudyEndAck(CMsg& msg) {
    uint32_t result = 0, seconds = 0, experience = 0;
    std::string name;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    if (result != 0) return;
    if (!ReadStarName(msg, name)) return LogDamagedWorkReply(msg);
    CMsgReadU32(msg, seconds);
    if (seconds == 0) CMsgReadU32(msg, experience);
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    if (seconds != 0) {
        if (CCountdownMgr* countdowns = WorkCountdowns()) {
            countdowns->ResetGroup(agency::GROUP_STUDY);
            countdowns->SetTimer(agency::GROUP_STUDY, name, seconds);
        }
        return;
    }
    EndStudy(name, experience);
}

// Ends the research for both research replies. The store returns the technology's row, or a
// negative number if there was none to complete, and a missing store counts as -1. The test for
// that comes before the cast, which would turn -1 into 4294967295 in the notice. The shelves are
// requested in either case.
void CStateDodozStar::CompleteResearch() {
    if (CCountdownMgr* countdowns = WorkCountdowns()) countdowns->RemoveMainTimer(agency::GROUP_RESEARCH);
    CAgencyStore* store = CAgencyStore::Instance();
    const int32_t tech = store ? store->CompleteResearch(m_techTable) : -1;
    if (tech >= 0) {
        CMsg notice(agency::NOTICE_RESEARCH_COMPLETED);
        CMsgWriteU32(notice, static_cast<uint32_t>(tech));
        NotifyDialog(notice);
    }
    agency::SendPlain(agency::MSG_SHELVES_REQ);
}

// False without a store, without a shown agency or with researching at 0. OnResearchDoneAck asks
// this before it completes a research that the reply calls done or nonexistent.
bool CStateDodozStar::IsResearching() const {
    const CAgencyStore* store = CAgencyStore::Instance();
    const AgencyRecord* shown = store ? store->GetShown() : nullptr;
    return shown && shown->researching > 0;
}

// Coins and seconds are present only with result 0, so they are read only then; reading them after
// a refusal could mark a good message as bad.
void CStateDodozStar::OnResearchDoneAck(CMsg& msg) {
    uint32_t result = 0, coins = 0, seconds = 0;
    CMsgReadU32(msg, result);
    if (result == 0) {
        CMsgReadU32(msg, coins);
        CMsgReadU32(msg, seconds);
    }
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    switch (result) {
    case 0:
        // Stored before the seconds are looked at, so the new balance counts whether the research
        // ends now or goes on.
        SetOwnMCoins(coins);
        if (seconds != 0) {
            if (CCountdownMgr* countdowns = WorkCountdowns()) countdowns->ResetAndSet(agency::GROUP_RESEARCH, seconds);
            return;
        }
        CompleteResearch();
        break;
    // The reply says the technology is already finished or does not exist. If the shown agency
    // still has one running, it is completed here so that the screen catches up.
    case 1:
        // Nothing to complete: the technology under research would be row -1.
        if (!IsResearching()) return LogIgnoredWorkReply(msg, "no research runs");
        social::ShowBox(social::kBoxNotice, "研发的科技已完成或不存在");
        CompleteResearch();
        break;
    case 2: social::ShowBox(social::kBoxNotice, "M币不足！"); break;
    default: break;
    }
}

// Like the result 0 branch of OnResearchDoneAck, but without coins; a refusal is passed over
// without a box.
void CStateDodozStar::OnResearchEndAck(CMsg& msg) {
    uint32_t result = 0, seconds = 0;
    CMsgReadU32(msg, result);
    if (result == 0) CMsgReadU32(msg, seconds);
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    if (result != 0) return;
    if (seconds != 0) {
        if (CCountdownMgr* countdowns = WorkCountdowns()) countdowns->ResetAndSet(agency::GROUP_RESEARCH, seconds);
        return;
    }
    CompleteResearch();
}

// The timer key is built from the agency's name in the reply and the star's id, the same pair
// OnProduceNtf uses, so both handlers address the same timer.
void CStateDodozStar::OnProduceEndAck(CMsg& msg) {
    uint32_t result = 0, starId = 0, seconds = 0;
    std::string agencyName;
    CMsgReadU32(msg, result);
    if (result == 0) {
        if (!CMsgReadText(msg, agencyName, AgencyRecord::NAME_SIZE - 1)) return LogDamagedWorkReply(msg);
        CMsgReadU32(msg, starId);
        CMsgReadU32(msg, seconds);
    }
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    if (result == 1) social::ShowBox(social::kBoxNotice, "未找到该玩家");
    if (result != 0) return;
    if (seconds != 0) {
        if (CCountdownMgr* countdowns = WorkCountdowns()) {
            countdowns->ResetGroup(agency::GROUP_PRODUCTION);
            countdowns->SetTimer(agency::GROUP_PRODUCTION, agency::ProductionKey(agencyName, starId), seconds);
        }
        return;
    }
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (CStarInfo* star = stars ? stars->FindStarById(starId) : nullptr) {
        // Only the seconds are cleared. Kind and amount stay, because the product still has to be
        // collected; OnCollect2Ack clears them through EndProduction.
        star->activity[5] = 0;
        RefreshHarvestButtons();
    }
}

// The product has been collected: the star loses its production fields and becomes idle. The
// buttons are refreshed last, after both changes.
void CStateDodozStar::OnCollect2Ack(CMsg& msg) {
    uint32_t result = 0, starId = 0;
    CMsgReadU32(msg, result);
    if (result == 0) CMsgReadU32(msg, starId);
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    if (result == 1) social::ShowBox(social::kBoxNotice, "数据库错误");
    if (result != 0) return;
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (!stars) return;
    HideHarvestButton(stars->GetStarIndexById(starId));
    if (CStarInfo* star = stars->FindStarById(starId)) {
        EndProduction(*star);
        stars->SetStarStateById(starId, 0);
        RefreshHarvestButtons();
    }
}

// The byte and the second text are not used but must be read, since the numbers after them could
// not be found otherwise. News about an agency other than the shown one is dropped before a timer
// or star is touched.
void CStateDodozStar::OnProduceNtf(CMsg& msg) {
    uint32_t starId = 0, kind = 0, amount = 0, seconds = 0;
    uint8_t unusedByte = 0;
    std::string agencyName, unusedText;
    if (!CMsgReadText(msg, agencyName, AgencyRecord::NAME_SIZE - 1)) return LogDamagedWorkReply(msg);
    CMsgReadU8(msg, unusedByte);
    CMsgReadU32(msg, starId);
    if (!CMsgReadText(msg, unusedText, CStarInfo::NAME_SIZE - 1)) return LogDamagedWorkReply(msg);
    CMsgReadU32(msg, kind);
    CMsgReadU32(msg, amount);
    CMsgReadU32(msg, seconds);
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    if (agencyName != ShownName()) return;
    // Valid kinds are 1 to 3. A kind of 0 is what EndProduction leaves behind, so it cannot
    // describe a running production.
    if (kind == 0 || kind > 3) return LogIgnoredWorkReply(msg, "product kind " + std::to_string(kind));
    if (CCountdownMgr* countdowns = WorkCountdowns()) {
        countdowns->ResetGroup(agency::GROUP_PRODUCTION);
        countdowns->SetTimer(agency::GROUP_PRODUCTION, agency::ProductionKey(agencyName, starId), seconds);
    }
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (!stars) return;
    CStarInfo* star = stars->FindStarById(starId);
    // A star not yet known is added with its id, state and production only. State 2 is the one a
    // known star gets below. The manager takes ownership, so "added" must not be used after the
    // move.
    if (!star) {
        auto added = std::make_unique<CStarInfo>();
        added->starId = starId;
        added->state = 2;
        added->activity[3] = kind;
        added->activity[4] = amount;
        added->activity[5] = seconds;
        stars->AddStar(agencyName, std::move(added));
        return;
    }
    star->activity[3] = kind;
    star->activity[4] = amount;
    star->activity[5] = seconds;
    stars->SetStarStateById(starId, 2);
    RefreshHarvestButtons();
}

void CStateDodozStar::OnUpgrade2Ack(CMsg& msg) {
    // With a dialog open the dialog answers it.
    if (m_pDialog) return;
    uint32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    // Success stores no new level here; the shelves are requested again instead. The failure code
    // is -1 sent as an unsigned number, hence UINT32_MAX. Other results show nothing.
    if (result == 0) {
        social::ShowBox(social::kBoxNotice, "升级成功！");
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(347);
        agency::SendPlain(agency::MSG_SHELVES_REQ);
    } else if (result == UINT32_MAX) {
        social::ShowBox(social::kBoxNotice, "星币不足！");
    }
}

// Unlike the other replies, all three numbers are read whatever the result, so a refusal has to
// carry them too or it is logged as damaged.
void CStateDodozStar::OnFacilityEndAck(CMsg& msg) {
    uint32_t result = 0, facility = 0, seconds = 0;
    CMsgReadU32(msg, result);
    CMsgReadU32(msg, facility);
    CMsgReadU32(msg, seconds);
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    if (result != 0) return;
    // Guards two uses of the number: as an offset to the countdown group and as an index into the
    // three levels. The groups from GROUP_SCOUT on must therefore keep the order of the levels
    // array; facility 1 means GROUP_SCOUT + 1 and academyLevel.
    if (facility > 2) return LogIgnoredWorkReply(msg, "facility " + std::to_string(facility));
    if (seconds != 0) {
        if (CCountdownMgr* countdowns = WorkCountdowns())
            countdowns->ResetAndSet(agency::GROUP_SCOUT + static_cast<int32_t>(facility), seconds);
        return;
    }
    CAgencyStore* store = CAgencyStore::Instance();
    // The reply holds no level, so the shown one is raised by one. The dialog is told even if no
    // agency is shown.
    if (AgencyRecord* shown = store ? store->GetShown() : nullptr) {
        int32_t* levels[3] = {&shown->scoutLevel, &shown->academyLevel, &shown->researchLevel};
        *levels[facility] += 1;
    }
    CMsg notice(agency::NOTICE_FACILITY_UPGRADED);
    CMsgWriteU32(notice, facility);
    NotifyDialog(notice);
}

// State and name come only with result 0. The star's new state is stored before the street stars
// are rebuilt. State 0 is idle and 3 is signing on the street; another state is stored without a
// box.
void CStateDodozStar::OnStreetAck(CMsg& msg) {
    uint32_t result = 0, state = 0;
    std::string name;
    CMsgReadU32(msg, result);
    if (result == 0) {
        if (!ReadStarName(msg, name)) return LogDamagedWorkReply(msg);
        CMsgReadU32(msg, state);
    }
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    switch (result) {
    case 0: {
        CDodozStarMgr* stars = CDodozStarMgr::Instance();
        CStarInfo* star = stars ? stars->GetStarByName(CDodozStarMgr::OwnName(), name) : nullptr;
        if (!star) return;
        stars->SetStarStateById(star->starId, static_cast<int32_t>(state));
        RebuildStreetStars();
        if (state == 0) social::ShowBox(social::kBoxNotice, social::Format("明星%s, 已收工,目前处于空闲状态", name.c_str()));
        if (state == 3) social::ShowBox(social::kBoxNotice, social::Format("明星%s, 站街成功,请去街上查看", name.c_str()));
        break;
    }
    case 1: social::ShowBox(social::kBoxNotice, "该明星不存在"); break;
    case 2: social::ShowBox(social::kBoxNotice, "明星在其他状态, 只有空闲状态可以参加签售"); break;
    // The limit of 4 in this text matches SIGNING_PLACES in AgencyStreet.h.
    case 3: social::ShowBox(social::kBoxNotice, "签售人数已满(最高4人)"); break;
    default: break;
    }
}

// Results 0 and 3 name a star, and only 0 adds seconds and coins. For the others starId stays 0,
// and the key built from it is not used.
void CStateDodozStar::OnSpeedUpAck(CMsg& msg) {
    uint32_t result = 0, starId = 0, seconds = 0, coins = 0;
    CMsgReadU32(msg, result);
    if (result == 0 || result == 3) CMsgReadU32(msg, starId);
    if (result == 0) {
        CMsgReadU32(msg, seconds);
        CMsgReadU32(msg, coins);
    }
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    CCountdownMgr* countdowns = WorkCountdowns();
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    const std::string key = agency::ProductionKey(CDodozStarMgr::OwnName(), starId);
    switch (result) {
    case 0: {
        SetOwnMCoins(coins);
        // Time is left, so the production runs on with a new timer and the star is not marked as
        // finished.
        if (seconds != 0) {
            if (countdowns) {
                countdowns->ResetGroup(agency::GROUP_PRODUCTION);
                countdowns->SetTimer(agency::GROUP_PRODUCTION, key, seconds);
            }
            return;
        }
        if (countdowns) countdowns->RemoveTimer(agency::GROUP_PRODUCTION, key);
        if (CStarInfo* star = stars ? stars->FindStarById(starId) : nullptr) {
            star->activity[5] = 0;
            RefreshHarvestButtons();
        }
        break;
    }
    // The production had already ended, so it is finished here as in case 0, but no coins are
    // stored as none were sent. Kind and amount stay for collecting.
    case 3:
        if (countdowns) countdowns->RemoveTimer(agency::GROUP_PRODUCTION, key);
        if (CStarInfo* star = stars ? stars->FindStarById(starId) : nullptr) {
            star->activity[5] = 0;
            social::ShowBox(social::kBoxNotice, "该明星已经生产完成");
            RefreshHarvestButtons();
        }
        break;
    case 1: social::ShowBox(social::kBoxNotice, "未找到该明星"); break;
    case 2: social::ShowBox(social::kBoxNotice, "该明星没有在生产"); break;
    case 4: social::ShowBox(social::kBoxNotice, "M币不足！"); break;
    case 5: social::ShowBox(social::kBoxNotice, "加速时间不对"); break;
    default: break;
    }
}

// The number is the new total and replaces the old one; without a shown agency it is dropped.
void CStateDodozStar::OnValueNtf(CMsg& msg) {
    uint32_t satisfaction = 0;
    CMsgReadU32(msg, satisfaction);
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    CAgencyStore* store = CAgencyStore::Instance();
    if (AgencyRecord* shown = store ? store->GetShown() : nullptr) shown->satisfaction = static_cast<int32_t>(satisfaction);
}

void CStateDodozStar::OnSatisfy2Ack(CMsg& msg) {
    uint32_t result = 0, coins = 0, satisfaction = 0;
    uint8_t unused = 0;
    CMsgReadU32(msg, result);
    if (result == 0) {
        // Not used, but it stands before the coins and must be read to reach them.
        CMsgReadU8(msg, unused);
        CMsgReadU32(msg, coins);
        CMsgReadU32(msg, satisfaction);
    }
    if (msg.IsBad()) return LogDamagedWorkReply(msg);
    switch (result) {
    case 0: {
        CAgencyStore* store = CAgencyStore::Instance();
        if (AgencyRecord* shown = store ? store->GetShown() : nullptr)
            shown->satisfaction = static_cast<int32_t>(satisfaction);
        // The balance is stored and the box shown even without a shown agency, because the
        // purchase has gone through either way.
        SetOwnMCoins(coins);
        social::ShowBox(social::kBoxNotice, social::Format("购买成功, 当前满意度为:%d, 当前M币为:%d",
                                                           static_cast<int>(satisfaction), static_cast<int>(coins)));
        break;
    }
    case 1: social::ShowBox(social::kBoxNotice, "M币不足"); break;
    case 2: social::ShowBox(social::kBoxNotice, "数据库错误"); break;
    case 3: social::ShowBox(social::kBoxNotice, "类型错误"); break;
    default: break;
    }
}
